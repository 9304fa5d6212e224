// The lookups every drawn text goes through, on the largest of the tables
// the program embeds (by bytes; Russian, with its three plural forms, at
// the time of writing): T of a text the table has, of one it lacks (a
// name, a number), of a text padded with blanks and of a two-line text; F
// with two placeholders; N choosing a plural form. English, which has no
// table, beside them, and what a switch to the language costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "base/resources.h"
#include "i18n/i18n.h"

namespace bd::i18n {
namespace {

struct Largest {
  std::string code;
  size_t bytes = 0;
  std::string text;    // a text of the table's middle
  std::string plural;  // a plural entry's English plural
  std::string one;     // and its singular
};

const Largest& Pick() {
  static const Largest l = [] {
    Largest out;
    for (std::string_view code : Languages) {
      if (code == "en") continue;
      const auto bytes = res::Open("lang/" + std::string(code) + ".json");
      if (bytes && bytes->size() > out.bytes) {
        out.code = std::string(code);
        out.bytes = bytes->size();
      }
    }
    const auto catalogue = nlohmann::json::parse(*res::Open("lang/catalogue.json"));
    const auto& texts = catalogue["texts"];
    auto it = texts.begin();
    std::advance(it, static_cast<long>(texts.size() / 2));
    out.text = it.key();
    out.plural = "{n} days ago";
    out.one = catalogue["plurals"][out.plural]["one"].get<std::string>();
    std::printf("table lang/%s.json: %zu bytes, %zu texts, %zu plural texts\n", out.code.c_str(), out.bytes,
                texts.size(), catalogue["plurals"].size());
    return out;
  }();
  return l;
}

void UseLargest() {
  SetSource(nullptr);
  Set("en");
  Set(Pick().code);
}

void BM_T_Found(benchmark::State& state) {
  UseLargest();
  const std::string key = Pick().text;
  for (auto _ : state) benchmark::DoNotOptimize(T(key));
}
BENCHMARK(BM_T_Found);

void BM_T_Missing(benchmark::State& state) {
  UseLargest();
  for (auto _ : state) benchmark::DoNotOptimize(T("Henesys Hunting Ground II"));
}
BENCHMARK(BM_T_Missing);

void BM_T_Padded(benchmark::State& state) {
  UseLargest();
  const std::string key = "  " + Pick().text + " ";
  for (auto _ : state) benchmark::DoNotOptimize(T(key));
}
BENCHMARK(BM_T_Padded);

void BM_T_TwoLines(benchmark::State& state) {
  UseLargest();
  const std::string key = Pick().text + "\n" + Pick().text;
  for (auto _ : state) benchmark::DoNotOptimize(T(key));
}
BENCHMARK(BM_T_TwoLines);

void BM_F_TwoPairs(benchmark::State& state) {
  UseLargest();
  for (auto _ : state) {
    benchmark::DoNotOptimize(F("{n} items · {sold} sold", {"n", "1,204", "sold", "87"}));
  }
}
BENCHMARK(BM_F_TwoPairs);

void BM_N_Plural(benchmark::State& state) {
  UseLargest();
  int64_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(N(Pick().one, Pick().plural, n, std::to_string(n)));
    n = (n + 1) % 120;
  }
}
BENCHMARK(BM_N_Plural);

void BM_T_English(benchmark::State& state) {
  Set("en");
  const std::string key = Pick().text;
  for (auto _ : state) benchmark::DoNotOptimize(T(key));
}
BENCHMARK(BM_T_English);

// Set reads and builds the whole table: what a switch of language costs.
void BM_Set_Largest(benchmark::State& state) {
  UseLargest();
  for (auto _ : state) {
    Set("en");
    Set(Pick().code);
  }
}
BENCHMARK(BM_Set_Largest);

}  // namespace
}  // namespace bd::i18n
