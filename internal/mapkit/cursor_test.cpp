/*
 * Runs ShowCursor on the simulated platform and checks both its answer and the shape that was set.
 */
#include "mapkit/cursor.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace bd::mapkit {
namespace {

TEST(Cursors, ShowCursorSetsTheShapeAndAnswersOne) {
  platform::sim::SimPlatform sim;
  struct Case {
    int kind;
    platform::Cursor want;
  };
  // 7 is no CursorKind. It comes after the splitter, so the arrow it expects must really have been
  // set and not left over.
  for (const Case& k : std::vector<Case>{{kCursorHand, platform::Cursor::kHand},
                                         {kCursorGrip, platform::Cursor::kSizeNWSE},
                                         {kCursorText, platform::Cursor::kIBeam},
                                         {kCursorSplit, platform::Cursor::kSizeWE},
                                         {7, platform::Cursor::kArrow}}) {
    EXPECT_EQ(ShowCursor(sim.Input(), k.kind), 1);
    EXPECT_EQ(sim.Input().CursorShape(), k.want) << k.kind;
  }
}

}  // namespace
}  // namespace bd::mapkit
