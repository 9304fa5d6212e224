#include "mappanel/panel_view.h"

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "mappanel/draw.h"
#include "mappanel/layout.h"
#include "mappanel/keys.h"
#include "mappanel/test_support.h"

namespace bd::mappanel {
namespace {

using test::Drop;
using test::Mon;

// Eight monsters of levels 10..80 (m7 the highest), two drops each.
WorldPanel EightMonsters(const std::string& id = "map1") {
  WorldPanel p;
  p.mapId = id;
  p.mapName = "Map " + id;
  for (int i = 0; i < 8; ++i) {
    const std::string n = std::to_string(i);
    p.monsters.push_back(Mon("m" + n, "Monster " + n, 10 * (i + 1), {Drop("a" + n, "1%"), Drop("b" + n, "2%")}));
  }
  return p;
}

// A panel view 300 × 400 (five lines in each list) on a settings copy,
// recording what it asks of the program.
struct Rig {
  settingsfile::Settings s;
  std::vector<std::string> chosen, calls;
  std::vector<PanelSearch> searched;
  std::vector<bool> slides, groups;
  PanelView v{PanelView::Options{
      .settings = [this] { return s; },
      .update = [this](const std::function<void(settingsfile::Settings&)>& f) {
        f(s);
        calls.push_back("save");
      },
      .choose = [this](const std::string& id) { chosen.push_back(id); },
      .groups = [this](bool closed) { groups.push_back(closed); },
      .slide = [this](bool out) { slides.push_back(out); },
      .sync = [this] { calls.push_back("sync"); },
      .redraw = {},
      .search = [this](const PanelSearch& what) { searched.push_back(what); },
      .searchName = [this](const std::string& name) { searched.push_back({"by name", "", name, nullptr}); },
      .hideCard = [this] { calls.push_back("hide card"); },
      .hidePrices = [this] { calls.push_back("hide prices"); },
      .openDrop = {},
      .height = [] { return 400; },
      .level = {},
      .measure = {},
      .wake = {},
  }};

  explicit Rig(const WorldPanel& p = EightMonsters()) {
    v.SetWorldPanel(p);
    v.ChooseFrom(p.mapId, false, false);
  }
};

// Points in the 300 × 400 panel: a line k of either list, and the buttons.
constexpr int kMonLine0 = 58 + 5, kItemLine0 = 238 + 5;
gfx::Point Mid(gfx::Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

TEST(PanelView, SortButtonsStepThroughTheirKeys) {
  Rig rig;
  const PanelLayout l = rig.v.Layout();
  rig.v.MonScroll() = 3;
  rig.v.ItemScroll() = 2;
  rig.s.Set(kMapMonFlip, true);
  const gfx::Point monSort = Mid(l.monSort), itemSort = Mid(l.itemSort);
  // An empty key is sorted as "level": the first click stores it.
  rig.v.ClickAt(monSort.x, monSort.y);
  EXPECT_EQ(rig.s.Get(kMapMonSort), "level");
  EXPECT_FALSE(rig.s.Get(kMapMonFlip)) << "a new order starts in its own direction";
  EXPECT_EQ(rig.v.MonScroll(), 0);
  EXPECT_EQ(rig.v.ItemScroll(), 0);
  rig.v.ClickAt(monSort.x, monSort.y);
  EXPECT_EQ(rig.s.Get(kMapMonSort), "name");
  rig.s.Set(kMapMonSort, "spawns");
  rig.v.ClickAt(monSort.x, monSort.y);
  EXPECT_EQ(rig.s.Get(kMapMonSort), "level") << "after the last key comes the first";
  rig.s.Set(kMapItemSort, "bogus");
  rig.v.ClickAt(itemSort.x, itemSort.y);
  EXPECT_EQ(rig.s.Get(kMapItemSort), "rate");
  rig.v.ClickAt(itemSort.x, itemSort.y);
  EXPECT_EQ(rig.s.Get(kMapItemSort), "name");
  // The pin is saved and keeps the scrolls; the close button unpins and
  // takes the panel back.
  rig.v.MonScroll() = 2;
  const gfx::Point pin = Mid(l.pin), close = Mid(l.close);
  rig.v.ClickAt(pin.x, pin.y);
  EXPECT_TRUE(rig.s.Get(kMapRightPin));
  EXPECT_EQ(rig.v.MonScroll(), 2);
  rig.v.ClickAt(close.x, close.y);
  EXPECT_FALSE(rig.s.Get(kMapRightPin));
  EXPECT_EQ(rig.slides, (std::vector<bool>{false}));
}

TEST(PanelView, OpeningAMonsterShowsItemsByMonsterAndScrollsToIt) {
  Rig rig;
  ASSERT_EQ(rig.s.Get(kMapItemShow), "");
  // Line 3 of the monster list, highest level first, is m4; by monster
  // each head is followed by its two drops, so m4's head is line 9.
  rig.v.ClickAt(100, kMonLine0 + 3 * kLineH);
  EXPECT_EQ(rig.v.MonOpen(), "m4");
  EXPECT_EQ(rig.s.Get(kMapItemShow), "group");
  EXPECT_EQ(rig.v.ItemScroll(), 9);
  const PanelRows items = rig.v.Lines(rig.v.Shown()).items;
  ASSERT_GT(items.size(), 9u);
  EXPECT_TRUE(items[9].head);
  EXPECT_EQ(items[9].id, "m4");
  // Its details would reach past the list's end: its line goes to the top.
  EXPECT_EQ(rig.v.MonScroll(), 3);
  // Clicking it again closes its details and leaves the items by monster.
  rig.v.ClickAt(100, kMonLine0);
  EXPECT_EQ(rig.v.MonOpen(), "");
  EXPECT_EQ(rig.s.Get(kMapItemShow), "group");
  // A click on a fold head folds it.
  rig.v.ItemScroll() = 0;
  rig.v.ClickAt(100, kItemLine0);
  EXPECT_TRUE(rig.v.Folded().at("m7"));
}

TEST(PanelView, RightClicksSearchWhatTheLineStandsFor) {
  Rig rig;
  struct Case {
    const char* name;
    std::string show;
    int y;
    std::optional<std::pair<std::string, std::string>> want;  // kind, id
  } cases[] = {
      {"a monster line", "", kMonLine0, std::pair{"monster", "m7"}},
      // Rarest first; equal rates in the monsters' order.
      {"an item line", "", kItemLine0 + kLineH, std::pair{"item", "a6"}},
      {"a fold head", "group", kItemLine0, std::nullopt},
      {"past the list's end", "", kMonLine0 + 4 * kLineH + 400, std::nullopt},
      {"the title", "", 10, std::nullopt},
  };
  for (const Case& c : cases) {
    rig.s.Set(kMapItemShow, c.show);
    rig.searched.clear();
    rig.calls.clear();
    rig.v.RightClickAt(100, c.y);
    if (!c.want) {
      EXPECT_TRUE(rig.searched.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(rig.searched.size(), 1u) << c.name;
    EXPECT_EQ(rig.searched[0].kind, c.want->first) << c.name;
    EXPECT_EQ(rig.searched[0].id, c.want->second) << c.name;
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"hide card", "hide prices"})) << c.name;
  }
  // While the chosen map's panel is still on its way nothing is searched.
  rig.v.ChooseFrom("map2", true, false);
  rig.searched.clear();
  rig.v.RightClickAt(100, kMonLine0);
  EXPECT_TRUE(rig.searched.empty());
}

TEST(PanelView, WheelScrollsTheListUnderThePointAndStopsAtTheEnd) {
  Rig rig;
  for (int i = 0; i < 6; ++i) rig.v.WheelAt(100, kMonLine0, -120);
  EXPECT_EQ(rig.v.MonScroll(), 3) << "eight lines, five showing";
  rig.v.WheelAt(100, kMonLine0, 120);
  EXPECT_EQ(rig.v.MonScroll(), 2);
  for (int i = 0; i < 20; ++i) rig.v.WheelAt(100, kItemLine0, -120);
  EXPECT_EQ(rig.v.ItemScroll(), 11) << "sixteen items, five showing";
  rig.v.WheelAt(20, 10, -120);
  rig.v.WheelAt(100, 40, -120);
  EXPECT_EQ(rig.v.MonScroll(), 2) << "the title and the head bars do not scroll";
  EXPECT_EQ(rig.v.ItemScroll(), 11);
  EXPECT_EQ(ui::WheelScroll(0, 3, 5, -120), 0) << "a short list does not scroll";
}

TEST(PanelView, TrailKeepsTheLastEightMaps) {
  Rig rig(EightMonsters("map0"));
  for (int i = 1; i <= 9; ++i) {
    rig.v.ChooseFrom("map" + std::to_string(i), true, true);
    rig.v.SetWorldPanel(EightMonsters("map" + std::to_string(i)));
  }
  ASSERT_EQ(rig.v.Trail().size(), kTrailMax);
  EXPECT_EQ(rig.v.Trail().front(), (Crumb{"map1", "Map map1"})) << "the ninth crumb dropped the oldest";
  EXPECT_EQ(rig.v.Trail().back(), (Crumb{"map8", "Map map8"}));
  EXPECT_EQ(rig.chosen.size(), 10u);
  // The same map again: no crumb, no new choice, the scrolls kept, but the
  // panel comes out.
  rig.v.MonScroll() = 2;
  rig.slides.clear();
  rig.v.ChooseFrom("map9", true, true);
  EXPECT_EQ(rig.v.Trail().size(), kTrailMax);
  EXPECT_EQ(rig.chosen.size(), 10u);
  EXPECT_EQ(rig.v.MonScroll(), 2);
  EXPECT_EQ(rig.slides, (std::vector<bool>{true}));
  // No map: the trail empties and the controller hears of it.
  rig.v.ChooseFrom("", false, true);
  EXPECT_TRUE(rig.v.Trail().empty());
  EXPECT_EQ(rig.chosen.back(), "");
  EXPECT_EQ(rig.slides.size(), 1u) << "no map, nothing to bring out";
}

TEST(PanelView, PhaseGroupToggleSavesAndTellsTheAccount) {
  WorldPanel p = EightMonsters();
  p.monsters.push_back(test::Phase("g1", "Golem", "g", 1, 90));
  p.monsters.push_back(test::Phase("g2", "Golem", "g", 2, 95));
  Rig rig(p);
  const PanelRows rows = rig.v.Lines(rig.v.Shown()).monsters;
  const auto head = std::ranges::find_if(rows, [](const PanelRow& r) { return r.phaseHead; });
  ASSERT_NE(head, rows.end());
  const int at = static_cast<int>(head - rows.begin());
  ASSERT_LT(at, 5);
  rig.v.ClickAt(100, kMonLine0 + at * kLineH);
  EXPECT_TRUE(rig.s.Get(kMapPhaseGroupsClosed));
  EXPECT_EQ(rig.groups, (std::vector<bool>{true}));
  EXPECT_LT(rig.v.Lines(rig.v.Shown()).monsters.size(), rows.size()) << "a closed group shows its head only";
}

TEST(PanelDraw, ScrollThumbEndsWithTheTrack) {
  struct Case {
    int lines, n, scroll, clamped;
    std::optional<Thumb> want;
  } cases[] = {
      {12, 5, 9, 7, Thumb{88, 60}},  // the thumb ends with the 146-long track
      {12, 5, 0, 0, Thumb{2, 60}},
      {5, 5, 3, 0, std::nullopt},  // every line shows: no bar
      {200, 2, 0, 0, Thumb{2, 8}},  // never shorter than 8
      {6, 5, 1, 1, Thumb{27, 121}},  // one line to scroll
  };
  for (const Case& c : cases) {
    const int s = ClampScroll(c.scroll, c.lines, c.n);
    EXPECT_EQ(s, c.clamped) << c.lines << "/" << c.n;
    EXPECT_EQ(ScrollThumb(c.lines, c.n, s), c.want) << c.lines << "/" << c.n;
  }
}

// A list's head takes its bar up to the bar's first button: a long word for
// the list keeps its count in view (Russian "Предметы  9" was cut to
// "Предметы …" in a third of the bar).
TEST(PanelDraw, TheHeadsKeepTheirCounts) {
  const auto painter = gfx::Painter::New(1);
  gfx::Canvas canvas(kPanelDefaultW, 200);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  const PanelLayout l = LayoutPanel(0, 0, kPanelDefaultW, 600);
  for (const char* label : {"Items", "Monsters", "Предметы", "Монстры"}) {
    SCOPED_TRACE(label);
    std::vector<gfx::TextCut> cuts;
    gfx::SetTextWatch([&cuts](const gfx::TextCut& c) { cuts.push_back(c); });
    DrawPanelHead(dc, label, 9, l.itemBar, l.itemShow.x);
    DrawPanelHead(dc, label, 12, l.monBar, l.monSort.x);
    gfx::SetTextWatch({});
    for (const gfx::TextCut& c : cuts) ADD_FAILURE() << c.text << " needs " << c.need << ", has " << c.room;
  }
}

}  // namespace
}  // namespace bd::mappanel
