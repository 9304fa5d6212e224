/*
 * Checks window placing and the choice of monitor with tables of plain rectangles, so no platform
 * is needed. Expected values are worked out from the work area, the game and the status bar's top.
 */
#include "ui/work_area.h"

#include <gtest/gtest.h>

namespace bd::ui {
namespace {

TEST(WorldPlace, Table) {
  const img::Rect work{0, 0, 1920, 1040};
  const img::Rect game{100, 50, 1466, 818};  // 1366 x 768
  struct Case {
    const char* what;
    WorldPlaceAsk ask;
    img::Point want;
  };
  // For the first case, (1366 − 601) / 2 truncates to 382, plus 100 is 482. With the bar at 500, a
  // window centred at y = 234 would end at 634, so it moves up to 100; with the bar at 300 it
  // would reach −100 and is held at 0.
  const std::vector<Case> cases{
      {"centred on the game, halves truncated", {.w = 601, .h = 401, .game = game, .work = work}, {482, 233}},
      {"no game: centred on the work area", {.w = 600, .h = 400, .work = work}, {660, 320}},
      {"the saved place when placed", {.w = 600, .h = 400, .savedX = 30, .savedY = 40, .placed = true, .game = game, .work = work}, {30, 40}},
      {"pushed up above the status bar", {.w = 600, .h = 400, .game = game, .work = work, .barTop = 500}, {483, 100}},
      {"a bar below the window moves nothing", {.w = 600, .h = 400, .game = game, .work = work, .barTop = 700}, {483, 234}},
      {"saved off the right and bottom edges", {.w = 600, .h = 400, .savedX = 1800, .savedY = 900, .placed = true, .work = work}, {1320, 640}},
      {"saved off the left and top edges", {.w = 600, .h = 400, .savedX = -50, .savedY = -9, .placed = true, .work = work}, {0, 0}},
      {"larger than the work area: left and top win", {.w = 2000, .h = 1100, .work = work}, {0, 0}},
      {"the bar pushes it above the work area's top", {.w = 600, .h = 400, .game = game, .work = work, .barTop = 300}, {483, 0}},
  };
  for (const Case& c : cases) {
    const img::Point got = WorldPlace(c.ask);
    EXPECT_EQ(got.x, c.want.x) << c.what;
    EXPECT_EQ(got.y, c.want.y) << c.what;
  }
}

TEST(WorkOf, PicksTheMonitorSharingMostElseTheNearest) {
  const std::vector<platform::Monitor> two{
      {.bounds = {0, 0, 1920, 1080}, .work = {0, 0, 1920, 1040}, .primary = true},
      {.bounds = {1920, 0, 3840, 1080}, .work = {1920, 0, 3840, 1080}},
  };
  struct Case {
    const char* what;
    img::Rect r;
    img::Rect want;
  };
  // The second rectangle shares 120 columns with the first monitor and 380 with the second. The
  // one far to the right has its centre at 5050, which is 1211 from the second monitor.
  const std::vector<Case> cases{
      {"on the first", {100, 100, 300, 300}, {0, 0, 1920, 1040}},
      {"mostly on the second", {1800, 100, 2300, 300}, {1920, 0, 3840, 1080}},
      {"off every screen, to the right", {5000, 100, 5100, 200}, {1920, 0, 3840, 1080}},
      {"off every screen, to the left", {-900, 100, -800, 200}, {0, 0, 1920, 1040}},
      {"an empty rectangle counts by its place", {2500, 500, 2500, 500}, {1920, 0, 3840, 1080}},
  };
  for (const Case& c : cases) EXPECT_EQ(WorkOf(two, c.r), c.want) << c.what;
  EXPECT_EQ(WorkOf({}, {0, 0, 10, 10}), std::nullopt);
}

}  // namespace
}  // namespace bd::ui
