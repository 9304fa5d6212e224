/*
 * Table-driven checks of the window's pure rules: a case holds a record or setting and the exact
 * result it must give. No window is opened and no real clock is read; times are passed in as
 * offsets from a fixed moment, so fades and spinner frames come out exact. A mismatch prints the
 * case's name or inputs, and the remaining cases still run.
 */
#include "mapnav/nav.h"

#include <gtest/gtest.h>

namespace bd::mapnav {
namespace nav_test {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A moment other than zero, because a zero time in NavInfo means the ending has not happened.
const WallTime kT0 = WallTime{} + seconds(1'800'000'000);

// At 3.5 s half of the 1 s fade is left, and 127.5 is cut to 127. With a 5 s fade, 7 s is four
// fifths through it, which leaves 51. Once an ending is over, an active route shows again at full
// alpha.
TEST(NavFadeFor, EndingsHoldThenFade) {
  struct Case {
    const char* name;
    NavInfo n;
    milliseconds since;  // now − kT0
    NavFade want;
  } cases[] = {
      {"guiding", {.active = true}, milliseconds(0), {255, ""}},
      {"hidden", {}, milliseconds(0), {0, ""}},
      {"arrived now", {.arrived = kT0}, milliseconds(0), {255, "arrived"}},
      {"arrived 2.9 s", {.arrived = kT0}, milliseconds(2900), {255, "arrived"}},
      {"arrived 3.5 s", {.arrived = kT0}, milliseconds(3500), {127, "arrived"}},
      {"arrived 4 s", {.arrived = kT0}, milliseconds(4000), {0, ""}},
      {"arrived 4 s while active", {.active = true, .arrived = kT0}, milliseconds(4000), {255, ""}},
      {"arrived wins over active", {.active = true, .arrived = kT0}, milliseconds(1000), {255, "arrived"}},
      {"arrived in the future", {.arrived = kT0}, milliseconds(-500), {0, ""}},
      {"no way, 1 s fade", {.noWay = kT0}, milliseconds(3500), {127, "noway"}},
      {"no way, 5 s fade", {.noWay = kT0, .noWayFade = seconds(5)}, milliseconds(7000), {51, "noway"}},
      {"no way, 5 s fade, over", {.noWay = kT0, .noWayFade = seconds(5)}, milliseconds(8000), {0, ""}},
      {"arrived first", {.arrived = kT0, .noWay = kT0}, milliseconds(3500), {127, "arrived"}},
      {"arrived over, no way later", {.arrived = kT0 - seconds(10), .noWay = kT0}, milliseconds(100), {255, "noway"}},
  };
  for (const Case& c : cases) EXPECT_EQ(NavFadeFor(kT0 + c.since, c.n), c.want) << c.name;
}

// Steps are cut down to whole frames: 250 ms is step 2, and 2450 ms is step 24, which wraps to
// frame 0.
TEST(NavShownPicture, SpinnerArrowsAndNone) {
  struct Case {
    const char* name;
    NavInfo n;
    bool spinner;
    milliseconds at;
    NavShown want;
  } cases[] = {
      {"spinner frame 0", {.busy = true}, true, milliseconds(0), {{}, 0}},
      {"spinner one frame a 100 ms", {.busy = true}, true, milliseconds(250), {{}, 2}},
      {"spinner turns round in 2.4 s", {.busy = true}, true, milliseconds(2450), {{}, 0}},
      {"no spinner picture", {.dir = 2, .busy = true}, false, milliseconds(0), {"arrow-e", -1}},
      {"near points north", {.dir = 5, .near = true}, true, milliseconds(0), {"arrow-n", -1}},
      {"north-west", {.dir = 7}, true, milliseconds(0), {"arrow-nw", -1}},
      {"no direction", {.dir = -1}, true, milliseconds(0), {}},
      {"out of range", {.dir = 8}, true, milliseconds(0), {}},
  };
  // Counting from the zero time makes the case's offset the whole clock value, so the expected
  // frame can be read straight from it.
  const WallTime epoch{};
  for (const Case& c : cases) EXPECT_EQ(NavShownPicture(epoch + c.at, c.n, c.spinner), c.want) << c.name;
}

// The head is the next map, or the target when no next map is given. Standing near the portal
// replaces the line handed over.
TEST(NavLines, HeadGuidanceAndMapsLeft) {
  struct Case {
    NavInfo n;
    std::array<std::string, 3> want;
  } cases[] = {
      {{.target = "Henesys", .left = 0}, {"Henesys", "", "To Henesys"}},
      {{.target = "Henesys", .next = "Ellinia", .line = "Go east", .left = 1},
       {"Ellinia", "Go east", "Next map is the target"}},
      {{.target = "Henesys", .near = true, .line = "Go east", .left = 2},
       {"Henesys", "At the portal: press \u2191", "2 maps to Henesys"}},
  };
  for (const Case& c : cases) EXPECT_EQ(NavLines(c.n), c.want) << c.n.left;
}

// Both sides of the colour limits are tried: 4 and 5, 10 and 11. No empty run is expected where
// the count ends the pattern.
TEST(NavLeftRuns, CountColouredByHowFar) {
  const std::string pattern = "{n} maps to {map}";
  struct Case {
    int left;
    std::string_view pattern;
    std::vector<NavRun> want;
  } cases[] = {
      {0, pattern, {{"To Perion", gfx::kText}}},
      {1, pattern, {{"Next map is the target", gfx::kText}}},
      {2, pattern, {{"2", gfx::kGood}, {" maps to Perion", gfx::kText}}},
      {4, pattern, {{"4", gfx::kGood}, {" maps to Perion", gfx::kText}}},
      {5, pattern, {{"5", gfx::kYellow}, {" maps to Perion", gfx::kText}}},
      {10, pattern, {{"10", gfx::kYellow}, {" maps to Perion", gfx::kText}}},
      {11, pattern, {{"11", gfx::kBad}, {" maps to Perion", gfx::kText}}},
      {3, "{map}: noch {n}", {{"Perion: noch ", gfx::kText}, {"3", gfx::kGood}}},
      {3, "maps to {map}", {{"maps to Perion", gfx::kText}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NavLeftRuns({.target = "Perion", .left = c.left}, c.pattern), c.want) << c.left << " " << c.pattern;
  }
}

// Zero stands for the default and must not be clamped to 20, unlike -5 or 10.
TEST(NavPercent, ZeroIsSeventyElseClamped) {
  const std::pair<int64_t, int> cases[] = {{0, 70}, {10, 20}, {70, 70}, {150, 100}, {-5, 20}, {20, 20}, {100, 100}};
  for (auto [in, want] : cases) EXPECT_EQ(NavPercent(in), want) << in;
}

// A width of 200 gains 48; 40 and 900 hit the limits of 170 and 460. A note adds 30 to the height
// of the no-way ending only.
TEST(NavSize, GuidingHiddenTextAndEndings) {
  struct Case {
    int widest;
    bool hide;
    std::string_view ending;
    bool note;
    NavBox want;
  } cases[] = {
      {40, false, "", false, {170, 190}},  {200, false, "", false, {248, 190}}, {900, false, "", false, {460, 190}},
      {900, true, "", false, {170, 114}},  {0, false, "arrived", true, {300, 96}}, {0, false, "noway", false, {300, 96}},
      {0, false, "noway", true, {300, 126}},
  };
  for (const Case& c : cases) EXPECT_EQ(NavSize(c.widest, c.hide, c.ending, c.note), c.want) << c.widest << c.ending;
}

}  // namespace nav_test
}  // namespace bd::mapnav
