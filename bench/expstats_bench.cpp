// The all-maps statistics models over a year of history: 20 maps played by
// three characters, three runs a day each. The window computes them again on
// every range change and every new answer, so each has to stay well inside a
// frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "expstats/allmaps.h"
#include "expstats/models.h"
#include "base/zone.h"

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

}  // namespace
