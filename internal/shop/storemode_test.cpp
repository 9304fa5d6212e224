/*
 * Checks the store windows' rules through tables of inputs and expected results, then
 * WidgetStoreRows through sequences of calls in which scroll and masks carry over from one step to
 * the next. Row builds the sample rows, with an optional edit that sets their flags. The last test
 * runs Follow on a second thread against Wheel and Read, to show that a reading never mixes two
 * lists.
 */
#include "shop/storemode.h"

#include <gtest/gtest.h>

#include <thread>

#include "shop/storewin_test_support.h"

namespace bd::shop {
namespace {

using testing::Row;

// The window and the button need opposite values of hidden, so no case expects both. Aside and in
// effect split an open store between them, whereas away, uiHidden and tucked take only the window
// or the button off the screen and leave the mode as it was.
TEST(StoreMode, TruthTable) {
  struct Case {
    StoreFacts f;
    bool visible, aside, inEffect, button;
  };
  // The three switches that most cases leave off come last with defaults, so a case names them
  // only when it turns one on.
  auto F = [](bool mode, bool hidden, bool safe, bool away = false, bool uiHidden = false, bool tucked = false) {
    StoreFacts f;
    f.storeMode = mode;
    f.hidden = hidden;
    f.safeMap = safe;
    f.away = away;
    f.uiHidden = uiHidden;
    f.tucked = tucked;
    return f;
  };
  const Case cases[] = {
      {F(false, false, false), false, false, false, false},
      {F(false, true, false), false, false, false, false},
      {F(true, false, false), true, false, true, false},
      {F(true, false, true), true, false, true, false},
      {F(true, true, false), false, true, false, true},  // closed on a map with monsters: aside
      {F(true, true, true), false, false, true, true},   // closed on a safe map: only hidden
      {F(true, false, false, true), false, false, true, false},
      {F(true, false, false, false, true), false, false, true, false},
      {F(true, false, false, false, false, true), false, false, true, false},
      {F(true, true, true, true), false, false, true, false},  // the button goes with the game
      {F(true, true, false, false, true), false, true, false, false},
  };
  int i = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(StoreWinVisible(c.f), c.visible) << i;
    EXPECT_EQ(StoreAside(c.f), c.aside) << i;
    EXPECT_EQ(StoreModeInEffect(c.f), c.inEffect) << i;
    EXPECT_EQ(StoreButtonWanted(c.f), c.button) << i;
    ++i;
  }
}

TEST(StoreButton, SizeByStepAndScale) {
  struct Case {
    int64_t stored;
    double scale;
    platform::Point want;
  };
  // 60 and -25 are no steps and fall back to 100. 125 at scale 1 gives 127.5 by 118.75, cut to 127
  // by 118, so a change to rounding would fail here.
  const Case cases[] = {
      {50, 1, {51, 47}},   {0, 1, {102, 95}},    {100, 1, {102, 95}},    {200, 1, {204, 190}}, {60, 1, {102, 95}},
      {-25, 1, {102, 95}}, {125, 1, {127, 118}}, {100, 1.5, {153, 142}}, {75, 1.25, {95, 89}},
  };
  for (const Case& c : cases) EXPECT_EQ(StoreButtonSize(c.stored, c.scale), c.want) << c.stored << " " << c.scale;
}

TEST(StoreButton, FirstSavedPlaceOnAMonitor) {
  // Stands for a single 1920 by 1080 monitor; a place counts as soon as the overlap has some
  // width.
  const auto onScreen = [](platform::Rect r) { return r.Intersect({0, 0, 1920, 1080}).Dx() > 0; };
  using P = std::optional<platform::Point>;
  // Both places are on the monitor, so this pins the order: the earlier entry wins.
  EXPECT_EQ(FirstPlace({P{{10, 20}}, P{{30, 40}}}, 102, 95, onScreen), (P{{10, 20}}));
  EXPECT_EQ(FirstPlace({std::nullopt, P{{30, 40}}, P{{50, 60}}}, 102, 95, onScreen), (P{{30, 40}}));
  EXPECT_EQ(FirstPlace({P{{5000, 20}}, std::nullopt, P{{50, 60}}}, 102, 95, onScreen), (P{{50, 60}}))
      << "a place off every monitor is dropped";
  EXPECT_EQ(FirstPlace({P{{-101, 0}}}, 102, 95, onScreen), (P{{-101, 0}})) << "one pixel on the screen is enough";
  // One pixel further left, the 102 wide rectangle ends exactly at x = 0 and overlaps nothing, so
  // no place is left.
  EXPECT_EQ(FirstPlace({P{{-102, 0}}, std::nullopt}, 102, 95, onScreen), std::nullopt);
}

TEST(StoreLists, WheelStepsOneRowWithinTheList) {
  struct Case {
    int n, rows, first, delta, want;
  };
  // With 10 rows and 6 shown the last first index is 4; with 3 rows and 6 shown it is 0, so
  // neither direction moves the list.
  const Case cases[] = {
      {10, 6, 0, 120, 0},   // up at the first row: nothing
      {10, 6, 0, -120, 1},  //
      {10, 6, 4, -120, 4},  // down at the end: nothing
      {10, 6, 4, 120, 3},   //
      {10, 6, 9, 120, 3},   // scrolled beyond: clamped first
      {3, 6, 0, -120, 0},   // a list that does not scroll
      {6, 4, 2, -240, 2},   // one row a message, whatever the delta
  };
  for (const Case& c : cases) EXPECT_EQ(ListWheel(c.n, c.rows, c.first, c.delta), c.want) << c.n << " " << c.first;
}

TEST(StoreLists, GripSizeKeepsTheLeastWidthAndHeight) {
  struct Case {
    platform::Point start;
    double dx, dy;
    platform::Point want;
  };
  // Sizes are cut to whole pixels after the movement is added: 400 + 100.7 gives 500, and 244 -
  // 242.5 = 1.5 gives 1. A height of 2 is kept as it is.
  const Case cases[] = {
      {{400, 244}, -50, 0, {400, 244}},  // a drag to 350 stores 400
      {{400, 244}, 100.7, 24.2, {500, 268}},
      {{500, 340}, 0, -1000, {500, 1}},  // far up: 1, which the geometry shows as two rows
      {{400, 244}, 0.5, -242.5, {400, 1}},
      {{400, 244}, 0, -242, {400, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(GripSize(c.start, c.dx, c.dy), c.want) << c.dx << "," << c.dy;
}


TEST(StoreLists, PushLabel) {
  // Row b is both pushed and removed, so with nothing unpushed the label must still offer the push
  // until row c, pushed and still listed, is added.
  std::vector<ScanRow> rows = {Row("a"), Row("b", [](ScanRow& r) { r.pushed = r.removed = true; })};
  EXPECT_EQ(StorePushLabel(3, rows), "Push 3 scanned");
  EXPECT_EQ(StorePushLabel(0, rows), "Push scanned stats") << "a pushed row taken off does not count";
  rows.push_back(Row("c", [](ScanRow& r) { r.pushed = true; }));
  EXPECT_EQ(StorePushLabel(0, rows), "✓ Scanned stats pushed");
  // A count above zero wins even though row c is already pushed.
  EXPECT_EQ(StorePushLabel(1, rows), "Push 1 scanned");
}

TEST(WidgetStoreRows, MasksOfTheShownRows) {
  WidgetStoreRows w;
  std::vector<ScanRow> rows = {Row("a"), Row("b", [](ScanRow& r) { r.sold = true; }),
                               Row("c", [](ScanRow& r) { r.removed = true; })};
  EXPECT_TRUE(w.Follow(rows));
  EXPECT_EQ(w.items, 3);
  // Row a sets read bit 0 and row c sets gone bit 2; the sold row b sets neither.
  EXPECT_EQ(w.Read(), (WidgetStoreRows::Shown{3, 0b001u, 0b100u})) << "a sold row cannot be read again";
  EXPECT_FALSE(w.Follow(rows)) << "nothing changed";
  EXPECT_FALSE(w.Wheel(-120)) << "three rows do not scroll";
  EXPECT_EQ(w.scroll, 0);
}

TEST(WidgetStoreRows, ScrollIsClampedOnUseAndKept) {
  WidgetStoreRows w;
  std::vector<ScanRow> six;
  for (int i = 0; i < 6; ++i) six.push_back(Row(std::string(1, static_cast<char>('a' + i))));
  // Only the last of the six rows cannot be read again, so the read mask tells whether the scroll
  // has reached it.
  six[5].noScan = true;
  w.Follow(six);
  // Six rows with four shown scroll by at most 2, so the third step down has nowhere to go.
  EXPECT_TRUE(w.Wheel(-120));
  EXPECT_TRUE(w.Wheel(-120));
  EXPECT_FALSE(w.Wheel(-120)) << "at the end";
  EXPECT_EQ(w.scroll, 2);
  // The list is the same, but the scroll moved from 0 to 2: the read mask goes from 1111 to 0111,
  // and Follow reports it.
  EXPECT_TRUE(w.Follow(six));
  EXPECT_EQ(w.Read().readMask, 0b0111u) << "rows 2..5, the last has nothing to scan";
  six.resize(4);
  // Four rows leave no room to scroll, so the stored 2 is used as 0 and the row without a scan is
  // gone from the list.
  EXPECT_TRUE(w.Follow(six));
  EXPECT_EQ(w.First(4), 0) << "the shorter list shows from its start";
  EXPECT_EQ(w.scroll, 2) << "kept until the next wheel step";
  EXPECT_EQ(w.Read(), (WidgetStoreRows::Shown{4, 0b1111u, 0}));
}

// Follow runs on the thread that hands in client data while the UI thread
// reads and scrolls; every read sees the rows and masks of one list.
TEST(WidgetStoreRows, FollowAgainstTheUIThread) {
  WidgetStoreRows w;
  // The rows within each list are alike, so its masks are the same at whatever scroll the reader
  // leaves. List a reads as four readable rows, list b as two removed ones; any other reading
  // would be a mix.
  std::vector<ScanRow> a(6, Row("x"));
  std::vector<ScanRow> b(2, Row("y", [](ScanRow& r) { r.removed = true; }));
  // Without a first Follow the reader could see the initial empty word, which matches neither
  // list.
  w.Follow(b);
  std::atomic<bool> stop{false}, reading{false};
  // The lists change only once the reader reads: on a busy machine the
  // setter could otherwise be through before the reader first looked.
  std::thread setter([&] {
    while (!reading) std::this_thread::yield();
    for (int i = 0; i < 20000; ++i) w.Follow(i % 2 ? a : b);
    stop = true;
  });
  int reads = 0;
  do {
    reading = true;
    // One step up for every two down keeps the scroll changing while the setter works out masks
    // from it.
    w.Wheel(reads % 3 ? -120 : 120);
    const WidgetStoreRows::Shown shown = w.Read();
    const bool whole =
        shown == (WidgetStoreRows::Shown{4, 0b1111u, 0}) || shown == (WidgetStoreRows::Shown{2, 0, 0b11u});
    if (!whole) {
      ADD_FAILURE() << shown.rows << " " << shown.readMask << " " << shown.goneMask;
      // Leaves only the loop, so that the setter is still joined; destroying a joinable
      // std::thread would end the program.
      break;
    }
    ++reads;
  } while (!stop);
  setter.join();
  EXPECT_GT(reads, 0);
}

}  // namespace
}  // namespace bd::shop
