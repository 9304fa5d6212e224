// The all-maps statistics models over a year of history: 20 maps played by
// three characters, three runs a day each. The window computes them again on
// every range change and every new answer, so each has to stay well inside a
// frame. The per-map panel's content is drawn whole on every hover change
// (its Trend tab computes its buckets then), so one drawing of a tab is
// timed too, at the scale of 1.5 the panel is mostly seen at.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "expstats/allmaps.h"
#include "expstats/models.h"
#include "base/zone.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "statswin/allcontent.h"
#include "statswin/content.h"
#include "statswin/keys.h"

namespace {

using namespace bd::expstats;

// 2026-04-05 12:00 UTC.
constexpr int64_t kNow = 1'775'390'400'000;

std::vector<Row> YearOfRows() {
  std::vector<Row> rows;
  uint64_t seed = 7;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 33) / static_cast<double>(1ULL << 31);
  };
  for (int day = 365; day > 0; --day) {
    for (int character = 0; character < 3; ++character) {
      for (int run = 0; run < 3; ++run) {
        Row r{};
        r[kWhen] = static_cast<double>(kNow - day * kDayMs + (9 + run * 5 + character) * 3'600'000);
        r[kKey] = static_cast<double>(static_cast<int>(next() * 20));
        r[kLevel] = 30 + (365 - day) / 12 + character * 5;
        r[kParty] = 1 + static_cast<int>(next() * 3);
        r[kRuns] = 1;
        r[kSec] = 600 + next() * 2400;
        r[kGain] = r[kSec] * (200 + next() * 400);
        r[kDeaths] = next() < 0.2 ? 1 : 0;
        r[kPct] = 2 + next() * 5;
        rows.push_back(r);
      }
    }
  }
  return rows;
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> kRows = YearOfRows();
  return kRows;
}

const bd::Zone& Zone() {
  static const std::unique_ptr<bd::Zone> kZone = bd::LoadZone("Europe/Berlin");
  return *kZone;
}

void BM_OverTimeOf(benchmark::State& state) {
  const int days = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(OverTimeOf(Rows(), days, kNow, Zone()));
  state.SetLabel(std::to_string(Rows().size()) + " rows");
}
BENCHMARK(BM_OverTimeOf)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

void BM_HeatOf(benchmark::State& state) {
  const int days = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(HeatOf(Rows(), days, kNow, Zone()));
}
BENCHMARK(BM_HeatOf)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

void BM_TrendOf(benchmark::State& state) {
  const int days = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(TrendOf(Rows(), days, kNow, Zone()));
}
BENCHMARK(BM_TrendOf)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

// One map's rows: a year of the rows above as if on one map, column 1 the
// character.
std::vector<Row> MapRows() {
  std::vector<Row> rows;
  for (Row r : Rows()) {
    if (static_cast<int>(r[kKey]) % 4 != 0) continue;
    r[kKey] = static_cast<double>(static_cast<int>(r[kLevel]) % 3);
    rows.push_back(r);
  }
  return rows;
}

// PanelContent draws the panel's content of a tab at 1.5 into a canvas the
// size of the panel, the pointer on a bucket.
void PanelContent(benchmark::State& state, int64_t tab, int64_t range) {
  using namespace bd;
  const std::unique_ptr<gfx::Painter> painter = gfx::Painter::New(1.5);
  gfx::Canvas canvas(990, 900);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  statswin::Selection sel;
  sel.rows = MapRows();
  sel.merged = true;
  sel.totals = {.mapId = "1", .mapName = "Ant Tunnel", .measurements = 90, .durationSec = 162000, .totalGain = 81'000'000};
  for (int i = 0; i < 90; ++i) {
    protocol::StoredMeasurement m;
    m.id = i;
    m.character = i % 3 == 0 ? "Rain" : "Mai";
    m.levelStart = 40 + i / 12;
    m.levelEnd = m.levelStart + (i % 12 == 11 ? 1 : 0);
    m.totalGain = 900'000 + i * 1000;
    m.durationSec = 1800;
    m.fullMinutes = 30;
    m.createdAt = kNow - i * 3'600'000LL;
    sel.runs.push_back(m);
  }
  settingsfile::Settings s;
  s.Set(statswin::kStatsTab, tab);
  s.Set(statswin::kStatsRange, range);
  statswin::ContentState st;
  st.all = true;
  st.hoverCol = 20;
  const statswin::ContentView v{.ok = true, .note = "", .mapName = "Ant Tunnel", .sel = &sel};
  for (auto _ : state) {
    statswin::DrawStatsContent(dc, {8, 150, 644, 442}, v, s, st, kNow, Zone());
    benchmark::DoNotOptimize(st.contentH);
  }
  state.SetLabel(std::to_string(sel.rows.size()) + " rows");
}

void BM_PanelTrend365(benchmark::State& state) { PanelContent(state, 1, 365); }
BENCHMARK(BM_PanelTrend365)->Unit(benchmark::kMillisecond);

void BM_PanelRecordsPage(benchmark::State& state) { PanelContent(state, 0, 0); }
BENCHMARK(BM_PanelRecordsPage)->Unit(benchmark::kMillisecond);

// AllMapsContent draws the all-maps window's Maps tab at 1.5 over 200
// maps, as it redraws while a column edge is dragged.
// AllTab draws one tab of the all-maps window at 1.5 over the year of
// rows on 20 maps, the pointer on a tip.
void AllTab(benchmark::State& state, int tab, int64_t range) {
  using namespace bd;
  const std::unique_ptr<gfx::Painter> painter = gfx::Painter::New(1.5);
  gfx::Canvas canvas(990, 900);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  statswin::AllHistory hist;
  hist.has = true;
  for (int i = 0; i < 20; ++i) hist.h.maps.push_back({std::to_string(100000 + i), "Map number " + std::to_string(i)});
  hist.h.rows.assign(Rows().begin(), Rows().end());
  settingsfile::Settings s;
  s.Set(statswin::kStatsRange, range);
  statswin::AllState st;
  st.tipAt = 10;
  for (auto _ : state) {
    statswin::DrawAllStatsContent(dc, {8, 150, 644, 442}, hist, s, st, tab, kNow, Zone());
    benchmark::DoNotOptimize(st.contentH);
  }
  state.SetLabel(std::to_string(hist.h.rows.size()) + " rows");
}

void BM_AllBestHours(benchmark::State& state) { AllTab(state, 3, 365); }
BENCHMARK(BM_AllBestHours)->Unit(benchmark::kMillisecond);

void BM_AllOverTime365(benchmark::State& state) { AllTab(state, 1, 365); }
BENCHMARK(BM_AllOverTime365)->Unit(benchmark::kMillisecond);

void BM_AllMapsTab200(benchmark::State& state) {
  using namespace bd;
  const std::unique_ptr<gfx::Painter> painter = gfx::Painter::New(1.5);
  gfx::Canvas canvas(990, 900);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  statswin::AllHistory hist;
  hist.has = true;
  for (int i = 0; i < 200; ++i) hist.h.maps.push_back({std::to_string(100000 + i), "Map number " + std::to_string(i)});
  int k = 0;
  for (Row r : Rows()) {
    r[kKey] = static_cast<double>(k++ % 200);
    hist.h.rows.push_back(r);
  }
  settingsfile::Settings s;
  s.Set(statswin::kStatsRange, 365);
  statswin::AllState st;
  for (auto _ : state) {
    statswin::DrawAllStatsContent(dc, {8, 150, 644, 442}, hist, s, st, 0, kNow, Zone());
    benchmark::DoNotOptimize(st.contentH);
  }
  state.SetLabel(std::to_string(hist.h.rows.size()) + " rows, 200 maps");
}
BENCHMARK(BM_AllMapsTab200)->Unit(benchmark::kMillisecond);

}  // namespace
