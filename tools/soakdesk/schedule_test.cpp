#include "soakdesk/schedule.h"

#include <gtest/gtest.h>

#include "measure/exptable.h"

namespace bd::soakdesk {
namespace {

using namespace std::chrono_literals;
using K = SceneEvent::Kind;

// Every frame is one the game could show and the reader would believe: its
// EXP and percent prove its level, the EXP never falls within a level, and
// levels only rise.
TEST(SoakSchedule, FramesFitTheExpTableAndOnlyClimb) {
  const auto events = SoakSchedule(60);
  ASSERT_FALSE(events.empty());
  SceneFrame last;
  int levelUps = 0;
  for (const SceneEvent& e : events) {
    if (e.kind == K::kClose) continue;
    const SceneFrame& f = e.frame;
    SCOPED_TRACE(testing::Message() << e.at.count() << " ms: level " << f.level << " exp " << f.exp);
    EXPECT_TRUE(measure::Fits(f.level, f.exp, f.percent));
    EXPECT_EQ(measure::LevelOf(f.exp, f.percent), f.level);
    EXPECT_GE(f.level, last.level);
    if (f.level == last.level) {
      EXPECT_GT(f.exp, last.exp);
    }
    if (last.level != 0 && f.level > last.level) ++levelUps;
    last = f;
  }
  EXPECT_EQ(levelUps, 60 * 60 / kLevelEvery.count() - 1);
}

// The game closes and comes back, and the map changes, on the schedule; no
// frame is shown while the game is closed.
TEST(SoakSchedule, ClosesReopensAndChangesMaps) {
  const auto events = SoakSchedule(15);
  std::vector<std::chrono::milliseconds> closes, opens, mapChanges;
  bool closed = false;
  int map = 0;
  for (const SceneEvent& e : events) {
    switch (e.kind) {
      case K::kClose:
        EXPECT_FALSE(closed);
        closed = true;
        closes.push_back(e.at);
        break;
      case K::kOpen:
        EXPECT_TRUE(closed);
        closed = false;
        opens.push_back(e.at);
        break;
      case K::kFrame: EXPECT_FALSE(closed) << e.at.count(); break;
    }
    if (e.kind != K::kClose && e.frame.map != map) {
      mapChanges.push_back(e.at);
      map = e.frame.map;
    }
  }
  EXPECT_EQ(closes, (std::vector<std::chrono::milliseconds>{420s, 840s}));
  EXPECT_EQ(opens, (std::vector<std::chrono::milliseconds>{440s, 860s}));
  EXPECT_EQ(mapChanges, (std::vector<std::chrono::milliseconds>{240s, 480s, 720s}));
  EXPECT_EQ(events.back().at, 890s);
}

}  // namespace
}  // namespace bd::soakdesk
