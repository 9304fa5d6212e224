// The world search panel on the sim desktop: the world map window opened on
// the invented world, the search panel pinned out beside it, real clicks and
// typed characters reaching it through its side window, and its pause timer
// on the fake clock.
#include <gtest/gtest.h>

#include "base/clock.h"
#include "mappanel/keys.h"
#include "mappanel/test_support.h"
#include "mappanel/windows.h"
#include "platform/sim/sim_platform.h"
#include "ui/routes.h"
#include "worldmap/fixture.h"
#include "worldsearch/keys.h"

namespace bd::mappanel {
namespace {

using namespace std::chrono_literals;

// Fixture holding a whole desktop: the sim platform and fake clock, a game window in front, the
// world map and its side windows, and callbacks that log what the panels ask for. Members are
// destroyed in reverse order, so the clock and platform scopes end before the objects they were
// given, and the windows go before both.
class SearchDesk : public ::testing::Test {
 protected:
  // Wires everything in the order the callbacks need: the game and the timer window first, then
  // the map, then the side windows that hold a plain pointer to it. The lambdas capture this and
  // read the members when called, so settings changed later in a test are seen.
  SearchDesk() : clockScope_(clock_), scope_(sim_) {
    const img::Rect screen{0, 0, 1920, 1080};
    // One monitor at 96 dpi keeps window pixels and logical pixels equal, which the coordinate
    // sums below rely on.
    sim_.SimDesktop().SetMonitors({{screen, screen, 96, true}});
    game_ = sim_.SimDesktop().AddWindow(
        {.exe = "game.exe", .title = "Game", .className = "GameClass", .window = img::Rect::XYWH(100, 100, 1000, 760)});
    sim_.SimWindows().SwitchForeground(game_);
    // The pause timer's window, as the control widget's window is.
    platform::WindowParams params{"SearchTimer", "timer", img::Rect::XYWH(0, 0, 1, 1), {}, platform::Handle::kNone};
    timerWindow_ = *ui::CreateRouted(sim_, params, [this](const platform::Message& m) -> std::optional<int64_t> {
      // windows_ is still empty when this handler is made. That holds because the timer is only
      // started by the search's pause callback, once windows_ exists.
      if (m.id == platform::msg::kTimer && m.wParam == worldsearch::kTimerSearch) {
        windows_->Search()->Ask();
        return 0;
      }
      return std::nullopt;
    });
    auto update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(settings_); };
    map_ = std::make_unique<worldmap::WorldMapWindow>(
        sim_, worldmap::WorldMapWindow::Options{.settings = [this] { return settings_; }, .update = update});
    map_->SetTravelHome(img::Rect::XYWH(100, 100, 1000, 760), 800);
    auto world = worldmap::fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
    EXPECT_TRUE(world.has_value());
    // The same map id is given to o.search.here below, so the map and the search agree on where
    // the player is.
    world->here = world->lastHere = "2020";
    map_->SetWorldMap(*world);
    MapPanelWindows::Options o;
    o.map = map_.get();
    o.view.settings = [this] { return settings_; };
    o.view.update = update;
    o.sides.settings = [this] { return settings_; };
    o.sides.update = update;
    o.card.work = [screen](img::Rect) { return screen; };
    o.game = [this] { return game_; };
    // Each question is logged as its mode and text with the fake time it came at; no answer is
    // sent back, so tests hand over answers themselves.
    o.search.search = [this](const std::string& mode, const std::string& text, const std::string&,
                             const std::string&) { asked_.push_back({mode + " " + text, Mono()}); };
    o.search.pause = [this](bool on) {
      if (on) {
        (void)sim_.Windows().SetTimer(timerWindow_, worldsearch::kTimerSearch, worldsearch::kSearchPause);
      } else {
        (void)sim_.Windows().KillTimer(timerWindow_, worldsearch::kTimerSearch);
      }
    };
    o.search.here = [] { return std::string("2020"); };
    // Showing and hiding go into one log, so its last entry tells the current state: "search
    // Hollow Antler" after a show, "hide search" after a hide.
    o.prices = [this](const std::string& src, const std::string& item, img::Rect line) {
      prices_.push_back(src + " " + item);
      priceLine_ = line;
    };
    o.hidePrices = [this](const std::string& src) { prices_.push_back("hide " + src); };
    windows_ = std::make_unique<MapPanelWindows>(sim_, o);
    map_->SetSides([this] { windows_->Follow(); });
    // The pin has to be set before Open, as the left panel comes out together with the map.
    settings_.Set(worldsearch::kMapLeftPin, true);
    map_->Open();
    Pump();
  }
  ~SearchDesk() override {
    // The map's callback uses windows_, so it is taken away first; then the side windows go, which
    // point at the map, and the map after them. The timer window is destroyed by hand while sim_
    // still exists.
    map_->SetSides({});
    windows_.reset();
    map_.reset();
    ui::DestroyRouted(sim_, timerWindow_);
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  // Step moves the fake clock by d in 10 ms steps, pumping at each.
  void Step(std::chrono::milliseconds d) {
    // Small steps let a timer be handled within 10 ms of falling due, so the times in asked_ can
    // be compared exactly. A duration that isn't a multiple of 10 ms is rounded up.
    for (auto t = 0ms; t < d; t += 10ms) {
      clock_.Advance(10ms);
      Pump();
    }
  }
  // Empty when the left window is hidden or not made yet, so a test can check Empty() before using
  // its corners.
  img::Rect Left() {
    auto info = sim_.SimDesktop().Window(windows_->Sides().At(kSideLeft).hwnd);
    return info && info->visible ? info->window : img::Rect{};
  }
  // Takes a rectangle in the panel's own coordinates and clicks its middle on the screen. It adds
  // the window's corner without scaling, so it needs the window fully out at scale 1.
  void ClickAt(gfx::Rect r) {
    const img::Rect left = Left();
    sim_.SimWindows().Click({left.x0 + r.x + r.w / 2, left.y0 + r.y + r.h / 2});
    Pump();
  }

  struct Asked {
    std::string what;
    MonoTime at;
  };
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  settingsfile::Settings settings_;
  platform::Handle game_ = platform::Handle::kNone;
  platform::Handle timerWindow_ = platform::Handle::kNone;
  std::vector<Asked> asked_;
  std::vector<std::string> prices_;
  img::Rect priceLine_{};
  std::unique_ptr<worldmap::WorldMapWindow> map_;
  std::unique_ptr<MapPanelWindows> windows_;
};

// The keys fall at 0, 100 and 200 ms and the loop ends at 300. Each key has to restart the 250 ms
// pause: left running, the first one would end at 250, before the empty check. The last pause ends
// at 450, inside the 200 ms step that follows.
TEST_F(SearchDesk, ThreeKeysAskOnce250msAfterTheLastAndTheKeyboardGoesBack) {
  const img::Rect left = Left();
  ASSERT_FALSE(left.Empty()) << "pinned: out with the map";
  auto mapAt = sim_.SimDesktop().Window(map_->Handle());
  ASSERT_TRUE(mapAt.has_value());
  // The panel lies against the map, its right edge on the map's left edge.
  EXPECT_EQ(left.x1, mapAt->window.x0);
  const worldsearch::SearchLayout l = windows_->Search()->LayoutNow().panel;
  ClickAt(l.box);
  ASSERT_TRUE(windows_->Search()->Typing());
  const platform::Handle side = windows_->Sides().At(kSideLeft).hwnd;
  EXPECT_EQ(sim_.Desktop().Foreground(), side) << "typing takes the keyboard";
  const MonoTime start = Mono();
  for (char c : std::string("sna")) {
    sim_.SimWindows().Type(std::string(1, c));
    Pump();
    Step(100ms);
  }
  EXPECT_EQ(windows_->Search()->Text(), "sna");
  EXPECT_TRUE(asked_.empty()) << "100 ms after the third key";
  Step(200ms);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].what, "any sna");
  EXPECT_EQ(asked_[0].at - start, 200ms + 250ms) << "250 ms after the third key, typed at 200 ms";
  Step(1000ms);
  EXPECT_EQ(asked_.size(), 1u) << "asked once";
  // Enter doesn't wait for the pause and asks again although the text is unchanged; it also ends
  // typing, which gives the foreground back to the game.
  sim_.SimWindows().Type("\r");
  Pump();
  ASSERT_EQ(asked_.size(), 2u) << "Enter asks at once";
  EXPECT_FALSE(windows_->Search()->Typing());
  EXPECT_EQ(sim_.Desktop().Foreground(), game_) << "the game has the keyboard back";
}

// The heights passed to Tips, 176 and 700, are plain arguments that size the grip's hint; they
// needn't match the windows on the desktop.
TEST_F(SearchDesk, TheSideWindowsTipsAndHotSpots) {
  const std::vector<ui::Hint> bottom = windows_->Sides().Tips(kSideBottom, 176);
  EXPECT_TRUE(bottom.empty());
  const std::vector<ui::Hint> left = windows_->Sides().Tips(kSideLeft, 700);
  ASSERT_FALSE(left.empty());
  EXPECT_EQ(left[0], (ui::Hint{{0, 0, 6, 700}, std::string(kGripTip)}));
  const worldsearch::SearchLayout l = windows_->Search()->LayoutNow().panel;
  // The grip's hint is first and the panel's own hints follow it, so index 1 is the first from the
  // search panel.
  EXPECT_EQ(left[1], (ui::Hint{l.close, "Close the Search panel"}));
  const std::vector<ui::Hint> right = windows_->Sides().Tips(kSideRight, 700);
  ASSERT_FALSE(right.empty());
  // The right window is 300 wide and its grip is the outer 6 pixels, so the hint starts at 294.
  EXPECT_EQ(right[0].rect, (gfx::Rect{300 - 6, 0, 6, 700}));
  const PanelLayout pl = windows_->View()->Layout();
  const auto close = std::ranges::find(right, std::string("Close the Lists panel"), &ui::Hint::text);
  ASSERT_NE(close, right.end());
  EXPECT_EQ(close->rect, pl.close);
  EXPECT_EQ(right.back().text.substr(0, 15), "The items they ") << "the nine control tips last";
  // Hot spots: the search panel's close button, nothing for the bottom.
  const std::optional<ui::HotSpot> hot = windows_->Search()->HotAt(l.close.x + 2, l.close.y + 2);
  ASSERT_TRUE(hot.has_value());
  EXPECT_EQ(hot->r, l.close);
  EXPECT_EQ(windows_->Hot(pl.close.x + 2, pl.close.y + 2)->r, pl.close);
}

TEST_F(SearchDesk, HoveringAMonsterShowsItsCardAnItemItsPricesAndGlow) {
  worldsearch::SearchView& v = *windows_->Search();
  v.SearchPanelOn("any", "hollow");
  worldsearch::WorldSearch a;
  a.mode = "any";
  a.query = "hollow";
  a.groups = {{.key = "monster", .label = "Monsters", .count = 2,
               .names = {{.id = "m1", .name = "Hollow Wisp", .sub = "Lv 18", .picture = {}, .phase = 0, .level = 18, .boss = false},
                         {.id = "m2", .name = "Hollow Stag", .sub = "Lv 33", .picture = {}, .phase = 0, .level = 33, .boss = false}},
               .next = 0},
              {.key = "item", .label = "Items", .count = 1,
               .names = {{.id = "i1", .name = "Hollow Antler", .sub = "Etc", .picture = {}, .phase = 0, .level = 0, .boss = false}},
               .next = 0}};
  v.SetWorldSearch(a);
  protocol::VistrelMonster card;
  card.id = "m1";
  card.name = "Hollow Wisp";
  card.level = 18;
  // Only m1 gets a card, so hovering m2 tests both that nothing opens for it and that m1's card
  // goes away.
  v.SetSearchCards({{"m1", card}}, {});
  Pump();
  const img::Rect left = Left();
  const worldsearch::SearchLayout l = v.LayoutNow().panel;
  // A screen point 60 in from the list's left and 10 below the top of line i; the price check
  // takes the 10 off again to get the line's top.
  auto row = [&](int i) { return platform::Point{left.x0 + l.list.x + 60, left.y0 + l.list.y + i * worldsearch::kSearchLineH + 10}; };
  // Lines: the monsters' head, Hollow Wisp, Hollow Stag, the items' head, Hollow Antler.
  sim_.SimWindows().MovePointer(row(1));
  Pump();
  EXPECT_EQ(windows_->Card().Id(), "m1");
  auto shown = sim_.SimDesktop().Window(windows_->Card().Handle());
  ASSERT_TRUE(shown && shown->visible);
  sim_.SimWindows().MovePointer(row(2));
  Pump();
  EXPECT_EQ(windows_->Card().Id(), "") << "no card stored for this monster: none shows";
  sim_.SimWindows().MovePointer(row(4));
  Pump();
  ASSERT_FALSE(prices_.empty());
  EXPECT_EQ(prices_.back(), "search Hollow Antler");
  EXPECT_EQ(priceLine_.y0, row(4).y - 10) << "beside the hovered line";
  const std::optional<ui::HotSpot> glow = v.HotAt(l.list.x + 60, l.list.y + 4 * worldsearch::kSearchLineH + 10);
  ASSERT_TRUE(glow.has_value());
  EXPECT_EQ(glow->r.x, l.list.x + 32 - 3) << "around the item's name";
  EXPECT_FALSE(v.HotAt(l.list.x + 60, l.list.y + 1 * worldsearch::kSearchLineH + 10).has_value()) << "a monster's name has no glow";
  // Moving from the item to the back button has to do two things: light the button and hide the
  // prices.
  sim_.SimWindows().MovePointer({left.x0 + l.back.x + 5, left.y0 + l.back.y + 5});
  Pump();
  EXPECT_TRUE(v.BackHover());
  EXPECT_EQ(prices_.back(), "hide search");
}

// The player is on 2020, and each choice puts the map being left on the trail: 2020, then 1000.
// Going back adds 1001, making three.
TEST_F(SearchDesk, BackToYourMapAndTheTrail) {
  map_->ChooseOnIsland("1000");
  Pump();
  map_->ChooseOnIsland("1001");
  Pump();
  ASSERT_EQ(windows_->View()->Trail().size(), 2u);
  windows_->Search()->BackToHere();
  Pump();
  EXPECT_EQ(map_->Chosen(), "2020");
  EXPECT_FALSE(map_->MapView());
  EXPECT_EQ(windows_->View()->Trail().size(), 3u) << "the previous map joins the trail";
  // Crumb 1 is map 1000. Choosing it cuts the trail to the crumbs before index 1, leaving one, and
  // the map being left isn't added.
  windows_->Choose(windows_->View()->Trail()[1].id, 1, false);
  Pump();
  EXPECT_EQ(map_->Chosen(), "1000");
  EXPECT_EQ(windows_->View()->Trail().size(), 1u) << "only the crumbs before the one clicked stay";
}

}  // namespace
}  // namespace bd::mappanel
