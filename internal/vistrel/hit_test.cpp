/*
 * Checks the hit test of the monsters window and the texts and place of its tip. The hit tests
 * share one fixture of two cards, whose layout is computed by the real layout code, and probe
 * points at the edges of the parts and where parts overlap. The tip tests need no window: they
 * call TipNotes, TipHighlights and TipCorner with plain values.
 */
#include "vistrel/hit.h"

#include <gtest/gtest.h>

#include "vistrel/tip.h"

namespace bd::vistrel {
namespace {

// Two tall cards: the first with nine drops and its strip open at drop 10
// (clamped), a combat line; the second without drops.
struct Tall {
  // The layout is computed last because it depends on the cards, on which of them are open and on
  // the shape.
  Tall() {
    cards::Monster a;
    a.id = "a";
    a.combat = protocol::CombatLine{};
    for (int i = 0; i < 15; ++i) a.drops.push_back({.id = std::to_string(i), .name = "d"});
    cards::Monster b;
    b.id = "b";
    cards = {a, b};
    shape.maxH = 1000;
    open.opened["a"] = true;
    // Past the last full page on purpose: 10 + 11 icons would run beyond the 15 drops, so the
    // strip has to start earlier.
    open.first["a"] = 10;
    layout = shape.CardsLayout(2, cards::Extras(cards, open));
  }
  // Points into this object, so the Tall must outlive the surface. A test that changes the shape
  // must also compute the layout again, since HitAt reads both and they have to agree.
  Surface surface(bool over = false) const { return {&layout, &cards, &shape, &open, over}; }
  cards::Monsters cards;
  cards::Shape shape;
  cards::Opened open;
  cards::Layout layout;
};

TEST(Hit, KindsOfATallWindow) {
  const Tall t;
  // The close button covers x from w − 30 to w − 9, so the cases at w − 9 and w − 8 stand on
  // either side of its right edge.
  const int w = t.layout.w;  // 494
  // Card a at (8, 56, 478, 132); its strip at (16, 144, 462, 38):
  // (462 + 4) / 36 = 12 slots for 15 drops: arrows, (462 − 40) / 36 = 11 per page from 38.
  struct Case {
    img::Point p;
    Hit want;
  } cases[] = {
      {{w - 30, 7}, {kHitClose}},
      {{w - 9, 28}, {kHitClose}},
      {{w - 8, 28}, {}},
      {{8, 36}, {kHitMode}},
      {{29, 55}, {kHitMode}},
      {{64, 40}, {kHitSort, -1, -1, "name"}},
      {{100, 20}, {}},
      {{20, 60}, {kHitDrops, 0}},
      {{300, 60}, {kHitCard, 0}},
      {{300, 56 + 58}, {kHitCombat, 0}},
      {{20, 144 + 10}, {kHitBack, 0}},
      {{16 + 462 - 1, 144 + 10}, {kHitForward, 0}},
      {{38, 147}, {kHitDrop, 0, 4}},  // first clamped to 15 − 11 = 4
      {{38 + 36, 147}, {kHitDrop, 0, 5}},
      {{38 + 33, 147}, {kHitStrip, 0}},
      {{20, 200}, {kHitCard, 1}},  // no drops: the picture is just the card
      {{4, 200}, {}},
  };
  // The icons repeat every 36 pixels with a gap between them: 38 and 74 start two neighbours,
  // while 71 falls in the gap and reports the strip itself.
  for (const Case& c : cases) EXPECT_EQ(HitAt(t.surface(), c.p), c.want) << c.p.x << "," << c.p.y;
}

TEST(Hit, BareCloseOnlyWithTheMouseOverAndMinimalPictureWins) {
  Tall t;
  t.shape.bare = true;
  t.layout = t.shape.CardsLayout(2, cards::Extras(t.cards, t.open));
  const int w = t.layout.w;
  // The same point is asked twice, with only the mouse flag changed. It lies in the bare close
  // button, which covers x from w − 28 to w − 7 and y from 8 to 27.
  EXPECT_EQ(HitAt(t.surface(false), {w - 10, 12}).kind, kHitNothing) << "right of the Spawns caption";
  EXPECT_EQ(HitAt(t.surface(true), {w - 10, 12}).kind, kHitClose);
  EXPECT_EQ(HitAt(t.surface(), {10, 10}).kind, kHitMode) << "bare: the mode button at 8..28";

  Tall m;
  m.shape.minimal = true;
  m.layout = m.shape.CardsLayout(2, cards::Extras(m.cards, m.open));
  const cards::Rect c = m.layout.cards[0];
  EXPECT_EQ(HitAt(m.surface(), {c.x + 10, c.y + 10}), (Hit{kHitPicture, 0})) << "the picture wins over the toggle";
  // Card a has a combat line, and 70 is below the 58 where the combat area starts on other cards,
  // so only the minimal look keeps this from being a combat hit.
  EXPECT_EQ(HitAt(m.surface(), {c.x + 200, c.y + 70}).kind, kHitCard) << "minimal cards have no combat area";
}

TEST(Hit, WideHeaderModeSpansTheHeader) {
  Tall t;
  t.shape.wide = true;
  t.shape.maxW = 2000;
  t.layout = t.shape.CardsLayout(2, cards::Extras(t.cards, t.open));
  // The button is 36 high from the top edge here, so 0 and 35 are its first and last rows.
  EXPECT_EQ(HitAt(t.surface(), {10, 0}).kind, kHitMode);
  EXPECT_EQ(HitAt(t.surface(), {10, 35}).kind, kHitMode);
  EXPECT_EQ(HitAt(t.surface(), {100, 30}).kind, kHitNothing) << "no captions in the wide look";
}

TEST(Hit, WheelNotches) {
  struct Case {
    int delta, want;
  } cases[] = {{120, 1}, {60, 1}, {240, 2}, {-119, -1}, {-360, -3}, {0, 0}, {250, 2}};
  // 250 gives 2 because the rest of a division is dropped, while 60 and −119 are raised to one
  // notch in their own direction.
  for (const Case& c : cases) EXPECT_EQ(Notches(c.delta), c.want) << c.delta;
}

TEST(Tip, NotesOfPhasesBuffsAndTheBareLook) {
  cards::Monster joined;
  joined.joined = true;
  // The note about phases has a line of its own, and the others share the next one. The last case
  // shows two of them joined by a dot, where the second starts in lower case.
  EXPECT_EQ(TipNotes(joined, true, false), "Joined phases card \u00B7 right-click to split\nData from Velmadex");
  EXPECT_EQ(TipNotes(joined, false, false), "Joined phases card \u00B7 right-click to split");
  cards::Monster phased;
  phased.phase = 1;
  EXPECT_EQ(TipNotes(phased, false, true), "Right-click to join the phases into one card\nHighlighted: temp buff applied");
  EXPECT_EQ(TipNotes(cards::Monster{}, false, false), "");
  EXPECT_EQ(TipNotes(cards::Monster{}, true, true), "Highlighted: temp buff applied \u00B7 data from Velmadex");
}

TEST(Tip, BuffNoteOnlyWhereThePartIsDrawn) {
  cards::Monster m;
  m.combat = protocol::CombatLine{};
  m.combat->hit = 0.7;
  m.combat->hits = 12;
  m.combat->attacks = 12;
  struct Case {
    bool minimal;
    cards::Hints hints;
    bool want;
  };
  const Case cases[] = {
      // The minimal tip draws the chance to hit and the hits: a buff of
      // either glows there.
      {true, {"hit"}, true},
      {true, {"hits"}, true},
      // A buffed part the tip does not draw, or no buff at all.
      {true, {"takenMagic"}, false},
      {true, {}, false},
      // The full tip draws the figures only, never a combat part.
      {false, {"hit", "hits"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(TipHighlights(m, c.minimal, c.hints), c.want) << c.minimal;
  // Without a combat line there is no chance to hit to draw, so the hint has nothing to light up.
  EXPECT_FALSE(TipHighlights(cards::Monster{}, true, {"hit"}));
}

TEST(Tip, PlacedBesideWithinTheWorkArea) {
  const img::Rect work{0, 0, 1000, 800};
  // Right of the card if it fits: 400 + 8 = 408, and 408 + 300 stays within 1000. From 900 it
  // would end at 1208, so the next case goes left, to 600 − 8 − 300 = 292.
  EXPECT_EQ(TipCorner(100, 400, 50, 300, 200, work, 8), (img::Point{408, 50}));
  EXPECT_EQ(TipCorner(600, 900, 50, 300, 200, work, 8), (img::Point{292, 50})) << "no room right: the left side";
  EXPECT_EQ(TipCorner(600, 900, 700, 300, 200, work, 8), (img::Point{292, 600})) << "lifted to the bottom";
  // Lifting a tip of 900 to the bottom of 800 would put it at −100, so the top edge has the last
  // word and the tip runs over the bottom instead.
  EXPECT_EQ(TipCorner(100, 400, 50, 300, 900, work, 8), (img::Point{408, 0})) << "never above the top";
  EXPECT_EQ(TipCorner(10, 900, 0, 300, 100, work, 8), (img::Point{0, 0})) << "never left of the left";
}

}  // namespace
}  // namespace bd::vistrel
