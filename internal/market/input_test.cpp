/*
 * Drives the Market window without a screen and checks what its input does. Sim hands the window a
 * set of callbacks that record queries, finds, saves and keyboard changes, and keeps the settings,
 * timers and drop-down list that they act on. A test opens a page of made-up listings, presses,
 * types or turns the wheel, and then reads the records or the window's state. Time moves through
 * Step, which fires the due timers, so pauses are exact and need no waiting. The last test checks
 * the free functions for names, bonuses and price keys by themselves.
 */
#include <gtest/gtest.h>

#include <map>

#include "base/clock.h"
#include "market/keys.h"
#include "market/window.h"

namespace bd::market {
namespace {

using namespace std::chrono_literals;

// Sim is the program around the window as input sees it: settings, the
// control widget's timers on a fake clock, one shared drop-down list, the
// mouse capture and the cursor on the screen.
struct Sim {
  FakeClock clock;
  // Declared after the clock it refers to, so it is gone before the clock is.
  ScopedClock scoped{clock};
  settingsfile::Settings settings;
  std::map<uint64_t, MonoTime> timers;  // id -> due
  // Kept beside the due times because a timer repeats until it is killed, and Step needs the
  // interval to set it again.
  std::map<uint64_t, std::chrono::milliseconds> every;
  int saves = 0, closes = 0;
  std::vector<protocol::MarketQuery> asked;
  std::vector<std::string> finds;
  std::vector<std::string> searched;
  // The drop-down list.
  bool dropShown = false;
  Rect dropAnchor{};
  int dropWidth = 0, opens = 0;
  std::vector<std::string> dropLabels;
  std::function<void(int)> dropPick;
  std::function<void()> dropClosed;
  bool captured = false;
  img::Point cursor{};
  std::vector<bool> keyboard;
  std::vector<std::string> watch;  // what the typing watch heard
  Box box{nullptr};
  // Declared last and so destroyed first, while the members its callbacks write to still exist.
  std::unique_ptr<Window> win;

  // Each callback captures this, so a Sim must stay where it was built and not be copied or moved.
  Sim() {
    Face f;
    f.settings = [this] { return settings; };
    f.update = [this](const std::function<void(settingsfile::Settings&)>& change) { change(settings); };
    f.save = [this] { ++saves; };
    f.setTimer = [this](uint64_t id, std::chrono::milliseconds e) {
      // Setting a running timer overwrites its due time, which is how another key postpones the
      // pause.
      timers[id] = clock.Mono() + e;
      every[id] = e;
    };
    f.killTimer = [this](uint64_t id) { timers.erase(id); };
    f.scale = [] { return 1.0; };
    // Counts 7 px for each byte, so the tests need no font and widths do not vary between
    // machines.
    f.measureTiny = [](std::string_view text) { return static_cast<int>(7 * text.size()); };
    f.create = [] { return true; };
    f.ask = [this](const protocol::MarketQuery& q) { asked.push_back(q); };
    f.opened = [this](bool open) { closes += open ? 0 : 1; };
    f.openDrop = [this](Rect anchor, const std::vector<std::string>& labels, int, int width,
                        std::function<void(int)> pick, std::function<void()> closed) {
      // There is one list for all users, so opening it closes the previous one first. That runs
      // the old closed callback before the new callbacks are stored.
      CloseDrop();
      dropShown = true;
      ++opens;
      dropAnchor = anchor;
      dropWidth = width;
      dropLabels = labels;
      dropPick = std::move(pick);
      dropClosed = std::move(closed);
      return true;
    };
    f.closeDrop = [this] { CloseDrop(); };
    f.capture = [this](bool on) { captured = on; };
    f.cursor = [this] { return cursor; };
    f.keyboard = [this](bool on) { keyboard.push_back(on); };
    f.startTyping = [this] { watch.push_back("start"); };
    f.typed = [this] { watch.push_back("key"); };
    f.stopTyping = [this] { watch.push_back("stop"); };
    f.find = [this](const std::string& words) { finds.push_back(words); };
    f.search = [this](const std::string& id, const std::string& name, const std::string& icon) {
      searched.push_back(id + "|" + name + "|" + icon);
    };
    win = std::make_unique<Window>(std::move(f), box);
  }
  // The list is marked closed before its callback runs, so a callback that closes again finds
  // nothing to do.
  void CloseDrop() {
    if (!dropShown) return;
    dropShown = false;
    if (auto closed = std::move(dropClosed)) closed();
  }
  // Pick picks a row: the list closes itself, then acts.
  void Pick(int row) {
    // Copied before the close, so the row's action no longer depends on what the list holds.
    auto pick = dropPick;
    CloseDrop();
    pick(row);
  }
  // Step moves the clock and fires the timers that came due.
  void Step(std::chrono::milliseconds d) {
    // Fires the timers in the order they fall due, with the clock standing at each one's time, and
    // then goes on to the end of the step.
    const MonoTime end = clock.Mono() + d;
    for (;;) {
      auto next = std::min_element(timers.begin(), timers.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; });
      // A timer due exactly at the end still fires, which lets 399 ms and then 1 ms show both
      // sides of the pause.
      if (next == timers.end() || next->second > end) break;
      clock.Advance(next->second - clock.Mono());
      const uint64_t id = next->first;
      // Set again before the callback, because TypeDue kills its timer and the iterator is no
      // longer valid after that. For the same reason the id is copied first.
      next->second += every[id];
      if (id == kTimerTyped) win->TypeDue();
      if (id == kTimerRefresh) win->Ask(false);
    }
    clock.Advance(end - clock.Mono());
  }
  // Asks for the layout each time, so it follows settings changed during a test; at throws for a
  // control that is not laid out.
  Rect R(int id) { return win->LayoutNow(settings).ctl.at(id); }
  // Presses and releases at the control's centre, with no move between the two.
  void Click(int id) {
    const Rect r = R(id);
    win->Press(r.x + r.w / 2, r.y + r.h / 2);
    win->Release();
  }
  void Type(std::u32string_view text) {
    for (char32_t c : text) win->Char(c);
  }
  // Open opens the Market on a page of n listings; bonuses gives listing
  // 0 that many bonuses.
  void Open(int n, int bonuses = 0, std::string next = "") {
    Info info;
    info.servers.eu = {"Aurora", "Bellocan"};
    info.servers.na = {"Scania"};
    info.region = "EU";
    info.server = "Aurora";
    for (int i = 0; i < n; ++i) {
      protocol::MarketListing l;
      l.id = i + 1;
      l.itemId = "it" + std::to_string(i);
      l.name = "Item " + std::to_string(i);
      if (i == 0) {
        constexpr const char* kStats[] = {"STR", "DEX", "INT", "LUK", "PAD", "MAD", "ACC", "EVA"};
        for (int k = 0; k < bonuses; ++k) l.extra.push_back(wire::Raw::array({kStats[k % 8], k + 1}));
      }
      info.page.items.push_back(l);
    }
    info.page.next = next;
    // The box is filled before the window opens, and Answered then plays the arrival of that page.
    box.SetMarket(info);
    win->Open();
    win->Answered();
  }
};

TEST(MarketInput, TypingPausesRunOneSearchAndOneSuggestion) {
  Sim d;
  d.Open(3);
  // Opening may ask by itself, so the test counts from here.
  const size_t before = d.asked.size();
  d.Click(kSearch);
  ASSERT_EQ(d.win->Typing(), kSearch);
  EXPECT_EQ(d.keyboard, std::vector<bool>{true});
  d.Type(U"ab");
  // One millisecond short of the pause: neither the search nor the suggestions have gone out.
  d.Step(399ms);
  EXPECT_EQ(d.asked.size(), before);
  EXPECT_TRUE(d.finds.empty());
  d.Step(1ms);
  EXPECT_EQ(d.asked.size(), before + 1);
  EXPECT_EQ(d.asked.back().q, "ab");
  EXPECT_EQ(d.finds, std::vector<std::string>{"ab"});
  // Further keys postpone both; the timer runs once per pause.
  d.Type(U"c");
  d.Step(300ms);
  d.Type(U"d");
  // 600 ms after the "c" but just 300 after the "d", and the last key is what counts.
  d.Step(300ms);
  EXPECT_EQ(d.asked.size(), before + 1);
  d.Step(100ms);
  EXPECT_EQ(d.asked.size(), before + 2);
  EXPECT_EQ(d.finds, (std::vector<std::string>{"ab", "abcd"}));
  // Five more pauses' worth of time brings nothing, since TypeDue has ended the timer.
  d.Step(2000ms);
  EXPECT_EQ(d.asked.size(), before + 2);
  // Backspace takes a whole character; one letter left asks nothing.
  d.Type(U"\u00e9");
  // "abcd" and the accented letter make five characters, so four backspaces leave "a". Taking
  // single bytes would spend two on the accented letter and leave "ab".
  d.Type(U"\b\b\b\b");
  EXPECT_EQ(d.win->form().Text(kSearch), "a");
  d.Step(400ms);
  EXPECT_EQ(d.finds.size(), 2u);
}

// The typing watch hears the typing start, each character that changed the
// field and its end, so a click on the game afterwards hands the game its
// keyboard back.
TEST(MarketInput, TheTypingWatchFollowsTheSearchField) {
  Sim d;
  d.Open(3);
  d.Click(kSearch);
  d.Type(U"ab");
  d.win->Char(U'\x01');  // a control code types nothing
  // Enter ends the typing, which is the final "stop"; the control code before it has left no
  // "key".
  d.win->Char(13);
  EXPECT_EQ(d.watch, (std::vector<std::string>{"start", "key", "key", "stop"}));
}

// Enter searches and leaves the window open, Esc closes it without a search, in a plain field and
// in the search field alike.
TEST(MarketInput, EnterAndEsc) {
  struct Case {
    int field;
    char32_t key;
    bool searched, closed;
  };
  const Case cases[] = {
      {kMaxPrice, 13, true, false},
      {kMaxPrice, 27, false, true},
      {kSearch, 27, false, true},
      {kSearch, 13, true, false},
  };
  for (const Case& c : cases) {
    Sim d;
    d.Open(3);
    d.Click(c.field);
    // Digits suit both the price and the search field.
    d.Type(U"12");
    // Counted after the typing. The clock does not move in this test, so a search seen below comes
    // from the key and not from the pause.
    const size_t before = d.asked.size();
    d.win->Char(c.key);
    EXPECT_EQ(d.win->Typing(), 0) << c.field;
    EXPECT_EQ(d.asked.size(), before + (c.searched ? 1 : 0)) << c.field << " " << int(c.key);
    EXPECT_EQ(!d.win->IsOpen(), c.closed) << c.field << " " << int(c.key);
    EXPECT_EQ(d.keyboard.back(), false);
    if (c.searched && c.field == kMaxPrice) {
      // The typed text reaches the query as a number.
      EXPECT_EQ(d.asked.back().maxPrice, 12);
    }
  }
}

TEST(MarketInput, WheelOverBonusesAndTheList) {
  // Eight bonuses do not fit the bonus column: the wheel scrolls them.
  Sim d;
  d.Open(40, 8);
  const Rect list = d.win->LayoutNow(d.settings).listRect;
  const std::vector<Rect> cols = d.win->LayoutNow(d.settings).TableCols();
  // The first row's height is passed over as the heading, so this is the middle of listing 0, the
  // one with the bonuses.
  const int rowY = list.y + kRowH + kRowH / 2;
  d.win->Wheel(-120, cols[1].x + 10, rowY);
  EXPECT_EQ(d.win->BonusItem(), 0);
  EXPECT_EQ(d.win->BonusOff(), 1);
  // The turn went to the bonuses, so the listings have stayed where they were.
  EXPECT_EQ(d.win->First(), 0);
  const auto parts = d.win->Bonuses(0, d.box.Market().page.items[0]);
  ASSERT_FALSE(parts.empty());
  EXPECT_EQ(parts[0].text, "\u2039");
  // Over another column the list scrolls by 3 rows, and stops at its end.
  d.win->Wheel(-120, cols[0].x + 10, rowY);
  EXPECT_EQ(d.win->First(), 3);
  // Twenty turns of 3 rows would go far past 40 listings; the view stops with its last row filled.
  for (int i = 0; i < 20; ++i) d.win->Wheel(-120, cols[0].x + 10, rowY);
  const int rows = d.win->LayoutNow(d.settings).listRows;
  EXPECT_EQ(d.win->First(), 40 - rows);
  d.win->Wheel(120, cols[0].x + 10, rowY);
  EXPECT_EQ(d.win->First(), 40 - rows - 3);

  // Cards scroll a row of cards; fewer listings than fit stay at 0.
  Sim c;
  c.settings.Set(kMarketCards, true);
  c.Open(40);
  const Layout l = c.win->LayoutNow(c.settings);
  const Rect card = CardRect(l, 0);
  c.win->Wheel(-120, card.x + 4, card.y + 4);
  // One row of cards on, unless fewer listings than that are left below the view.
  EXPECT_EQ(c.win->First(), std::min(l.cardCols, std::max(40 - l.cardCols * l.cardRows, 0)));
  Sim few;
  few.Open(5);
  few.win->Wheel(-120, list.x + 20, rowY);
  EXPECT_EQ(few.win->First(), 0);
}

TEST(MarketInput, ColumnDrags) {
  struct Case {
    int dx;
    bool stored;
    int left;  // the left column's slot width after, 0: not checked
  };
  // Up to 2 px either way stores nothing and 3 px does. A drag of -2000 stops with the left slot
  // at its minimum of 28.
  const Case cases[] = {{1, false, 0}, {2, false, 0}, {-2, false, 0}, {-2000, true, 28}, {3, true, 0}};
  for (const Case& c : cases) {
    Sim d;
    d.Open(10);
    const Layout l = d.win->LayoutNow(d.settings);
    const std::vector<Rect> cols = l.TableCols();
    // The gap between two columns is 6 px wide, so 3 px past the column is its middle.
    const int x = cols[0].x + cols[0].w + 3, y = l.listRect.y + 10;
    ASSERT_EQ(d.win->At(x, y).first, kColumnEdge);
    d.win->Press(x, y);
    EXPECT_TRUE(d.win->ColHeld());
    d.win->Move(x + c.dx, y);
    const bool stored = d.settings.colW && d.settings.colW->contains("market");
    EXPECT_EQ(stored, c.stored) << c.dx;
    if (stored) {
      const auto& m = d.settings.colW->at("market");
      // A drag only shifts width between the two neighbours, so their slots together stay the
      // same; the 12 is the two gaps of 6.
      EXPECT_EQ(m.at("item") + m.at("bonus"), cols[0].w + cols[1].w + 12) << c.dx;
      if (c.left) {
        EXPECT_EQ(m.at("item"), c.left);
      }
    }
    d.win->Release();
    EXPECT_FALSE(d.win->ColHeld());
    EXPECT_FALSE(d.captured);
  }
  // Two presses on an edge within 500 ms give the table its own widths.
  Sim d;
  d.Open(10);
  // Widths are stored beforehand so that their removal can be seen.
  d.settings.colW = settingsfile::ColWidths(std::map<std::string, std::map<std::string, int64_t>>{
      {"market", {{"item", 100}, {"bonus", 250}}}});
  const std::vector<Rect> cols = d.win->LayoutNow(d.settings).TableCols();
  const int x = cols[0].x + cols[0].w + 3, y = d.win->LayoutNow(d.settings).listRect.y + 10;
  d.win->Press(x, y);
  d.win->Release();
  // Under the 500 ms limit. No Move comes between the presses, so the first one stores nothing of
  // its own.
  d.Step(300ms);
  d.win->Press(x, y);
  d.win->Release();
  // The table's entry is gone, while colW itself remains set.
  EXPECT_FALSE(d.settings.colW->contains("market"));
}

TEST(MarketInput, GripAndOpacity) {
  struct Case {
    int dx, dy;
    std::pair<int, int> shown;
    int64_t w, h;
  };
  // The first drag asks for 2000 by 400 and is held to 1800 by 600. Drags that end at or below the
  // smallest size show that size but store 0 by 0. The last adds 140 and 100 to the smallest size
  // and reaches 1000 by 700.
  const Case cases[] = {
      {2000 - kMinW, 400 - kMinH, {1800, 600}, 1800, 600},
      {0, 0, {kMinW, kMinH}, 0, 0},
      {-500, -500, {kMinW, kMinH}, 0, 0},
      {140, 100, {1000, 700}, 1000, 700},
  };
  for (const Case& c : cases) {
    Sim d;
    d.Open(3);
    const Rect g = d.R(kGrip);
    // The resize follows this cursor and not the coordinates given to Move, which stay the same
    // below.
    d.cursor = {1000, 800};
    d.win->Press(g.x + 4, g.y + 4);
    EXPECT_TRUE(d.captured);
    d.cursor = {1000 + c.dx, 800 + c.dy};
    d.win->Move(g.x + 4, g.y + 4);
    EXPECT_EQ(d.win->Sizing(), c.shown) << c.dx << "," << c.dy;
    d.win->Release();
    EXPECT_EQ(d.settings.Get(kMarketWinW), c.w);
    EXPECT_EQ(d.settings.Get(kMarketWinH), c.h);
    EXPECT_FALSE(d.captured);
  }
  Sim d;
  d.Open(3);
  const Rect t = d.win->LayoutNow(d.settings).alphaTrack;
  // One pixel in, 80 divided by the track's width rounds down to 0, which leaves the lower limit
  // of 20. The press alone sets it, before a move.
  d.win->Press(t.x + 1, t.y + t.h / 2);
  EXPECT_EQ(d.settings.Get(kMarketOpacity), 20);
  // Past the track's end the value is held at 100; half way along it is 40 + 20.
  d.win->Move(t.x + t.w + 50, t.y);
  EXPECT_EQ(d.settings.Get(kMarketOpacity), 100);
  d.win->Move(t.x + t.w / 2, t.y);
  EXPECT_EQ(d.settings.Get(kMarketOpacity), 60);
  // Counted after the moves, to show that the release adds a single save.
  const int saves = d.saves;
  d.win->Release();
  EXPECT_EQ(d.saves, saves + 1);
}

TEST(MarketInput, Choosers) {
  Sim d;
  d.Open(3);
  d.Click(kType);
  EXPECT_TRUE(d.dropShown);
  EXPECT_EQ(d.win->DropFor(), kType);
  EXPECT_EQ(d.dropWidth, d.R(kType).w + 40);
  EXPECT_EQ(d.dropLabels.front(), "All types");
  // A second click on it closes its list and does not open it again.
  d.Click(kType);
  EXPECT_FALSE(d.dropShown);
  EXPECT_EQ(d.win->DropFor(), 0);
  EXPECT_EQ(d.opens, 1);
  // Another chooser while one is open switches to it.
  d.Click(kType);
  d.Click(kOrder);
  EXPECT_TRUE(d.dropShown);
  EXPECT_EQ(d.win->DropFor(), kOrder);
  // Three in all: the first on kType, the one after the list was closed, and kOrder's, which
  // replaced it.
  EXPECT_EQ(d.opens, 3);
  // A pick stores the value and searches page 1.
  const size_t before = d.asked.size();
  d.Pick(2);
  EXPECT_EQ(d.win->form().order, "new");
  ASSERT_EQ(d.asked.size(), before + 1);
  EXPECT_EQ(d.asked.back().order, "new");
  // The list closes before the row acts, which has cleared the mark.
  EXPECT_EQ(d.win->DropFor(), 0);
}

TEST(MarketInput, PagingWithAStackOfCursors) {
  Sim d;
  // The page carries a cursor for its successor, without which kNext would do nothing.
  d.Open(3, 0, "c2");
  d.Click(kNext);
  EXPECT_EQ(d.win->PageNumber(), 2);
  EXPECT_EQ(d.asked.back().cursor, "c2");
  // This copy is changed and put back several times below, each time standing for a new answer.
  Info info = d.box.Market();
  info.page.next = "c3";
  d.box.SetMarket(info);
  d.win->Answered();
  d.Click(kNext);
  EXPECT_EQ(d.win->PageNumber(), 3);
  // Page 1's empty cursor lies at the bottom and page 2's on top; the current "c3" is not among
  // them.
  EXPECT_EQ(d.win->Before(), (std::vector<std::string>{"", "c2"}));
  d.Click(kPrev);
  EXPECT_EQ(d.win->PageNumber(), 2);
  EXPECT_EQ(d.asked.back().cursor, "c2");
  d.Click(kPrev);
  EXPECT_EQ(d.win->PageNumber(), 1);
  EXPECT_EQ(d.asked.back().cursor, "");
  // Nothing before page 1, nothing after the last page.
  const size_t before = d.asked.size();
  d.Click(kPrev);
  info.page.next.clear();
  d.box.SetMarket(info);
  d.win->Answered();
  // Counted anew after Answered, so that the check below speaks of the click alone.
  const size_t answered = d.asked.size();
  d.Click(kNext);
  EXPECT_EQ(d.win->PageNumber(), 1);
  EXPECT_EQ(d.asked.size(), answered);
  EXPECT_GE(answered, before);
  // A page without listings (failed, here) has nothing after it, whatever
  // cursor it still carries.
  info.page.next = "c9";
  info.page.items.clear();
  info.err = true;
  d.box.SetMarket(info);
  d.win->Answered();
  EXPECT_FALSE(info.NextOffered());
  d.Click(kNext);
  EXPECT_EQ(d.win->PageNumber(), 1);
  EXPECT_EQ(d.asked.size(), answered);
}

// Follows a suggestion from the typed words to the picked item, with a stale answer on the way.
TEST(MarketInput, SuggestionsAndPicks) {
  Sim d;
  d.Open(3);
  d.Click(kSearch);
  d.Type(U"ab");
  d.Step(400ms);
  ASSERT_EQ(d.finds, std::vector<std::string>{"ab"});
  // An answer for older words is dropped.
  d.Type(U"c");
  // The field now holds "abc", so this answer for "ab" must open nothing.
  d.box.SetMarketFind("ab", {{"1", "Abyss Sword", "equip", ""}});
  d.win->FindAnswered();
  EXPECT_FALSE(d.dropShown);
  d.box.SetMarketFind("abc", {{"1", "Abcess Sword", "equip", ""}, {"2", "Abc Potion", "", ""}});
  d.win->FindAnswered();
  ASSERT_TRUE(d.dropShown);
  EXPECT_TRUE(d.win->PicksOpen());
  // The first item's type adds its label after a dot; the second has no type and shows its bare
  // name.
  EXPECT_EQ(d.dropLabels, (std::vector<std::string>{"Abcess Sword \u00B7 Equip", "Abc Potion"}));
  EXPECT_EQ(d.dropWidth, 300);  // under a 250 px field
  const size_t before = d.asked.size();
  d.Pick(0);
  EXPECT_EQ(d.win->form().Text(kSearch), "\"Abcess Sword\"");
  EXPECT_EQ(d.win->Typing(), 0);
  EXPECT_FALSE(d.win->PicksOpen());
  // One search for the picked name; the half-typed "abc" is not searched when the typing ends.
  ASSERT_EQ(d.asked.size(), before + 1);
  EXPECT_EQ(d.asked.back().q, "\"Abcess Sword\"");
  // The memory of asked words is cleared, so the same words would be asked again next time.
  EXPECT_TRUE(d.win->AskedWords().empty());
}

// The side panels' hooks: the eye and the pull tab reach the panels; a
// pick shows the item in the item panel; the watchlist's add field gets its
// suggestions under itself, and its pick goes to the watchlist.
TEST(MarketInput, TheSidePanelsHooks) {
  Sim d;
  std::vector<std::string> calls;
  // The recording hooks write into one list, which shows their order as well. The empty ones stand
  // for panels that do not listen.
  d.win->SetSides({.atTab = [&](bool animate) { calls.push_back(animate ? "at tab animated" : "at tab"); },
                   .sync = {},
                   .hide = {},
                   .closed = [&] { calls.push_back("closed"); },
                   .toggleWatch = [&] { calls.push_back("eye"); },
                   .toggleItem = [&] { calls.push_back("pull"); },
                   .due = [&] { calls.push_back("due"); },
                   .select = [&](const std::string& id, const std::string& name,
                                 bool filter) { calls.push_back("select " + id + " " + name + (filter ? " filter" : "")); },
                   .watchPick = [&](const std::string& id, const std::string&) { calls.push_back("watch " + id); },
                   .pull = {},
                   .watchAnchor = [] { return std::optional<Rect>(Rect{-290, 40, 284, 24}); }});
  d.Open(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"at tab", "due"})) << "decided at once on opening; due on the answer";
  calls.clear();
  d.Click(kWatchToggle);
  d.Click(kItemToggle);
  EXPECT_EQ(calls, (std::vector<std::string>{"eye", "pull"}));
  calls.clear();
  d.win->PickItem("7", "Elixir");
  EXPECT_EQ(calls, std::vector<std::string>{"select 7 Elixir filter"});
  calls.clear();
  // Started directly, since Click does not start the typing in this field.
  d.win->StartTyping(kFieldWatchSearch);
  d.Type(U"el");
  d.Step(400ms);
  ASSERT_EQ(d.finds.back(), "el");
  // Counted after the pause, so the check further down covers the answer and the pick.
  const size_t asked = d.asked.size();
  d.box.SetMarketFind("el", {{"9", "Elixir", "use", ""}});
  d.win->FindAnswered();
  ASSERT_TRUE(d.dropShown);
  // The anchor comes from the panel's hook, not from the search field; its negative x puts it left
  // of the window.
  EXPECT_EQ(d.dropAnchor, (Rect{-290, 40, 284, 24}));
  d.Pick(0);
  // The pick stops at the watchlist: no "select" follows, so the window's own search was left
  // alone.
  EXPECT_EQ(calls, std::vector<std::string>{"watch 9"});
  EXPECT_EQ(d.asked.size(), asked) << "the watchlist's field searches no listings";
  d.win->Close();
  EXPECT_EQ(calls.back(), "closed");
}

// A right release over a listing looks its item up in the world map's
// search, with its picture's name; anywhere else, over a listing without a
// name or past the page, nothing is looked up. On the Insights tab the
// board takes the release.
TEST(MarketInput, ARightReleaseLooksAListingUp) {
  Sim d;
  d.Open(3);
  Info info = d.box.Market();
  info.page.items[1].icon = "/item/it1.png";
  info.page.items[2].name.clear();
  d.box.SetMarket(info);
  const Layout l = d.win->LayoutNow(d.settings);
  // Goes down the list until the hit test names the wanted listing, so the test does not depend on
  // row heights. A listing that is never found fails the test.
  auto rowOf = [&](int index) {
    for (int y = l.listRect.y; y < l.listRect.y + l.listRect.h; ++y) {
      const int x = l.listRect.x + l.listRect.w / 4;
      if (Hit(false, 0, 3, x, y, l) == std::pair{int{kListing}, index}) return img::Point{x, y};
    }
    ADD_FAILURE() << "no row for listing " << index;
    return img::Point{};
  };
  const img::Point second = rowOf(1);
  d.win->RightRelease(second.x, second.y);
  EXPECT_EQ(d.searched, std::vector<std::string>{"it1|Item 1|/item/it1.png"});
  // The release does hit this row; it is the missing name that stops the lookup.
  const img::Point unnamed = rowOf(2);
  d.win->RightRelease(unnamed.x, unnamed.y);
  const Rect search = d.R(kSearch);
  d.win->RightRelease(search.x + 2, search.y + 2);
  // Three listings have the indices 0 to 2, so 3 and -1 are the first ones past either end.
  d.win->SearchListing(3);
  d.win->SearchListing(-1);
  EXPECT_EQ(d.searched.size(), 1u);
  EXPECT_TRUE(d.win->form().Text(kSearch).empty()) << "a right release picks nothing";

  std::vector<img::Point> board;
  InsightsTab tab;
  tab.draw = [](const gfx::Dc&, const BoardArea&, const settingsfile::Settings&) {};
  tab.rightClick = [&](int x, int y) { board.push_back({x, y}); };
  d.win->SetInsights(std::move(tab));
  // The tab is read from the settings at each event, so changing it here is enough.
  d.settings.Set(kMarketTab, std::string(kTabInsights));
  d.win->RightRelease(second.x, second.y);
  // The same point lay over a listing before; now the board gets it and the lookups stay at one.
  EXPECT_EQ(board, std::vector<img::Point>{second});
  EXPECT_EQ(d.searched.size(), 1u);
}

TEST(MarketInput, PickedBonusParamAndPriceKey) {
  const std::pair<std::string, std::string> picked[] = {
      {"\"  Maple Claymore \"", "Maple Claymore"}, {"\"\"", ""}, {"claymore", ""}, {"  \"Elixir\"  ", "Elixir"},
      {"\"x", ""}};
  for (const auto& [in, want] : picked) EXPECT_EQ(Picked(in), want) << in;

  protocol::MarketListing l;
  l.name = "Red Whip";
  // The second STR is dropped because the first one counts, and LUK because its bonus is zero.
  for (auto [n, v] : {std::pair{"STR", 3}, {"DEX", -2}, {"STR", 5}, {"LUK", 0}}) {
    l.extra.push_back(wire::Raw::array({n, v}));
  }
  // A bonus given as text and, below, an entry of three parts both have the wrong shape and are
  // passed over.
  l.extra.push_back(wire::Raw::array({"INT", "4"}));
  l.extra.push_back(wire::Raw::array({"INT", 4, 1}));
  EXPECT_EQ(BonusParam(l), "STR:+3,DEX:-2");
  // The literal is split because a hex escape takes in all hex digits that follow, and the E of
  // "EU" is one.
  EXPECT_EQ(PriceKey("EU", "Aurora", l), "Red Whip|STR:+3,DEX:-2\x1f" "EU|Aurora");
  EXPECT_EQ(PriceKey("EU", "", l), "");
  protocol::MarketListing plain;
  plain.name = " Elixir";
  // The leading blank stays in the key; N is no hex digit, so this literal needs no split.
  EXPECT_EQ(PriceKey("NA", "Scania", plain), " Elixir\x1fNA|Scania");
  plain.name = "  ";
  EXPECT_EQ(PriceKey("NA", "Scania", plain), "");

  struct Words {
    std::string text, in, want;
  };
  // One accented letter is two bytes but one character and gives nothing; two of them are enough.
  // A quoted name or a search set to owner or store gives nothing either.
  const Words words[] = {{" ab ", "", "ab"}, {"a", "", ""}, {"\u00e9", "", ""}, {"\u00e9\u00e9", "", "\u00e9\u00e9"},
                         {"\"Elixir\"", "", ""}, {"ab", "owner", ""}, {"ab", "store", ""}};
  for (const Words& w : words) {
    Form f = NewForm();
    f.fields[kFieldSearch].text = w.text;
    f.in = w.in;
    EXPECT_EQ(SuggestFor(f), w.want) << w.text << " " << w.in;
  }
}

}  // namespace
}  // namespace bd::market
