/*
 * Checks the watchlist on boards built in memory: toggling under a fake clock, folding several
 * watch widgets, trimming marks, and merging both as boards and as text. Most tests start from the
 * two-widget board of Watched and state times relative to one fixed moment, so ties and one-second
 * differences can be written out exactly. The last test covers RawJSON, which reads and writes
 * embedded JSON text.
 */
#include "trends/watch.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "trends/raw.h"
#include "trends/test_support.h"

namespace bd::trends {
namespace {

constexpr int64_t kDay = 24 * 3600;

// Watched is a board of one moves widget and one watchlist.
Board Watched(std::vector<Pick> items, std::vector<Gone> marks = {}) {
  Board b;
  b.widgets.push_back(Widget{.id = "w000001", .kind = "moves", .w = 1, .h = 2, .opts = Defaults("moves")});
  Widget w{.id = "w000002", .kind = "watch", .w = 1, .h = 2};
  w.opts.items = std::move(items);
  w.opts.gone = std::move(marks);
  b.widgets.push_back(std::move(w));
  return b;
}

int64_t ClockSeconds() { return UnixMillis(Now()) / 1000; }

TEST(ToggleWatch, TimesRiseWithinOneSecond) {
  FakeClock clock;
  ScopedClock scope(clock);
  // Makes new widget ids predictable, so the list added by the first toggle can be found as
  // w000000.
  WithCountingIDs ids;
  const int64_t t = ClockSeconds();
  const Pick potion{"2000000", "Red Potion", 0};

  struct Step {
    bool watching;
    std::vector<Pick> items;
    std::vector<Gone> marks;
  };
  // The clock stands still through these steps, so each time comes from the one before plus 1.
  // Each put also clears the mark, and each removal leaves one.
  const Step steps[] = {
      {true, {{"2000000", "Red Potion", t}}, {}},
      {false, {}, {{"2000000", t + 1}}},
      {true, {{"2000000", "Red Potion", t + 2}}, {}},
      {false, {}, {{"2000000", t + 3}}},
  };
  Board b;
  b.widgets.push_back(Widget{.id = "w00000m", .kind = "moves", .w = 1, .h = 2, .opts = Defaults("moves")});
  for (const Step& s : steps) {
    b = ToggleWatch(b, potion);
    EXPECT_EQ(Watching(b, potion.id), s.watching);
    const int at = b.Find("w000000");  // the watchlist the first toggle added
    ASSERT_GE(at, 0);
    EXPECT_EQ(b.widgets[at].opts.items, s.items);
    EXPECT_EQ(b.widgets[at].opts.gone, s.marks);
  }
  // A second later the clock leads again.
  clock.Advance(std::chrono::seconds(10));
  b = ToggleWatch(b, potion);
  // The last mark was t + 3, so a put would need at least t + 4. The clock at t + 10 is ahead of
  // that and is used as it is.
  EXPECT_EQ(WatchItems(b), (std::vector<Pick>{{"2000000", "Red Potion", t + 10}}));
  // An item with an empty id leaves the board as it was.
  EXPECT_EQ(ToggleWatch(b, Pick{"", "nothing"}), b);
}

TEST(ToggleWatch, AThirtyFirstItemIsRefused) {
  FakeClock clock;
  ScopedClock scope(clock);
  std::vector<Pick> items;
  for (int i = 0; i < 30; ++i) items.push_back({fmt::format("{}", 100 + i), "Item", 5});
  const Board full = Watched(items);
  EXPECT_EQ(ToggleWatch(full, Pick{"999", "One more"}), full);
  // A full list blocks only putting on; taking one of the 30 off still works.
  EXPECT_EQ(WatchItems(ToggleWatch(full, Pick{"100", "Item"})).size(), 29u);
}

// Padded gives the board a table widget with a category long enough that
// the board weighs exactly weight.
Board Padded(Board b, int64_t weight) {
  // Inserted at the front, so in a board from Watched the watchlist moves to index 2.
  b.widgets.insert(b.widgets.begin(), Widget{.id = "w00000p", .kind = "table", .w = 3, .h = 3});
  // One letter first, so that the measured base already includes whatever the option adds around
  // its value. If base were 200 and weight 1000, the text would get 801 letters, 800 more than the
  // one already weighed.
  b.widgets[0].opts.cat = "x";
  const int64_t base = Weight(BoardJSON(b));
  b.widgets[0].opts.cat = std::string(static_cast<std::size_t>(1 + weight - base), 'x');
  return b;
}

TEST(ToggleWatch, TakingOffNeverFailsMarksGiveWayOldestFirst) {
  FakeClock clock;
  ScopedClock scope(clock);
  const int64_t now = ClockSeconds();
  const Gone older{"b", now - 20};
  const Gone old{"c", now - 10};
  // The mark the toggle will make: the item was put on at now - 100, so max(now, now - 99) is now.
  const Gone mine{"a", now};
  struct Case {
    std::string name;
    std::vector<Gone> kept;  // the marks the board has room for
    int64_t over;            // how far that board is over the limit
  };
  // Each case needs one more round of TakeOff: three marks, two, one, none, and at last the write
  // that skips the weight check.
  const Case cases[] = {
      {"room for every mark", {mine, old, older}, 0},
      {"the oldest gives way", {mine, old}, 0},
      {"both others give way", {mine}, 0},
      {"the item leaves without its mark", {}, 0},
      {"no room at all: the item leaves all the same", {}, 1},
  };
  for (const Case& c : cases) {
    // The board the toggle should give, weighing exactly the limit (or more).
    const Board want = Padded(Watched({}, c.kept), kMaxWeight + c.over);
    Board given = want;
    Widget& list = given.widgets[2];
    list.opts.items = {{"a", "Apple", now - 100}};
    list.opts.gone = {old, older};
    const Board got = ToggleWatch(given, Pick{"a", "Apple"});
    EXPECT_EQ(got, want) << c.name;
    EXPECT_FALSE(Watching(got, "a")) << c.name;
  }
}

TEST(WatchState, ItemsOnceLatestPutWinsMarksFoldToTheLatest) {
  // The mark with time 0 is no removal and must not show up in the state.
  Board b = Watched({{"1", "One", 5}, {"2", "Two", 5}, {"", "Nameless", 1}}, {{"9", 3}, {"8", 0}});
  Widget second{.id = "w000003", .kind = "watch"};
  // Item 2 has a later put (6 against 5) and takes the new name at its old place; item 1 ties at 5
  // and keeps its first name.
  second.opts.items = {{"2", "Two again", 6}, {"1", "One again", 5}, {"3", "Three", 1}};
  second.opts.gone = {{"9", 7}};
  b.widgets.push_back(second);

  const WatchState s = WatchStateOf(b);
  EXPECT_EQ(s.items,
            (std::vector<Pick>{{"1", "One", 5}, {"2", "Two again", 6}, {"", "Nameless", 1}, {"3", "Three", 1}}));
  EXPECT_EQ(s.removals, (Removals{{"9", 7}}));
  // As the board shows it: each id once at its first place, no empty id.
  EXPECT_EQ(WatchItems(b), (std::vector<Pick>{{"1", "One", 5}, {"2", "Two", 5}, {"3", "Three", 1}}));
  EXPECT_TRUE(Watching(b, "3"));
  EXPECT_FALSE(Watching(b, "9"));
}

TEST(GoneList, KeepsSixtyDaysNewestThirty) {
  const int64_t now = 100 * kDay;
  // The edge mark lies exactly on the cutoff and is kept; the stale one is a second older and
  // goes.
  Removals r{{"edge", now - 60 * kDay}, {"stale", now - 60 * kDay - 1}, {"b", now}, {"a", now}};
  EXPECT_EQ(GoneList(r, now), (std::vector<Gone>{{"a", now}, {"b", now}, {"edge", now - 60 * kDay}}));
  // With now 0 no age limit applies, so the stale mark counts as well.
  EXPECT_EQ(GoneList(r, 0).size(), 4u);
  for (int i = 0; i < 40; ++i) r[fmt::format("m{:02}", i)] = now - i;
  const std::vector<Gone> kept = GoneList(r, now);
  ASSERT_EQ(kept.size(), 30u);
  // Three marks tie at now and sort by id as a, b, m00. With a and b taking two of the 30 places,
  // 28 are left for m00 to m27, so edge now falls to the count, not to its age.
  EXPECT_EQ(kept.back(), (Gone{"m27", now - 27}));
  EXPECT_TRUE(GoneList({}, now).empty());
}

TEST(MergeWatch, TheLaterOfPutAndRemovalWinsBaseOnATie) {
  const int64_t now = 200 * kDay;
  // Far inside the sixty days, so only the case about old marks loses one by age.
  const int64_t t = now - 1000;
  struct Case {
    std::string name;
    Board base, other;
    bool changed;
    std::vector<Pick> items;
    std::vector<Gone> marks;
  };
  const std::vector<Case> cases = {
      {"removed at the put time: removed", Watched({{"x", "X", t}}), Watched({}, {{"x", t}}), true, {}, {{"x", t}}},
      {"put after the removal: stays, no change",
       Watched({{"x", "X", t + 1}}),
       Watched({}, {{"x", t}}),
       false,
       {{"x", "X", t + 1}},
       {}},
      {"put elsewhere after a removal here: back, mark gone",
       Watched({}, {{"x", t}}),
       Watched({{"x", "X", t + 1}}),
       true,
       {{"x", "X", t + 1}},
       {}},
      {"the later put's name",
       Watched({{"x", "Old", t}}),
       Watched({{"x", "New", t + 5}}),
       true,
       {{"x", "New", t + 5}},
       {}},
      {"equal puts: base's name",
       Watched({{"x", "Base", t}}),
       Watched({{"x", "Other", t}}),
       false,
       {{"x", "Base", t}},
       {}},
      {"base's order, then other's new items",
       Watched({{"a", "A", t}, {"b", "B", t}}),
       Watched({{"c", "C", t}, {"a", "A", t}}),
       true,
       {{"a", "A", t}, {"b", "B", t}, {"c", "C", t}},
       {}},
      {"marks older than 60 days go",
       Watched({}, {{"old", now - 60 * kDay - 1}, {"kept", now - 60 * kDay}}),
       Watched({}),
       true,
       {},
       {{"kept", now - 60 * kDay}}},
      {"other's marks join", Watched({{"a", "A", t}}), Watched({}, {{"z", t}}), true, {{"a", "A", t}}, {{"z", t}}},
  };
  for (const Case& c : cases) {
    const Merged m = MergeWatch(c.base, c.other, now);
    EXPECT_EQ(m.changed, c.changed) << c.name;
    // A merge that reports no change must return all of base, not just an equal watchlist.
    if (!c.changed) {
      EXPECT_EQ(m.board, c.base) << c.name;
    }
    const WatchState s = WatchStateOf(m.board);
    EXPECT_EQ(s.items, c.items) << c.name;
    // Passing 0 sorts the marks without ageing them, so what is compared is what the merge itself
    // kept.
    EXPECT_EQ(GoneList(s.removals, 0), c.marks) << c.name;
    EXPECT_EQ(m.board.widgets[0], c.base.widgets[0]) << c.name;  // the rest of base stays
  }
}

TEST(MergeWatch, ThirtyAtMost) {
  std::vector<Pick> mine;
  for (int i = 0; i < 30; ++i) mine.push_back({fmt::format("{}", i), "Mine", 10});
  // The put at 50 beats the mark at 5, so the mark is dropped before the full list turns the item
  // away. With now at 100 the cutoff is negative, so age plays no part.
  const Merged m = MergeWatch(Watched(mine, {{"late", 5}}), Watched({{"late", "Late", 50}}), 100);
  // The newcomer has no room, and its old removal mark goes all the same.
  EXPECT_TRUE(m.changed);
  EXPECT_EQ(WatchItems(m.board), mine);
  EXPECT_TRUE(WatchStateOf(m.board).removals.empty());
}

TEST(MergeMarketBoard, TakesOnlyTheWatchlistOfReadableBoards) {
  FakeClock clock;
  ScopedClock scope(clock);
  const int64_t t = ClockSeconds() - 100;
  const std::string local = BoardJSON(Watched({{"a", "A", t}}));
  Board otherWidgets = Watched({{"a", "A", t}});
  // Only the first widget differs from the local board, which must not count as a change to the
  // watchlist.
  otherWidgets.widgets[0].kind = "traded";
  otherWidgets.widgets[0].opts = Defaults("traded");
  const std::string sameWatch = BoardJSON(otherWidgets);
  const std::string newItem = BoardJSON(Watched({{"a", "A", t}, {"b", "B", t}}));

  struct Case {
    std::string name;
    std::string local, account;
    bool changed;
  };
  const Case cases[] = {
      {"no account board", local, "", false},
      {"no local board", "", newItem, false},
      {"the same watchlist, other widgets", local, sameWatch, false},
      {"account board null", local, "null", false},
      {"account board of a newer format", local, R"({"v":2,"widgets":[]})", false},
      {"local board unreadable", "{oops", newItem, false},
      {"a new item", local, newItem, true},
  };
  for (const Case& c : cases) {
    const MergedText m = MergeMarketBoard(c.local, c.account, Now());
    EXPECT_EQ(m.changed, c.changed) << c.name;
    if (!c.changed) {
      // The caller's own text has to come back, even when it is empty or cannot be read.
      EXPECT_EQ(m.text, c.local) << c.name;
    }
  }
  const Board merged = BoardFrom(MergeMarketBoard(local, newItem, Now()).text).board;
  // The text is read back to see both halves of the merge: the local widget stays and the
  // account's item b arrives.
  EXPECT_EQ(merged.widgets[0].kind, "moves");
  EXPECT_EQ(WatchItems(merged), (std::vector<Pick>{{"a", "A", t}, {"b", "B", t}}));
}

TEST(RawJSON, WritesNullForNoTextAndKeepsCompactText) {
  struct Case {
    std::string text;
    std::string written;
  };
  // Empty or malformed text is written as null, while valid text goes out as it stands, including
  // the space in [1, 2].
  for (const Case& c :
       {Case{"", "null"}, Case{"{oops", "null"}, Case{R"({"v":1})", R"({"v":1})"}, Case{"[1, 2]", "[1, 2]"}}) {
    EXPECT_EQ(RawJSON{c.text}.Marshal(), c.written) << c.text;
  }
  struct Read {
    std::string value;
    std::string kept;
  };
  // Reading removes white space between tokens but leaves values as spelled: 1.0 stays 1.0 and an
  // escape stays an escape. The string with an escaped quote before a space shows that such a
  // quote does not end the string, since the space survives. A null is kept as empty text.
  for (const Read& r :
       {Read{"null", ""}, Read{" null ", ""},
        Read{"{\n  \"v\": 1.0,\n  \"w\": [ \"a b\", \"\\\" :\" ]\n}", R"({"v":1.0,"w":["a b","\" :"]})"},
        Read{"\"\\u003c\"", "\"\\u003c\""}}) {
    auto got = RawJSON::Unmarshal(r.value);
    ASSERT_TRUE(got.has_value()) << r.value;
    EXPECT_EQ(got->text, r.kept) << r.value;
  }
  auto bad = RawJSON::Unmarshal("{oops");
  ASSERT_FALSE(bad.has_value());
  EXPECT_TRUE(bad.error().Message().starts_with("json: ")) << bad.error().Message();
}

}  // namespace
}  // namespace bd::trends
