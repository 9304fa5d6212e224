#include "clientapp/updates.h"

#include <memory>
#include <string>

#include "applog/log.h"
#include "clientapp/controller.h"
#include "clientapp/run.h"
#include "platform/platform.h"

namespace bd::clientapp {

void UpdateNote(Controller& app, const update::Said& text, update::Tone tone) {
  std::chrono::milliseconds shown = tone == update::Tone::kNeutral ? std::chrono::milliseconds(kUpdateNoteLong)
                                                                   : std::chrono::milliseconds(kUpdateNoteShort);
  app.widget->SetUpdateNote(feature::Text(text.key, text.values), static_cast<int>(tone), shown);
}

void CheckUpdate(Controller& app, bool manual) {
  Widget& w = *app.widget;
  if (!w.Exists()) return;
  // Only the owner of a server fixed by the defaults file publishes
  // installers for its clients; any other install is someone else's to update.
  if (!app.link.fixedServer.load()) {
    if (manual) UpdateNote(app, "This install is updated by its owner", update::Tone::kProblem);
    return;
  }
  auto hold = app.updates.Begin();
  if (!hold) return;
  auto server = Server(app);
  if (!server) {
    if (manual) UpdateNote(app, "No answer from the server", update::Tone::kProblem);
    return;
  }

  update::Updater u;
  u.checkHttp = server->HTTPClient(update::kCheckTimeout);
  u.downloadHttp = server->HTTPClient(update::kDownloadTimeout);
  u.ask = [&w](const update::Said& text, const std::vector<std::string>& buttons) {
    return w.Ask(feature::Text(text.key, text.values), std::vector<feature::Text>(buttons.begin(), buttons.end()));
  };
  u.note = [&app](const update::Said& text, update::Tone tone) { UpdateNote(app, text, tone); };
  u.launch = [](const std::filesystem::path& installer) {
    return update::LaunchInstaller(platform::Get().System(), installer);
  };
  u.exit = [&app, &w] {
    app.link.updating.store(true);
    w.Close();
  };
  u.verify = [](const update::Offer& offer) { return update::VerifyBuiltIn(offer); };
  u.later = [&app] { app.updates.RemindLater(UnixMillis(Now())); };
  u.gate = &app.updates;
  u.dir = std::filesystem::path(update::kDownloadFolder);
  u.version = std::string(kVersion);
  u.manual = manual;
  u.Run(server->BaseURL());
}

void PushedUpdate(Controller& app, std::string_view version, WallTime now) {
  // The same conditions checkUpdate starts with, so that a status repeating
  // the offer every 2 s does not start a task that ends at once.
  if (!app.widget->Exists() || !app.link.fixedServer.load()) return;
  if (!app.updates.WantPush(version, kVersion, UnixMillis(now))) return;
  app.tasks.Start("update check", [&app] { CheckUpdate(app, false); });
}

}  // namespace bd::clientapp
