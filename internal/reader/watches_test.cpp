// The name gate and the outside-map watch: settled state from noisy ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/namegate.h"
#include "reader/outside.h"
#include "reader/mono_test_support.h"

namespace bd::reader {
namespace {

using namespace std::chrono_literals;


// Feeds a fresh gate per case with timed reads and checks the name in force after each one.
TEST(NameGate, SettlesAndSwitchesOnlyOnRepeatedEvidence) {
  struct Feed {
    double at;  // seconds after t0
    std::string name;
    int votes;
    std::string want;  // the name in force afterwards
    // The last two fields have defaults, so a row that omits them means no absence and a sure
    // read.
    bool away = false;  // call Away before this feed
    bool sure = true;   // the reading was sure enough to count
  };
  struct Case {
    const char* what;
    std::vector<Feed> feeds;
  };
  // Where another name needs 30 s, Bram is first seen at 1: at 30.9 it has three votes but is 29.9
  // s old, and at 31 it switches. Where a third name restarts the count, Cora at 20 discards Bram,
  // so Bram at 31 is a new candidate of age 0 and even five votes leave Tamsin in force.
  const Case cases[] = {
      {"empty names change nothing", {{0, "", 2, ""}, {1, "", 2, ""}}},
      {"two votes at once settle the first name", {{0, "Tamsin", 2, "Tamsin"}}},
      {"one vote per tick settles on the second tick", {{0, "Tamsin", 1, ""}, {0.5, "Tamsin", 1, "Tamsin"}}},
      {"a zero-vote name settles after 30 s", {{0, "Tamsin", 0, ""}, {29.9, "Tamsin", 0, ""}, {30, "Tamsin", 0, "Tamsin"}}},
      {"another name needs 30 s while the bar stayed",
       {{0, "Tamsin", 2, "Tamsin"}, {1, "Bram", 1, "Tamsin"}, {2, "Bram", 1, "Tamsin"}, {30.9, "Bram", 1, "Tamsin"},
        {31, "Bram", 1, "Bram"}}},
      {"after the bar was away two votes suffice",
       {{0, "Tamsin", 2, "Tamsin"}, {1, "Bram", 1, "Tamsin", true}, {2, "Bram", 1, "Bram"}}},
      {"reading the settled name again clears the candidate",
       {{0, "Tamsin", 2, "Tamsin"}, {1, "Bram", 1, "Tamsin"}, {2, "Tamsin", 1, "Tamsin"}, {31, "Bram", 1, "Tamsin"}}},
      {"reading the settled name clears away too",
       {{0, "Tamsin", 2, "Tamsin"}, {1, "Tamsin", 1, "Tamsin", true}, {2, "Bram", 2, "Tamsin"}}},
      {"a third name restarts the count",
       {{0, "Tamsin", 2, "Tamsin"}, {1, "Bram", 1, "Tamsin"}, {20, "Cora", 1, "Tamsin"}, {31, "Bram", 5, "Tamsin"}}},
      {"a name that only ever comes doubtful never settles",
       {{0, "Tamsln", 2, "", false, false}, {31, "Tamsln", 2, "", false, false}, {62, "Tamsln", 5, "", true, false}}},
      {"doubtful reads give a candidate no votes and no age",
       {{0, "Tamsin", 2, "Tamsin"}, {1, "Bram", 1, "Tamsin", true}, {2, "Bram", 5, "Tamsin", false, false},
        {40, "Bram", 1, "Bram"}}},
      {"a doubtful read does not start a candidate's 30 s",
       {{0, "Tamsin", 2, "Tamsin"}, {1, "Bram", 0, "Tamsin", false, false}, {31, "Bram", 2, "Tamsin"}}},
  };
  for (const Case& c : cases) {
    NameGate g;
    for (const Feed& f : c.feeds) {
      // Away must precede Feed, so that the absence already counts when this read is judged.
      if (f.away) g.Away();
      const auto now = t0 + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(f.at));
      EXPECT_EQ(g.Feed(f.name, f.votes, now, f.sure), f.want) << c.what << " at " << f.at;
    }
  }
}

// Settled drops at the first read of another name, while Switching waits for its second vote.
TEST(NameGate, SettledAndSwitching) {
  NameGate g;
  EXPECT_FALSE(g.Settled());
  g.Feed("Tamsin", 2, t0);
  EXPECT_TRUE(g.Settled());
  EXPECT_EQ(g.Current(), "Tamsin");
  g.Feed("Bram", 1, t0 + 1s);
  EXPECT_FALSE(g.Settled());
  EXPECT_FALSE(g.Switching());
  // Bram now has two votes but is only 1 s old, so it is pending and Tamsin stays in force.
  g.Feed("Bram", 1, t0 + 2s);
  EXPECT_TRUE(g.Switching());
  // One read of the name in force drops the candidate, however many votes it had.
  g.Feed("Tamsin", 1, t0 + 3s);
  EXPECT_FALSE(g.Switching());
  EXPECT_TRUE(g.Settled());
  // An absence unsettles the gate even with no candidate pending; the name itself stays in force.
  g.Away();
  EXPECT_FALSE(g.Settled());
}

// The gone time runs from the first miss and its limit is inclusive: 2.9 s stays inside, exactly 3
// s goes outside.
TEST(OutsideWatch, ThreeSecondsWithoutTheBarThenTwoReadsInARow) {
  OutsideWatch w;
  w.Step(false, t0);
  w.Step(false, t0 + 2900ms);
  EXPECT_FALSE(w.Outside());
  w.Step(false, t0 + 3s);
  EXPECT_TRUE(w.Outside());
  w.Step(true, t0 + 4s);
  EXPECT_TRUE(w.Outside());
  w.Step(false, t0 + 5s);  // a miss between the reads restarts the count
  w.Step(true, t0 + 6s);
  EXPECT_TRUE(w.Outside());
  w.Step(true, t0 + 7s);
  EXPECT_FALSE(w.Outside());
  // A read clears the gone time: 2.9 s of misses later is not enough.
  w.Step(false, t0 + 8s);
  w.Step(false, t0 + 10900ms);
  EXPECT_FALSE(w.Outside());
}

// The two reads beforehand fill the count, so this also shows that GameBack zeroes it; otherwise
// the read at t0 + 2s would already bring the player inside.
TEST(OutsideWatch, GameBackStartsOutside) {
  OutsideWatch w;
  w.Step(true, t0);
  w.Step(true, t0 + 1s);
  w.GameBack();
  EXPECT_TRUE(w.Outside());
  w.Step(true, t0 + 2s);
  EXPECT_TRUE(w.Outside());
  w.Step(true, t0 + 3s);
  EXPECT_FALSE(w.Outside());
}

}  // namespace
}  // namespace bd::reader
