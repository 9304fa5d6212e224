#include "clientapp/meterhost.h"

#include <fmt/format.h>

#include "applog/log.h"
#include "base/format.h"
#include "clientapp/controller.h"
#include "ctl/ctl.h"

namespace bd::clientapp {

// The layout watch keeps its own steady clock rather than the wall time the
// meter passes.
bool ControllerMeter::BarMissing() { return app_.capture.layout.Missing(Mono()); }

void ControllerMeter::LogLine(std::string_view line) { applog::Logf("client: {}", line); }

bool ControllerMeter::Paused() { return app_.settings.Get()->paused || app_.settings.Get()->meterPaused; }

reader::SendConfig ControllerMeter::SendConfig() {
  reader::SendConfig c;
  const SendSettings& s = app_.settings.Get()->send;
  c.mode = s.mode;
  c.autoMin = s.autoMin;
  c.timerMin = s.timerMin;
  c.onMapChange = app_.config.autoSendOnMapChange;
  return c;
}

namespace {

// RunIdentity names a run in the log the way it is told apart from others:
// its character, map and start, then its end and gain.
std::string RunIdentity(const protocol::Measurement& run) {
  return fmt::format("{} on {} from {} to {}, +{} EXP", Quote(run.character), run.mapId, run.startedAt, run.endedAt,
                     run.totalGain);
}

}  // namespace

Result<void> ControllerMeter::SendMeasurement(const protocol::Measurement& run) {
  auto server = Server(app_);
  if (!server) return Failf("no server");
  auto sent = server->SendMeasurement(run);
  if (!sent) {
    applog::Errorf("client: send measurement: {}", sent.error());
    applog::Logf("client: measurement not stored: {}", RunIdentity(run));
    return sent;
  }
  applog::Logf("client: measurement stored: {}", RunIdentity(run));
  return Ok();
}

void ControllerMeter::Stored() {
  app_.features.RunsChanged();
  PokePoll(app_);
}

std::string ControllerMeter::Tracking() {
  auto st = app_.link.status.load();
  return st ? st->tracking : std::string();
}

reader::Meter& ExpMeter(Controller& app) {
  if (!app.capture.meter.HasEnv()) app.capture.meter.SetEnv(app.meterEnv);
  return app.capture.meter;
}

void TrackMap(Controller& app, std::string_view mapId, std::string_view mapName, WallTime now) {
  ExpMeter(app).Track(mapId, mapName, now);
}

measure::Sample AddReading(Controller& app, int64_t tsMs, int level, bool levelRead, int64_t exp, WallTime now,
                           double pct) {
  return ExpMeter(app).Add(tsMs, level, levelRead, exp, pct, now);
}

void KeepGood(Controller& app) { ExpMeter(app).KeepGood(); }

void SetNote(Controller& app, feature::Text text, WallTime now) { ExpMeter(app).SetNote(std::move(text), now); }

void FillMeasurement(Controller& app, feature::ClientInfo& info, WallTime now) {
  reader::Meter& m = ExpMeter(app);
  if (auto st = app.link.status.load(); st && !app.capture.blind) info.map = st->mapName;
  // Taken out in one exchange, so a note another thread sets is shown once.
  if (auto note = app.pendingNote.exchange(nullptr)) m.SetNote(*note, now);
  if (feature::Text note = m.Note(now); !note.Empty()) info.note = std::move(note);
  reader::MeterDisplay& shown = info;
  reader::MeterDisplay d = shown;
  m.Fill(d, now);
  shown = d;
}

}  // namespace bd::clientapp
