// The Quests window filters, sorts and builds its rows over the whole quest
// list at every sync, and the search field syncs on every key: the cost of
// one typed word over 3,000 invented quests, the match alone, the sorted
// list and the rows (flat, and grouped by NPC), each for the word typed so
// far ("h", "ha", "har", "harb").
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "quests/model.h"

namespace bd::quests {
namespace {

// Quests is 3,000 invented quests: 60 NPCs in 6 regions, chains of five,
// names of two or three words, levels 1 to 150.
const std::vector<questtypes::Entry>& Quests() {
  static const std::vector<questtypes::Entry> list = [] {
    static const char* const kFirst[] = {"Harbour", "Lantern", "Bramble", "Ember", "Frost", "Moss",  "Wisp",
                                         "Thorn",   "Coral",   "Willow",  "Stone", "Amber", "Hollow"};
    static const char* const kSecond[] = {"Lights", "Errand", "Hunt", "Delivery", "Watch", "Tales", "Trouble",
                                          "Supplies", "Secret", "Path"};
    static const char* const kRegions[] = {"Victoria Road", "Frostmere", "Sunreach Isles",
                                           "Tallow Ridge",  "Coral Bay", "Willowmere"};
    std::vector<questtypes::Entry> l;
    for (int i = 0; i < 3000; ++i) {
      questtypes::Entry q;
      q.id = std::to_string(10000 + i);
      q.name = std::string(kFirst[i % 13]) + " " + kSecond[(i / 13) % 10] + (i % 3 == 0 ? " Again" : "");
      q.chain = i % 4 == 0 ? std::string(kFirst[(i / 5) % 13]) + " Chain " + std::to_string(i / 5) : "";
      const int npc = i % 60;
      q.npc = questtypes::Ref{.game = "npc:" + std::to_string(9000 + npc), .id = std::to_string(9000 + npc),
                              .name = "Keeper " + std::to_string(npc), .pic = ""};
      q.region = kRegions[npc % 6];
      q.area = npc % 6;
      q.lvMin = 1 + (i * 7) % 150;
      q.lvMax = i % 2 == 0 ? q.lvMin + 20 : 0;
      q.exp = (i * 37) % 20000;
      q.meso = (i * 13) % 5000;
      l.push_back(std::move(q));
    }
    return l;
  }();
  return list;
}

const char* const kTyped[] = {"h", "ha", "har", "harb"};

void BM_Match(benchmark::State& state) {
  const QuestFilter f{.text = kTyped[state.range(0)]};
  for (auto _ : state) {
    int n = 0;
    for (const questtypes::Entry& q : Quests()) n += QuestsMatch(q, f);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_Match)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_Sorted(benchmark::State& state) {
  const QuestFilter f{.text = kTyped[state.range(0)], .order = "level"};
  for (auto _ : state) benchmark::DoNotOptimize(QuestsSorted(Quests(), f));
}
BENCHMARK(BM_Sorted)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_Rows(benchmark::State& state) {
  const QuestFilter f{.text = kTyped[state.range(0)]};
  for (auto _ : state) benchmark::DoNotOptimize(QuestRows(Quests(), {}, f));
}
BENCHMARK(BM_Rows)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_RowsGrouped(benchmark::State& state) {
  const QuestFilter f{.text = kTyped[state.range(0)], .group = 1};
  for (auto _ : state) benchmark::DoNotOptimize(QuestRows(Quests(), {}, f));
}
BENCHMARK(BM_RowsGrouped)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bd::quests
