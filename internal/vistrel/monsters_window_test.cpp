/*
 * Drives a MonstersWindow on a simulated desktop with a hand-moved clock and checks what it shows,
 * saves and reports. The fixture builds the window with callbacks that append to its own vectors
 * and hands it one map record; the tests then act through records, settings or pointer input and
 * read back the window's state next to the simulated windows' state. Posted messages take effect
 * when Pump dispatches them, and timers need the clock advanced first, so the usual order is act,
 * advance, pump, check. Card indexes and rectangles belong to the current sort and layout, so they
 * are fetched again after a step that changes either.
 */
#include "vistrel/monsters_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/clock.h"
#include "base/wire.h"
#include "cards/strip.h"
#include "platform/sim/sim_platform.h"
#include "vistrel/drawer.h"
#include "vistrel/dropcard.h"
#include "vistrel/keys.h"

namespace bd::vistrel {
namespace {

using namespace std::chrono_literals;
using platform::key::kLeftButton;

// The forest map of the pictures, read from its fixture.
cards::Info ForestMap() {
  // The file is read and decoded on every call, so two calls give separate records with equal
  // contents. The test of unchanged records depends on that: it shows that records are compared by
  // value.
  std::ifstream in(std::string(BD_TESTDATA) + "/deep_thicket.json");
  std::stringstream text;
  text << in.rdbuf();
  auto view = wire::Unmarshal<protocol::VistrelView>(text.str());
  EXPECT_TRUE(view.has_value());
  // Only the map name and the monsters come from the fixture; show and level are set here.
  // Pictures, animations, item cards and joined phases keep their defaults, and a test that needs
  // them adds them to its own copy.
  cards::Info info;
  info.show = true;
  info.map = view->mapName;
  info.level = 37;
  info.monsters = view->monsters;
  return info;
}

// A monsters window on the sim desktop, pumped on the test's thread.
class WindowDesk : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, whatever the order here: the clock and its
  // scope come before the simulated platform, and the platform's scope comes last.
  WindowDesk() : clockScope_(clock_), scope_(sim_) {
    // The single monitor is 2560 by 1440 with a work area 1400 high, so 40 pixels at the bottom
    // are kept out of it. The placement tests count on there being no second monitor.
    sim_.SimDesktop().SetMonitors({{img::Rect::XYWH(0, 0, 2560, 1440), img::Rect::XYWH(0, 0, 2560, 1400), 96, true}});
  }
  // With place true the fixed position overwrites any place in s; a test of stored places passes
  // false to keep its own. The settings are taken by value, so the caller's copy stays without the
  // position. The ASSERT macros need a void function, and a failure in them returns from Make
  // alone, not from the test that called it.
  void Make(settingsfile::Settings s, bool place = true) {
    if (place) {
      s.Set(kVistrelPlaced, true);
      s.Set(kVistrelX, kLeft);
      s.Set(kVistrelY, kTop);
    }
    MonstersWindow::Options o;
    o.settings = s;
    // The callbacks store copies in the order they arrive, so back() is the latest report and an
    // empty vector means that nothing was reported.
    o.changed = [this](const settingsfile::Settings& now) { saved_.push_back(now); };
    o.opened = [this](const std::vector<std::string>& ids) { opened_.push_back(ids); };
    o.close = [this] { ++closes_; };
    o.dropHover = [this](const std::string& name, img::Rect at) { dropHovers_.emplace_back(name, at); };
    o.drawerHover = [this](const std::string& name, img::Rect at) { drawerHovers_.emplace_back(name, at); };
    window_ = MonstersWindow::New(sim_, o);
    ASSERT_NE(window_, nullptr);
    // SetVistrel stores the record and posts a message; the window appears once that message is
    // dispatched, hence the Pump before Shown is checked.
    window_->SetVistrel(ForestMap());
    Pump();
    ASSERT_TRUE(window_->Shown());
  }
  // Runs until the queue is empty, so messages posted by a handler during the run are dispatched
  // and counted as well. The count lets a test tell "nothing was posted" (0) from "woken once"
  // (1).
  int Pump() {
    int n = 0;
    while (auto m = sim_.Windows().Peek()) {
      sim_.Windows().Dispatch(*m);
      ++n;
    }
    return n;
  }
  // Screen point of a logical point of the window (scale 1).
  platform::Point At(int x, int y) {
    // The window's rectangle is looked up on each call, so the result stays right after a drag or
    // a new placement. Adding x and y unscaled holds at scale 1 only; at 1.5 a logical 100 would
    // be 150 device pixels.
    auto info = sim_.SimDesktop().Window(window_->Handle());
    return {info->window.x0 + x, info->window.y0 + y};
  }
  void Click(int x, int y) {
    // At is worked out before the click is sent, and the Pump after it lets the window handle the
    // click, so callers can check the outcome on the next line.
    sim_.SimWindows().Click(At(x, y));
    Pump();
  }
  // Gives the position in the window's sorted list, which is also the index into
  // CurrentLayout().cards. It goes stale when a sort, a split or a new record reorders the cards.
  // The first match wins, and -1 means no card has that exact name.
  int IndexOf(std::string_view name) const {
    const cards::Monsters& cards = window_->Cards();
    for (size_t i = 0; i < cards.size(); ++i) {
      if (cards[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  // At this corner a window 494 wide ends at x = 694, which leaves ample room to its right for the
  // drawer and the tips that several tests expect there.
  static constexpr int kLeft = 200, kTop = 100;
  // Destruction runs in reverse order, so window_ goes before the platform it holds a reference
  // to, and the clock goes last. Keep window_ declared after sim_ and scope_.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  std::shared_ptr<MonstersWindow> window_;
  std::vector<settingsfile::Settings> saved_;
  std::vector<std::vector<std::string>> opened_;
  int closes_ = 0;
  std::vector<std::pair<std::string, img::Rect>> dropHovers_;
  std::vector<std::pair<std::string, img::Rect>> drawerHovers_;
};

TEST_F(WindowDesk, TheSameRecordWakesNothingAndANewOneRepaints) {
  Make({});
  auto before = sim_.Windows().LastBitmap(window_->Handle());
  ASSERT_TRUE(before.has_value());
  window_->SetVistrel(ForestMap());
  EXPECT_EQ(Pump(), 0) << "an equal record posts nothing";
  cards::Info other = ForestMap();
  // Everything else in the record stays equal, so the one message counted below can come only from
  // the pictures map.
  other.pictures["2230101"] = img::Image(img::Rect::XYWH(0, 0, 4, 4));
  window_->SetVistrel(other);
  EXPECT_EQ(Pump(), 1) << "a changed picture map wakes the window once";
  cards::Info hidden = other;
  hidden.show = false;
  window_->SetVistrel(hidden);
  Pump();
  // Both sides are checked: the window's own flag and the visibility the simulated desktop
  // recorded, which could differ if the hide never reached the platform.
  EXPECT_FALSE(window_->Shown());
  EXPECT_FALSE(sim_.SimDesktop().Window(window_->Handle())->visible);
}

// The wide cards' width comes from measured texts: measured once per list,
// not again on each hover and sync.
TEST_F(WindowDesk, WideCardsMeasureTheirTextsOncePerChange) {
  settingsfile::Settings s;
  s.Set(kVistrelWide, true);
  Make(s);
  ASSERT_EQ(window_->Measures(), 1);
  // Five hovers at x = 20, 50, 80, 110 and 140, each followed by a forced Sync. None of them
  // changes the monsters, the scale or the phases' split, so the width kept from the first
  // measuring must serve them all.
  for (int i = 0; i < 5; ++i) {
    sim_.SimWindows().MovePointer(At(20 + 30 * i, 60));
    Pump();
    window_->Sync();
  }
  EXPECT_EQ(window_->Measures(), 1);
  cards::Info other = ForestMap();
  other.monsters[0].mesoMax = 987'654'321;  // a longer second row
  window_->SetVistrel(other);
  Pump();
  EXPECT_EQ(window_->Measures(), 2);
  // SetLook only takes over the new scale; the Sync after it is what lays the cards out and
  // measures again. The record is unchanged here, so the third measuring comes from the scale
  // alone.
  window_->SetLook(1.5, false);
  window_->Sync();
  EXPECT_EQ(window_->Measures(), 3);
}

TEST_F(WindowDesk, ACaptionClickSortsAndASecondReversesIt) {
  Make({});
  const cards::Layout& l = window_->CurrentLayout();
  // The caption positions below assume one column. In it the EXP caption starts at 8 + 478 − 224 =
  // 262 and is 48 wide, so the click at 282 lands inside it.
  ASSERT_EQ(l.cols, 1);
  // The EXP caption: (8 + 478 − 224, 36, 48, 20).
  Click(8 + 478 - 224 + 20, 46);
  ASSERT_FALSE(saved_.empty());
  EXPECT_EQ(saved_.back().Get(kVistrelSort), "exp");
  EXPECT_TRUE(saved_.back().Get(kVistrelSortDesc)) << "EXP starts with the most";
  EXPECT_EQ(window_->Cards().front().name, "Grand Old Elderbark");
  // The same caption again keeps the key and flips the direction, so the monster that was last by
  // EXP comes to the front.
  Click(8 + 478 - 224 + 20, 46);
  EXPECT_FALSE(saved_.back().Get(kVistrelSortDesc));
  EXPECT_EQ(window_->Cards().front().name, "Dusk Sprout");
  // The level caption with an unknown stored key counts as the current one.
  Click(8 + 478 - 276 + 25, 46);
  // The click was at x = 8 + 478 − 276 + 25 = 235, left of the EXP caption's start at 262. Unlike
  // EXP, a first click on level gives ascending order.
  EXPECT_EQ(saved_.back().Get(kVistrelSort), "level");
  EXPECT_FALSE(saved_.back().Get(kVistrelSortDesc));
}

TEST_F(WindowDesk, StripOpensUnderTheCardAndPages) {
  settingsfile::Settings s;
  // With this setting the drops open in a strip inside the card, which then grows; without it the
  // same click slides out the drawer and the card keeps its height.
  s.Set(kVistrelDrawerBelow, true);
  Make(s);
  const int boar = IndexOf("Thornback Boar");
  ASSERT_GE(boar, 0);
  // Taken as a copy, since the click that opens the strip makes the window lay its cards out
  // again.
  const cards::Rect card = window_->CurrentLayout().cards[boar];
  Click(card.x + 20, card.y + 20);  // the picture is the drops toggle
  ASSERT_TRUE(window_->Open().Has("2230101"));
  ASSERT_FALSE(opened_.empty());
  EXPECT_THAT(opened_.back(), testing::ElementsAre("2230101"));
  // Both the index and the rectangle are read again: the opened card has a new height, and the
  // strip's place is counted from the new rectangle, 88 below its top.
  const cards::Rect opened = window_->CurrentLayout().cards[IndexOf("Thornback Boar")];
  EXPECT_EQ(opened.h, 88 + cards::kStripExtra);
  // Twelve drops fit (446 + 4) / 36 = 12 slots: no arrows, nothing to page.
  EXPECT_EQ(window_->Open().First("2230101"), 0);
  // The wheel over the strip pages nothing either when all fit.
  sim_.SimWindows().MovePointer(At(opened.x + 40, opened.y + 88 + 19));
  // One wheel notch is 120, and a negative value turns toward the user, which would page forward
  // if there were more drops than slots.
  sim_.SimWindows().Wheel(-120);
  Pump();
  EXPECT_EQ(window_->Open().First("2230101"), 0);
  // A second click closes it again.
  Click(opened.x + 20, opened.y + 20);
  EXPECT_FALSE(window_->Open().Has("2230101"));
}

// A drop under the pointer is told with its item card on the screen, for
// its prices beside the card; leaving it tells that none is hovered.
TEST_F(WindowDesk, AHoveredDropIsToldForItsPrices) {
  settingsfile::Settings s;
  s.Set(kVistrelDrawerBelow, true);
  Make(s);
  const int boar = IndexOf("Thornback Boar");
  ASSERT_GE(boar, 0);
  const cards::Rect card = window_->CurrentLayout().cards[boar];
  Click(card.x + 20, card.y + 20);
  const cards::Rect opened = window_->CurrentLayout().cards[IndexOf("Thornback Boar")];
  // The strip starts 8 pixels inside the card, so x + 24 is 16 pixels into the first slot of 36,
  // on the first drop's icon.
  const platform::Point over = At(opened.x + 24, opened.y + 88 + 19);
  sim_.SimWindows().MovePointer(over);
  Pump();
  ASSERT_FALSE(dropHovers_.empty());
  // These are references into the vector's last element. They are used only before the next
  // pointer move, because a new report may reallocate the vector and leave them dangling.
  const auto& [name, at] = dropHovers_.back();
  EXPECT_EQ(name, window_->Cards()[static_cast<size_t>(IndexOf("Thornback Boar"))].drops.front().name);
  const auto tip = sim_.SimDesktop().Window(window_->TipHandle());
  ASSERT_TRUE(tip && tip->visible);
  EXPECT_EQ(at, tip->window) << at.x0 << "," << at.y0 << " " << at.x1 << "," << at.y1;
  EXPECT_FALSE(at.Contains({over.x, over.y})) << "the prices never cover the hovered icon";
  // This point is still on the card but above its strip, so the hover of the drop must end
  // although the pointer has not left the window.
  sim_.SimWindows().MovePointer(At(opened.x + 200, opened.y + 10));
  Pump();
  EXPECT_EQ(dropHovers_.back().first, "") << "off the drops";
}

// The drawer's hovered row shows the item's card beside the drawer, level
// with the row, and is told for its prices with the card's place (the prices
// stand beside the card); leaving the rows, closing the drawer or hiding the
// window hides the card and tells that none is hovered.
TEST_F(WindowDesk, TheDrawersHoveredRowIsToldForItsPrices) {
  enum class End { kLeave, kCloseDrawer, kHideWindow };
  for (End end : {End::kLeave, End::kCloseDrawer, End::kHideWindow}) {
    // Cleared on each pass so that the count of empty names at the end covers this window alone.
    drawerHovers_.clear();
    Make({});
    const int boar = IndexOf("Thornback Boar");
    ASSERT_GE(boar, 0);
    const cards::Rect card = window_->CurrentLayout().cards[boar];
    Click(card.x + 20, card.y + 20);
    // The slide is over after 190 ms at the latest, as the slide's own test shows, so 200 ms gives
    // the drawer its full width before its rectangle is read.
    clock_.Advance(200ms);
    Pump();
    const auto drawer = sim_.SimDesktop().Window(window_->DrawerHandle());
    ASSERT_TRUE(drawer && drawer->visible);
    const img::Rect d = drawer->window;
    const auto drops = window_->Cards()[static_cast<size_t>(boar)].drops;  // a copy: a sync makes the cards anew
    ASSERT_GE(drops.size(), 2u);
    // Row 1 comes before row 0, so the second step goes straight from one row to another: the card
    // must move up with the pointer and the report must change to the new drop.
    for (int row : {1, 0}) {
      const int top = kDrawerRowsTop + row * kDrawerRowHeight;
      sim_.SimWindows().MovePointer({d.x0 + 20, d.y0 + top + 5});
      Pump();
      ASSERT_FALSE(drawerHovers_.empty());
      EXPECT_EQ(drawerHovers_.back().first, drops[static_cast<size_t>(row)].name) << row;
      const auto tip = sim_.SimDesktop().Window(sim_.SimWindows().Find("BrannockdaleVistrel", "Brannockdale item"));
      ASSERT_TRUE(tip && tip->visible) << row;
      EXPECT_EQ(drawerHovers_.back().second, tip->window) << row;
      // Either side will do, with a gap of 8 pixels, because which one is used depends on the room
      // on the screen. The top must match the row in both cases.
      EXPECT_TRUE(tip->window.x0 == d.x1 + 8 || tip->window.x1 == d.x0 - 8) << "beside the drawer";
      EXPECT_EQ(tip->window.y0, d.y0 + top) << row;
      EXPECT_EQ(tip->window.Dx(), kDropCardW);
      EXPECT_TRUE(tip->style.transparent) << "clicks pass through it";
    }
    // The count is kept so that the check below can tell a fresh report from an older one that
    // merely happens to be last.
    const size_t told = drawerHovers_.size();
    switch (end) {
      case End::kLeave:
        sim_.SimWindows().MovePointer({d.x0 + 20, d.y0 + 5});  // the drawer's head: no row
        break;
      case End::kCloseDrawer:
        // The second click on the same picture closes the drawer; it also takes the pointer off
        // the row, back to the monsters window. The clock then has to pass the slide's end.
        Click(card.x + 20, card.y + 20);
        clock_.Advance(200ms);
        break;
      case End::kHideWindow: {
        cards::Info none = ForestMap();
        none.show = false;
        window_->SetVistrel(none);
        break;
      }
    }
    Pump();
    ASSERT_GT(drawerHovers_.size(), told) << static_cast<int>(end);
    EXPECT_EQ(drawerHovers_.back().first, "") << static_cast<int>(end);
    // The list has been collected since the start of the pass, so a count of 1 also proves that
    // going from row 1 to row 0 reported no empty name in between.
    EXPECT_EQ(std::ranges::count(drawerHovers_, std::string(), &std::pair<std::string, img::Rect>::first), 1)
        << "the end is told once";
    const auto tip = sim_.SimDesktop().Window(sim_.SimWindows().Find("BrannockdaleVistrel", "Brannockdale item"));
    // The check holds whether the tip's window was hidden or is gone altogether.
    EXPECT_FALSE(tip && tip->visible) << "the item's card went with the row";
  }
}

// A drop of the strip hovered while the window hides: its prices go too.
TEST_F(WindowDesk, AHoveredDropEndsWithTheWindow) {
  settingsfile::Settings s;
  s.Set(kVistrelDrawerBelow, true);
  Make(s);
  const cards::Rect card = window_->CurrentLayout().cards[IndexOf("Thornback Boar")];
  Click(card.x + 20, card.y + 20);
  const cards::Rect opened = window_->CurrentLayout().cards[IndexOf("Thornback Boar")];
  sim_.SimWindows().MovePointer(At(opened.x + 24, opened.y + 88 + 19));
  Pump();
  ASSERT_FALSE(dropHovers_.empty());
  // Makes sure a drop really was hovered first; otherwise an empty last name would prove nothing.
  // The pointer then stays still, so the end can come only from the window hiding.
  ASSERT_NE(dropHovers_.back().first, "");
  cards::Info none = ForestMap();
  none.show = false;
  window_->SetVistrel(none);
  Pump();
  ASSERT_FALSE(window_->Shown());
  EXPECT_EQ(dropHovers_.back().first, "");
}

TEST_F(WindowDesk, StripArrowsAndWheelPageANarrowStrip) {
  settingsfile::Settings s;
  s.Set(kVistrelDrawerBelow, true);
  s.Set(kVistrelMinimal, true);
  // The narrower card is what forces paging: 9 slots are fewer than 12 drops, so arrows appear and
  // take 40 pixels, leaving 288 / 36 = 8 drops to a page.
  s.Set(kVistrelMinSmall, true);  // 344 wide: (328 + 4) / 36 = 9 slots for 12 drops
  Make(s);
  const int boar = IndexOf("Thornback Boar");
  const cards::Rect card = window_->CurrentLayout().cards[boar];
  // The minimal picture toggles the small cards, so open by the rest of the
  // toggle square below the picture: (x + 6, y + 4, 44, 44) less the 32 picture.
  Click(card.x + 45, card.y + 45);
  ASSERT_TRUE(window_->Open().Has("2230101"));
  const cards::Rect r = window_->CurrentLayout().cards[boar];
  // The small card's strip begins 62 below the card's top, where the full card's begins at 88.
  const int stripY = r.y + 62;
  // (328 − 40) / 36 = 8 per page; the forward arrow moves by 7.
  Click(r.x + 8 + (r.w - 16) - 9, stripY + 19);
  // A step of 7 from 0 would start at drop 7 and leave only five to show, so the start is held at
  // 12 − 8 = 4, the last one that fills the page.
  EXPECT_EQ(window_->Open().First("2230101"), 4) << "clamped to 12 − 8";
  // The back arrow sits at the strip's left end. Seven back from 4 would be −3, which is held at
  // 0.
  Click(r.x + 8 + 9, stripY + 19);
  EXPECT_EQ(window_->Open().First("2230101"), 0);
  sim_.SimWindows().MovePointer(At(r.x + 60, stripY + 19));
  // Two notches of 120 in one message must count as two steps, and a step of the wheel is one
  // drop, not a page as with the arrows.
  sim_.SimWindows().Wheel(-240);
  Pump();
  EXPECT_EQ(window_->Open().First("2230101"), 2) << "two notches toward the user, two drops on";
}

TEST_F(WindowDesk, TheDrawerSlidesOutAndBack) {
  Make({});
  const int boar = IndexOf("Thornback Boar");
  const cards::Rect card = window_->CurrentLayout().cards[boar];
  Click(card.x + 20, card.y + 20);
  // The wish to be open is set at once by the click, while the visible width follows the clock.
  EXPECT_TRUE(window_->DrawerState().want);
  EXPECT_THAT(opened_.back(), testing::ElementsAre("2230101"));
  const auto win = sim_.SimDesktop().Window(window_->Handle())->window;
  // 90 ms is half of the slide, so the drawer is caught at half its width, 130. Its left edge
  // stays on the window's right edge and only the width grows.
  clock_.Advance(90ms);
  Pump();
  auto drawer = sim_.SimDesktop().Window(window_->DrawerHandle());
  ASSERT_TRUE(drawer.has_value());
  EXPECT_TRUE(drawer->visible);
  EXPECT_EQ(drawer->window.x0, win.x1) << "out of the window's right edge";
  EXPECT_EQ(drawer->window.Dx(), 130) << "half way at half time";
  EXPECT_EQ(drawer->window.y0, win.y0 + card.y) << "level with the card";
  // This makes 190 ms in total, past the end of the slide, so the width must stop exactly at the
  // drawer's full width and the slide must be marked as done.
  clock_.Advance(100ms);
  Pump();
  EXPECT_EQ(sim_.SimDesktop().Window(window_->DrawerHandle())->window.Dx(), kDrawerWidth);
  EXPECT_FALSE(window_->DrawerState().sliding);
  // The same card again closes it with a slide.
  Click(card.x + 20, card.y + 20);
  clock_.Advance(200ms);
  Pump();
  EXPECT_FALSE(window_->DrawerState().want);
  // The drawer's window is kept and only hidden, so its handle can still be looked up here.
  EXPECT_FALSE(sim_.SimDesktop().Window(window_->DrawerHandle())->visible);
}

TEST_F(WindowDesk, HoverMarksFollowThePointer) {
  Make({});
  const int boar = IndexOf("Thornback Boar");
  const cards::Rect card = window_->CurrentLayout().cards[boar];
  sim_.SimWindows().MovePointer(At(card.x + 100, card.y + 10));
  Pump();
  EXPECT_TRUE(window_->CurrentMarks().mouseOver);
  EXPECT_EQ(window_->CurrentMarks().hoverCard, boar);
  // Going from a card to a caption must set the new mark and clear the old one in the same step,
  // or two parts would look hovered at once.
  sim_.SimWindows().MovePointer(At(8 + 478 - 224 + 20, 46));
  Pump();
  EXPECT_EQ(window_->CurrentMarks().sortHover, "exp");
  EXPECT_EQ(window_->CurrentMarks().hoverCard, -1);
  const int w = window_->CurrentLayout().w;
  sim_.SimWindows().MovePointer(At(w - 20, 18));
  Pump();
  EXPECT_TRUE(window_->CurrentMarks().closeHover);
  Click(w - 20, 18);
  // The window only reports the click on its close button; turning it off is up to the owner, so
  // the test counts the callback and does not expect the window to hide.
  EXPECT_EQ(closes_, 1);
}

TEST_F(WindowDesk, ACardTipAppearsBesideTheHoveredCard) {
  Make({});
  const int wisp = IndexOf("Lantern Wisp");
  const cards::Rect card = window_->CurrentLayout().cards[wisp];
  // The tip's window exists from the start but stays hidden until a card is hovered.
  EXPECT_FALSE(sim_.SimDesktop().Window(window_->TipHandle())->visible);
  sim_.SimWindows().MovePointer(At(card.x + 100, card.y + 10));
  Pump();
  EXPECT_EQ(window_->TipCard(), wisp);
  const auto tip = sim_.SimDesktop().Window(window_->TipHandle());
  const auto win = sim_.SimDesktop().Window(window_->Handle())->window;
  ASSERT_TRUE(tip->visible);
  EXPECT_EQ(tip->window.x0, win.x0 + card.x + card.w + 8) << "a gap right of the card";
  EXPECT_EQ(tip->window.y0, win.y0 + card.y) << "top aligned with the card";
  EXPECT_EQ(tip->window.Dx(), 300);
  EXPECT_TRUE(tip->style.transparent) << "the tip never takes a click";
  // Leaving the window takes the tip away.
  sim_.SimWindows().MovePointer({5, 5});
  Pump();
  EXPECT_FALSE(sim_.SimDesktop().Window(window_->TipHandle())->visible);
  EXPECT_FALSE(window_->CurrentMarks().mouseOver);
}

TEST_F(WindowDesk, CardTipsTurnedOffShowNone) {
  settingsfile::Settings s;
  s.tipsOff = 16;
  Make(s);
  const cards::Rect card = window_->CurrentLayout().cards[0];
  sim_.SimWindows().MovePointer(At(card.x + 100, card.y + 10));
  Pump();
  // The setting takes away the tip but must not stop the hover itself, since the marks depend on
  // it.
  EXPECT_EQ(window_->CurrentMarks().hoverCard, 0) << "the card is still hovered";
  EXPECT_EQ(window_->TipCard(), -1);
  EXPECT_FALSE(sim_.SimDesktop().Window(window_->TipHandle())->visible);
}

TEST_F(WindowDesk, AHoveredDropShowsItsItemCardEvenWithCardTipsOff) {
  settingsfile::Settings s;
  s.tipsOff = 16;
  s.Set(kVistrelDrawerBelow, true);
  Make(s);
  const int boar = IndexOf("Thornback Boar");
  ASSERT_GE(boar, 0);
  Click(window_->CurrentLayout().cards[boar].x + 20, window_->CurrentLayout().cards[boar].y + 20);
  ASSERT_TRUE(window_->Open().Has("2230101"));
  const cards::Rect opened = window_->CurrentLayout().cards[boar];
  // Rebuilds the strip's rectangle from the opened card, 8 pixels in on both sides and 88 down,
  // and lays it out from the first drop, so the expected icon places come from the same function
  // and not from copied numbers.
  const cards::Strip strip = cards::LayoutStrip({opened.x + 8, opened.y + 88, opened.w - 16, cards::kStripHeight},
                                  static_cast<int>(window_->Cards()[boar].drops.size()), 0);
  ASSERT_GE(strip.icons.size(), 2u);
  const cards::Rect icon = strip.icons[1];
  const std::string id = window_->Cards()[boar].drops[1].id;  // the window lists the rarest first
  // Advances the clock by one step of the hover watch, so the result is settled whether the mouse
  // message or the timer brings it.
  auto hover = [&](int x, int y) {
    sim_.SimWindows().MovePointer(At(x, y));
    clock_.Advance(60ms);
    Pump();
  };
  hover(icon.x + 4, icon.y + 4);
  EXPECT_EQ(window_->TipCard(), boar);
  EXPECT_EQ(window_->TipDrop(), 1);
  auto tip = sim_.SimDesktop().Window(window_->TipHandle());
  const auto win = sim_.SimDesktop().Window(window_->Handle())->window;
  ASSERT_TRUE(tip->visible) << "a drop's item card shows with the card tips off";
  EXPECT_EQ(tip->window.x0, win.x0 + icon.x + icon.w + 8) << "a gap right of the icon";
  EXPECT_EQ(tip->window.y0, win.y0 + icon.y) << "top aligned with the icon";
  EXPECT_EQ(tip->window.Dx(), kDropCardW);
  // The title and the drop rate: 20 + 24 + 19.
  EXPECT_EQ(tip->window.Dy(), 63);

  // The map's item record adds its lines: what NPC shops pay.
  cards::Info rich = ForestMap();
  // The record is keyed by the drop's id and fills in only the shop price. The card must gain one
  // line of 19, from 63 to 82, and keep its title and drop rate.
  rich.itemCards = std::map<std::string, protocol::VistrelDrop>{{id, {.id = id, .sell = 120}}};
  window_->SetVistrel(rich);
  Pump();
  hover(icon.x + 6, icon.y + 6);
  tip = sim_.SimDesktop().Window(window_->TipHandle());
  ASSERT_TRUE(tip->visible);
  EXPECT_EQ(tip->window.Dy(), 63 + 19);

  // Off the icon, on the card: no card tip while they are turned off.
  hover(opened.x + 100, opened.y + 10);
  EXPECT_EQ(window_->TipDrop(), -1);
  EXPECT_FALSE(sim_.SimDesktop().Window(window_->TipHandle())->visible);
}

TEST_F(WindowDesk, ARightClickSplitsAJoinedCardAndAPlainCardStays) {
  // The two Mossback phases stand joined in one card.
  cards::Info info = ForestMap();
  // The joined card is made from a copy of one phase's monster, then given the shared name, no
  // phase number and the other phase's id in also. The separate phases stay in info.monsters, so
  // there is something to split back into.
  cards::Monster joined = info.monsters[2];
  joined.id = "3230200";  // the first phase's id, standing for the second too
  joined.name = "Mossback";
  joined.phase = 0;
  joined.joined = true;
  joined.also = {"3230201"};
  info.joined = {joined};
  Make({});
  std::vector<bool> joins;
  window_->SetVistrel(info);
  Pump();
  const int at = IndexOf("Mossback");
  ASSERT_GE(at, 0) << "the phases are one card";
  const int before = static_cast<int>(window_->Cards().size());
  const cards::Rect plain = window_->CurrentLayout().cards[IndexOf("Hollow Stump")];
  sim_.SimWindows().MovePointer(At(plain.x + 200, plain.y + 10));
  sim_.SimWindows().Press(platform::key::kRightButton);
  sim_.SimWindows().Release(platform::key::kRightButton);
  Pump();
  // This relies on the window saving nothing while it is made or given a record; only a change
  // made by the player calls the owner.
  EXPECT_TRUE(saved_.empty()) << "a card without phases changes nothing";
  const cards::Rect card = window_->CurrentLayout().cards[at];
  sim_.SimWindows().MovePointer(At(card.x + 200, card.y + 10));
  sim_.SimWindows().Press(platform::key::kRightButton);
  sim_.SimWindows().Release(platform::key::kRightButton);
  Pump();
  ASSERT_FALSE(saved_.empty());
  EXPECT_TRUE(saved_.back().Get(kVistrelSplitPhases));
  // One joined card goes and two phases come, so the count rises by one. The phases carry their
  // own names, which is why the exact joined name is no longer found.
  EXPECT_EQ(static_cast<int>(window_->Cards().size()), before + 1) << "split into its two phases";
  EXPECT_EQ(IndexOf("Mossback"), -1);
}

TEST_F(WindowDesk, AnAnimatedPictureRepaintsOnlyWhenItsFrameChanges) {
  Make({});
  cards::Info info = ForestMap();
  std::vector<img::Image> frames;
  // Two plain greys far apart, 40 and 220, so the painted bitmaps are sure to differ once the
  // frame changes.
  for (uint8_t v : {40, 220}) {
    img::Image f(img::Rect::XYWH(0, 0, 8, 8));
    f.Fill(f.Bounds(), {v, v, v, 255});
    frames.push_back(f);
  }
  info.animated["2230101"] = piclib::NewAnimation(frames, {100ms, 100ms});
  window_->SetVistrel(info);
  Pump();
  const auto first = *sim_.Windows().LastBitmap(window_->Handle());
  // The first frame lasts 100 ms: at 70 ms it must still stand, and at 140 ms, after the second
  // advance, the second frame is showing and has not yet run out.
  clock_.Advance(70ms);
  Pump();
  EXPECT_EQ(*sim_.Windows().LastBitmap(window_->Handle()), first) << "still the first frame";
  clock_.Advance(70ms);
  Pump();
  EXPECT_NE(*sim_.Windows().LastBitmap(window_->Handle()), first) << "the second frame is painted";
}

TEST_F(WindowDesk, ASavedPlaceKeepsTheEdgeItGrowsFrom) {
  settingsfile::Settings s;
  s.Set(kVistrelPlaced, true);
  s.Set(kVistrelX, 1000);
  s.Set(kVistrelY, 300);
  s.Set(kVistrelAtW, 300);  // saved when the window was 300 wide
  s.Set(kVistrelDirTall, FlagsOf({.left = true}));
  // False keeps the place stored above; the fixture's own position would overwrite it.
  Make(s, false);
  const auto win = sim_.SimDesktop().Window(window_->Handle())->window;
  EXPECT_EQ(win.Dx(), 494);
  // The window is now 194 wider than when it was saved. Growing to the left, it starts at 1000 −
  // 194 = 806 and its right edge stays at 806 + 494 = 1300, the same as the saved 1000 + 300.
  EXPECT_EQ(win.x0, 1000 - (494 - 300)) << "the right edge stays where it was saved";
  EXPECT_EQ(win.y0, 300);
}

// The window's button stores where the window opens: a place stored from
// outside while the window is closed is where it opens next, while the
// window's own stored place, handed back unchanged, moves nothing.
TEST_F(WindowDesk, APlaceStoredFromOutsideIsWhereTheWindowOpensNext) {
  settingsfile::Settings s;
  Make(s);
  ASSERT_EQ(sim_.SimDesktop().Window(window_->Handle())->window.x0, kLeft);
  window_->SetVistrel(cards::Info{});
  Pump();
  ASSERT_FALSE(window_->Shown());
  s.Set(kVistrelPlaced, true);
  s.Set(kVistrelX, 900);
  s.Set(kVistrelY, 400);
  // The place is handed over while the window is closed, so it has to be remembered and used when
  // the next record opens it.
  window_->SetSettings(s);
  window_->SetVistrel(ForestMap());
  Pump();
  ASSERT_TRUE(window_->Shown());
  auto win = sim_.SimDesktop().Window(window_->Handle())->window;
  EXPECT_EQ(win.x0, 900);
  EXPECT_EQ(win.y0, 400);

  // Moved by hand, the window keeps its place when its own record comes back.
  ASSERT_TRUE(sim_.Windows().SetPosition(window_->Handle(), {}, img::Rect::XYWH(700, 300, win.Dx(), win.Dy()),
                                         {.noZOrder = true, .noActivate = true}));
  // Setting the position alone does not tell the window that a move by hand is over. This message
  // does, and makes it save the new place, which the test then hands back as the owner would.
  sim_.Windows().Post(window_->Handle(), platform::msg::kExitSizeMove, 0, 0);
  Pump();
  ASSERT_FALSE(saved_.empty());
  window_->SetSettings(saved_.back());
  window_->SetVistrel(cards::Info{});
  Pump();
  window_->SetVistrel(ForestMap());
  Pump();
  win = sim_.SimDesktop().Window(window_->Handle())->window;
  EXPECT_EQ(win.x0, 700);
  EXPECT_EQ(win.y0, 300);
}

TEST_F(WindowDesk, ASavedPlaceOffEveryMonitorIsIgnored) {
  settingsfile::Settings s;
  s.Set(kVistrelPlaced, true);
  s.Set(kVistrelX, 5000);
  s.Set(kVistrelY, 300);
  Make(s, false);
  const auto win = sim_.SimDesktop().Window(window_->Handle())->window;
  // The only monitor ends at x = 2560, so a left edge of 5000 lies outside it. The test asks only
  // that the window stays on the screen from left to right, not for one exact place.
  EXPECT_LT(win.x1, 2561) << "placed on the screen instead";
  EXPECT_GE(win.x0, 0);
}

}  // namespace
}  // namespace bd::vistrel

namespace bd::vistrel {
namespace {

// The hover watch runs on its timer, so it sees the pointer even where the
// window lets clicks through and sends it no mouse messages.
TEST_F(WindowDesk, InClickThroughModeOnlyActivePartsTakeClicks) {
  settingsfile::Settings s;
  s.clickThrough = true;
  Make(s);
  auto transparent = [&] { return sim_.SimDesktop().Window(window_->Handle())->style.transparent; };
  const int w = window_->CurrentLayout().w;
  sim_.SimWindows().MovePointer(At(w / 2, 10));  // the header, off every button
  clock_.Advance(60ms);
  Pump();
  EXPECT_TRUE(transparent()) << "clicks pass to the game over an empty part";
  const int boar = IndexOf("Thornback Boar");
  const cards::Rect card = window_->CurrentLayout().cards[boar];
  sim_.SimWindows().MovePointer(At(card.x + 100, card.y + 10));
  // Neither the clock nor the queue has moved since the pointer did, so the style is still the one
  // from the empty header.
  EXPECT_TRUE(transparent()) << "no message reaches a window that lets the pointer through";
  clock_.Advance(60ms);
  Pump();
  EXPECT_FALSE(transparent()) << "the timer found the card under the pointer";
  EXPECT_EQ(window_->CurrentMarks().hoverCard, boar);
  EXPECT_EQ(window_->TipCard(), boar);
}

TEST_F(WindowDesk, AHeldButtonMarksNothingAndShowsNoTip) {
  settingsfile::Settings s;
  s.clickThrough = true;
  Make(s);
  const int boar = IndexOf("Thornback Boar");
  const cards::Rect card = window_->CurrentLayout().cards[boar];
  sim_.SimWindows().MovePointer(At(card.x + 100, card.y + 10));
  clock_.Advance(60ms);
  Pump();
  ASSERT_EQ(window_->TipCard(), boar);
  ASSERT_FALSE(sim_.SimDesktop().Window(window_->Handle())->style.transparent);
  // The press begins on a card while the window takes clicks, which the two checks above make sure
  // of.
  sim_.SimWindows().Press(kLeftButton);
  Pump();
  const int w = window_->CurrentLayout().w;
  sim_.SimWindows().MovePointer(At(w / 2, 10));
  clock_.Advance(60ms);
  Pump();
  EXPECT_EQ(window_->CurrentMarks().hoverCard, -1);
  EXPECT_EQ(window_->TipCard(), -1);
  EXPECT_FALSE(sim_.SimDesktop().Window(window_->TipHandle())->visible);
  // Over the empty header the watch would normally let clicks through. While the button is down it
  // clears the marks and the tip but leaves the style alone; the first step after the release
  // switches it.
  EXPECT_FALSE(sim_.SimDesktop().Window(window_->Handle())->style.transparent)
      << "the style stays while the button is held";
  sim_.SimWindows().Release(kLeftButton);
  clock_.Advance(60ms);
  Pump();
  EXPECT_TRUE(sim_.SimDesktop().Window(window_->Handle())->style.transparent);
}

TEST_F(WindowDesk, ACardPressThatMovesDragsTheWindowAndOneThatStaysClicks) {
  struct Case {
    const char* name;
    // The limit lies between 3 and 4 pixels, and the two cases on either side of it pin it down. A
    // pinned window never drags, so even 40 pixels count as a click.
    int move;  // logical pixels right
    bool pin;
    bool drags;
  };
  const Case cases[] = {
      {"three pixels: a click", 3, false, false},
      {"four pixels: a drag", 4, false, true},
      {"forty pixels: a drag", 40, false, true},
      {"pinned: a click", 40, true, false},
  };
  for (const Case& c : cases) {
    settingsfile::Settings s;
    s.Set(kVistrelPin, c.pin);
    Make(s);
    saved_.clear();
    const int boar = IndexOf("Thornback Boar");
    const cards::Rect card = window_->CurrentLayout().cards[boar];
    const auto before = sim_.SimDesktop().Window(window_->Handle())->window;
    const platform::Point at = At(card.x + 100, card.y + 10);  // the card, off its picture
    sim_.SimWindows().MovePointer(at);
    Pump();
    sim_.SimWindows().Press(kLeftButton);
    Pump();
    sim_.SimWindows().MovePointer({at.x + c.move, at.y});
    Pump();
    // Once it drags, the window follows the pointer.
    if (c.drags) {
      sim_.SimWindows().MovePointer({at.x + c.move + 30, at.y + 20});
      Pump();
    }
    sim_.SimWindows().Release(kLeftButton);
    Pump();
    const auto after = sim_.SimDesktop().Window(window_->Handle())->window;
    if (c.drags) {
      // The drag is measured from the point where it began, not from the press: in the four pixel
      // case the pointer travels 34 in all, but the window moves only by the last 30.
      EXPECT_EQ(after.x0, before.x0 + 30) << c.name;
      EXPECT_EQ(after.y0, before.y0 + 20) << c.name;
      EXPECT_FALSE(window_->DrawerState().want) << c.name << ": a drag opens nothing";
      ASSERT_FALSE(saved_.empty()) << c.name;
      EXPECT_TRUE(saved_.back().Get(kVistrelPlaced)) << c.name;
      EXPECT_EQ(saved_.back().Get(kVistrelX), after.x0) << c.name;
    } else {
      EXPECT_EQ(after, before) << c.name;
      EXPECT_TRUE(window_->DrawerState().want) << c.name << ": the release opened the drops";
    }
    // Dropped before the next pass, because Make would otherwise create the new window while the
    // old one still stood on the desktop.
    window_.reset();
  }
}

}  // namespace
}  // namespace bd::vistrel

namespace bd::vistrel {
namespace {

// In hold mode the window shows only while its shortcut's hold is active,
// at the hold's alpha; a hold never overrides the window's own switch, and
// without a shortcut "hold to show" has nothing to wait for.
TEST_F(WindowDesk, HoldModeShowsTheWindowOnlyWhileTheHoldIsActive) {
  struct Case {
    std::string name;
    bool off;
    bool hold;
    bool key;
    bool active;
    uint8_t alpha;
    bool shown;
    // Compared only when the window is shown, so the 0 in the hidden cases stands for nothing.
    uint8_t drawnAlpha;
  };
  const std::vector<Case> cases = {
      {"hold mode, keys not held", false, true, true, false, 255, false, 0},
      {"hold mode, held", false, true, true, true, 255, true, 255},
      {"hold mode, fading", false, true, true, true, 96, true, 96},
      {"switched off, held", true, true, true, true, 255, false, 0},
      {"hold mode without a shortcut", false, true, false, false, 255, true, 255},
      {"no hold mode, a stale fade", false, false, true, true, 96, true, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make({});
    // Starts from the window's own settings, so the fixture's place is kept and just the three
    // switches under test differ.
    settingsfile::Settings s = window_->Settings();
    s.Set(kVistrelOff, c.off);
    s.Set(kVistrelHold, c.hold);
    s.Set(kVistrelKey, c.key ? settingsfile::Hotkey{settingsfile::kModAlt, 192} : settingsfile::Hotkey{});
    // The hold is set first, so when SetSettings syncs again it already sees both the mode and the
    // hold's state and alpha.
    window_->SetHold(c.active, c.alpha);
    window_->SetSettings(s);
    Pump();
    EXPECT_EQ(window_->Shown(), c.shown);
    auto info = sim_.SimDesktop().Window(window_->Handle());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->visible, c.shown);
    if (c.shown) {
      // A window without a recorded alpha reads as 0 and fails. The stale fade case expects 255
      // although the hold passed 96: outside hold mode that alpha must not be used.
      EXPECT_EQ(info->alpha.value_or(0), c.drawnAlpha);
    }
    window_.reset();
    // Clears what the closed window left in the queue, so the next case starts with an empty one.
    Pump();
  }
}

}  // namespace
}  // namespace bd::vistrel
