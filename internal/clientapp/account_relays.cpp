/*
 * Sends a newly chosen interface language to the account: the callback hands Relay a request, and
 * Relay makes it on a task.
 */
#include "clientapp/account_relays.h"

#include <functional>
#include <string>

#include "applog/log.h"
#include "clientapp/controller.h"

namespace bd::clientapp {
namespace {

void Relay(Controller& app, std::string what, std::function<Result<void>(const ctl::Client&)> call) {
  // The task holds app by reference, so app must outlive it. The server client is looked up when
  // the task runs.
  app.tasks.Start(what, [&app, what, call = std::move(call)] {
    auto server = Server(app);
    if (!server) return;
    if (auto r = call(*server); !r) applog::Notef("{}: not saved on the account: {}", what, r.error());
  });
}

}  // namespace

void BindAccountRelays(Controller& app, feature::Callbacks& c) {
  c.onLanguage = [&app](const std::string& code) {
    Relay(app, "language", [code](const ctl::Client& s) { return s.SetLanguage(code); });
  };
}

}  // namespace bd::clientapp
