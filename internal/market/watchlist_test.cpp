/*
 * Drives a Watchlist whose callbacks write their names into a list of strings, so each test checks
 * which calls were made and in what order. The rows come from the panel's own plain drawing, since
 * the fake board has no rows callback. Tests that click or hover on a row draw first, because the
 * hits come from the last paint.
 */
#include "market/watchlist.h"

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"

namespace bd::market {
namespace {

// List is a watchlist with its board and the Market around it faked.
struct List {
  std::vector<WatchedItem> items;
  // insights and typing are what the faked Market reports; full makes the faked board refuse an
  // add.
  bool insights = false, typing = false, full = false;
  std::vector<std::string> calls;
  std::string placeholder;
  std::unique_ptr<Watchlist> list;

  // The callbacks hold this, so a List must stay where it was built and not be copied or moved.
  // Slots left empty, such as select and sync, leave no trace in calls.
  List() {
    WatchFace f;
    f.insights = [this] { return insights; };
    f.field = [this](const gfx::Dc&, Rect, std::string_view p) { placeholder = p; };
    f.typing = [this] { return typing; };
    f.startTyping = [this] { calls.push_back("type"); };
    f.endTyping = [this] { calls.push_back("end"); };
    f.clearField = [this] { calls.push_back("clear"); };
    f.listings = [this](const std::string& id, const std::string&) { calls.push_back("listings " + id); };
    f.search = [this](const std::string& id, const std::string&, const std::string&) { calls.push_back("search " + id); };
    f.full = [this](std::string_view text) { calls.push_back(std::string(text)); };
    f.syncMarket = [this] { calls.push_back("market"); };
    list = std::make_unique<Watchlist>(std::move(f));
    WatchBoard b;
    b.items = [this] { return items; };
    b.act = [this](const WatchHit& h) { calls.push_back("act " + h.what + " " + h.item.id); };
    b.add = [this](const std::string& id, const std::string& name) {
      if (full) return false;
      items.push_back({id, name});
      return true;
    };
    b.toListings = [this] { calls.push_back("to listings"); };
    list->SetBoard(std::move(b));
  }
  // The same 300 × 564 as the tests pass to Click and Hot, so that the painted rows and the asked
  // positions agree.
  void Draw() {
    gfx::Canvas canvas(300, 564);
    auto painter = gfx::Painter::New(1);
    const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
    list->Draw(dc, 300, 564);
  }
};

TEST(Watchlist, LayoutAndTips) {
  // The add field and rows are 300 - 16 = 284 wide, and the rows 564 - 72 = 492 high.
  EXPECT_EQ(LayoutWatchSide(300, 564),
            (WatchLayout{{10, 0, 234, 30}, {248, 5, 20, 20}, {272, 5, 20, 20}, {8, 34, 284, 24}, {8, 66, 284, 492}}));
  EXPECT_EQ(LayoutWatchSide(300, 50).rows.h, 0);
  EXPECT_EQ(WatchNameTip("Elixir", true),
            "Elixir: click to see its prices in the item panel; right-click to show its listings on the Listings tab.");
  EXPECT_EQ(WatchNameTip("Elixir", false),
            "Elixir: click to show only its listings, with its prices in the item panel; right-click to look it up in "
            "the world map's Search.");
}

TEST(Watchlist, AFullListStopsTheAddField) {
  List l;
  l.Draw();
  EXPECT_EQ(l.placeholder, "Add an item: type its name");
  // The point (20, 40) lies in the add field, which spans y 34 to 57.
  l.list->Click(20, 40, 300, 564);
  EXPECT_EQ(l.calls, std::vector<std::string>{"type"});
  for (int i = 0; i < kMaxWatched; ++i) l.items.push_back({std::to_string(i), "Item"});
  l.Draw();
  EXPECT_EQ(l.placeholder, "At most 30 items");
  l.calls.clear();
  l.list->Click(20, 40, 300, 564);
  EXPECT_TRUE(l.calls.empty()) << "no typing when full";
}

TEST(Watchlist, RowsLeadToListingsItemPanelOrSearch) {
  List l;
  l.items = {{"1", "Elixir"}, {"2", "Red Whip"}};
  l.Draw();
  ASSERT_EQ(l.list->Hits().size(), 2u) << "plain rows without the board's drawing";
  const Rect second = l.list->Hits()[1].r;
  // The second row starts one row height below the first: 66 + 26 = 92. The clicks at y 100 below
  // fall in it.
  EXPECT_EQ(second, (Rect{8, 92, 284, 26}));
  EXPECT_EQ(l.list->Hot(20, 100, 300, 564), second);
  l.list->Click(20, 100, 300, 564);
  EXPECT_EQ(l.calls, std::vector<std::string>{"listings 2"}) << "on the listings: only its listings";
  l.calls.clear();
  l.insights = true;
  l.list->Click(20, 100, 300, 564);
  EXPECT_EQ(l.calls, std::vector<std::string>{"act name 2"}) << "on Insights: the board's action (the item panel)";
  l.calls.clear();
  // The right click swaps roles with the left: on Insights it leads to the listings, with the tab
  // switched first.
  l.list->RightClick(20, 100, 300, 564);
  EXPECT_EQ(l.calls, (std::vector<std::string>{"to listings", "listings 2"}));
  l.calls.clear();
  l.insights = false;
  l.list->RightClick(20, 100, 300, 564);
  EXPECT_EQ(l.calls, std::vector<std::string>{"search 2"});
}

TEST(Watchlist, AddingAPick) {
  struct Case {
    std::string name, id;
    bool full;
    std::vector<std::string> calls;
    size_t items;
  };
  // Every case starts with item 1 watched, so a count of 2 means the pick went in and 1 that it
  // did not.
  const std::vector<Case> cases{
      {"a new item is added", "9", false, {"clear", "end"}, 2},
      {"an item already watched only redraws", "1", false, {"clear", "end", "market"}, 1},
      {"an empty id only redraws", "", false, {"clear", "end", "market"}, 1},
      {"a full list asks to take one off", "9", true,
       {"clear", "end", "Your watchlist is full: stop watching an item first."}, 1},
  };
  // A fresh List per case, so that neither calls nor items carry over.
  for (const Case& c : cases) {
    List l;
    l.items = {{"1", "Elixir"}};
    l.full = c.full;
    l.list->AddPick(c.id, "Pick");
    EXPECT_EQ(l.calls, c.calls) << c.name;
    EXPECT_EQ(l.items.size(), c.items) << c.name;
  }
}

}  // namespace
}  // namespace bd::market
