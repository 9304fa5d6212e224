/*
 * Drives the Insights tab without a screen: the test struct stands in for the settings, the
 * controller and the Market window behind a face of recording lambdas, over a clock that moves
 * only when told. Answers go in through the InsightsBox, which posts a message number; Drain hands
 * the number to the tab as the window's message loop would, and the checks then read the settings
 * and the recorded calls. The tests cover merging an account's board, keeping a change, the times
 * between asks, the flash of new figures, chart items and item sources. Nothing reaches the tab
 * until the queue is drained or the handler is called directly.
 */
#include "trends/insights.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "market/keys.h"
#include "trends/keys.h"
#include "trends/watch.h"

namespace bd::trends {
namespace {

using namespace std::chrono_literals;

// Owner strings are compared whole to tell one account from another; these two share their first
// part, so only the part after the space sets them apart.
constexpr const char* kAnn = "http://srv ann";
constexpr const char* kBob = "http://srv bob";

// Tab is the Insights tab with a face that records what it asks, over
// settings of its own; posts go to a queue that the test drains.
struct Tab {
  FakeClock clock;
  // Puts the fake clock in place for as long as the struct lives, so the tab's waits are stepped
  // by Advance and no test sleeps. It must follow clock, which it refers to.
  ScopedClock scope{clock};
  settingsfile::Settings s;
  std::vector<uint32_t> posts;
  // Declared after posts, which its callback fills, and before tab, which keeps a reference to it;
  // members are destroyed in reverse, so the tab goes first.
  InsightsBox box{[this](uint32_t n) { posts.push_back(n); }};
  std::vector<std::pair<std::string, std::string>> changed;  // text, owner
  std::vector<std::string> asks;                              // realm keys
  std::vector<std::vector<std::string>> itemAsks;
  std::vector<std::string> effects;
  // The step of the latest effect the tab started; a test calls it by hand where the ticker would.
  std::function<bool()> step;
  int saves = 0;
  bool animations = true;
  std::pair<std::string, std::string> realm{"EU", "Luna"};
  std::unique_ptr<Insights> tab;

  Tab() {
    InsightsFace f;
    f.settings = [this] { return s; };
    // Runs the change at once on the test's own settings, so its result can be read as soon as the
    // call returns.
    f.update = [this](const auto& change) { change(s); };
    f.save = [this] { ++saves; };
    f.boardChanged = [this](const std::string& text, const std::string& owner) { changed.emplace_back(text, owner); };
    f.askTrends = [this](const std::string& region, const std::string& server) {
      // Recorded as a realm key such as EU|Luna, which lets a test compare the whole run of asks
      // as strings.
      asks.push_back(RealmKey(region, server));
    };
    f.askItems = [this](const std::vector<std::string>& ids, const std::string&, const std::string&) {
      itemAsks.push_back(ids);
    };
    f.marketOpen = [] { return true; };
    f.marketShown = [] { return true; };
    f.realm = [this] { return realm; };
    f.animationsOn = [this] { return animations; };
    f.effect = [this](const std::string& name, std::function<bool()> fn) {
      effects.push_back(name);
      step = std::move(fn);
    };
    tab = std::make_unique<Insights>(std::move(f), box);
  }
  // Drain handles every posted message.
  void Drain() {
    // The number is removed before its handler runs, so a message posted by the handler is handled
    // in the same loop. Numbers other than these two are dropped, so the sources test calls its
    // handler itself.
    while (!posts.empty()) {
      const uint32_t n = posts.front();
      posts.erase(posts.begin());
      if (n == kAppBoard) tab->BoardArrived();
      if (n == kAppTrends) tab->Answered();
    }
  }
  void Arrive(std::optional<std::string> board, const std::string& from) {
    box.SetMarketBoard(std::move(board), from);
    Drain();
  }
  // Writes the stored text, the unsent flag and the owner straight into the settings, without
  // KeepBoard, so this setup leaves no entry in changed and counts no save.
  void Local(const Board& b, bool unsent, const std::string& owner = kAnn) {
    SetBoardText(s, BoardJSON(b));
    s.Set(kMarketBoardUnsent, unsent);
    s.Set(kMarketBoardAccount, owner);
  }
};

// Layout is the default board of fixed ids with a watchlist of items (all
// put on at one time), and a table widget when table is set.
Board Layout(const std::vector<std::string>& watched, bool table = false) {
  Board b;
  b.widgets.push_back(Widget{.id = "wtoday0", .kind = "today", .w = 3, .h = 1, .opts = Defaults("today")});
  if (table) b.widgets.push_back(Widget{.id = "wtable0", .kind = "table", .w = 3, .h = 3, .opts = Defaults("table")});
  Widget w{.id = "wwatch0", .kind = "watch", .w = 1, .h = 2};
  for (const std::string& id : watched) w.opts.items.push_back({id, "Item " + id, 1'700'000'000});
  b.widgets.push_back(std::move(w));
  return b;
}

// Reduces picks to their ids in order, since the merge tests check which watchlist comes first as
// well as what it holds.
std::vector<std::string> Ids(const std::vector<Pick>& picks) {
  std::vector<std::string> out;
  for (const Pick& p : picks) out.push_back(p.id);
  return out;
}

TEST(BoardArrived, MergesByTheUnsentFlag) {
  struct Case {
    const char* name;
    bool unsent;
    std::vector<std::string> mine, account;
    bool wantTable;                   // whose layout: the account's has the table
    std::vector<std::string> watched;
    bool sentBack, unsentAfter;
  };
  // The watchlists are joined whichever layout wins, the winner's items first: with 1 here and 2
  // on the account, an unsent board gives 1, 2 and a sent one gives 2, 1. In the middle case the
  // join adds nothing, so the account is sent nothing and the flag stays down.
  const Case cases[] = {
      {"unsent: this PC's layout, both watchlists, sent back", true, {"1"}, {"2"}, false, {"1", "2"}, true, true},
      {"sent: the account's layout, nothing new to send", false, {"2"}, {"2"}, true, {"2"}, false, false},
      {"sent: this PC's watched item merged in and sent back", false, {"1"}, {"2"}, true, {"2", "1"}, true, true},
  };
  for (const Case& c : cases) {
    Tab t;
    t.Local(Layout(c.mine), c.unsent);
    t.Arrive(BoardJSON(Layout(c.account, true)), kAnn);
    const Board now = t.tab->BoardNow();
    EXPECT_EQ(now.Find("wtable0") >= 0, c.wantTable) << c.name;
    EXPECT_EQ(Ids(WatchItems(now)), c.watched) << c.name;
    EXPECT_EQ(t.changed.size(), c.sentBack ? 1u : 0u) << c.name;
    // What is sent must be the very text that was stored, or a later acceptance of it would not
    // match the board and the unsent flag would stay up.
    if (c.sentBack && !t.changed.empty()) { EXPECT_EQ(t.changed[0], std::make_pair(trends::BoardText(t.s), std::string(kAnn))); }
    EXPECT_EQ(t.s.Get(kMarketBoardUnsent), c.unsentAfter) << c.name;
  }
}

TEST(BoardArrived, SentTextClearsTheFlagOnlyWhenItIsStillTheBoard) {
  Tab t;
  t.Local(Layout({"1"}), true);
  // Differs from the stored board by its empty watchlist, like the acceptance of a text sent
  // before the last change.
  const std::string older = BoardJSON(Layout({}));
  t.box.MarketBoardSent(older, kAnn);
  t.Drain();
  EXPECT_TRUE(t.s.Get(kMarketBoardUnsent)) << "a newer text is kept";
  t.box.MarketBoardSent(trends::BoardText(t.s), kBob);
  t.Drain();
  EXPECT_TRUE(t.s.Get(kMarketBoardUnsent)) << "another account's acceptance";
  t.box.MarketBoardSent(trends::BoardText(t.s), kAnn);
  t.Drain();
  EXPECT_FALSE(t.s.Get(kMarketBoardUnsent));
  // The two acceptances that did not count must not have saved anything either; only the matching
  // one did.
  EXPECT_EQ(t.saves, 1);
}

TEST(BoardArrived, AnAccountWithoutABoardTakesThisPCs) {
  Tab t;
  // The flag is down, so it is the account's lack of a board, not an unsent change, that makes
  // this PC's board go out.
  t.Local(Layout({"1"}), false);
  t.Arrive(std::nullopt, kAnn);
  ASSERT_EQ(t.changed.size(), 1u);
  EXPECT_EQ(t.changed[0], std::make_pair(trends::BoardText(t.s), std::string(kAnn)));
}

TEST(BoardArrived, AnUnreadableAccountBoardIsLeftAlone) {
  Tab t;
  // Marked unsent on purpose: with a readable account board this would be merged and sent back, so
  // an empty changed shows that reading failed first.
  t.Local(Layout({"1"}), true);
  const std::string before = trends::BoardText(t.s);
  t.Arrive(R"({"v":2,"widgets":[{"kind":"chart","w":2}]})", kAnn);
  EXPECT_EQ(trends::BoardText(t.s), before);
  EXPECT_TRUE(t.s.Get(kMarketBoardUnsent));
  EXPECT_TRUE(t.changed.empty()) << "nothing is sent over the account's copy";
}

TEST(BoardArrived, ADragOrOpenSettingsDropTheArrival) {
  Tab t;
  t.Local(Layout({"1"}), false);
  const std::string before = trends::BoardText(t.s);
  // A drag and an open settings overlay each hold the id of a widget on the present board. The
  // arrival during the drag is not replayed once the drag ends, as the unchanged text at the end
  // shows.
  t.tab->ui().dragID = "wtoday0";
  t.Arrive(BoardJSON(Layout({"2"}, true)), kAnn);
  t.tab->ui().dragID.clear();
  t.tab->ui().edit = Edit{.id = "wtoday0"};
  t.Arrive(BoardJSON(Layout({"2"}, true)), kAnn);
  EXPECT_EQ(trends::BoardText(t.s), before);
  EXPECT_TRUE(t.changed.empty());
}

TEST(BoardArrived, AnAccountSwitchKeepsUnsentChangesForTheirAccount) {
  Tab t;
  t.Local(Layout({"1"}), true, kAnn);
  const std::string anns = trends::BoardText(t.s);
  t.Arrive(std::nullopt, kBob);  // Bob has no board: the default board shows
  EXPECT_EQ(t.s.Get(kMarketBoardAccount), kBob);
  // An empty text stands for no stored board, so BoardNow falls back to the default one; Ann's
  // text has moved to the kept boards under her name.
  EXPECT_EQ(trends::BoardText(t.s), "");
  EXPECT_FALSE(t.s.Get(kMarketBoardUnsent));
  EXPECT_TRUE(t.changed.empty()) << "Ann's changes are not sent to Bob";
  EXPECT_EQ(KeptBoards(t.s), (std::vector<Kept>{{kAnn, anns}}));
  std::vector<std::string> kinds, defaults;
  for (const Widget& w : t.tab->BoardNow().widgets) kinds.push_back(w.kind);
  for (const Widget& w : Fresh().widgets) defaults.push_back(w.kind);
  // Only the kinds are compared, so the test does not depend on the ids the two boards carry.
  EXPECT_EQ(kinds, defaults) << "the default board";

  t.Arrive(BoardJSON(Layout({"2"}, true)), kAnn);  // Ann signs in again
  EXPECT_EQ(t.s.Get(kMarketBoardAccount), kAnn);
  // Her kept text is taken out once it is the board again, so it cannot be brought back a second
  // time over later changes.
  EXPECT_TRUE(KeptBoards(t.s).empty());
  const Board now = t.tab->BoardNow();
  EXPECT_LT(now.Find("wtable0"), 0) << "her unsent layout wins";
  EXPECT_EQ(Ids(WatchItems(now)), (std::vector<std::string>{"1", "2"}));
  // The merged board goes out once and to Ann; nothing was sent while Bob was signed in.
  ASSERT_EQ(t.changed.size(), 1u);
  EXPECT_EQ(t.changed[0].second, kAnn);
}

TEST(BoardArrived, AResendGoesOnlyWhileUnsent) {
  Tab t;
  t.Local(Layout({"1"}), true);
  t.box.ResendUnsent(kAnn);
  t.Drain();
  ASSERT_EQ(t.changed.size(), 1u);
  // Lowers the flag as an accepted text would; the same resend request then sends nothing and the
  // count stays at 1.
  t.s.Set(kMarketBoardUnsent, false);
  t.box.ResendUnsent(kAnn);
  t.Drain();
  EXPECT_EQ(t.changed.size(), 1u);
}

TEST(KeepBoard, StoresMarksUnsentAndDropsGoneColumns) {
  Tab t;
  // Three sets of column widths: one for a widget on the board, one for a widget that is gone and
  // one outside the insights prefix. Keeping the board drops just the second, so two remain.
  t.s.colW = std::map<std::string, std::map<std::string, int64_t>>{
      {"insights.wtable0", {{"name", 90}}}, {"insights.wgone00", {{"name", 80}}}, {"market", {{"price", 70}}}};
  const Board b = Layout({"1"}, true);
  t.tab->KeepBoard(b);
  EXPECT_EQ(trends::BoardText(t.s), BoardJSON(b));
  EXPECT_TRUE(t.s.Get(kMarketBoardUnsent));
  EXPECT_EQ(t.s.colW->size(), 2u);
  EXPECT_FALSE(t.s.colW->contains("insights.wgone00"));
  ASSERT_EQ(t.changed.size(), 1u);
  // Equal addresses show that BoardNow hands out the board the tab holds and does not build a new
  // one for each call.
  EXPECT_EQ(&t.tab->BoardNow(), &t.tab->BoardNow());
  EXPECT_EQ(t.tab->BoardNow(), b);
}

TEST(Asks, ForcedOnOpeningThenEvery59s) {
  Tab t;
  t.tab->ShowTab(true);
  t.tab->Tick();
  EXPECT_EQ(t.asks.size(), 1u) << "the tick right after the forced ask asks nothing";
  t.tab->ShowTab(true);  // the tab already chosen: nothing at all
  EXPECT_EQ(t.asks.size(), 1u);
  EXPECT_EQ(t.saves, 1);
  // After 58 s the ask is still too young; one more second makes 59 and the tick asks. The limit
  // lies a second under the 60 s timer, so a tick that comes slightly early still counts.
  t.clock.Advance(58s);
  t.tab->Tick();
  EXPECT_EQ(t.asks.size(), 1u);
  t.clock.Advance(1s);
  t.tab->Tick();
  EXPECT_EQ(t.asks.size(), 2u);
  // The clock does not move here, so the third ask comes from the changed realm alone.
  t.realm = {"EU", "Bera"};  // another realm asks at once
  t.tab->Tick();
  EXPECT_EQ(t.asks, (std::vector<std::string>{"EU|Luna", "EU|Luna", "EU|Bera"}));
}

MarketTrends Figures(const std::string& server, int64_t built) {
  MarketTrends m{.region = "EU", .server = server, .have = true};
  m.view.builtAt = built;
  return m;
}

TEST(Flash, OnlyForNewFiguresOfTheSameRealm) {
  Tab t;
  // Chooses the tab in the settings without ShowTab, whose forced ask has no part in this test.
  t.s.Set(market::kMarketTab, std::string(market::kTabInsights));
  struct Step {
    MarketTrends m;
    bool flashes;
  };
  // The steps build on one another: each is judged against the figures before it. Bera's first
  // answer only sets what later ones are compared with, so build 4 below flashes and brings the
  // count to 2.
  const Step steps[] = {
      {Figures("Luna", 1), false},  // the first answer
      {Figures("Luna", 1), false},  // unchanged figures
      {Figures("Luna", 2), true},
      {Figures("Bera", 3), false},  // another realm
  };
  size_t effects = 0;
  for (const Step& s : steps) {
    t.box.SetMarketTrends(s.m);
    t.Drain();
    effects += s.flashes ? 1 : 0;
    EXPECT_EQ(t.effects.size(), effects) << s.m.server << " " << s.m.view.builtAt;
  }
  t.box.SetMarketTrends(Figures("Bera", 4));
  t.Drain();
  ASSERT_EQ(t.effects.size(), 2u);
  EXPECT_DOUBLE_EQ(t.tab->FlashNow(), 1.0);
  t.clock.Advance(350ms);
  // Half of the 700 ms has gone; the value is 0.25 and not 0.5, the square of the half that is
  // left, so the flash fades fast at first and then slowly.
  EXPECT_DOUBLE_EQ(t.tab->FlashNow(), 0.25);
  EXPECT_TRUE(t.step());
  t.clock.Advance(350ms);
  EXPECT_DOUBLE_EQ(t.tab->FlashNow(), 0.0);
  EXPECT_FALSE(t.step()) << "the flash ends after 700 ms";

  // With animations off the new build starts no effect and FlashNow stays 0, but the key moves on,
  // so turning animations on later does not flash figures already shown.
  t.animations = false;
  t.box.SetMarketTrends(Figures("Bera", 5));
  t.Drain();
  EXPECT_EQ(t.effects.size(), 2u);
  EXPECT_EQ(t.tab->ui().flashKey, "EU|Bera#5#0") << "the key follows the data all the same";
  EXPECT_DOUBLE_EQ(t.tab->FlashNow(), 0.0);
}

TEST(ItemsDue, ChartItemsOfTheFormsRealmOnce) {
  Tab t;
  t.s.Set(market::kMarketTab, std::string(market::kTabInsights));
  Board b;
  // Chart 0 holds items 0, 1, 2 and chart 1 holds 2, 3, 4. Item 2 is in both, so the expected ask
  // has five ids, not six.
  for (int c = 0; c < 2; ++c) {
    Widget w{.id = fmt::format("w0chart{}", c), .kind = "chart", .w = 2, .h = 2, .opts = Defaults("chart")};
    for (int i = 0; i < 3; ++i) w.opts.items.push_back({std::to_string(c * 2 + i), "x", 0});
    b.widgets.push_back(w);
  }
  SetBoardText(t.s, BoardJSON(b));
  // The tab's form is on Luna, so figures for Bera must not lead to an ask for chart items.
  t.box.SetMarketTrends(Figures("Bera", 1));  // another realm than the form's
  t.Drain();
  EXPECT_TRUE(t.itemAsks.empty());
  t.box.SetMarketTrends(Figures("Luna", 1));
  t.Drain();
  ASSERT_EQ(t.itemAsks.size(), 1u);
  EXPECT_EQ(t.itemAsks[0], (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  t.tab->ItemsDue(false);
  EXPECT_EQ(t.itemAsks.size(), 1u) << "the same items within 60 s";
  // At exactly 60 s the same items are due again without force.
  t.clock.Advance(60s);
  t.tab->ItemsDue(false);
  EXPECT_EQ(t.itemAsks.size(), 2u);
}

}  // namespace
}  // namespace bd::trends

namespace bd::trends {
namespace {

TEST(SourcesRoad, TheBoardAsksOncePerFiveMinutesAndFetchesMissingMonsterPictures) {
  Tab t;
  std::vector<std::vector<std::string>> asked;
  std::vector<std::vector<std::string>> fetched;
  int syncs = 0;
  {
    InsightsFace f;
    f.settings = [&t] { return t.s; };
    f.marketOpen = [] { return true; };
    f.askSources = [&](const std::vector<std::string>& ids) { asked.push_back(ids); };
    f.held = [](const std::string& pic) { return pic == "/images/mob/held.png"; };
    f.fetch = [&](const std::vector<std::string>& pics) { fetched.push_back(pics); };
    f.syncMarket = [&] { ++syncs; };
    t.tab = std::make_unique<Insights>(std::move(f), t.box);
  }
  // The id with the n: prefix and the empty id are left out of the ask; only 1 and 2 go through.
  t.tab->SourcesDue({"1", "2", "n:3", ""});
  t.tab->SourcesDue({"1", "2"});
  ASSERT_EQ(asked.size(), 1u) << "a repaint within 300 s asks nothing";
  EXPECT_EQ(asked[0], (std::vector<std::string>{"1", "2"}));
  t.clock.Advance(300s);
  t.tab->SourcesDue({"2"});
  ASSERT_EQ(asked.size(), 2u);

  // Of five monsters one picture is fetched: B's is held already, C's path climbs out of its
  // folder, D repeats A's and E has none.
  t.box.SetItemSources({{"1",
                         {.mobs = {{.name = "A", .pic = "/images/mob/a.png"},
                                   {.name = "B", .pic = "/images/mob/held.png"},
                                   {.name = "C", .pic = "/images/mob/../x.png"},
                                   {.name = "D", .pic = "/images/mob/a.png"},
                                   {.name = "E", .pic = ""}}}}});
  ASSERT_EQ(t.posts, std::vector<uint32_t>{kAppSources});
  t.tab->SourcesArrived();
  EXPECT_EQ(fetched, (std::vector<std::vector<std::string>>{{"/images/mob/a.png"}}))
      << "each missing picture once, never an unsafe path";
  EXPECT_EQ(syncs, 1) << "the table repaints with the sources";
  t.clock.Advance(1s);
  // Item 1 was last asked 301 s ago, so its age alone would allow another ask; it is skipped
  // because its sources have arrived. Item 4 is new and goes out.
  t.tab->SourcesDue({"1", "4"});
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2], std::vector<std::string>{"4"}) << "a known item is not asked again";
  EXPECT_EQ(t.tab->ui().srcAsked.size(), 3u);
  // The times held are for items 1, 2 and 4, the newest now exactly 3600 s old, so all three go.
  // The empty list shows that old entries are cleared even when there is nothing to ask.
  t.clock.Advance(3600s);
  t.tab->SourcesDue({});
  EXPECT_TRUE(t.tab->ui().srcAsked.empty()) << "asks an hour old are dropped";
}

}  // namespace
}  // namespace bd::trends
