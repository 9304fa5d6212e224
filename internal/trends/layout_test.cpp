#include "trends/layout.h"

#include <gtest/gtest.h>

namespace bd::trends {
namespace {

TEST(LayoutTab, KeepsTheHeaderPlacesTheButtonsAndTheBoardArea) {
  constexpr int W = 1000;
  constexpr int H = 700;
  TabLayout market{.w = W, .h = H, .footerTop = H - 30, .cardScale = 0.75};
  market.controls = {
      {kTitleBand, {0, 0, W, 36}},
      {kCloseWindow, {W - 32, 7, 22, 22}},
      {kServerBox, {W - 178, 7, 140, 22}},
      {kNorthAmerica, {W - 214, 7, 30, 22}},
      {kEurope, {W - 244, 7, 30, 22}},
      {kListingsTab, {170, 6, 84, 24}},
      {kInsightsTab, {258, 6, 84, 24}},
      {kWatchToggle, {10, 42, 26, 24}},
      {kItemPanelToggle, {W - 102, 42, 92, 24}},
      {kOpacity, {W - 200, H - 26, 168, 22}},
      {kResizeGrip, {W - 18, H - 18, 16, 16}},
      {14, {300, 42, 80, 24}},
      {15, {390, 42, 80, 24}},
      {60, {10, 80, 400, 30}},
  };
  market.slider = {Rect{800, 676, 16, 16}, Rect{820, 680, 100, 8}, Rect{924, 676, 40, 16}};
  market.list = {10, 110, 980, 400};

  const TabLayout l = LayoutTab(market);
  EXPECT_EQ(l.w, W);
  EXPECT_EQ(l.h, H);
  EXPECT_EQ(l.footerTop, H - 30);
  EXPECT_EQ(l.cardScale, 1);
  EXPECT_EQ(l.slider, market.slider);
  EXPECT_EQ(l.controls.at(kRestoreBoard), (Rect{W - 138, 42, 26, 24}));
  EXPECT_EQ(l.controls.at(kAddWidget), (Rect{W - 170, 42, 26, 24}));
  EXPECT_EQ(l.list, (Rect{10, 74, W - 20, H - 110}));
  // The listings' own controls go; control 48 stays absent at the window's own size.
  EXPECT_FALSE(l.controls.contains(14));
  EXPECT_FALSE(l.controls.contains(60));
  EXPECT_FALSE(l.controls.contains(kOwnSize));
  EXPECT_EQ(l.controls.size(), 13u);
  for (int kept : {kTitleBand, kCloseWindow, kServerBox, kNorthAmerica, kEurope, kListingsTab, kInsightsTab,
                   kWatchToggle, kItemPanelToggle, kOpacity, kResizeGrip}) {
    EXPECT_EQ(l.controls.at(kept), market.controls.at(kept)) << kept;
  }
  market.controls[kOwnSize] = {W - 284, H - 26, 74, 22};
  EXPECT_EQ(LayoutTab(market).controls.at(kOwnSize), market.controls.at(kOwnSize));
}

TEST(Catalogue, TwoOrThreeColumns) {
  const std::vector<std::string_view> offered = Catalogue();
  EXPECT_EQ(offered, (std::vector<std::string_view>{"today", "moves", "traded", "live", "listings", "deals", "chart",
                                                    "index", "table"}));
  struct Case {
    int w, h;
    Rect panel, close, card4, add4;
  };
  const Case cases[] = {
      // 600 wide: a panel of 560 in 2 columns, five rows.
      {600, 800, {20, 61, 560, 678}, {490, 703, 80, 26}, {32, 61 + 236 + 40, 263, 108}, {40, 61 + 236 + 118, 60, 24}},
      // 640 wide: 600 in 3 columns, 3·118 + 88 high.
      {640,
       700,
       {20, 129, 600, 442},
       {530, 535, 80, 26},
       {20 + 195 + 12, 129 + 118 + 40, 185, 108},
       {20 + 195 + 20, 129 + 118 + 118, 60, 24}},
      {1000,
       700,
       {110, 129, 780, 442},
       {800, 535, 80, 26},
       {110 + 255 + 12, 129 + 118 + 40, 245, 108},
       {110 + 255 + 20, 129 + 118 + 118, 60, 24}},
      // Lower than 482: the panel is H − 40 high.
      {1000, 481, {110, 20, 780, 441}, {800, 425, 80, 26}, {377, 178, 245, 108}, {385, 256, 60, 24}},
  };
  for (const Case& c : cases) {
    const CatLayout l = LayoutCatalogue(c.w, c.h);
    EXPECT_EQ(l.panel, c.panel) << c.w << "x" << c.h;
    EXPECT_EQ(l.close, c.close) << c.w << "x" << c.h;
    ASSERT_EQ(l.cards.size(), 9u);
    ASSERT_EQ(l.adds.size(), 9u);
    // The fifth kind: row 1, column 1 in three columns; row 2, column 0 in two.
    EXPECT_EQ(l.cards[4], c.card4) << c.w << "x" << c.h;
    EXPECT_EQ(l.adds[4], c.add4) << c.w << "x" << c.h;
  }
}

// The cards grow by what their longest description needs past three lines;
// the rows, the Add buttons and the panel follow; a short one keeps them.
TEST(LayoutCatalogue, CardsGrowWithTheirDescriptions) {
  const CatLayout base = LayoutCatalogue(1000, 2000);
  const CatLayout tall = LayoutCatalogue(1000, 2000, 52 + 28);
  EXPECT_EQ(CatAboutWidth(1000), base.cards[0].w - 16);
  EXPECT_EQ(tall.cards[4].h, base.cards[4].h + 28);
  EXPECT_EQ(tall.adds[4].y - tall.cards[4].y, base.adds[4].y - base.cards[4].y + 28) << "under the description";
  EXPECT_EQ(tall.cards[3].y - tall.cards[0].y, base.cards[3].y - base.cards[0].y + 28) << "one row to the next";
  EXPECT_EQ(tall.panel.h, base.panel.h + 3 * 28);
  const CatLayout shortOnes = LayoutCatalogue(1000, 2000, 30);
  EXPECT_EQ(shortOnes.cards, base.cards);
  EXPECT_EQ(shortOnes.adds, base.adds);
}

// Tens measures every text as ten units a byte.
int Tens(std::string_view text) { return static_cast<int>(text.size()) * 10; }

TEST(LayoutSettings, ChoicesAndTheSizeRow) {
  const SetLayout l = LayoutSettings("today", {}, {}, Tens, 1000, 700);
  // Before centring the rows start at 74; the panel is then moved down by (700 − 142 − 60) / 2.
  const int s = 249;
  EXPECT_EQ(l.fields, (std::vector<Rect>{{366, 74 + s, 230, 30}}));
  EXPECT_EQ(l.labels, (std::vector<Rect>{{196, 74 + s, 162, 30}, {196, 112 + s, 162, 30}}));
  EXPECT_EQ(l.width, (Rect{366, 112 + s, 110, 30}));
  EXPECT_EQ(l.height, (Rect{486, 112 + s, 110, 30}));
  EXPECT_EQ(l.save, (Rect{636, 158 + s, 80, 30}));
  EXPECT_EQ(l.cancel, (Rect{724, 158 + s, 80, 30}));
  EXPECT_EQ(l.panel, (Rect{180, s, 640, 202}));
  EXPECT_EQ(l.add, Rect{});
  EXPECT_TRUE(l.chips.empty());
}

TEST(LayoutSettings, TheWatchlistHasNoSizeRow) {
  const std::vector<Pick> picks = {{"1", "Potion", 5}, {"2", "Elixir", 6}};
  const SetLayout l = LayoutSettings("watch", picks, {}, Tens, 1000, 700);
  EXPECT_EQ(l.width, Rect{});
  EXPECT_EQ(l.height, Rect{});
  ASSERT_EQ(l.labels.size(), 1u);
  // Two chips on one line (28 high), the item box below them, the buttons at the next row.
  const int s = (700 - (74 + 28 + 38) - 60) / 2;
  EXPECT_EQ(l.chips, (std::vector<Rect>{{366, 74 + s, 90, 22}, {462, 74 + s, 90, 22}}));
  EXPECT_EQ(l.chipFor, (std::vector<int>{0, 0}));
  EXPECT_EQ(l.add, (Rect{366, 102 + s, 300, 30}));
  EXPECT_EQ(l.fields, (std::vector<Rect>{{366, 74 + s, 438, 58}}));
  EXPECT_EQ(l.save, (Rect{636, 140 + 16 + s, 80, 30}));
  EXPECT_EQ(l.panel, (Rect{180, s, 640, 200}));
}

TEST(LayoutSettings, ChipsWrapSixteenBeforeTheEdge) {
  // Category chips of the index widget start at x 366; the panel's edge less
  // 16 is 804. Three chips of 130 end at 768 with the next one at 774.
  struct Case {
    std::string name;
    std::string fourth;       // the fourth category: one unit a byte, plus 30 (the others 100 + 30)
    int fourthX, fourthLine;  // where it goes (line 0 or 1)
  };
  const Case cases[] = {
      {"ends exactly at the edge less 16", "", 774, 0},
      {"one unit more wraps", "x", 366, 1},
  };
  const std::string ten(10, 'c');
  for (const Case& c : cases) {
    const Measure m = [&](std::string_view t) { return t == c.fourth ? static_cast<int>(t.size()) : 100; };
    const SetLayout l = LayoutSettings("index", {}, {ten, ten + "1", ten + "2", c.fourth}, m, 1000, 700);
    ASSERT_EQ(l.chips.size(), 4u) << c.name;
    EXPECT_EQ(l.chips[2].x, 638) << c.name;
    EXPECT_EQ(l.chips[3].x, c.fourthX) << c.name;
    EXPECT_EQ(l.chips[3].y - l.chips[0].y, 28 * c.fourthLine) << c.name;
    EXPECT_EQ(l.chipFor, (std::vector<int>{1, 1, 1, 1})) << c.name;
  }
}

TEST(LayoutSettings, AChipWiderThanTheRoomIsCutAndTakesALineOfItsOwn) {
  const Measure m = [](std::string_view t) { return t == "wide" ? 1000 : 100; };
  const SetLayout l = LayoutSettings("index", {}, {"a", "wide", "b"}, m, 1000, 700);
  ASSERT_EQ(l.chips.size(), 3u);
  const int top = l.chips[0].y;
  EXPECT_EQ(l.chips[1], (Rect{366, top + 28, 438, 22}));
  EXPECT_EQ(l.chips[2], (Rect{366, top + 56, 130, 22}));
  // The cats field holds the three lines; the size row follows 8 below it.
  EXPECT_EQ(l.fields[1], (Rect{366, top, 438, 84}));
  EXPECT_EQ(l.width.y, top + 84 + 8);
  // A board too low to centre the panel keeps it 20 below the top.
  EXPECT_EQ(LayoutSettings("index", {}, {"a", "wide", "b"}, m, 1000, 200).panel.y, 20);
}

}  // namespace
}  // namespace bd::trends
