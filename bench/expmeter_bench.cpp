// The EXP Meter's window redraws with the control widget, every tick whose
// figures changed, and the clock draws when its minute changes: one whole
// drawing of the window (full and compact, at 1x and 1.5x) and one of the
// clock (three faces in a column).
#include <benchmark/benchmark.h>

#include "base/zone.h"
#include "expmeter/clock.h"
#include "expmeter/clock_window.h"
#include "expmeter/expwin_draw.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"

namespace bd::expmeter {
namespace {

feature::ClientInfo Record() {
  feature::ClientInfo c;
  c.level = 87;
  c.exp = 48213377;
  c.percent = 41.27;
  c.expOK = true;
  c.measuring = true;
  c.durationSeconds = 1385;
  c.gain = 2841220;
  c.percentGain = 3.18;
  c.averagePerMinute = 123088;
  c.percentPerMinute = 0.1377;
  c.etaOK = true;
  c.etaSeconds = 29880;
  c.etaClock = "22:41";
  c.partyOnMap = 2;
  c.partyTotal = 4;
  c.capture = "Capturing · Henesys";
  c.link = "connected";
  c.map = "Henesys";
  return c;
}

// args: full (1) or compact (0), scale in per cent.
void BM_ExpWindow(benchmark::State& state) {
  const bool full = state.range(0) == 1;
  const double s = static_cast<double>(state.range(1)) / 100;
  auto painter = gfx::Painter::New(s);
  const gfx::Theme& theme = gfx::ThemeOf(false);
  View w;
  w.party = true;
  ExpWinFrame f;
  f.section.view = ExpView(w, full);
  f.section.meter = {.client = Record(), .minimal = !full, .party = true};
  f.section.server.mapRuns = 12;
  f.section.server.mapPerHour = 7385300;
  f.win = ExpWinLayout(false, f.section.view);
  gfx::Canvas canvas(gfx::Round(f.win.size.x * s), gfx::Round(f.win.size.y * s));
  for (auto _ : state) {
    int second = static_cast<int>(state.iterations() % 60);
    f.section.meter.client.durationSeconds = 1385 + second;
    DrawExpWin(gfx::Dc(canvas, *painter, theme), f);
    benchmark::DoNotOptimize(canvas.At(10, 10));
  }
}
BENCHMARK(BM_ExpWindow)->Args({1, 100})->Args({0, 100})->Args({1, 150})->Unit(benchmark::kMicrosecond);

void BM_Clock(benchmark::State& state) {
  const double s = static_cast<double>(state.range(0)) / 100;
  auto painter = gfx::Painter::New(s);
  const gfx::Theme& theme = gfx::ThemeOf(false);
  const std::unique_ptr<Zone> ny = LoadZone("America/New_York");
  const std::unique_ptr<Zone> tokyo = LoadZone("Asia/Tokyo");
  const Zones zones{ny.get(), tokyo.get()};
  const settingsfile::Settings settings;
  const img::Point size = ClockSizeW(3, 52, false);
  gfx::Canvas canvas(gfx::Round(size.x * s), gfx::Round(size.y * s));
  WallTime now = FakeClock::kDefaultStart;
  for (auto _ : state) {
    now += std::chrono::minutes(1);
    const std::vector<ClockFace> faces = ClockFaces(now, zones, settings);
    DrawClock(gfx::Dc(canvas, *painter, theme), faces, true, size.x, size.y, 52, settings);
    benchmark::DoNotOptimize(canvas.At(5, 5));
  }
}
BENCHMARK(BM_Clock)->Arg(100)->Arg(150)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd::expmeter
