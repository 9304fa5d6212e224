/*
 * Runs the world map window, the panel's windows and the favourites together on a simulated
 * desktop with a fake clock. The fixture wires them up as a program would: all of them read and
 * change one settings object, the map calls Follow on the panel's windows, and the callbacks
 * append what they are told to vectors. A test opens the map, moves or clicks the simulated
 * pointer, calls Pump to dispatch the waiting messages, and then checks window places and those
 * records.
 */
#include "mappanel/windows.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "mappanel/keys.h"
#include "mappanel/test_support.h"
#include "platform/sim/sim_platform.h"
#include "worldmap/fixture.h"

namespace bd::mappanel {
namespace {

using namespace std::chrono_literals;

// The world map window opened on the invented world on the sim desktop, with
// the panel's windows following it.
class PanelDesk : public ::testing::Test {
 protected:
  PanelDesk() : clockScope_(clock_), scope_(sim_) {
    const img::Rect screen{0, 0, 1920, 1080};
    sim_.SimDesktop().SetMonitors({{screen, screen, 96, true}});
    // Changes settings_ in place, while the settings callbacks return a copy, so a change made
    // through one window is seen when another next asks.
    auto update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(settings_); };
    map_ = std::make_unique<worldmap::WorldMapWindow>(
        sim_, worldmap::WorldMapWindow::Options{.settings = [this] { return settings_; }, .update = update});
    map_->SetTravelHome(img::Rect::XYWH(100, 100, 1000, 760), 800);
    auto world = worldmap::fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
    EXPECT_TRUE(world.has_value());
    // The same id as the panel filled in below, so the map opens on the very map whose monsters
    // the panel holds.
    world->here = world->lastHere = "2020";
    map_->SetWorldMap(*world);
    MapPanelWindows::Options o;
    o.map = map_.get();
    o.view.settings = [this] { return settings_; };
    o.view.update = update;
    o.view.choose = [this](const std::string& id) { chosen_.push_back(id); };
    o.sides.settings = [this] { return settings_; };
    o.sides.update = update;
    o.card.work = [screen](img::Rect) { return screen; };
    o.favs = &favs_;
    o.prices = [this](const std::string& src, const std::string& item, img::Rect line) {
      prices_.push_back({src, item, line});
    };
    // A hide is recorded as a price with an empty item, which keeps shows and hides in one
    // sequence; back() then tells the latest state.
    o.hidePrices = [this](const std::string& src) { prices_.push_back({src, "", {}}); };
    windows_ = std::make_unique<MapPanelWindows>(sim_, o);
    // Set only once windows_ exists, since the callback uses it unchecked.
    map_->SetSides([this] { windows_->Follow(); });
    WorldPanel p;
    p.mapId = "2020";
    p.mapName = "Deep Thicket";
    for (int i = 0; i < 6; ++i) {
      // Levels run from 10 for m0 to 15 for m5, all different, so the order by level is certain:
      // m5 first, then m4.
      p.monsters.push_back(test::Mon("m" + std::to_string(i), "Beast " + std::to_string(i), 10 + i,
                                     {test::Drop("d" + std::to_string(i), "1%")}));
    }
    windows_->View()->SetWorldPanel(p);
  }
  ~PanelDesk() override {
    // The callback goes first because it reaches into windows_; windows_ goes before map_ because
    // its options hold a plain pointer to the map.
    map_->SetSides({});
    windows_.reset();
    map_.reset();
  }
  // Peek is asked again after each dispatch, so messages posted by a handler are dispatched in the
  // same call.
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  // The right window's place on the screen, or an empty rectangle while it is hidden or unknown,
  // so Empty() means the panel is not out.
  img::Rect Side() {
    auto info = sim_.SimDesktop().Window(windows_->Sides().At(kSideRight).hwnd);
    return info && info->visible ? info->window : img::Rect{};
  }

  // Members are built in this order and destroyed in reverse: each scope follows the object it is
  // given, and the clock is in place before the simulated platform is built.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  settingsfile::Settings settings_;
  std::vector<std::string> chosen_;
  // The hover prices asked (an empty item: hidden).
  struct Price {
    std::string src, item;
    img::Rect line;
  };
  std::vector<Price> prices_;
  // Declared before favs_, whose send callback appends to it.
  std::vector<worldmap::FavOp> sent_;
  worldmap::FavPanel favs_{{.send = [this](worldmap::FavOp op) { sent_.push_back(std::move(op)); }}};
  std::unique_ptr<worldmap::WorldMapWindow> map_;
  std::unique_ptr<MapPanelWindows> windows_;
};

TEST_F(PanelDesk, APinnedPanelIsOutWhenTheMapOpensAndGoesWithIt) {
  // Set before Open, because the panel must be out after Pump alone, with no clock advance and no
  // Animate.
  settings_.Set(kMapRightPin, true);
  map_->Open();
  Pump();
  EXPECT_EQ(chosen_, (std::vector<std::string>{"2020"})) << "the player's map is the panel's";
  const img::Rect side = Side();
  ASSERT_FALSE(side.Empty()) << "pinned: out at once, no slide";
  auto mapAt = sim_.SimDesktop().Window(map_->Handle());
  ASSERT_TRUE(mapAt.has_value());
  EXPECT_EQ(side.x0, mapAt->window.x1);
  EXPECT_EQ(side.Dx(), 300);
  map_->Close();
  // No Pump follows, so the panel has to be hidden and the choice emptied within Close itself.
  EXPECT_TRUE(Side().Empty());
  EXPECT_EQ(windows_->View()->Chosen(), "");
  EXPECT_EQ(chosen_.back(), "");
}

TEST_F(PanelDesk, HoveringAMonsterLineShowsItsCardOnceAndAnItemLineHidesIt) {
  settings_.Set(kMapRightPin, true);
  map_->Open();
  Pump();
  const img::Rect side = Side();
  ASSERT_FALSE(side.Empty());
  // Layout places are relative to the side window, so its top left corner is added to get screen
  // positions.
  const PanelLayout l = windows_->View()->Layout();
  // The first monster line, highest level first: m5.
  sim_.SimWindows().MovePointer({side.x0 + 100, side.y0 + l.monList.y + 10});
  Pump();
  EXPECT_EQ(windows_->Card().Id(), "m5");
  EXPECT_EQ(windows_->Card().Draws(), 1);
  auto card = sim_.SimDesktop().Window(windows_->Card().Handle());
  ASSERT_TRUE(card && card->visible);
  EXPECT_EQ(card->window.x0, side.x1 + 8) << "beside the line, right of it";
  // From 10 to 20 pixels below the line's top: the pointer moves but stays on m5, so the draw
  // count must stay 1.
  sim_.SimWindows().MovePointer({side.x0 + 160, side.y0 + l.monList.y + 20});
  Pump();
  EXPECT_EQ(windows_->Card().Draws(), 1) << "along the same line: not drawn again";
  sim_.SimWindows().MovePointer({side.x0 + 100, side.y0 + l.monList.y + kLineH + 10});
  Pump();
  EXPECT_EQ(windows_->Card().Id(), "m4");
  EXPECT_EQ(windows_->Card().Draws(), 2);
  sim_.SimWindows().MovePointer({side.x0 + 100, side.y0 + l.itemList.y + 10});
  Pump();
  EXPECT_EQ(windows_->Card().Id(), "");
  // Hiding keeps the window, so it is still found on the desktop and only its visible flag is
  // false.
  EXPECT_FALSE(sim_.SimDesktop().Window(windows_->Card().Handle())->visible);
}

// An item line of the panel shows the item's hover prices beside the
// item's visible lines; a monster line hides them.
TEST_F(PanelDesk, AnItemLineShowsItsHoverPricesBesideItsLines) {
  settings_.Set(kMapRightPin, true);
  map_->Open();
  Pump();
  const img::Rect side = Side();
  ASSERT_FALSE(side.Empty());
  const PanelLayout l = windows_->View()->Layout();
  const PanelLines lines = windows_->View()->Lines(windows_->View()->Panel());
  ASSERT_FALSE(lines.items.empty());
  const std::optional<ItemCard> first = ItemCardAt(lines.items, 0);
  ASSERT_TRUE(first.has_value());
  sim_.SimWindows().MovePointer({side.x0 + 100, side.y0 + l.itemList.y + 10});
  Pump();
  ASSERT_FALSE(prices_.empty());
  const Price& asked = prices_.back();
  EXPECT_EQ(asked.src, "panel");
  EXPECT_EQ(asked.item, first->name);
  EXPECT_EQ(asked.line.x0, side.x0);
  EXPECT_EQ(asked.line.x1, side.x1);
  EXPECT_EQ(asked.line.y0, side.y0 + l.itemList.y);
  EXPECT_EQ(asked.line.y1, side.y0 + l.itemList.y + (first->last - first->first + 1) * kLineH);
  sim_.SimWindows().MovePointer({side.x0 + 100, side.y0 + l.monList.y + 10});
  Pump();
  EXPECT_EQ(prices_.back().src, "panel");
  EXPECT_EQ(prices_.back().item, "") << "a monster line hides them";
}

// The favourites and the world search share the left window: the Search
// button takes it back from the favourites without sliding it in, the
// Favourites button ends the search's typing, and the window's clicks reach
// whichever it shows.
TEST_F(PanelDesk, TheFavouritesAndTheSearchShareTheLeftWindow) {
  worldmap::WorldFavourites list;
  list.loaded = true;
  list.maps = {{.mapId = "2020", .alias = "", .addedAt = 0, .name = "Deep Thicket"}};
  favs_.SetFavourites(list);
  map_->Open();
  Pump();
  // Reads where the slide is meant to end, not how far it has got, so a press can be checked
  // without advancing the clock.
  const auto left = [this] { return windows_->Sides().At(kSideLeft).slide.want; };
  ASSERT_FALSE(left());

  windows_->Search()->StartTyping();
  ASSERT_TRUE(windows_->Search()->Typing());
  favs_.TogglePanel();
  EXPECT_FALSE(windows_->Search()->Typing()) << "the favourites end the search's typing";
  ASSERT_TRUE(favs_.Shown());
  // The window must really be out to take the click below; one second passes in a single step,
  // then Animate moves the slide on.
  clock_.Advance(1s);
  windows_->Sides().Animate();
  auto at = sim_.SimDesktop().Window(windows_->Sides().At(kSideLeft).hwnd);
  ASSERT_TRUE(at && at->visible);
  const worldmap::FavLayout l = favs_.LayoutNow();
  ASSERT_FALSE(l.rows.empty());
  sent_.clear();  // the list asked on opening
  sim_.SimWindows().Click({at->window.x0 + l.rows[0].del.x + 2, at->window.y0 + l.rows[0].del.y + 2});
  Pump();
  ASSERT_EQ(sent_.size(), 1u) << "a click on the favourites reaches them, not the search";
  EXPECT_EQ(sent_[0].op, "unstar");

  // Search pressed while the favourites show, then again; then the
  // favourites closed by their button and Search pressed: they show again.
  struct Step {
    std::function<void()> press;
    // What the left window holds, and whether it is wanted out; favsOn can stay true while the
    // window is shut.
    bool favsOn, out;
  };
  // Each step starts from the state the one before left, so the order matters. The favourites are
  // out at the start: the first press only swaps the contents, the second shuts the window. In the
  // last step Search opens it with the favourites still in it, as they were its latest contents.
  const Step steps[] = {
      {[this] { windows_->Pull(worldmap::kHitSearch); }, false, true},
      {[this] { windows_->Pull(worldmap::kHitSearch); }, false, false},
      {[this] { favs_.TogglePanel(); }, true, true},
      {[this] { favs_.TogglePanel(); }, true, false},
      {[this] { windows_->Pull(worldmap::kHitSearch); }, true, true},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].press();
    EXPECT_EQ(favs_.UI().on, steps[i].favsOn) << "step " << i;
    EXPECT_EQ(left(), steps[i].out) << "step " << i;
  }
}

}  // namespace
}  // namespace bd::mappanel
