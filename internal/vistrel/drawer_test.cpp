#include "vistrel/drawer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"

namespace bd::vistrel {
namespace {

using std::chrono::milliseconds;

protocol::VistrelDrop Drop(std::string name, std::string rate, bool seen = false) {
  protocol::VistrelDrop d;
  d.id = name;
  d.name = std::move(name);
  d.rate = std::move(rate);
  d.seen = seen;
  return d;
}

// Sheet is a board over a canvas of w × h logical pixels at scale 1.
struct Sheet {
  Sheet(int w, int h)
      : painter(gfx::Painter::New(1)), canvas(w, h), dc(canvas, *painter, gfx::ThemeOf(false)),
        board(dc, canvas.Context()) {}
  gfx::Colour At(int x, int y) {
    canvas.Flush();
    const gfx::Pixel p = canvas.At(x, y);
    return {p.r, p.g, p.b};
  }
  std::unique_ptr<gfx::Painter> painter;
  gfx::Canvas canvas;
  gfx::Dc dc;
  cards::Board board;
};

TEST(Drawer, RatesReadAsPercentages) {
  struct Case {
    std::string_view text;
    double want;
  } cases[] = {{"0.5%", 0.5}, {" 12 % ", 12}, {"3", 3}, {"1/4", 0}, {"", 0}, {"%", 0}, {"abc%", 0}, {"2%%", 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RatePercent(c.text), c.want) << "'" << c.text << "'";
}

TEST(Drawer, RarestFirstThenUnratedByName) {
  cards::Monster m;
  m.drops = {Drop("zircon", ""), Drop("Common", "2%"), Drop("rare", "0.5%"), Drop("Amber", "", true),
             Drop("odd", "1/4"), Drop("also rare", "0.5%")};
  const cards::Monsters sorted = RarestFirst({m});
  std::vector<std::string> names;
  for (const auto& d : sorted[0].drops) names.push_back(d.name);
  // Equal rates fall back to the name; a rate that is not a number counts as none.
  EXPECT_THAT(names, testing::ElementsAre("also rare", "rare", "Common", "Amber", "odd", "zircon"));
}

TEST(Drawer, RowTexts) {
  EXPECT_EQ(DrawerLine(Drop("  Snail Shell ", "4%")), (std::pair<std::string, std::string>{"Snail Shell", "4%"}));
  EXPECT_EQ(DrawerLine(Drop("Moss", "", true)).second, "reported");
  EXPECT_EQ(DrawerLine(Drop("Moss", "")).second, "no rate");
}

TEST(Drawer, HeightRowsAndScrolling) {
  EXPECT_EQ(DrawerHeight(0), 66) << "one row's room even without drops";
  EXPECT_EQ(DrawerHeight(3), 38 + 84);
  EXPECT_EQ(DrawerHeight(12), 290);
  // Twelve drops scroll between the first row and the fourth.
  EXPECT_EQ(DrawerFirst(5, 12), 3);
  EXPECT_EQ(DrawerFirst(-1, 12), 0);
  // Fewer than nine never go negative.
  EXPECT_EQ(DrawerFirst(2, 4), 0);
  EXPECT_EQ(DrawerRowAt(29, 0, 12), -1);
  EXPECT_EQ(DrawerRowAt(30, 0, 12), 0);
  EXPECT_EQ(DrawerRowAt(57, 3, 12), 3);
  EXPECT_EQ(DrawerRowAt(58, 3, 12), 4);
  EXPECT_EQ(DrawerRowAt(30 + 28 * 3, 0, 3), -1) << "below the last drop";
  EXPECT_TRUE(DrawerCloses(228, 29));
  EXPECT_FALSE(DrawerCloses(227, 10));
  EXPECT_FALSE(DrawerCloses(240, 30));
}

TEST(Drawer, SlideEasesAndEnds) {
  struct Case {
    milliseconds since;
    double from, target, want;
    bool done;
  } cases[] = {
      {milliseconds(0), 0, 1, 0, false},
      {milliseconds(90), 0, 1, 0.5, false},   // smoothstep's middle
      {milliseconds(45), 0, 1, 0.15625, false},
      {milliseconds(90), 1, 0, 0.5, false},   // closing mirrors opening
      {milliseconds(90), 0.5, 1, 0.75, false},  // a reversed slide starts where it was
      {milliseconds(180), 0, 1, 1, true},
      {milliseconds(500), 1, 0, 0, true},
      {milliseconds(10), 1, 1, 1, true},
  };
  for (const Case& c : cases) {
    const Slide s = SlideProgress(c.since, c.from, c.target);
    EXPECT_NEAR(s.progress, c.want, 1e-9) << c.since.count() << " ms from " << c.from;
    EXPECT_EQ(s.done, c.done) << c.since.count() << " ms from " << c.from;
  }
}

TEST(Drawer, SlidesOutOfTheSideTheWindowGrowsAway) {
  // Growing right, the drawer's right part comes into view first.
  EXPECT_EQ(SideGeometry(100, 600, 260, false, 0.5), (SideSpan{600, 130, 130}));
  EXPECT_EQ(SideGeometry(100, 600, 260, false, 1), (SideSpan{600, 260, 0}));
  // Growing left it slides out of the left edge, shown from its left.
  EXPECT_EQ(SideGeometry(100, 600, 260, true, 0.5), (SideSpan{-30, 130, 0}));
  EXPECT_EQ(SideGeometry(100, 600, 390, true, 0.25).width, 98) << "rounded to the nearest pixel";
}

TEST(Drawer, ScrollBarOnlyWhenRowsAreHidden) {
  const gfx::Theme& t = gfx::ThemeOf(false);
  for (int drops : {9, 12}) {
    cards::Monster m;
    m.id = m.name = "Boar";
    m.level = 10;
    for (int i = 0; i < drops; ++i) m.drops.push_back({.id = std::to_string(i), .name = "Item " + std::to_string(i)});
    Sheet s(kDrawerWidth, DrawerHeight(drops));
    DrawDrawer(s.board, m, 0, -1, nullptr);
    EXPECT_EQ(s.At(256, 40) == t[gfx::kDim], drops > 9) << drops << " drops";
  }
}

}  // namespace
}  // namespace bd::vistrel
