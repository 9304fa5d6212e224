/*
 * Pins the pixel results of the window's measures: card sizes, grid and scrolling positions, thumb
 * and column arithmetic, tip sizes, the first screen place and the fade. Most tests fill a Shape,
 * ask CardsLayout for a Layout and compare whole rectangles, so a change to a margin, gap or card
 * size shows up as a failed number. Several tests go on changing the same Shape, so a field set
 * earlier still holds in later checks. A card's Rect is x, y, width, height, while img::Rect holds
 * two corners.
 */
#include "cards/layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace bd::cards {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;

TEST(Layout, TallColumnsFillToTheRoom) {
  Shape tall;
  tall.maxH = 300;
  const Layout l = tall.CardsLayout(3, {});
  // The room is 300 − 56 − 8 = 236: two cards (0..88, 92..180), the third
  // would end at 272 and starts a second column.
  EXPECT_EQ(l.cols, 2);
  // Two cards of 478, one gap of 4 and two margins of 8 make 976; written per column, each takes
  // 482 and the remaining 12 is the margins less one gap.
  EXPECT_EQ(l.w, 2 * 482 + 12);
  EXPECT_EQ(l.h, 180 + 56 + 8);
  EXPECT_THAT(l.cards, ElementsAre(Rect{8, 56, 478, 88}, Rect{8, 148, 478, 88}, Rect{490, 56, 478, 88}));
  EXPECT_EQ(l.bar, Rect{});

  tall.per = 1;
  EXPECT_EQ(tall.CardsLayout(3, {}).cols, 3) << "one card per column";
  tall.per = 0;
  tall.left = true;
  EXPECT_EQ(tall.CardsLayout(3, {}).cards[0].x, 490) << "growing left, the first column is the rightmost";
  tall.left = false;
  tall.up = true;
  const Layout up = tall.CardsLayout(3, {});
  EXPECT_EQ(up.cards[0].y, 56 + 92) << "stacked from the bottom";
  EXPECT_EQ(up.cards[1].y, 56);
  EXPECT_EQ(up.cards[2].y, 56 + 92) << "a shorter column sits at the bottom";
}

TEST(Layout, ExtraHeightsAndTheEmptyWindow) {
  Shape tall;
  tall.maxH = 1000;
  const Layout l = tall.CardsLayout(2, {40, -5});
  // 88 + 40 = 128, and with the gap of 4 the second card starts 132 below the first.
  EXPECT_EQ(l.cards[0].h, 128);
  EXPECT_EQ(l.cards[1], (Rect{8, 56 + 132, 478, 88})) << "a negative extra counts as none";
  // With no cards the window still keeps the room of one card, so its size never falls to the
  // margins alone.
  const Layout none = tall.CardsLayout(0, {});
  EXPECT_EQ(none.cols, 1);
  EXPECT_EQ(none.w, 478 + 16);
  EXPECT_EQ(none.h, 88 + 56 + 8);
}

TEST(Layout, WideGridRowsAndDirections) {
  Shape wide;
  wide.wide = true;
  // Just the width of two columns: 8 + 376 + 4 + 376 + 8 = 772.
  wide.maxW = 2 * 380 + 12;
  EXPECT_EQ(wide.Grid(5), std::make_pair(2, 3));
  const Layout l = wide.CardsLayout(5, {});
  EXPECT_EQ(l.cols, 2);
  // Card 4 is alone in the third row, two steps of 114 + 4 below the top.
  EXPECT_EQ(l.cards[4], (Rect{8, 36 + 2 * 118, 376, 114}));
  wide.up = true;
  const Layout up = wide.CardsLayout(5, {});
  EXPECT_EQ(up.cards[4].y, 36) << "the last row at the top";
  EXPECT_EQ(up.cards[0].y, 36 + 2 * 118);
  wide.per = 1;
  EXPECT_EQ(wide.Grid(5), std::make_pair(1, 5));
}

TEST(Layout, MeasuresOfEachLook) {
  struct Case {
    Shape shape;
    int w, h, top;
  };
  Shape minimal{.minimal = true, .icons = 400};
  Shape small{.minimal = true, .minSmall = true};
  // The wanted 500 gives way to the room: 450 less two margins of 8 leaves 434.
  Shape stretched{.wide = true, .stretch = 500, .maxW = 450};
  Shape bare{.wide = true, .bare = true};
  const Case cases[] = {
      {Shape{}, 478, 88, 56},
      {Shape{.wide = true}, 376, 114, 36},
      {stretched, 434, 114, 36},
      {bare, 376, 114, 28},
      {minimal, 412, 82, 56},
      {small, 344, 62, 56},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.shape.CardWidth(), c.w);
    EXPECT_EQ(c.shape.CardHeight(), c.h);
    EXPECT_EQ(c.shape.Top(), c.top);
  }
}

TEST(Layout, ScrollingColumnShowsWholeCardsOnly) {
  // The height holds exactly three cards: 56 + 3 * 88 + 2 * 4 + 8 = 336. The first card asked for,
  // 99, is far past the end of ten, so it is pulled back to 10 - 3 = 7.
  Shape s{.maxH = 56 + 4 + 3 * 92, .scroll = true, .first = 99};
  const Layout l = s.CardsLayout(10, {});
  EXPECT_EQ(l.shown, 3);
  EXPECT_EQ(l.first, 7) << "pulled back so the last card is at the bottom";
  EXPECT_EQ(l.cards[9], (Rect{8, 56 + 184, 478, 88}));
  EXPECT_EQ(l.cards[6], Rect{});
  // The bar takes the right margin, x 486 to 494, and runs the height of the three cards without
  // the gap after the last.
  EXPECT_EQ(l.bar, (Rect{478 + 16 - 8, 56, 8, 3 * 92 - 4}));
  EXPECT_GE(l.thumb.h, 12);
  EXPECT_EQ(l.thumb.y + l.thumb.h, l.bar.y + l.bar.h) << "at the end of its travel";

  s.first = 0;
  // The cards have 272 to share; the first takes 88, and a gap of 4 with the opened 188 would
  // reach 280.
  const Layout tall = s.CardsLayout(3, {0, 100, 0});
  EXPECT_EQ(tall.shown, 1) << "the opened second card does not fit whole below the first";
  // Asking for five per column with only three cards shows all three, and with nothing left to
  // scroll there is neither bar nor thumb.
  s.per = 5;
  const Layout all = s.CardsLayout(3, {});
  EXPECT_EQ(all.shown, 3);
  EXPECT_EQ(all.bar, Rect{});
  EXPECT_EQ(all.thumb, Rect{});
}

TEST(Layout, ScrollingRow) {
  // maxW stays 0 here, so it is per that sets the two cards shown.
  Shape s{.wide = true, .per = 2, .scroll = true, .first = 1};
  const Layout l = s.CardsLayout(5, {});
  EXPECT_EQ(l.first, 1);
  EXPECT_EQ(l.shown, 2);
  EXPECT_EQ(l.cards[1].x, 8);
  EXPECT_EQ(l.cards[2].x, 8 + 380);
  EXPECT_EQ(l.bar, (Rect{8, l.h - 8, 2 * 380 - 4, 8}));
  s.left = true;
  EXPECT_EQ(s.CardsLayout(5, {}).cards[1].x, 8 + 380) << "mirrored";
}

TEST(Layout, ThumbAndSpread) {
  // One card of 100 would give a thumb of 1 on this bar, raised to 12. Reversed, it starts at the
  // far end, 100 - 12 = 88.
  EXPECT_EQ(Thumb({0, 0, 8, 100}, 0, 1, 100, false, false), (Rect{2, 0, 4, 12})) << "never shorter than 12";
  EXPECT_EQ(Thumb({0, 0, 8, 100}, 0, 1, 100, false, true), (Rect{2, 88, 4, 12}));
  EXPECT_EQ(Thumb({0, 10, 200, 8}, 2, 2, 4, true, false), (Rect{100, 12, 100, 4}));
  EXPECT_EQ(Thumb({}, 0, 1, 4, true, false), Rect{});
  EXPECT_THAT(Spread({10, 20}, 100, 8), ElementsAre(0, 80));
  // 25 less the widths leaves -5, below the least gap, so the gap stays 8 and the result runs past
  // the total.
  EXPECT_THAT(Spread({10, 20}, 25, 8), ElementsAre(0, 18));
  // 35 - 30 = 5 is split over two gaps as 3 and 2.
  EXPECT_THAT(Spread({10, 10, 10}, 35, 1), ElementsAre(0, 13, 25)) << "the first gaps take the remainder";
}

TEST(Layout, MinimalColumnsIconsAndTips) {
  // The columns start at 70 and end 6 before the card's right edge: (364 - 70 - 6) / 4 = 72. The
  // small look starts them at 50.
  EXPECT_THAT(MinCols({0, 0, 364, 82}, false),
              ElementsAre(Rect{70, 0, 72, 82}, Rect{142, 0, 72, 82}, Rect{214, 0, 72, 82}, Rect{286, 0, 72, 82}));
  EXPECT_EQ(MinCols({0, 0, 600, 62}, true)[1], (Rect{50 + 136, 0, 136, 62}));

  Monster m;
  EXPECT_EQ(MinIconsW(m), 0);
  m.atkType = "weapon";
  m.resists = "magic";
  m.weak = {"fire", "dark"};
  m.strong = {"ice"};
  EXPECT_EQ(MinIconsW(m), 44 + 24 + 44 + 16);
  m.atkType.clear();
  m.resists.clear();
  m.strong.clear();
  EXPECT_EQ(MinIconsW(m), 22);

  Monster tip;
  tip.level = 10;
  tip.hp = 100;
  tip.resists = "weapon";
  // Three lines of 26 and 20 around them: level, HP and the weapon DEF trait. Each line of the
  // extra text adds another 26.
  EXPECT_EQ(TipSize("", tip), std::make_pair(300, 3 * 26 + 20));
  EXPECT_EQ(TipSize("one\ntwo", tip), std::make_pair(300, 5 * 26 + 20));
  tip.combat = protocol::CombatLine{.hit = 0.5, .evade = std::nullopt, .dealtMax = 10};
  EXPECT_EQ(TipMinRows(tip), 3);
  EXPECT_EQ(TipSizeFor("", true, tip).second, 3 * 26 + 20 + 3 * 26);
}

TEST(Layout, PlaceBesideTheWidget) {
  const img::Rect work{0, 0, 1920, 1080};
  const img::Rect widget{1000, 100, 1300, 400};
  EXPECT_EQ(Place(400, 300, widget, {}, {}, work, 8), (img::Point{1308, 100}));
  // Only the second rectangle blocks the right place, which covers 1308 to 1708 by 100 to 400; the
  // first ends above it at y 50. The left place is 1000 - 8 - 400 = 592.
  EXPECT_EQ(Place(400, 300, widget, {{1400, 0, 1500, 50}, {1350, 150, 1360, 160}}, {}, work, 8),
            (img::Point{592, 100}))
      << "left when the right is in the way";
  // The work area is smaller than the window both ways, so the window is put at its top left
  // corner.
  const img::Rect cramped{900, 0, 1400, 500};
  EXPECT_EQ(Place(800, 600, widget, {}, {}, cramped, 8), (img::Point{900, 0}))
      << "every place blocked: the right one moved onto the work area";
  EXPECT_EQ(Place(300, 200, widget, {{0, 0, 1920, 90}, {0, 400, 1920, 1080}, {1300, 0, 1920, 1080}, {0, 0, 1000, 1080}},
                  {100, 100, 1900, 1000}, work, 8),
            (img::Point{1308, 100}))
      << "the game's corner is the last choice and is blocked too";
}

TEST(Layout, HintsAndFade) {
  Shape s;
  auto tips = Tips(500, s);
  EXPECT_EQ(tips[0].rect, (Rect{470, 7, 22, 22}));
  EXPECT_EQ(tips[1].rect, (Rect{8, 36, 22, 20}));
  s.bare = true;
  tips = Tips(500, s);
  EXPECT_EQ(tips[0].rect, (Rect{472, 8, 22, 20}));
  s = Shape{.wide = true};
  EXPECT_EQ(Tips(500, s)[1].rect, (Rect{8, 0, 22, 36}));

  struct Case {
    double stay;
    milliseconds since;
    Fade want;
  };
  // The opacity stays full for the stay, then falls to nothing within one second; halfway, 127.5
  // rounds to 128. A stay of 30 acts as 10, and a stay of 0 ends at once without a fade.
  const Case cases[] = {
      {3, milliseconds(2999), {255, false}}, {3, milliseconds(3500), {128, false}}, {3, milliseconds(4000), {0, true}},
      {30, milliseconds(9999), {255, false}}, {30, milliseconds(10500), {128, false}}, {0, milliseconds(0), {0, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(FadeAlpha(c.stay, c.since), c.want) << c.stay << " " << c.since.count();
}

}  // namespace
}  // namespace bd::cards
