#include <gtest/gtest.h>

#include <fmt/format.h>

#include "trends/board.h"
#include "trends/test_support.h"

namespace bd::trends {
namespace {

// Lettered is a board of widgets with the ids wa, wb, ... (short test ids).
Board Lettered(std::string_view kinds) {
  Board b;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    b.widgets.push_back(Widget{.id = std::string("w") + static_cast<char>('a' + i), .kind = "live", .w = 1, .h = 2});
    if (kinds[i] == 'W') b.widgets.back().kind = "watch";
  }
  return b;
}

std::string Order(const Board& b) {
  std::string s;
  for (const Widget& w : b.widgets) s += w.id.substr(1);
  return s;
}

TEST(Edits, MoveToClampsThePosition) {
  struct Case {
    std::string id;
    int to;
    std::string want;
  };
  const Case cases[] = {
      {"wa", 2, "bcad"}, {"wd", 0, "dabc"}, {"wb", -5, "bacd"}, {"wb", 99, "acdb"}, {"wc", 2, "abcd"},
  };
  const Board b = Lettered("llll");
  for (const Case& c : cases) EXPECT_EQ(Order(MoveTo(b, c.id, c.to)), c.want) << c.id << " to " << c.to;
  Board odd = b;
  odd.v = 7;
  EXPECT_EQ(MoveTo(odd, "wz", 1), odd);  // not on the board: the board as given
  EXPECT_EQ(MoveTo(odd, "wa", 1).v, 1);
}

TEST(Edits, RemoveAndResizeGiveACopy) {
  Board b = Lettered("llll");
  b.widgets[2].id = "wa";  // a repeated id: every copy goes
  b.v = 3;
  EXPECT_EQ(Order(Remove(b, "wa")), "bd");
  EXPECT_EQ(Remove(b, "wz").widgets, b.widgets);
  EXPECT_EQ(Remove(b, "wz").v, 1);

  struct Case {
    int w, h, wantW, wantH;
  };
  for (const Case& c : {Case{2, 3, 2, 3}, Case{0, 9, 1, 3}, Case{-4, 1, 1, 1}, Case{5, 2, 3, 2}}) {
    const Board r = Resize(b, "wa", c.w, c.h);
    EXPECT_EQ(r.widgets[0].w, c.wantW) << c.w;
    EXPECT_EQ(r.widgets[0].h, c.wantH) << c.h;
    EXPECT_EQ(r.widgets[2].h, 2);  // only the first with the id
  }
  EXPECT_EQ(Resize(b, "wz", 2, 2).widgets, b.widgets);
}

TEST(Edits, AddAppendsANewWidgetWhileTheBoardFits) {
  WithCountingIDs ids;
  Added a = Add(Lettered("ll"), "table");
  ASSERT_TRUE(a.added);
  ASSERT_EQ(a.board.widgets.size(), 3u);
  EXPECT_EQ(a.board.widgets[2], (Widget{.id = "w000000", .kind = "table", .w = 3, .h = 3, .opts = Defaults("table")}));

  EXPECT_TRUE(Add(Lettered("ll"), "watch").added);  // the watchlist is added this way
  const Board two = Lettered("ll");
  EXPECT_FALSE(Add(two, "sparkline").added);
  EXPECT_EQ(Add(two, "sparkline").board, two);

  Board full;
  for (int i = 0; i < kMaxWidgets; ++i)
    full.widgets.push_back(Widget{.id = fmt::format("w{:06}", 900 + i), .kind = "live"});
  const Added refused = Add(full, "live");
  EXPECT_FALSE(refused.added);
  EXPECT_EQ(refused.board, full);
}

TEST(Edits, SetOptsCleansAndRefusesWhatDoesNotFit) {
  Board b = Lettered("ll");
  b.widgets[1].kind = "table";
  const Board set = SetOpts(b, "wb", Opts{.dir = "up", .sort = "name", .rows = 7});
  EXPECT_EQ(set.widgets[1].opts, (Opts{.sort = "name", .rows = 25}));
  EXPECT_EQ(SetOpts(b, "wz", Opts{.sort = "name"}), b);

  // Items of up to 60 characters each are kept, but 24 widgets of three
  // such items cannot fit the account's storage.
  Board crowded;
  for (int i = 0; i < kMaxWidgets; ++i) {
    crowded.widgets.push_back(Widget{.id = fmt::format("w{:06}", i), .kind = "chart", .w = 2, .h = 2});
  }
  Opts big;
  for (int i = 0; i < 3; ++i) big.items.push_back({std::string(80, static_cast<char>('a' + i)), std::string(60, '&')});
  Board grown = crowded;
  int setCount = 0;
  for (int i = 0; i < kMaxWidgets; ++i) {
    const Board next = SetOpts(grown, grown.widgets[i].id, big);
    if (next != grown) ++setCount;
    grown = next;
  }
  EXPECT_TRUE(grown.Fits());
  EXPECT_GT(setCount, 0);
  EXPECT_LT(setCount, kMaxWidgets);
}

TEST(Edits, RestoreKeepsTheWatchlist) {
  WithCountingIDs ids;
  Board b = Lettered("lWl");
  b.widgets[1].id = "w000000";  // the id the first default widget will draw
  b.widgets[1].w = 2;
  b.widgets[1].opts.items = {{"1", "One", 5}};
  const Board r = RestoreBoard(b);
  ASSERT_EQ(r.widgets.size(), 10u);
  EXPECT_EQ(r.widgets[0].kind, "today");
  EXPECT_EQ(r.widgets[0].id, "w000000");
  const Widget& kept = r.widgets[9];
  EXPECT_EQ(kept.kind, "watch");
  EXPECT_EQ(kept.id, "w000009");  // renewed: the default board took its id
  EXPECT_EQ(kept.w, 2);
  EXPECT_EQ(kept.opts.items, b.widgets[1].opts.items);
}

}  // namespace
}  // namespace bd::trends
