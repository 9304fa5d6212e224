/*
 * Tests which keys are valid and how Pending counts, caps, hands over and merges. The tests read
 * the counts through Take, which also empties them, and can list the expected pairs in key order
 * because Counts is a sorted map.
 */
#include "usage/usage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace bd::usage {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

TEST(Valid, OnlyTheListedKeysInTheirOwnForm) {
  struct Case {
    // Owns its text, since Web, Client and Tab return temporaries that a string_view would
    // outlive.
    std::string key;
    bool valid;
  };
  const Case cases[] = {
      {Web("wiki"), true},
      {Client("market-insights"), true},
      {Client("worldmap-stats"), true},
      {Tab("travel"), true},
      {Tab("client"), true},
      {"client:bell", true},
      {Web("bell"), false},        // a client name under the web form
      {Client("wiki"), false},     // a web name under the client form
      {Tab("bell"), false},        // a client name under the tab form
      {Client("Market"), false},
      {Client("market "), false},
      {"market", false},
      {"", false},
  };
  for (const Case& tc : cases) EXPECT_EQ(Valid(tc.key), tc.valid) << tc.key;
}

TEST(Pending, CountsAreCappedAndTakenWhole) {
  Pending p;
  // One use more than the cap of 1000, so the last one must change nothing.
  for (int i = 0; i < 1001; ++i) p.Add(Client("market"));
  p.Add(Tab("news"));
  p.Add("client:nothing");
  EXPECT_THAT(p.Take(), ElementsAre(Pair("client:market", 1000), Pair("client:tab:news", 1)));
  EXPECT_THAT(p.Take(), IsEmpty());
}

TEST(Pending, RestoredCountsStayCapped) {
  Pending p;
  for (int i = 0; i < 600; ++i) p.Add(Client("bell"));
  Counts failed = p.Take();  // the report failed
  // These 500 and the 600 restored below make 1100, which must come out as 1000.
  for (int i = 0; i < 500; ++i) p.Add(Client("bell"));
  p.Restore(failed);
  EXPECT_THAT(p.Take(), ElementsAre(Pair("client:bell", 1000)));
}

TEST(Pending, RestoreDropsInvalidKeysAndEmptyCounts) {
  Pending p;
  // The unknown key is dropped for its name, news and prices for their counts, and the huge
  // web:wiki count is cut to 1000.
  p.Restore({{"client:bell", 3},
             {"client:unknown", 5},
             {"client:news", 0},
             {"client:prices", -4},
             {"web:wiki", int64_t{1} << 62}});
  EXPECT_THAT(p.Take(), ElementsAre(Pair("client:bell", 3), Pair("web:wiki", 1000)));
}

TEST(Pending, AddsFromManyThreadsAreAllCounted) {
  Pending p;
  {
    // A jthread joins when destroyed, so the end of this block waits for all adds before Take
    // runs.
    std::vector<std::jthread> threads;
    // 4 threads of 200 adds make 800, below the cap, so a lost add would show.
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) p.Add(Tab("clock"));
      });
    }
  }
  EXPECT_THAT(p.Take(), ElementsAre(Pair("client:tab:clock", 800)));
}

}  // namespace
}  // namespace bd::usage
