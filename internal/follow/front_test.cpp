/*
 * Checks that Front and Away report a change of a flag once and stay silent when the same value is
 * set again, also with four threads setting it together.
 */
#include "follow/front.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "follow/hide.h"

namespace bd::follow {
namespace {

TEST(Front, AChangeIsReportedOnce) {
  std::atomic<int> changes = 0;
  Front f([&] { ++changes; });
  EXPECT_FALSE(f.Keys());
  f.SetGame(true);
  f.SetGame(true);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(f.Keys());
  f.SetOwn(true);
  f.SetGame(false);
  EXPECT_TRUE(f.Keys()) << "an own window in front still holds the shortcuts";
  f.SetOwn(false);
  EXPECT_FALSE(f.Keys());
  // The four are game on, own on, game off and own off; the second SetGame(true) adds none.
  EXPECT_EQ(changes, 4);
}

TEST(Front, TicksFromAnotherThreadReportEachChangeOnce) {
  std::atomic<int> changes = 0;
  Front f([&] { ++changes; });
  std::vector<std::jthread> ticks;
  for (int t = 0; t < 4; ++t) {
    ticks.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) f.SetGame(true);
    });
  }
  // Clearing the vector joins the jthreads, so the count is read after the last SetGame.
  ticks.clear();
  EXPECT_EQ(changes, 1);
}

TEST(Away, AppliedOncePerChange) {
  Away a;
  EXPECT_FALSE(a.Set(false));
  EXPECT_TRUE(a.Set(true));
  EXPECT_FALSE(a.Set(true));
  EXPECT_TRUE(a.Get());
  EXPECT_TRUE(a.Set(false));
}

}  // namespace
}  // namespace bd::follow
