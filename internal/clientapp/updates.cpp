#include "clientapp/updates.h"

#include <memory>
#include <string>

#include "applog/log.h"
#include "clientapp/loop.h"
#include "clientapp/run.h"
#include "platform/platform.h"

namespace bd::clientapp {

void updateNote(Loop& l, std::string_view text, update::Tone tone) {
  std::chrono::milliseconds shown = tone == update::Tone::kNeutral ? std::chrono::milliseconds(kUpdateNoteLong)
                                                                   : std::chrono::milliseconds(kUpdateNoteShort);
  l.seams.widget->SetUpdateNote(text, static_cast<int>(tone), shown);
}

void checkUpdate(Loop& l, bool manual) {
  Widget& w = *l.seams.widget;
  if (!w.Exists()) return;
  // Only the owner of a server fixed by the defaults file publishes
  // installers for its clients; any other install is someone else's to update.
  if (!l.fixedServer.load()) {
    if (manual) updateNote(l, "This install is updated by its owner", update::Tone::kProblem);
    return;
  }
  auto hold = l.updates.Begin();
  if (!hold) return;
  auto srv = server(l);
  if (!srv) {
    if (manual) updateNote(l, "No answer from the server", update::Tone::kProblem);
    return;
  }

  update::Updater u;
  u.checkHttp = srv->HTTPClient(update::kCheckTimeout);
  u.downloadHttp = srv->HTTPClient(update::kDownloadTimeout);
  u.ask = [&w](const std::string& text, const std::vector<std::string>& buttons) { return w.Ask(text, buttons); };
  u.note = [&l](const std::string& text, update::Tone tone) { updateNote(l, text, tone); };
  u.launch = [](const std::filesystem::path& installer) {
    return update::LaunchInstaller(platform::Get().System(), installer);
  };
  u.exit = [&l, &w] {
    l.updating.store(true);
    w.Close();
  };
  u.verify = [](const update::Offer& offer) { return update::VerifyBuiltIn(offer); };
  u.later = [&l] { l.updates.RemindLater(UnixMillis(Now())); };
  u.gate = &l.updates;
  u.dir = std::filesystem::path(update::kDownloadFolder);
  u.version = std::string(kVersion);
  u.manual = manual;
  u.Run(srv->BaseURL());
}

void pushedUpdate(Loop& l, std::string_view version, WallTime now) {
  // The same conditions checkUpdate starts with, so that a status repeating
  // the offer every 2 s does not start a task that ends at once.
  if (!l.seams.widget->Exists() || !l.fixedServer.load()) return;
  if (!l.updates.WantPush(version, kVersion, UnixMillis(now))) return;
  l.tasks.Start("update check", [&l] { checkUpdate(l, false); });
}

}  // namespace bd::clientapp
