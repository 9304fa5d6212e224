// The lookups every drawn text goes through, on a table of the full size
// (1,732 texts and 17 plural texts, as many as a whole language's table
// holds): T of a text the table has, of one it lacks (a name, a number), of
// a text padded with blanks and of a two-line text; F with two placeholders;
// N choosing an Arabic plural form. English, which has no table, beside
// them.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "i18n/i18n.h"

namespace bd::i18n {
namespace {

constexpr int kTexts = 1732;
constexpr int kPlurals = 17;

std::string Key(int i) { return "Interface text number " + std::to_string(i) + " of the widget"; }

// A generated Arabic table as large as a real one, read through SetSource.
void UseFullTable() {
  static const std::string bytes = [] {
    nlohmann::json t = nlohmann::json::object();
    t["_meta"] = {{"language", "ar"}, {"machine", false}, {"reviewed", false}, {"note", "generated for the bench"}};
    for (int i = 0; i < kTexts; ++i) t[Key(i)] = "نص الواجهة رقم " + std::to_string(i);
    t["Hello, {name}, {n} new"] = "مرحبا {name}، {n} جديد";
    for (int i = 0; i < kPlurals; ++i) {
      t["{n} things " + std::to_string(i)] = {{"zero", "لا شيء"}, {"one", "شيء واحد"}, {"two", "شيئان"},
                                              {"few", "{n} أشياء"}, {"many", "{n} شيئا"}, {"other", "{n} شيء"}};
    }
    return t.dump();
  }();
  SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path == "lang/ar.json") return bytes;
    return std::nullopt;
  });
  Set("en");
  Set("ar");
}

void BM_T_Found(benchmark::State& state) {
  UseFullTable();
  const std::string key = Key(kTexts / 2);
  for (auto _ : state) benchmark::DoNotOptimize(T(key));
}
BENCHMARK(BM_T_Found);

void BM_T_Missing(benchmark::State& state) {
  UseFullTable();
  for (auto _ : state) benchmark::DoNotOptimize(T("Henesys Hunting Ground II"));
}
BENCHMARK(BM_T_Missing);

void BM_T_Padded(benchmark::State& state) {
  UseFullTable();
  const std::string key = "  " + Key(7) + " ";
  for (auto _ : state) benchmark::DoNotOptimize(T(key));
}
BENCHMARK(BM_T_Padded);

void BM_T_TwoLines(benchmark::State& state) {
  UseFullTable();
  const std::string key = Key(3) + "\n" + Key(4);
  for (auto _ : state) benchmark::DoNotOptimize(T(key));
}
BENCHMARK(BM_T_TwoLines);

void BM_F_TwoPairs(benchmark::State& state) {
  UseFullTable();
  for (auto _ : state) benchmark::DoNotOptimize(F("Hello, {name}, {n} new", {"name", "Vistrel", "n", "12"}));
}
BENCHMARK(BM_F_TwoPairs);

void BM_N_Arabic(benchmark::State& state) {
  UseFullTable();
  int64_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(N("{n} thing 3", "{n} things 3", n, std::to_string(n)));
    n = (n + 1) % 120;
  }
}
BENCHMARK(BM_N_Arabic);

void BM_T_English(benchmark::State& state) {
  Set("en");
  const std::string key = Key(9);
  for (auto _ : state) benchmark::DoNotOptimize(T(key));
}
BENCHMARK(BM_T_English);

// Set reads and builds the whole table: what a switch of language costs.
void BM_Set_FullTable(benchmark::State& state) {
  UseFullTable();
  for (auto _ : state) {
    Set("en");
    Set("ar");
  }
}
BENCHMARK(BM_Set_FullTable);

}  // namespace
}  // namespace bd::i18n
