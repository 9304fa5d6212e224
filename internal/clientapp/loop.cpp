/*
 * Drives the client's main thread. One pass of the loop serves a pending interrupt first, then one
 * queued command, then a due tick, and sleeps when there is none of these. Commands act on the EXP
 * meter or move configuration, sender and server client to another server together. Other threads
 * reach the loop through the queues and atomics of the shared record, so the steps here need no
 * lock of their own around the configuration or the sender.
 */
#include "clientapp/loop.h"

#include "applog/log.h"
#include "applog/task.h"
#include "clientapp/protect.h"
#include "clientapp/signin.h"
#include "clientapp/tick.h"
#include "clientapp/usagereport.h"
#include "platform/platform.h"

namespace bd::clientapp {

Watch::Result Watch::Observe(bool present, WallTime now) {
  // While held, back_ marks a return already reported; a new absence clears it, so the next return
  // gives kBack again without another kGone. Only Resume ends the hold.
  if (held_) {
    if (!present) {
      back_ = false;
      return kNothing;
    }
    if (back_) return kNothing;
    back_ = true;
    return kBack;
  }
  if (present) {
    missingSince_.reset();
    return kNothing;
  }
  if (!missingSince_) missingSince_ = now;
  if (now - *missingSince_ < holdAfter_) return kNothing;
  held_ = true;
  back_ = false;
  missingSince_.reset();
  return kGone;
}

void Watch::Resume() {
  held_ = false;
  back_ = false;
  missingSince_.reset();
}

void Tasks::Start(std::string name, std::function<void()> fn) {
  {
    // Counted before the task exists, so a Wait right after Start cannot see zero and return
    // early.
    std::lock_guard g(mu_);
    running_++;
  }
  applog::Go(std::move(name), [this, fn = std::move(fn)](std::stop_token) {
    // Counted down on every way out, a failure of fn included.
    struct Done {
      Tasks* t;
      ~Done() {
        std::lock_guard g(t->mu_);
        // Notified under the lock, so a waiter cannot leave Wait and let the owner destroy cv_
        // while it is still in use here.
        if (--t->running_ == 0) t->cv_.notify_all();
      }
    } done{this};
    fn();
  }).detach();
}

void Tasks::Wait() {
  std::unique_lock lock(mu_);
  cv_.wait(lock, [this] { return running_ == 0; });
}

bool sendCommand(Loop& l, Command c) { return l.cmds.TrySend(c) == Queue<Command>::SendResult::Sent; }

void pokePoll(Loop& l) { l.poke.TrySend(1); }

std::shared_ptr<const ctl::Client> server(const Loop& l) { return l.srv.load(); }

Result<std::string> openDeviceToken(std::string_view sealed) { return Unprotect(sealed); }

bool deviceOn(const Config& cfg) { return !deviceToken(cfg).empty(); }

void handle(Loop& l, Command c, WallTime now) {
  reader::Meter& m = expMeter(l);
  switch (c) {
    case Command::kResetExp:
      m.Reset(now);
      l.seams.readers->Recalibrate(now);
      m.SetNote("Measurement reset · recalibrated", now);
      return;
    case Command::kSendNow:
      m.SendNow(now);
      return;
    case Command::kSwitchServer:
      retarget(l, now);
      return;
    case Command::kSendModeChanged:
      m.ModeChanged(now);
      return;
  }
}

void retarget(Loop& l, WallTime now) {
  auto t = l.target.load();
  if (!t) return;
  reader::Meter& m = expMeter(l);
  m.SendWorth(now, "Sent before switching");

  // The changes go into a copy, so the early return below leaves l.cfg untouched.
  Config next = l.cfg;
  next.serverUrl = t->serverUrl;
  next.token = t->token;
  if (t->device) {
    next.deviceToken = t->device->first;
    next.deviceServer = t->device->second;
  }
  auto token = clientToken(next, openDeviceToken);
  if (!token && !remoteServer(next.serverUrl)) {
    // Switching the address without a token would leave the sender and the
    // server client posting to a server that refuses them, while the record
    // claims a server the client does not use: everything stays as it was.
    m.SetNote("No token for the new server", now);
    applog::Errorf("client: switch server: {} (staying on {})", token.error(), l.cfg.serverUrl);
    return;
  }
  l.cfg = std::move(next);
  l.devOn.store(deviceOn(l.cfg));
  std::string chosen = token ? *token : std::string();
  // The sender is built first because the new client is given its instance.
  l.snd = std::make_unique<sender::Sender>(l.cfg.serverUrl, chosen);
  l.srv.store(ctl::Client::New(l.cfg.serverUrl, chosen, l.snd->Instance()));

  l.status.store(nullptr);
  // The new server's pages number their meter commands afresh.
  l.meter.acked.store(0);
  m.Drop();
  l.lastSent.reset();
  l.lastSnap = {};
  m.SetNote("Switched to " + l.cfg.serverUrl, now);
  applog::Logf("client: now using server {}", l.cfg.serverUrl);
  pokePoll(l);
}

void shutdown(Loop& l) {
  sendUsage(l, server(l).get());
  if (l.cfg.autoSendOnMapChange) expMeter(l).SendWorth(Now(), "Auto-sent on exit");
  auto srv = server(l);
  auto st = l.status.load();
  if (srv && st && !st->user.empty() && !l.stay.load() && !l.updating.load()) {
    if (auto r = srv->Call("POST", "/api/auth/signout"); !r) applog::Errorf("client: sign out on exit: {}", r.error());
  }
  // The stop request comes last, since a stopped server could not take the calls above. A failed
  // call is logged and the exit goes on.
  if (srv && l.stopServer.load()) {
    if (auto r = srv->Call("POST", "/api/control/stop"); !r) applog::Errorf("client: stop server: {}", r.error());
  }
}

Result<std::string> mainLoop(Loop& l) {
  MonoTime due = Mono();  // the first tick runs at once
  for (;;) {
    if (l.interrupt.TryReceive()) {
      l.hang.Stop();
      shutdown(l);
      return std::string(kReasonInterrupt);
    }
    // One command per pass, then back to the top, so the interrupt is looked at between the
    // commands of a burst.
    if (auto c = l.cmds.TryReceive()) {
      handle(l, *c, Now());
      continue;
    }
    // Missed ticks are not made up: with a 500 ms interval, a tick starting 1200 ms late sets the
    // next one 500 ms after its own start.
    if (Mono() >= due) {
      // Re-armed before the tick, so a slow tick does not shift the schedule
      // by its own length; a new interval applies from here.
      due = Mono() + std::chrono::milliseconds(l.captureMs.load());
      if (!runTick(l, [&l] { tick(l); })) {
        l.hang.Stop();
        return Failf("client: {} panics in a row in the capture loop, ending", kPanicLimit);
      }
      continue;
    }
    // cmds and interrupt are tied to this wake, so a send to either ends the sleep before due.
    l.wake.WaitUntil(due);
  }
}

}  // namespace bd::clientapp
