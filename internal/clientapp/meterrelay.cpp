/*
 * Carries the EXP meter out to the server's web page and the page's commands back in. SendMeter
 * has LiveMeter build a view of the tick and posts it on a task. FollowMeterStatus reads a status,
 * notes whether posts are wanted and hands each new command to ApplyMeterCommand, which calls the
 * matching callback. Both directions meet in the atomics of app.link.meter, and the next post
 * reports the acked id that a status moved on.
 */
#include "clientapp/meterrelay.h"

#include <algorithm>
#include <memory>
#include <string>

#include "applog/log.h"
#include "clientapp/callbacks.h"
#include "clientapp/controller.h"
#include "protocol/check.h"

namespace bd::clientapp {

int ClampAccuracy(int64_t n) {
  if (n == 0) return 3;
  // Clamped in 64 bits before the cast: 1 << 40 gives 5, while a cast to a 32-bit int first would
  // leave 0.
  return static_cast<int>(std::clamp<int64_t>(n, 1, 5));
}

protocol::LiveMeter LiveMeter(const ClientInfo& info, WallTime now, int accuracy, bool expInTowns, int64_t acked) {
  protocol::LiveMeter m;
  m.ts = UnixMillis(now);
  // The page shows one line: a meter paused on its own is worth saying
  // there, since capture itself still runs.
  m.capture = info.meterPaused && !info.paused ? std::string(kMeterPausedLine) : info.capture.English();
  m.active = info.active;
  m.paused = info.meterPaused;
  // A pause of the whole client also counts as automatic here; m.paused stays the meter's own
  // switch.
  m.autoPaused = info.autoPaused || info.paused;
  m.level = info.level;
  m.exp = info.exp;
  m.pct = info.percent;
  m.expOk = info.expOK;
  m.expNote = info.expNote;
  m.map = info.map;
  m.measuring = info.measuring;
  m.durationSec = info.durationSeconds;
  m.gain = info.gain;
  m.pctGain = info.percentGain;
  m.avgPerMin = info.averagePerMinute;
  m.perHour = info.perHour;
  m.pctPerMin = info.percentPerMinute;
  m.etaSec = info.etaSeconds;
  m.etaOk = info.etaOK;
  m.etaClock = info.etaClock;
  m.partyOnMap = info.partyOnMap;
  m.partyTotal = info.partyTotal;
  m.note = info.note.English();  // the web page is English
  m.sendMode = info.sendMode;
  m.sendMinutes = info.sendMinutes;
  m.sendLeftSec = info.sendLeftSeconds;
  m.frozen = info.frozen;
  m.readAccuracy = accuracy;
  m.expInTowns = expInTowns;
  m.safeMap = info.safeMap;
  m.acked = acked;
  return m;
}

void SendMeter(Controller& app, WallTime now, const ClientInfo& info) {
  MeterRelay& r = app.link.meter;
  if (!r.wanted.load()) return;
  const int64_t nowMs = UnixMillis(now);
  // Measured from the start of the last post: 1999 ms later is too early, 2000 ms is enough.
  if (nowMs - r.sentAt.load() < kMeterEvery.count()) return;
  auto server = Server(app);
  if (!server) return;
  bool idle = false;
  // Claims the single post in flight. A call that loses leaves sentAt alone, so it does not delay
  // the next post.
  if (!r.sending.compare_exchange_strong(idle, true)) return;
  r.sentAt.store(nowMs);
  auto view = LiveMeter(info, now, app.settings.Get()->readAccuracy, app.settings.Get()->expInTowns, r.acked.load());
  try {
    // The task owns its server pointer and view but only refers to r, so the controller must
    // outlive it.
    app.tasks.Start("web meter", [&r, server = std::move(server), view = std::move(view)] {
      // Clears the flag however the task ends, a throw included; left true, it would stop all
      // later posts.
      struct Clear {
        MeterRelay& r;
        ~Clear() { r.sending.store(false); }
      } clear{r};
      if (auto res = server->PostMeter(view); !res) applog::Logf("client: web meter: {}", res.error());
    });
  } catch (...) {
    // No task started, so no task will clear the flag.
    r.sending.store(false);
    throw;
  }
}

void FollowMeterStatus(Controller& app, const protocol::ClientStatus& st, const Callbacks& cb) {
  MeterRelay& r = app.link.meter;
  r.wanted.store(st.meterWanted);
  // The server repeats every command until the page sees it acknowledged;
  // only ids above the last one done are new.
  for (const protocol::MeterCommand& c : st.meterCommands) {
    if (c.id <= r.acked.load()) continue;
    // Skipped without moving acked, but a later valid id moves past it.
    if (!protocol::ValidMeterCommand(c)) continue;
    // Stored before the command runs, so a callback that throws does not get the same command
    // again.
    r.acked.store(c.id);
    applog::Logf("client: web meter: {} {} {}", c.action, c.value, c.mode);
    const std::string& chosen = app.settings.Get()->send.mode;
    std::string mode = !chosen.empty() ? chosen : std::string("auto");
    ApplyMeterCommand(c, mode, cb);
  }
}

// An empty slot or an unknown action does nothing.
void ApplyMeterCommand(const protocol::MeterCommand& c, std::string_view sendMode, const Callbacks& cb) {
  const std::string_view a = c.action;
  if (a == "pause" || a == "resume") {
    if (cb.onPause) cb.onPause(a == "pause");
  } else if (a == "reset") {
    if (cb.onResetExp) cb.onResetExp();
  } else if (a == "send") {
    if (cb.onSend) cb.onSend();
  } else if (a == "mode") {
    if (cb.onSendMode) cb.onSendMode({c.mode, 0});
  } else if (a == "minutes") {
    if (cb.onSendMode) cb.onSendMode({std::string(sendMode), static_cast<int>(c.value)});
  } else if (a == "accuracy") {
    if (cb.onReadAccuracy) cb.onReadAccuracy(ClampAccuracy(c.value));
  } else if (a == "towns") {
    if (cb.onExpInTowns) cb.onExpInTowns(c.value == 1);
  }
}

}  // namespace bd::clientapp
