#include "cards/paint.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cards/cardtext.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"

namespace bd::cards {
namespace {

using std::chrono::milliseconds;

// Sheet is a canvas with a board at scale 1 in the dark theme.
struct Sheet {
  Sheet(int w, int h, bool mirrored = false)
      : painter(gfx::Painter::New(1)), canvas(w, h), dc(canvas, *painter, gfx::ThemeOf(false), mirrored),
        board(dc, canvas.Context()) {}
  gfx::Colour At(int x, int y) {
    canvas.Flush();
    const gfx::Pixel p = canvas.At(x, y);
    return {p.r, p.g, p.b};
  }
  std::unique_ptr<gfx::Painter> painter;
  gfx::Canvas canvas;
  gfx::Dc dc;
  Board board;
};

Monster Mob(std::string id, int64_t level = 10) {
  Monster m;
  m.id = id;
  m.name = std::move(id);
  m.level = level;
  return m;
}

TEST(Paint, LevelColoursAgainstTheCharacter) {
  struct Case {
    int64_t monster, character;
    bool boss;
    gfx::Slot want;
  } cases[] = {
      {30, 25, false, gfx::kMobFar},   {29, 25, false, gfx::kMobAbove}, {26, 25, false, gfx::kMobAbove},
      {25, 25, false, gfx::kMobEven},  {21, 25, false, gfx::kMobEven},  {20, 25, false, gfx::kMobLow},
      {30, 0, false, gfx::kText},      {0, 25, false, gfx::kText},      {10, 25, true, gfx::kPurple},
      {90, 25, true, gfx::kPurple},
  };
  for (const Case& c : cases) {
    Monster m = Mob("m", c.monster);
    m.boss = c.boss;
    EXPECT_EQ(LevelSlot(m, c.character), c.want) << c.monster << " against " << c.character;
  }
}

// A monster's name is the game's: one named like an interface text ("Map")
// is drawn as it is, alone, with its phase or joined, never looked up.
TEST(Paint, AMonstersNameIsNeverLookedUp) {
  Sheet s(300, 40);
  std::vector<std::string> asked;
  i18n::SetAskWatch([&asked](std::string_view text, bool) { asked.emplace_back(text); });
  for (const auto& [phase, joined] : {std::pair{int64_t{0}, false}, {int64_t{2}, false}, {int64_t{0}, true}}) {
    Monster m = Mob("Map");
    m.phase = phase;
    m.joined = joined;
    DrawMonsterName(s.board, {0, 0, 300, 40}, 10, gfx::Font::kScSmall, m);
  }
  i18n::SetAskWatch(nullptr);
  EXPECT_EQ(std::ranges::count(asked, std::string("Map")), 0);
}

// Columns is the first and last column holding a pixel near colour c (the
// text's anti-aliased edge aside), or {-1, -1} when none does.
std::pair<int, int> Columns(Sheet& s, gfx::Colour c) {
  s.canvas.Flush();
  std::pair<int, int> span{-1, -1};
  for (int x = 0; x < s.canvas.Width(); ++x) {
    for (int y = 0; y < s.canvas.Height(); ++y) {
      const gfx::Pixel p = s.canvas.At(x, y);
      if (std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) > 60) continue;
      if (span.first < 0) span.first = x;
      span.second = x;
      break;
    }
  }
  return span;
}

// A Latin monster name keeps its phase after it in a mirrored window: the
// reader of Arabic or Hebrew sees "Mossback - 1" as it is written, set at
// the mirrored start (the right), never "- 1" in front of the name.
TEST(Paint, APhasedLatinNameReadsInItsOwnOrderWhenMirrored) {
  constexpr gfx::Colour kName = gfx::Rgb(0xff0000), kTag = gfx::Rgb(0x00ff00);
  for (const bool mirrored : {false, true}) {
    Sheet s(300, 30, mirrored);
    DrawPhasedText(s.board, "Mossback - Phase 1", 1, false, kName, kTag, gfx::Font::kScSmall, {10, 0, 280, 30});
    const auto name = Columns(s, kName), tag = Columns(s, kTag);
    ASSERT_GE(name.first, 0) << (mirrored ? "mirrored" : "");
    ASSERT_GE(tag.first, 0) << (mirrored ? "mirrored" : "");
    EXPECT_LT(name.second, tag.first) << (mirrored ? "mirrored: " : "") << "the phase follows the name";
    if (mirrored) {
      EXPECT_GT(tag.second, 300 - 10 - 12) << "set at the mirrored start";
    } else {
      EXPECT_LT(name.first, 10 + 6) << "set at the start";
    }
  }
}

TEST(Paint, AnimationFrameFollowsTheDelays) {
  piclib::Animation anim;
  anim.frames.resize(3);
  anim.delays = {milliseconds(100), milliseconds(50), milliseconds(200)};
  anim.total = milliseconds(350);
  struct Case {
    int ms;
    size_t frame;
  } cases[] = {{0, 0}, {99, 0}, {100, 1}, {149, 1}, {150, 2}, {349, 2}, {350, 0}, {460, 1}};
  for (const Case& c : cases) EXPECT_EQ(FrameAt(anim, milliseconds(c.ms)), c.frame) << c.ms << " ms";
  anim.total = milliseconds(0);
  EXPECT_EQ(FrameAt(anim, milliseconds(120)), 0u) << "an animation without time shows its first frame";
}

// Half is a picture of w × h pixels, its left half one colour and its right
// half another.
img::Image Half(int w, int h, img::RGBA left, img::RGBA right) {
  img::Image im(img::Rect::XYWH(0, 0, w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) im.Set(x, y, x < w / 2 ? left : right);
  }
  return im;
}

TEST(Paint, PicturesDrawnAgainShowTheirOwnFrame) {
  // The frames of an animation have the same size and are drawn at the same
  // place in turn: each drawing shows its own frame, facing the way asked,
  // a translucent colour blended over what lies below.
  const img::RGBA red{220, 20, 20, 255}, blue{20, 20, 220, 255}, green{20, 200, 20, 255};
  const img::RGBA half{200, 200, 200, 128};
  const std::vector<img::Image> frames = {Half(40, 40, red, blue), Half(40, 40, green, half)};
  Sheet s(60, 60);
  const auto draw = [&](size_t frame, bool mirror) {
    s.dc.Fill({0, 0, 60, 60}, gfx::Colour{0, 0, 0}, 0, gfx::Colour{0, 0, 0});
    EXPECT_TRUE(s.board.Picture(frames[frame], 10, 10, 40, mirror));
  };
  struct Case {
    size_t frame;
    bool mirror;
    gfx::Colour left, right;
  } cases[] = {
      {0, false, {220, 20, 20}, {20, 20, 220}},  {1, false, {20, 200, 20}, {100, 100, 100}},
      {0, false, {220, 20, 20}, {20, 20, 220}},  {0, true, {20, 20, 220}, {220, 20, 20}},
      {1, true, {100, 100, 100}, {20, 200, 20}}, {1, false, {20, 200, 20}, {100, 100, 100}},
  };
  const auto near = [](gfx::Colour got, gfx::Colour want) {
    return std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 && std::abs(got.b - want.b) <= 1;
  };
  for (const Case& c : cases) {
    draw(c.frame, c.mirror);
    const gfx::Colour l = s.At(15, 30), r = s.At(45, 30);
    EXPECT_TRUE(near(l, c.left)) << "frame " << c.frame << (c.mirror ? " mirrored" : "") << ", left half: " << int{l.r}
                                 << "," << int{l.g} << "," << int{l.b};
    EXPECT_TRUE(near(r, c.right)) << "frame " << c.frame << (c.mirror ? " mirrored" : "") << ", right half: "
                                  << int{r.r} << "," << int{r.g} << "," << int{r.b};
  }
}

TEST(Paint, InitialsAreCharactersNotBytes) {
  EXPECT_EQ(Initials("  Snail"), "Sn");
  EXPECT_EQ(Initials("\u00C9lan"), "\u00C9l");
  EXPECT_EQ(Initials("\u30B9\u30E9\u30A4\u30E0"), "\u30B9\u30E9");
  EXPECT_EQ(Initials("X"), "X");
  EXPECT_EQ(Initials(""), "");
}

TEST(Paint, OnlyTheFiveElementsHaveEmoji) {
  EXPECT_EQ(ElementEmoji("ice"), 5);
  EXPECT_EQ(ElementEmoji("lightning"), 2);
  EXPECT_EQ(ElementEmoji("sound"), -1);
  EXPECT_EQ(ElementEmoji("Fire"), -1);
  Sheet s(10, 10);
  Monster m = Mob("m");
  m.weak = {"sound", "dark"};
  EXPECT_EQ(ElementsWidth(s.board, m), 0) << "a group of unknown elements shows no label either";
  m.weak.push_back("fire");
  EXPECT_EQ(ElementsWidth(s.board, m), s.board.Width("weak", gfx::Font::kScTiny) + 4 + 22 + 6);
  EXPECT_EQ(DrawElements(s.board, 0, 0, 24, m), ElementsWidth(s.board, m)) << "measuring matches drawing";
}

TEST(Paint, HintsOfOnePainting) {
  Info info;
  info.buffedParts = {"hit"};
  Monster with = Mob("a");
  with.combat = protocol::CombatLine{};
  const Monster without = Mob("b");
  EXPECT_THAT(CardHints(info, {}, false), testing::ElementsAre("hit")) << "no cards, no stats hint";
  EXPECT_TRUE(CardHints(info, {without}, false).contains(kNoStatsRead));
  EXPECT_FALSE(CardHints(info, {without, with}, false).contains(kNoStatsRead)) << "one line read is enough";
  EXPECT_TRUE(CardHints(info, {with}, true).contains(kShowDamage));
}

TEST(Paint, RingsGoAroundRunsOfOneGroup) {
  auto mob = [](std::string group, bool joined = false) {
    Monster m = Mob("m");
    m.group = std::move(group);
    m.joined = joined;
    return m;
  };
  using Runs = std::vector<std::pair<int, int>>;
  EXPECT_EQ(RingRuns({mob("a"), mob("a"), mob("a")}), (Runs{{0, 3}}));
  EXPECT_EQ(RingRuns({mob("a"), mob("a"), mob("a", true), mob("a"), mob("a")}), (Runs{{0, 2}, {3, 5}}))
      << "a joined card breaks the run";
  EXPECT_EQ(RingRuns({mob("a"), mob("b"), mob("a"), mob("a")}), (Runs{{2, 4}})) << "a group of one has none";
  EXPECT_EQ(RingRuns({mob(""), mob("")}), Runs{}) << "no group, no ring";
}

TEST(Paint, CardRangeFallsBackToShorterForms) {
  Sheet s(10, 10);
  const Board& b = s.board;
  const auto w = [&](std::string_view t) { return b.Width(t, gfx::Font::kScSmall); };
  // A value at its maximum is the full text, whatever its width.
  EXPECT_EQ(CardRange(b, 1'250'000, 1'250'000, "", 10), "1,250,000");
  EXPECT_EQ(CardRange(b, 41, 43, "Lv ", 200), "Lv 41\u201343");
  const std::string compact = "Lv 12.3k\u201315.6k";
  EXPECT_EQ(CardRange(b, 12'345, 15'600, "Lv ", w(compact)), compact);
  EXPECT_EQ(CardRange(b, 12'345, 15'600, "Lv ", w("Lv 12,345+")), "Lv 12,345+");
  EXPECT_EQ(CardRange(b, 12'345, 15'600, "Lv ", w("Lv 12.3k+")), "Lv 12.3k+");
  EXPECT_EQ(CardRange(b, 12'345, 15'600, "Lv ", 1), "Lv 12.3k+") << "the last form whatever its width";
}

TEST(Paint, SplitCombatRowsPutHitsBelow) {
  Sheet s(10, 10);
  protocol::CombatLine line;
  line.hit = 0.9;
  line.evade = 0.1;
  line.dealtMin = 100;
  line.dealtMax = 200;
  line.hits = 4;
  line.hitsMin = 4;
  line.hitsMax = 5;
  line.attacks = 4;
  line.takenMin = 10;
  line.takenMax = 20;
  line.surviveMin = 5;
  line.surviveMax = 9;
  const auto [one, two] = CombatSplitFit(s.board, line, 1000, kHitsView);
  ASSERT_FALSE(one.parts.empty());
  ASSERT_FALSE(two.parts.empty());
  EXPECT_EQ(one.parts.front().key, "hit");
  for (const Part& p : one.parts) EXPECT_FALSE(p.hits) << p.text;
  EXPECT_TRUE(two.parts.front().hits || two.parts.front().pic == kHeadstone || two.parts.front().pic == kBrokenHeart);
  EXPECT_EQ(one.gap, 8) << "room enough keeps the wide gap";
  EXPECT_EQ(CombatSplitFit(s.board, line, 30, kHitsView).first.gap, 3);
}

// A window of two tall cards: the first with drops, the second without.
struct TwoCards {
  TwoCards() {
    Monster a = Mob("Alpha");
    a.drops.push_back({.id = "1", .name = "Shell"});
    info.monsters = {a, Mob("Beta")};
    scene.info = &info;
    scene.cards = info.monsters;
    scene.shape.maxH = 1000;
    layout = scene.shape.CardsLayout(2, Extras(scene.cards, scene.open));
  }
  Info info;
  Scene scene;
  Layout layout;
};

TEST(Paint, HoverRimOnlyForCardsWithDrops) {
  TwoCards w;
  const gfx::Theme& t = gfx::ThemeOf(false);
  for (int hovered : {0, 1}) {
    w.scene.marks.hoverCard = hovered;
    Sheet s(w.layout.w, w.layout.h);
    DrawWindow(s.board, w.layout.w, w.layout.h, w.scene);
    const Rect r = w.layout.cards[hovered];
    const gfx::Colour beside = s.At(r.x - 2, r.y + r.h / 2);
    if (hovered == 0) {
      EXPECT_EQ(beside, t[gfx::kAccent]) << "the card with drops is rimmed";
    } else {
      EXPECT_EQ(beside, t[gfx::kBg]) << "a card without drops has no rim";
    }
  }
}

TEST(Paint, OpenedCardShowsItsStrip) {
  TwoCards w;
  w.scene.open.opened["Alpha"] = true;
  const Layout layout = w.scene.shape.CardsLayout(2, Extras(w.scene.cards, w.scene.open));
  ASSERT_EQ(layout.cards[0].h, 88 + kStripExtra);
  Sheet s(layout.w, layout.h);
  DrawWindow(s.board, layout.w, layout.h, w.scene);
  const Rect r = layout.cards[0];
  const gfx::Theme& t = gfx::ThemeOf(false);
  // The strip's border under the card, and its placeholder slot with its border.
  EXPECT_EQ(s.At(r.x + 8, r.y + 88 + 19), t[gfx::kLine]);
  EXPECT_EQ(s.At(r.x + 8 + 4, r.y + 88 + 12), t[gfx::kHover]) << "a drop without a picture gets the placeholder";
  // A card opened without drops asks for no room.
  w.scene.open.opened["Beta"] = true;
  EXPECT_EQ(w.scene.shape.CardsLayout(2, Extras(w.scene.cards, w.scene.open)).cards[1].h, 88);
}

TEST(Paint, BareCloseMarkOnlyWhileTheMouseIsOver) {
  TwoCards w;
  w.scene.shape.bare = true;
  const Layout layout = w.scene.shape.CardsLayout(2, {});
  const gfx::Theme& t = gfx::ThemeOf(false);
  for (bool over : {false, true}) {
    w.scene.marks.mouseOver = over;
    Sheet s(layout.w, layout.h);
    DrawWindow(s.board, layout.w, layout.h, w.scene);
    // The plate's right border, clear of the Spawns caption.
    EXPECT_EQ(s.At(layout.w - 7, 18), over ? t[gfx::kLine] : t[gfx::kBg]) << "mouse over: " << over;
  }
}

TEST(Paint, HeaderTitlePlaceFollowsTheShape) {
  // The mode toggle sits in the header of the wide look, pushing the title
  // right; in every other look it sits above the cards.
  const gfx::Theme& t = gfx::ThemeOf(false);
  for (bool wide : {false, true}) {
    TwoCards w;
    w.scene.shape.wide = wide;
    w.scene.shape.maxW = 2000;
    w.scene.marks.modeHover = true;
    const Layout layout = w.scene.shape.CardsLayout(2, {});
    Sheet s(layout.w, layout.h);
    DrawWindow(s.board, layout.w, layout.h, w.scene);
    bool accentInToggleColumn = false;
    for (int y = 2; y < 34; ++y) {
      for (int x = 10; x < 28; ++x) accentInToggleColumn |= s.At(x, y) == t[gfx::kAccent];
    }
    // The title is accent too: narrow looks have it from x 10, wide ones
    // the toggle. Either way the column is not empty of accent in the
    // header, so look at the strip above the cards instead.
    bool accentAboveCards = false;
    for (int y = 37; y < 55; ++y) {
      for (int x = 10; x < 28; ++x) accentAboveCards |= s.At(x, y) == t[gfx::kAccent];
    }
    EXPECT_TRUE(accentInToggleColumn);
    EXPECT_EQ(accentAboveCards, !wide) << "wide: " << wide;
  }
}

}  // namespace
}  // namespace bd::cards
