#include "market/window.h"

#include <gtest/gtest.h>

#include <limits>

#include <map>

#include "base/clock.h"
#include "base/wire.h"
#include "market/keys.h"

namespace bd::market {
namespace {

using namespace std::chrono_literals;

// Desk is the program around the window: settings, the control widget's
// timers on a fake clock, the game's place and the calls the window makes.
struct Desk {
  FakeClock clock;
  settingsfile::Settings settings;
  struct Timer {
    std::chrono::milliseconds every;
    MonoTime due;
  };
  std::map<uint64_t, Timer> timers;
  bool off = false;
  double scale = 1.0;
  int measured = 0;
  int saves = 0, shows = 0, hides = 0, moves = 0, presents = 0, lives = 0;
  std::vector<bool> opened;
  std::vector<protocol::MarketQuery> asked;
  std::vector<std::vector<std::string>> fetched;
  // The widget's placing service when set (else the window's own rule),
  // the sizes asked of it and where the window moved.
  std::function<std::optional<img::Point>(img::Point)> place;
  std::vector<img::Point> placeAsked, movedTo;
  Box box{nullptr};
  std::unique_ptr<Window> win;

  Desk() {
    Face f;
    f.settings = [this] { return settings; };
    f.update = [this](const std::function<void(settingsfile::Settings&)>& change) { change(settings); };
    f.save = [this] { ++saves; };
    f.setTimer = [this](uint64_t id, std::chrono::milliseconds every) { timers[id] = {every, clock.Mono() + every}; };
    f.killTimer = [this](uint64_t id) { timers.erase(id); };
    f.offStage = [this] { return off; };
    f.scale = [this] { return scale; };
    f.measureTiny = [this](std::string_view text) {
      ++measured;
      return static_cast<int>(7 * text.size() * scale);
    };
    f.home = [] { return std::pair{img::Rect{100, 100, 1700, 1000}, 950}; };
    f.workAround = [](img::Rect) { return img::Rect{0, 0, 2560, 1400}; };
    f.create = [] { return true; };
    f.moveTo = [this](img::Point at) {
      ++moves;
      movedTo.push_back(at);
    };
    f.place = [this](img::Point size) -> std::optional<img::Point> {
      if (!place) return std::nullopt;
      placeAsked.push_back(size);
      return place(size);
    };
    f.show = [this] { ++shows; };
    f.hide = [this] { ++hides; };
    f.present = [this](const Layout&, const Info&, std::optional<Rect>) { ++presents; };
    f.opened = [this](bool open) { opened.push_back(open); };
    f.ask = [this](const protocol::MarketQuery& q) { asked.push_back(q); };
    f.live = [this] { ++lives; };
    f.held = [](const std::string& name) { return name == "held.png"; };
    f.fetch = [this](const std::vector<std::string>& names) { fetched.push_back(names); };
    win = std::make_unique<Window>(std::move(f), box);
  }

  // Step moves the clock by d and fires every timer that came due, in the
  // order they came due, as the widget's window does.
  void Step(std::chrono::milliseconds d) {
    const MonoTime end = clock.Mono() + d;
    for (;;) {
      auto next = std::min_element(timers.begin(), timers.end(),
                                   [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
      if (next == timers.end() || next->second.due > end) break;
      clock.Advance(next->second.due - clock.Mono());
      next->second.due += next->second.every;
      Fire(next->first);
    }
    clock.Advance(end - clock.Mono());
  }
  void Fire(uint64_t id) {
    switch (id) {
      case kTimerRefresh:
        win->Ask(false);
        break;
      case kTimerLive:
        win->LiveTick();
        break;
      case kTimerFresh:
        win->FreshDone();
        break;
      default:
        break;
    }
  }
  // Answer hands an answer over as the controller does, then the message.
  void Answer(const Info& info) {
    box.SetMarket(info);
    win->Answered();
  }
};

Info Realm(std::vector<int64_t> ids, bool live = false, int64_t refreshSec = 0) {
  Info info;
  info.servers.eu = {"Alpha", "Beta"};
  info.servers.refreshSec = refreshSec;
  info.live = live;
  for (int64_t id : ids) {
    protocol::MarketListing l;
    l.id = id;
    l.icon = id == 1 ? "held.png" : "i" + std::to_string(id) + ".png";
    info.page.items.push_back(l);
  }
  return info;
}

TEST(MarketWindow, RefreshPeriods) {
  // A server's huge period is held to an hour: past 9.2e15 s its milliseconds
  // overflowed and the listings were asked without pause.
  const std::pair<int64_t, std::chrono::seconds> cases[] = {
      {0, 60s},      {-3, 60s},   {5, 10s},   {10, 10s}, {90, 90s}, {3600, 3600s}, {3601, 3600s}, {9'300'000'000'000'000, 3600s},
      {std::numeric_limits<int64_t>::max(), 3600s}, {std::numeric_limits<int64_t>::min(), 60s}};
  for (const auto& [sec, want] : cases) {
    EXPECT_EQ(RefreshPeriod(sec), want) << sec;
    Desk d;
    d.Answer(Realm({}, false, sec));  // the servers are held before the window opens
    d.win->Open();
    d.Answer(Realm({}, false, sec));
    ASSERT_TRUE(d.timers.contains(kTimerRefresh)) << sec;
    EXPECT_EQ(d.timers[kTimerRefresh].every, want) << sec;
    // Timer 25 asks the page shown again, with its own cursor.
    d.win->SetPage(2, "c2");
    const size_t before = d.asked.size();
    d.Step(std::chrono::duration_cast<std::chrono::milliseconds>(want));
    ASSERT_EQ(d.asked.size(), before + 1) << sec;
    EXPECT_EQ(d.asked.back().cursor, "c2") << sec;
  }
}

TEST(MarketWindow, TheRealmDefaultsToEuropesFirstServerAndAsksOnce) {
  Desk d;
  d.win->Open();
  EXPECT_TRUE(d.asked.empty());  // no realm yet: nothing asked
  EXPECT_FALSE(d.win->Asked());
  d.Answer(Realm({}));
  ASSERT_EQ(d.asked.size(), 1u);
  EXPECT_EQ(d.asked[0].region, "EU");
  EXPECT_EQ(d.asked[0].server, "Alpha");
  EXPECT_EQ(d.asked[0].order, "price");
  EXPECT_TRUE(d.asked[0].cursor.empty());
  d.Answer(Realm({}));
  EXPECT_EQ(d.asked.size(), 1u);
  // The account's own realm wins over the default.
  Desk own;
  own.win->Open();
  Info na = Realm({});
  na.region = "NA";
  na.server = "Bera";
  own.Answer(na);
  ASSERT_EQ(own.asked.size(), 1u);
  EXPECT_EQ(own.asked[0].region, "NA");
  EXPECT_EQ(own.asked[0].server, "Bera");
}

TEST(MarketWindow, FreshMarksForExactlyTheNewListings) {
  Desk d;
  d.win->Open();
  d.Answer(Realm({1, 2, 3, 4, 5}));
  EXPECT_TRUE(d.win->Fresh().empty());
  d.Answer(Realm({10, 1, 11, 2, 12, 3, 4, 5}, true));
  EXPECT_EQ(d.win->Fresh(), (std::set<int64_t>{10, 11, 12}));
  EXPECT_EQ(d.timers.at(kTimerFresh).every, 6000ms);
  d.Step(5999ms);
  EXPECT_EQ(d.win->Fresh().size(), 3u);
  // A live page within the 6 s replaces the set.
  d.Answer(Realm({20, 10, 1, 11, 2, 12, 3, 4, 5}, true));
  EXPECT_EQ(d.win->Fresh(), (std::set<int64_t>{20}));
  d.Step(6000ms);
  EXPECT_TRUE(d.win->Fresh().empty());
  EXPECT_FALSE(d.timers.contains(kTimerFresh));
  // A page that is not live leaves nothing fresh and marks nothing.
  d.Answer(Realm({30, 31}));
  EXPECT_TRUE(d.win->Fresh().empty());
  EXPECT_EQ(d.win->ShownIDs(), (std::vector<int64_t>{30, 31}));
}

TEST(MarketWindow, LiveTicks) {
  struct Case {
    const char* name;
    void (*set)(Desk&);
    bool asks;
  };
  const Case cases[] = {
      {"page 1 in plain view", [](Desk&) {}, true},
      {"page 2", [](Desk& d) { d.win->SetPage(2, "c2"); }, false},
      {"search words", [](Desk& d) { d.win->form().fields[kFieldSearch].text = "cape"; }, false},
      {"blank search words", [](Desk& d) { d.win->form().fields[kFieldSearch].text = "  "; }, true},
      {"typing", [](Desk& d) { d.win->SetTyping(kFieldMinPrice); }, false},
      {"hidden", [](Desk& d) { d.off = true; }, false},
      {"another tab", [](Desk& d) { d.settings.Set(kMarketTab, std::string(kTabInsights)); }, false},
      {"closed", [](Desk& d) { d.win->Close(); }, false},
  };
  for (const Case& c : cases) {
    Desk d;
    d.win->Open();
    d.Answer(Realm({1}));
    c.set(d);
    d.Step(5000ms);
    EXPECT_EQ(d.lives, c.asks ? 1 : 0) << c.name;
  }
}

TEST(MarketWindow, Sizes) {
  struct Case {
    int64_t w, h;
    int lw, lh;
    bool fit;
  };
  const Case cases[] = {
      {0, 0, 860, 600, false}, {500, 400, 860, 600, false}, {2000, 1400, 1800, 1300, true}, {860, 700, 860, 700, true}};
  for (const Case& c : cases) {
    Desk d;
    d.settings.Set(kMarketWinW, c.w);
    d.settings.Set(kMarketWinH, c.h);
    const Layout l = d.win->LayoutNow(d.settings);
    EXPECT_EQ(l.w, c.lw) << c.w;
    EXPECT_EQ(l.h, c.lh) << c.w;
    EXPECT_EQ(l.Has(kFitSize), c.fit) << c.w;
  }
}

TEST(MarketWindow, OpenCloseAndToggle) {
  Desk d;
  d.settings.Set(kMarketTab, std::string(kTabInsights));
  d.win->Toggle();
  EXPECT_TRUE(d.win->IsOpen());
  EXPECT_TRUE(MarketOpen());
  EXPECT_EQ(d.settings.Get(kMarketTab), "");  // the listings tab, saved
  EXPECT_EQ(d.saves, 1);
  EXPECT_EQ(d.opened, std::vector<bool>{true});
  EXPECT_TRUE(d.win->Shown());
  EXPECT_EQ(d.timers.at(kTimerLive).every, 5000ms);
  d.Answer(Realm({1, 2}));
  EXPECT_EQ(d.fetched, (std::vector<std::vector<std::string>>{{"i2.png"}}));

  d.win->Toggle();
  EXPECT_FALSE(d.win->IsOpen());
  EXPECT_FALSE(MarketOpen());
  EXPECT_FALSE(d.win->Shown());
  EXPECT_EQ(d.hides, 1);
  EXPECT_TRUE(d.timers.empty());
  EXPECT_EQ(d.opened, (std::vector<bool>{true, false}));
  // Closing a closed Market does nothing more; an answer after it is only
  // kept for the next opening.
  d.win->Close();
  d.Answer(Realm({7}));
  EXPECT_EQ(d.opened.size(), 2u);
  EXPECT_EQ(d.win->ShownIDs(), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(d.saves, 1);
  // The form and the realm survive closing.
  d.win->Toggle();
  EXPECT_EQ(d.asked.back().server, "Alpha");
}

// The side panels slide out beside the window: the place it asks for holds
// their room, the window stands right of the left panel's, and a panel
// wanted out asks the place again (the item panel used to slide out over the
// monsters window beside it).
TEST(MarketWindow, ThePlaceAskedForHoldsTheSidePanelsRoom) {
  Desk d;
  d.place = [](img::Point) { return img::Point{400, 120}; };
  std::pair<int, int> room{0, 0};
  d.win->SetSides({.room = [&room] { return room; }});
  d.win->Toggle();
  ASSERT_EQ(d.placeAsked.size(), 1u);
  const img::Point bare = d.placeAsked.back();
  EXPECT_EQ(d.movedTo.back(), (img::Point{400, 120}));
  struct Case {
    const char* name;
    std::pair<int, int> room;
    int wantX;
  };
  const Case cases[] = {
      {"the item panel out on the right", {0, 340}, 400},
      {"the watchlist out on the left", {300, 0}, 700},
      {"both", {300, 340}, 700},
      {"both at 1.5", {450, 510}, 850},
      {"none again", {0, 0}, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    room = c.room;
    const size_t asks = d.placeAsked.size();
    d.win->Sync();
    ASSERT_EQ(d.placeAsked.size(), asks + 1) << "the room changed: the place is asked again";
    EXPECT_EQ(d.placeAsked.back(), (img::Point{bare.x + c.room.first + c.room.second, bare.y}));
    EXPECT_EQ(d.movedTo.back(), (img::Point{c.wantX, 120}));
  }
  // The same room asks nothing again.
  const size_t asks = d.placeAsked.size();
  d.win->Sync();
  EXPECT_EQ(d.placeAsked.size(), asks);
}

// The button's right click: a Market on Insights closes, an open one
// switches to Insights, a closed one opens on it; without the Insights tab
// it opens and closes the listings.
TEST(MarketWindow, ToggleInsights) {
  struct Case {
    const char* what;
    bool plugged, open;
    std::string tab;
    bool wantOpen;
    std::string wantTab;
    std::vector<bool> chosen;
    int boardOpened;
  };
  const Case cases[] = {
      {"closed", true, false, kTabListings, true, kTabInsights, {}, 1},
      {"open on the listings", true, true, kTabListings, true, kTabInsights, {true}, 0},
      {"open on Insights", true, true, kTabInsights, false, kTabInsights, {}, 0},
      {"no Insights tab, closed", false, false, kTabInsights, true, kTabListings, {}, 0},
      {"no Insights tab, open", false, true, kTabListings, false, kTabListings, {}, 0},
  };
  for (const Case& c : cases) {
    Desk d;
    std::vector<bool> chosen;
    int boardOpened = 0;
    if (c.plugged) {
      d.win->SetInsights({.choose =
                              [&](bool insights) {
                                chosen.push_back(insights);
                                d.settings.Set(kMarketTab, std::string(insights ? kTabInsights : kTabListings));
                              },
                          .opened = [&] { ++boardOpened; },
                          .draw = [](const gfx::Dc&, const BoardArea&, const settingsfile::Settings&) {}});
    }
    d.settings.Set(kMarketTab, c.tab);
    if (c.open) d.win->Open();
    boardOpened = 0;
    d.win->ToggleInsights();
    EXPECT_EQ(d.win->IsOpen(), c.wantOpen) << c.what;
    EXPECT_EQ(d.settings.Get(kMarketTab), c.wantTab) << c.what;
    EXPECT_EQ(chosen, c.chosen) << c.what;
    EXPECT_EQ(boardOpened, c.boardOpened) << c.what;
  }
}

TEST(MarketWindow, HiddenWhileOffStageAndPlacedAgain) {
  Desk d;
  d.win->Open();
  EXPECT_EQ(d.moves, 1);
  EXPECT_EQ(d.shows, 1);
  d.off = true;
  d.win->Sync();
  EXPECT_FALSE(d.win->Shown());
  EXPECT_TRUE(d.win->IsOpen());
  d.off = false;
  d.win->Sync();
  EXPECT_TRUE(d.win->Shown());
  EXPECT_EQ(d.moves, 2);  // placed again before it shows
  EXPECT_EQ(d.shows, 2);
  d.win->Sync();
  EXPECT_EQ(d.moves, 2);  // a shown window stays where it is
}

TEST(MarketWindow, MeasuredWidthsAreCached) {
  Desk d;
  d.win->Open();
  d.Answer(Realm({1}));
  const int after = d.measured;
  EXPECT_GT(after, 0);
  d.win->Sync();
  d.win->LayoutNow(d.settings);
  EXPECT_EQ(d.measured, after);
  const int w = d.win->RealmWidth();
  EXPECT_EQ(w, 7 * 5 + 32);  // "Alpha" and "Beta", no icons
  // Server icons and a change of scale measure again.
  Info icons = Realm({1});
  icons.servers.icons = {{"Beta", "b.png"}};
  d.box.SetMarket(icons);
  EXPECT_EQ(d.win->RealmWidth(), 7 * 5 + 56);
  d.scale = 1.5;
  const int before = d.win->Measures();
  d.win->PullWidth();
  d.win->RealmWidth();
  EXPECT_EQ(d.win->Measures(), before + 2);
  EXPECT_EQ(d.win->PullWidth(), 7 * 4 + 27);  // "Item" at 1.5, back in logical pixels
}

// The table's columns share the width by what the page holds: a page
// without a bonus narrows the Bonus column to its head, one with a bonus
// gives it its share back.
TEST(MarketWindow, AnEmptyBonusColumnGivesItsRoomAway) {
  Desk d;
  d.win->Open();
  d.Answer(Realm({1, 2}));
  const Layout bare = d.win->LayoutNow(d.settings);
  EXPECT_EQ(bare.bonusW, 7 * 5 + 8) << "\"Bonus\" measured, with its pad";
  EXPECT_EQ(bare.TableCols()[1].w, bare.bonusW);
  Info withBonus = Realm({1, 2});
  withBonus.page.items[1].extra.push_back(wire::Json::array({"STR", 3}));
  d.Answer(withBonus);
  const Layout shown = d.win->LayoutNow(d.settings);
  EXPECT_EQ(shown.bonusW, 0);
  EXPECT_GT(shown.TableCols()[1].w, bare.TableCols()[1].w);
  EXPECT_GT(bare.TableCols()[4].w, shown.TableCols()[4].w) << "Seller took the room";
}

TEST(MarketWindow, TipsFollowTheView) {
  Desk d;
  d.win->Open();
  d.Answer(Realm({}));
  auto count = [&d](std::string_view prefix) {
    int n = 0;
    for (const auto& h : d.win->LastHints()) n += h.text.starts_with(prefix) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(count("Column edge"), 0);  // an empty page has no table tips
  d.Answer(Realm({1, 2}));
  EXPECT_EQ(count("Column edge"), 6);
  d.settings.Set(kMarketCards, true);
  d.win->Sync();
  EXPECT_EQ(count("Column edge"), 0);
}

}  // namespace
}  // namespace bd::market
