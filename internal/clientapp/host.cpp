/*
 * Adapts the controller to the interfaces that features and the sign-in use. Most methods forward
 * to a member of the controller or to a free function that takes it. Settings take the longest
 * path: SaveSetting hands its key to SaveLater, which updates the values in memory at once and
 * leaves the file write to a task. The host, its camera and the sign-in's callbacks refer to the
 * controller without owning it, so it has to outlive them.
 */
#include "clientapp/host.h"

#include "applog/log.h"
#include "capture/capture.h"
#include "clientapp/controller.h"

namespace bd::clientapp {

Result<img::Image> TickCamera::Grab(img::Rect client) {
  if (!app_.capture.capturer) return Failf("no capturer");
  return capture::View(*app_.capture.capturer, client);
}

bool TickCamera::OwnWindowsExcluded() const { return app_.capture.excluded; }

roi::Layout TickCamera::Layout() const { return app_.capture.layout.Cur(); }

std::shared_ptr<const ctl::Client> ControllerHost::Server() const { return clientapp::Server(app_); }

void ControllerHost::StartTask(std::string name, std::function<void()> fn) {
  app_.tasks.Start(std::move(name), std::move(fn));
}

void ControllerHost::Notify(const feature::Text& title, const feature::Text& text) {
  clientapp::Notify(app_, title, text);
}

void ControllerHost::Note(feature::Text text) {
  // Each note is a new object that is not changed afterwards; one stored before the previous was
  // read replaces it.
  app_.pendingNote.store(std::make_shared<const feature::Text>(std::move(text)));
}

void ControllerHost::SaveSetting(std::string key, wire::Json value) {
  // Copied before key is moved into the change list, because the log still needs the name.
  std::string what = key;
  SaveLater(app_, {{std::move(key), std::move(value)}}, std::move(what));
}

wire::Json ControllerHost::Setting(std::string_view key) const { return app_.clientKeys.Get(key); }

std::filesystem::path ControllerHost::DataDir() const {
  // Without this check an empty path would end up as "." below, and "no configuration" would look
  // like the working folder.
  if (app_.configPath.empty()) return {};
  // A bare file name ("client.json", the default) lies in the working folder.
  std::filesystem::path dir = app_.configPath.parent_path();
  return dir.empty() ? std::filesystem::path(".") : dir;
}

void Notify(Controller& app, const feature::Text& title, const feature::Text& text) {
  applog::Logf("client: {} - {}", title.English(), text.English());
  // The log line above is written either way; without a widget only the notice is dropped.
  if (app.widget->Exists()) app.widget->Notify(title, text);
}

signin::Env SignInEnv(Controller& app) {
  return signin::Env{app.host,
                     app.link.signIn,
                     app.link.target,
                     [&app](const signin::Changes& changes) { return SaveFields(app.configPath, changes); },
                     [&app] { SendCommand(app, Command::kSwitchServer); },
                     [&app] { PokePoll(app); },
                     app.closing.get_token()};
}

void SaveLater(Controller& app, Changes changes, std::string what) {
  // Memory comes first, so Setting need not wait for the file write.
  app.clientKeys.Set(changes);
  // The ticket is drawn here and not inside the task, since tasks may begin in any order: tickets
  // follow the order of the calls, and Run gets them to keep the writes in that order.
  uint64_t ticket = app.saves.Ticket();
  app.tasks.Start("save " + what, [&app, ticket, path = app.configPath, changes = std::move(changes), what] {
    app.saves.Run(ticket, [&] {
      if (auto r = SaveFields(path, changes); !r) applog::Errorf("client: save {}: {}", what, r.error());
    });
  });
}

}  // namespace bd::clientapp
