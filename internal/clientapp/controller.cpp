/*
 * Runs the client's control loop, carries out queued commands, and handles changing servers and
 * ending the program. Other code hands in work through SendCommand; MainLoop takes it up in a
 * fixed order: interrupt first, then one command, then a due tick, and otherwise it sleeps.
 * Commands reach Handle on the loop's own thread, and so does Retarget, which replaces app.config
 * and link.sender as plain values, while link.client and link.status are swapped through load and
 * store. An interrupt leads through Shutdown, whose steps depend on their order.
 */
#include "clientapp/controller.h"

#include "applog/log.h"
#include "base/format.h"
#include "clientapp/readers.h"
#include "clientapp/tick.h"
#include "clientapp/usagereport.h"
#include "i18n/i18n.h"
#include "platform/platform.h"
#include "signin/protect.h"
#include "signin/signin.h"

namespace bd::clientapp {

Controller::Controller() = default;

// The wait has no time limit, so a task that ignores the stop request blocks destruction.
// StopTasks is the bounded way to ask.
Controller::~Controller() {
  closing.request_stop();
  tasks.Wait();
}

// False means some tasks outlived the wait; they are logged, not ended, and destroying the
// controller would still wait for them.
bool StopTasks(Controller& app, std::chrono::nanoseconds wait) {
  app.closing.request_stop();
  const std::vector<std::string> left = app.tasks.WaitFor(wait);
  if (left.empty()) return true;
  applog::Errorf("client: stop: still running after {}: {}; the program ends without them", FormatDuration(wait),
                 FormatList(left));
  return false;
}

// True means queued, not done: the command runs when MainLoop next takes it.
bool SendCommand(Controller& app, Command command) {
  return app.commands.TrySend(command) == Queue<Command>::SendResult::Sent;
}

void PokePoll(Controller& app) { app.poke.TrySend(1); }

std::shared_ptr<const ctl::Client> Server(const Controller& app) { return app.link.client.load(); }

Result<std::string> OpenDeviceToken(std::string_view sealed) { return signin::Unprotect(sealed); }

bool DeviceOn(const Config& cfg) {
  return !signin::DeviceToken(cfg.deviceToken, cfg.deviceServer, cfg.serverUrl).empty();
}

void Handle(Controller& app, Command command, WallTime now) {
  reader::Meter& m = ExpMeter(app);
  switch (command) {
    case Command::kResetExp:
      m.Reset(now);
      Recalibrate(app);
      app.features.Recalibrated();
      m.SetNote("Measurement reset · recalibrated", now);
      return;
    case Command::kSendNow:
      m.SendNow(now);
      return;
    case Command::kSwitchServer:
      Retarget(app, now);
      return;
    case Command::kSendModeChanged:
      m.ModeChanged(now);
      return;
  }
}

void Retarget(Controller& app, WallTime now) {
  auto t = app.link.target.load();
  if (!t) return;
  reader::Meter& m = ExpMeter(app);
  // Must come before the sender is replaced below, so that the gain still goes to the old server.
  m.SendWorth(now, i18n::Key("Sent before switching ✓ +{gain} EXP"));

  // Changes go into a copy, so the early return below leaves app.config untouched.
  Config next = app.config;
  next.serverUrl = t->serverUrl;
  next.token = t->token;
  if (t->device) {
    next.deviceToken = t->device->first;
    next.deviceServer = t->device->second;
  }
  auto token = ClientToken(next, OpenDeviceToken);
  // A missing token stops the switch only when RemoteServer is false; otherwise it goes ahead with
  // an empty token.
  if (!token && !RemoteServer(next.serverUrl)) {
    // Switching the address without a token would leave the sender and the
    // Server client posting to a server that refuses them, while the record
    // claims a server the client does not use: everything stays as it was.
    m.SetNote("No token for the new server", now);
    applog::Errorf("client: switch server: {} (staying on {})", token.error(), app.config.serverUrl);
    return;
  }
  app.config = std::move(next);
  app.link.signIn.deviceOn.store(DeviceOn(app.config));
  app.link.signIn.deviceUsed.store(std::make_shared<const std::string>(app.config.deviceToken));
  std::string chosen = token ? *token : std::string();
  if (app.link.sender) applog::Logf("sender: leaving the old server, {}", sender::TallyLine(app.link.sender->Counts()));
  app.link.sender = std::make_unique<sender::Sender>(app.config.serverUrl, chosen);
  // Built after the sender because it takes that sender's Instance().
  app.link.client.store(ctl::Client::New(app.config.serverUrl, chosen, app.link.sender->Instance()));

  app.link.status.store(nullptr);
  // The new server's pages number their meter commands afresh.
  app.link.meter.acked.store(0);
  m.Drop();
  app.capture.lastSent.reset();
  app.capture.lastSnapshot = {};
  m.SetNote(feature::Text("Switched to {url}", {{"url", app.config.serverUrl}}), now);
  applog::Logf("client: now using server {}", app.config.serverUrl);
  PokePoll(app);
}

void Shutdown(Controller& app) {
  // The temporary shared_ptr keeps the client alive until this call returns; the pointer may be
  // null.
  SendUsage(app, Server(app).get());
  if (app.config.autoSendOnMapChange) ExpMeter(app).SendWorth(Now(), i18n::Key("Auto-sent on exit ✓ +{gain} EXP"));
  // What became of every snapshot: a queue left unsent is lost with the process.
  if (app.link.sender) applog::Logf("sender: at exit, {}", sender::TallyLine(app.link.sender->Counts()));
  auto server = Server(app);
  auto st = app.link.status.load();
  // With no status, as right after Retarget clears it, no sign-out is sent.
  if (server && st && !st->user.empty() && !app.settings.Get()->staySignedIn && !app.link.updating.load()) {
    if (auto r = server->SignOut(); !r) applog::Errorf("client: sign out on exit: {}", r.error());
  }
  // Comes last, since a stopped server could no longer answer the sign-out.
  if (server && app.link.stopServer.load()) {
    if (auto r = server->Action("stop"); !r) applog::Errorf("client: stop server: {}", r.error());
  }
}

Result<std::string> MainLoop(Controller& app) {
  MonoTime due = Mono();  // the first tick runs at once
  for (;;) {
    if (auto why = app.interrupt.TryReceive()) {
      app.hang.Stop();
      Shutdown(app);
      if (*why == kInterruptWidget) return std::string(kReasonWidgetClosed);
      const std::string said = platform::Get().System().LastInterrupt();
      return said.empty() ? std::string(kReasonInterrupt) : said;
    }
    // One command per pass, so an interrupt is checked again before the next; waiting commands
    // also go ahead of a due tick.
    if (auto c = app.commands.TryReceive()) {
      Handle(app, *c, Now());
      continue;
    }
    if (Mono() >= due) {
      // Re-armed before the tick, so a slow tick does not shift the schedule
      // by its own length; a new interval applies from here.
      due = Mono() + std::chrono::milliseconds(app.settings.Get()->captureMs);
      // With captureMs at 500, a 200 ms tick leaves about 300 ms to sleep; a 700 ms tick makes the
      // next one due at once, and missed ticks are not made up.
      if (!RunTick(app, [&app] { Tick(app); })) {
        app.hang.Stop();
        return Failf("client: {} panics in a row in the capture loop, ending", kPanicLimit);
      }
      continue;
    }
    app.wake.WaitUntil(due);
  }
}

}  // namespace bd::clientapp
