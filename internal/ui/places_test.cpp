#include "ui/places.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace bd::ui {
namespace {

using img::Point;
using img::Rect;

std::string Describe(Rect r) { return fmt::format("({},{})-({},{})", r.x0, r.y0, r.x1, r.y1); }

// The try-out's desktop: a 1920 × 1080 screen above a 40-pixel task bar, the
// game's 1366 × 768 client at (208, 131), its minimap in the top-left corner
// and its status bar along the bottom, the widget at scale 0.75.
const Rect kWork{0, 0, 1920, 1040};
const Rect kGame = Rect::XYWH(208, 131, 1366, 768);
const std::vector<Rect> kHud{Rect::XYWH(208, 131, 320, 150), Rect::XYWH(208, 859, 1366, 40)};
const PlaceAsk kWidget{PlaceKind::kWidget, {300, 414}};
const PlaceAsk kShades{PlaceKind::kButton, {90, 51}};
const PlaceAsk kBell{PlaceKind::kButton, {45, 45}};
const PlaceAsk kMonstersButton{PlaceKind::kButton, {117, 33}};
const PlaceAsk kMonsters{PlaceKind::kWindow, {370, 460}};

struct Case {
  const char* name;
  PlaceScene scene;
  std::vector<PlaceAsk> asks;
  // Where the first ask must land; nullopt: anywhere that keeps the rules.
  std::optional<Point> first;
  bool roomy = true;  // the screen has room for every place off the HUD
};

TEST(PlaceAll, EveryPlaceIsInsideTheScreenAndOverlapsNothingElse) {
  const Case cases[] = {
      {"a first start beside the game on the try-out's desktop",
       {.work = kWork, .game = kGame, .hud = kHud},
       {kWidget, kShades, kBell, kMonstersButton, kMonsters},
       Point{1582, 131}},
      {"no game yet: the widget in the screen's corner, the buttons beside it",
       {.work = kWork},
       {kWidget, kShades, kBell, kMonstersButton, kMonsters},
       Point{40, 40}},
      {"a game over the whole screen: the widget off its minimap",
       {.work = kWork,
        .game = Rect::XYWH(0, 0, 1920, 1040),
        .hud = {Rect::XYWH(0, 0, 450, 211), Rect::XYWH(0, 984, 1920, 56)}},
       {kWidget, kShades, kBell, kMonstersButton, kMonsters},
       std::nullopt},
      {"the widget where the player put it at the screen's right edge",
       {.work = kWork, .game = kGame, .hud = kHud, .widget = Rect::XYWH(1620, 300, 300, 414)},
       {kShades, kBell, kMonstersButton, kMonsters},
       Point{1620, 722}},
      {"the Shades button where the player put it, right of the widget",
       {.work = kWork,
        .game = kGame,
        .hud = kHud,
        .widget = Rect::XYWH(1582, 131, 300, 414),
        .taken = {Rect::XYWH(1484, 131, 90, 51)}},
       {kBell, kMonstersButton, kMonsters},
       std::nullopt},
      {"a small screen with the game in its middle",
       {.work = Rect::XYWH(0, 0, 1366, 728),
        .game = Rect::XYWH(100, 50, 1024, 600),
        .hud = {Rect::XYWH(100, 50, 320, 150), Rect::XYWH(100, 610, 1024, 40)}},
       {kWidget, kShades, kBell, kMonstersButton, kMonsters},
       std::nullopt,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Point> at = PlaceAll(c.scene, c.asks);
    ASSERT_EQ(at.size(), c.asks.size());
    if (c.first) {
      EXPECT_EQ(at.front(), *c.first);
    }
    std::vector<Rect> placed;
    for (size_t i = 0; i < at.size(); ++i) {
      placed.push_back(Rect::XYWH(at[i].x, at[i].y, c.asks[i].size.x, c.asks[i].size.y));
    }
    std::vector<Rect> ours = placed;
    if (!c.scene.widget.Empty()) ours.push_back(c.scene.widget);
    ours.insert(ours.end(), c.scene.taken.begin(), c.scene.taken.end());
    for (size_t i = 0; i < placed.size(); ++i) {
      const Rect r = placed[i];
      EXPECT_EQ(r.Intersect(c.scene.work), r) << "ask " << i << " off the screen: " << Describe(r);
      for (size_t j = 0; j < ours.size(); ++j) {
        if (j == i) continue;
        EXPECT_FALSE(r.Overlaps(ours[j])) << "ask " << i << " " << Describe(r) << " on " << Describe(ours[j]);
      }
      if (!c.roomy && c.asks[i].kind == PlaceKind::kWindow) continue;
      for (Rect h : c.scene.hud) EXPECT_FALSE(r.Overlaps(h)) << "ask " << i << " " << Describe(r) << " on the HUD";
    }
  }
}

TEST(PlaceAll, PrefersPlacesOffTheGameAndFallsBackInsideTheScreen) {
  // Room right of the widget: the button stands there, off the game, rather
  // than on the game's side.
  const PlaceScene roomy{.work = kWork, .game = kGame, .hud = kHud, .widget = Rect::XYWH(1582, 131, 300, 414)};
  // Right of the widget has no room (1890 + 90 > 1920): the row under it,
  // off the game, wins over the column left of it, which is on the game.
  EXPECT_EQ(PlaceAll(roomy, {kShades}).front(), (Point{1582, 553}));
  // Nothing beside the widget is free, but the screen has room elsewhere:
  // the free place nearest to the first choice, never on our windows.
  const PlaceScene crowded{.work = Rect::XYWH(0, 0, 1200, 600),
                           .widget = Rect::XYWH(300, 0, 400, 600),
                           .taken = {Rect::XYWH(0, 0, 300, 600), Rect::XYWH(700, 0, 200, 600)},
                           .gap = 8};
  const Point free = PlaceAll(crowded, {kShades}).front();
  const Rect shades = Rect::XYWH(free.x, free.y, kShades.size.x, kShades.size.y);
  EXPECT_EQ(shades.Intersect(crowded.work), shades) << Describe(shades);
  EXPECT_FALSE(shades.Overlaps(crowded.widget)) << Describe(shades);
  for (Rect t : crowded.taken) EXPECT_FALSE(shades.Overlaps(t)) << Describe(shades) << " on " << Describe(t);
  EXPECT_EQ(free, (Point{908, 0})) << "the free place nearest the column right of the widget";
  // Nothing fits anywhere: the first choice, pushed inside the screen.
  const PlaceScene tiny{.work = Rect::XYWH(0, 0, 200, 100), .widget = Rect::XYWH(0, 0, 200, 100)};
  const Point at = PlaceAll(tiny, {kMonsters}).front();
  EXPECT_EQ(at, (Point{0, 0}));
}

TEST(PlaceAll, LargeWindowsGoOverTheGameClearOfOursAndOfTheHud) {
  // The try-out's desktop with the widget beside the game and the monsters
  // window in the game's top-right corner (where PlaceAll puts them).
  const PlaceScene scene{.work = kWork, .game = kGame, .hud = kHud, .widget = Rect::XYWH(1582, 131, 300, 414)};
  const PlaceAsk market{PlaceKind::kOverGame, {645, 450}};
  const PlaceAsk map{PlaceKind::kOverGame, {550, 445}};
  const Rect monsters = Rect::XYWH(1204, 131, 370, 460);
  const PlaceScene withMonsters{.work = kWork,
                                .game = kGame,
                                .hud = kHud,
                                .widget = Rect::XYWH(1582, 131, 300, 414),
                                .taken = {monsters}};
  const int barTop = 859;
  struct Large {
    const char* name;
    PlaceScene scene;
    std::vector<PlaceAsk> asks;
    std::optional<Point> last;  // where the last ask lands; nullopt: anywhere clear
  };
  const Large cases[] = {
      {"alone: centred on the game", scene, {market}, Point{208 + (1366 - 645) / 2, 131 + (768 - 450) / 2}},
      {"too tall to be centred: lifted to end at the status bar's top",
       scene,
       {{PlaceKind::kOverGame, {645, 700}}},
       Point{208 + (1366 - 645) / 2, barTop - 700}},
      {"centred it reaches into the monsters window: moved clear of it, keeping its row",
       withMonsters,
       {market},
       Point{1204 - 8 - 645, 131 + (768 - 450) / 2}},
      {"no game yet: centred on the screen", {.work = kWork}, {market}, Point{(1920 - 645) / 2, (1040 - 450) / 2}},
      {"standing clear where it was placed before: it stays",
       withMonsters,
       {{PlaceKind::kOverGame, {645, 450}, Point{300, 300}}},
       Point{300, 300}},
      {"where it was placed before now lies on the monsters window: the shortest way clear of it",
       withMonsters,
       {{PlaceKind::kOverGame, {645, 450}, Point{1000, 300}}},
       Point{1204 - 8 - 645, 300}},
      {"the Market on screen kept where it shows, the map placed after it clear of it",
       withMonsters,
       {{PlaceKind::kOverGame, {645, 450}, Point{551, 290}, true}, map},
       std::nullopt},
  };
  for (const Large& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Point> at = PlaceAll(c.scene, c.asks);
    ASSERT_EQ(at.size(), c.asks.size());
    if (c.last) {
      EXPECT_EQ(at.back(), *c.last);
    }
    std::vector<Rect> ours = c.scene.taken;
    if (!c.scene.widget.Empty()) ours.push_back(c.scene.widget);
    for (size_t i = 0; i < at.size(); ++i) {
      const Rect r = Rect::XYWH(at[i].x, at[i].y, c.asks[i].size.x, c.asks[i].size.y);
      if (c.asks[i].fixed) {
        EXPECT_EQ(at[i], *c.asks[i].at) << "a window on screen kept its place";
      }
      EXPECT_EQ(r.Intersect(c.scene.work), r) << "ask " << i << " off the screen: " << Describe(r);
      for (Rect o : ours) EXPECT_FALSE(r.Overlaps(o)) << "ask " << i << " " << Describe(r) << " on " << Describe(o);
      for (Rect h : c.scene.hud) EXPECT_FALSE(r.Overlaps(h)) << "ask " << i << " " << Describe(r) << " on the HUD";
      if (!c.scene.game.Empty()) {
        EXPECT_TRUE(r.Overlaps(c.scene.game)) << "ask " << i << " off the game";
      }
      ours.push_back(r);
    }
  }
}

// Three large windows that do not fit once the first took the middle of the
// game (What's New, the Market, the world map with its lists' room, at the
// x11 try's scale 0.75, the monsters window, the widget and the EXP Meter on
// the right): placed anew together, none lies on another nor on ours, all
// inside the screen; off the HUD when the screen has room for that, else
// the HUD gives way; nothing when they cannot all fit.
TEST(PackAll, LargeWindowsPlacedAnewTogetherLieOnNothingOfOurs) {
  const Rect monsters = Rect::XYWH(1207, 131, 366, 460);
  const Rect widget = Rect::XYWH(1582, 131, 300, 414);
  const Rect exp = Rect::XYWH(1620, 576, 290, 276);
  const PlaceScene scene{.work = Rect::XYWH(0, 0, 1920, 1080), .game = kGame, .hud = kHud, .gap = 6};
  const Point news{522, 509}, market{645, 450}, map{777, 443};
  const struct {
    const char* name;
    std::vector<Point> sizes;
    bool fits;
    bool offHud;
  } cases[] = {
      {"What's New and the Market: off the HUD", {news, market}, true, true},
      {"the three: the HUD gives way", {news, market, map}, true, false},
      {"the three and one nearly as wide as the screen: no room", {news, market, map, {1900, 300}}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // What's New centred on the game leaves no free place for the Market.
    const Rect newsCentred = Rect::XYWH(208 + (1366 - news.x) / 2, 131 + (768 - news.y) / 2, news.x, news.y);
    const Point alone = PlaceAll({.work = scene.work,
                                  .game = kGame,
                                  .hud = kHud,
                                  .widget = widget,
                                  .taken = {monsters, exp, newsCentred},
                                  .gap = 6},
                                 {{PlaceKind::kOverGame, market}})
                            .front();
    EXPECT_TRUE(Rect::XYWH(alone.x, alone.y, market.x, market.y).Overlaps(newsCentred)) << "the case proves nothing";
    const std::vector<Rect> fixed{monsters, widget, exp};
    const std::optional<std::vector<Point>> at = PackAll(scene, c.sizes, fixed);
    ASSERT_EQ(at.has_value(), c.fits);
    if (!at) continue;
    ASSERT_EQ(at->size(), c.sizes.size());
    std::vector<Rect> ours = fixed;
    bool onHud = false;
    for (size_t i = 0; i < at->size(); ++i) {
      const Rect r = Rect::XYWH((*at)[i].x, (*at)[i].y, c.sizes[i].x, c.sizes[i].y);
      EXPECT_EQ(r.Intersect(scene.work), r) << i << " off the screen: " << Describe(r);
      for (Rect o : ours) EXPECT_FALSE(r.Overlaps(o)) << i << " " << Describe(r) << " on " << Describe(o);
      for (Rect h : kHud) onHud |= r.Overlaps(h);
      ours.push_back(r);
    }
    if (c.offHud) {
      EXPECT_FALSE(onHud);
    }
  }
}

// A window beside a tooltip of the game's: right of it when that is clear,
// else left of it, else moved up or down past what is in the way; nothing
// when no place beside it is clear.
TEST(ClearBeside, BesideTheAnchorClearOfOursAndTheHud) {
  const img::Rect work{0, 0, 1920, 1040};
  const img::Rect anchor{600, 400, 900, 560};
  const img::Point size{400, 500};
  const img::Rect monsters{1200, 130, 1570, 590};
  const img::Rect statusBar{200, 860, 1570, 905};
  const struct {
    const char* what;
    std::vector<img::Rect> keepClear;
    std::optional<img::Point> want;
  } cases[] = {
      {"nothing in the way: right, level with the anchor", {}, img::Point{908, 400}},
      {"the status bar below: moved up past it", {statusBar}, img::Point{908, 352}},
      {"our monsters window on the right: left of the anchor", {monsters, statusBar}, img::Point{192, 352}},
      {"no room either side", {{0, 0, 600, 1040}, {900, 0, 1920, 1040}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ClearBeside(anchor, size, 8, work, c.keepClear), c.want) << c.what;
  // A window bigger than the work area has no place.
  EXPECT_EQ(ClearBeside(anchor, {2000, 100}, 8, work, {}), std::nullopt);
}

}  // namespace
}  // namespace bd::ui
