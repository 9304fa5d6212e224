#include "schedule.h"

#include <map>

#include <gtest/gtest.h>

namespace bd::standin {
namespace {

// The same seed gives the same schedule; another seed another one.
TEST(Schedule, RepeatsFromItsSeed) {
  int differ = 0;
  for (uint64_t n = 0; n < 3000; ++n) {
    EXPECT_EQ(Pick(7, n), Pick(7, n));
    differ += Pick(7, n) != Pick(8, n);
  }
  EXPECT_GT(differ, 300);
}

// Calm stretches misbehave never; the stormy ones show every misbehaviour,
// about two requests in five.
TEST(Schedule, CalmStretchesAndEveryMisbehaviourInTheStorms) {
  std::map<Misbehaviour, int> seen;
  int stormy = 0;
  for (uint64_t n = 0; n < 30000; ++n) {
    const Misbehaviour m = Pick(42, n);
    if ((n / kStretch) % 3 == 0) {
      EXPECT_EQ(m, Misbehaviour::kNone) << n;
      continue;
    }
    ++stormy;
    seen[m]++;
  }
  EXPECT_EQ(seen.size(), 11u);
  const double bad = 1.0 - static_cast<double>(seen[Misbehaviour::kNone]) / stormy;
  EXPECT_NEAR(bad, 0.42, 0.03);
}

}  // namespace
}  // namespace bd::standin
