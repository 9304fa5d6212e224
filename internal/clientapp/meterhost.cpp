#include "clientapp/meterhost.h"

#include "applog/log.h"
#include "clientapp/loop.h"
#include "ctl/ctl.h"

namespace bd::clientapp {

bool LoopMeter::BarMissing() { return l_.seams.readers->BarMissing(Now()); }

void LoopMeter::LogLine(std::string_view line) { applog::Logf("client: {}", line); }

bool LoopMeter::Paused() { return l_.paused.load() || l_.meterPaused.load(); }

reader::SendConfig LoopMeter::SendConfig() {
  reader::SendConfig c;
  c.Mode = "auto";
  if (auto s = l_.send.load()) {
    c.Mode = s->mode;
    c.AutoMin = s->autoMin;
    c.TimerMin = s->timerMin;
  }
  c.OnMapChange = l_.cfg.autoSendOnMapChange;
  return c;
}

Result<void> LoopMeter::SendMeasurement(const protocol::Measurement& run) {
  auto srv = server(l_);
  if (!srv) return Failf("no server");
  auto sent = srv->Call("POST", "/api/stats/measurements", ctl::JSON(run));
  if (!sent) {
    applog::Errorf("client: send measurement: {}", sent.error());
    return sent;
  }
  return Ok();
}

void LoopMeter::Stored() {
  l_.seams.stats->Changed();
  pokePoll(l_);
}

std::string LoopMeter::Tracking() {
  auto st = l_.status.load();
  return st ? st->tracking : std::string();
}

reader::Meter& expMeter(Loop& l) {
  if (!l.exp.HasEnv()) l.exp.SetEnv(l.meterEnv);
  return l.exp;
}

void trackMap(Loop& l, std::string_view mapId, std::string_view mapName, WallTime now) {
  expMeter(l).Track(mapId, mapName, now);
}

measure::Sample addReading(Loop& l, int64_t tsMs, int level, bool levelRead, int64_t exp, WallTime now,
                           double pct) {
  return expMeter(l).Add(tsMs, level, levelRead, exp, pct, now);
}

void keepGood(Loop& l) { expMeter(l).KeepGood(); }

void followPlace(Loop& l, int64_t tsMs, bool safe, bool storeOpen) {
  bool hold = safe || storeOpen || l.meterPaused.load();
  expMeter(l).Place(hold, tsMs);
}

void setNote(Loop& l, std::string_view text, WallTime now) { expMeter(l).SetNote(text, now); }

void fillMeasurement(Loop& l, ClientInfo& info, WallTime now) {
  reader::Meter& m = expMeter(l);
  if (auto st = l.status.load(); st && !l.blind) info.Map = st->mapName;
  // Taken out in one exchange, so a note another thread sets is shown once.
  if (auto note = l.pendingNote.exchange(nullptr)) m.SetNote(*note, now);
  if (std::string note = m.Note(now); !note.empty()) info.note = note;
  reader::MeterDisplay& shown = info;
  reader::MeterDisplay d = shown;
  m.Fill(d, now);
  shown = d;
}

}  // namespace bd::clientapp
