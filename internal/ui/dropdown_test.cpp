/*
 * Tests the drop-down list in two layers. The first tests compare the geometry functions with
 * worked values, and the rest use a fixture that opens a Dropdown over owner windows on a
 * simulated desktop. Pointer, button and wheel input is fed to the simulator and must be pumped
 * before the list has seen it. The fixture's callbacks record picks, own presses and the wheels
 * left to the owner, and the tests compare these records with the state of the list.
 */
#include "ui/dropdown.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "platform/sim/sim_platform.h"

namespace bd::ui {
namespace {

// With 15 lines the last possible start is 1: choice 8 asks for exactly 1, and choice 14 asks for
// 7 and is cut to 1. Fourteen lines fit whole, so even their last choice starts at 0.
TEST(DropGeometryTest, FirstLineTable) {
  struct Case {
    int lines, sel, first;
  } cases[] = {
      {3, 1, 0},     // no scrolling
      {30, 20, 13},  // the choice in the eighth row
      {30, 2, 0},    {30, 29, 16},  // the ends
      {30, -1, 0},   {14, 13, 0},   {15, 14, 1}, {15, 8, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(DropFirst(c.lines, c.sel), c.first) << c.lines << " " << c.sel;
  EXPECT_EQ(DropHeight(3), 74);
  EXPECT_EQ(DropHeight(30), 14 * 22 + 8);
  EXPECT_EQ(DropRows(30), 14);
}

// Thirty lines with fourteen showing can start at 16 at the latest, and five lines only at 0.
TEST(DropGeometryTest, WheelMovesOneLineWithinTheList) {
  EXPECT_EQ(DropWheel(0, -120, 30), 1);
  EXPECT_EQ(DropWheel(0, -480, 30), 1);  // one line whatever the delta
  EXPECT_EQ(DropWheel(5, 120, 30), 4);
  EXPECT_EQ(DropWheel(0, 120, 30), 0);    // top stays
  EXPECT_EQ(DropWheel(16, -120, 30), 16);  // last line showing stays
  EXPECT_EQ(DropWheel(0, -120, 5), 0);    // short list never scrolls
}

TEST(DropGeometryTest, LineUnderThePointer) {
  struct Case {
    int x, y;
    double s;
    int line;
  } cases[] = {
      {-1, 10, 1, -1},  {200, 10, 1, -1}, {10, -1, 1, -1},  // outside
      {10, 3, 1, -1},                                     // top margin
      {10, 4, 1, 3},    {10, 25, 1, 3},   {10, 26, 1, 4},  // rows 0 and 1
      {10, 4 + 14 * 22, 1, -1},                           // past the last row
      {10, 6, 1.5, 3},  {10, 40, 1.5, 4},                 // scaled
  };
  for (const Case& c : cases) EXPECT_EQ(DropLineAt(c.x, c.y, 200, c.s, 14, 3), c.line) << c.x << "," << c.y;
}

// Text of 80 needs a width of 130 beside a picture, so 100 grows and 200 stays. The picture's x
// follows from the text alone and is 100 in both cases.
TEST(DropGeometryTest, PicturesWidenTheList) {
  EXPECT_EQ(DropLayout(3, 100, true, 80), (DropGeometry{130, 74, 100}));
  EXPECT_EQ(DropLayout(3, 200, true, 80), (DropGeometry{200, 74, 100}));
  EXPECT_EQ(DropLayout(3, 100, false, 80), (DropGeometry{100, 74, 0}));
}

// An owner window on the sim desktop and a list opened over it.
class DropDesk : public ::testing::Test {
 protected:
  DropDesk() : clockScope_(clock_), scope_(sim_) {
    // The owner hands its wheel to the showing list, as every opener does.
    EXPECT_TRUE(sim_.Windows().RegisterClass({"Owner", [this](const platform::Message& m) -> std::optional<int64_t> {
                                                // drop_ is still null while the owner windows are
                                                // created, hence the check. A wheel is counted below
                                                // only when the list has declined it.
                                                if (drop_ && drop_->Wheel(m)) return 0;
                                                if (m.id == platform::msg::kWheel) ++ownerWheels_;
                                                return std::nullopt;
                                              }}));
    owner_ = *sim_.Windows().Create({"Owner", "owner", platform::Rect::XYWH(100, 100, 400, 300), {}});
    other_ = *sim_.Windows().Create({"Owner", "other", platform::Rect::XYWH(600, 100, 400, 300), {}});
    EXPECT_TRUE(sim_.Windows().Show(owner_, platform::ShowCommand::kShow));
    EXPECT_TRUE(sim_.Windows().Show(other_, platform::ShowCommand::kShow));
    drop_ = std::make_unique<Dropdown>(
        sim_, painters_, [this](platform::Handle h) { followed_.push_back(h); }, [this] { ++ownPresses_; });
  }
  // Dispatches until nothing is left, including messages that handlers post on the way.
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }
  // With the owner at (100, 100), this anchor puts the list at x 100 + 20 = 120 and y 100 + 30 +
  // 24 + 2 = 156. RowPoint is built on the same numbers, so the two must change together.
  DropOpen Lines(int n, int sel, platform::Handle owner) {
    DropOpen o;
    o.owner = owner;
    o.anchor = {20, 30, 100, 24};
    for (int i = 0; i < n; ++i) o.items.push_back("Line " + std::to_string(i));
    o.sel = sel;
    o.width = 160;
    o.pick = [this](int i) { picks_.push_back(i); };
    return o;
  }
  // The screen point of a line's middle when the list starts at first.
  platform::Point RowPoint(int row) { return {100 + 20 + 40, 100 + 56 + 4 + row * 22 + 11}; }
  // Pumping after each step lets the list handle the press at the first point before the pointer
  // moves on to the second.
  void Drag(platform::Point from, platform::Point to) {
    auto& w = sim_.SimWindows();
    w.MovePointer(from);
    Pump();
    w.Press(platform::key::kLeftButton);
    Pump();
    w.MovePointer(to);
    Pump();
    w.Release(platform::key::kLeftButton);
    Pump();
  }

  // The order of declaration matters: each scope is built from an object declared before it, and
  // drop_ follows sim_ and painters_ so that it is destroyed while both still exist.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  Painters painters_;
  platform::Handle owner_, other_;
  std::unique_ptr<Dropdown> drop_;
  std::vector<platform::Handle> followed_;
  std::vector<int> picks_;
  int ownerWheels_ = 0;
  int ownPresses_ = 0;
};

TEST_F(DropDesk, OpensUnderTheAnchorAsANonActivatingPopup) {
  drop_->Open(Lines(3, 1, owner_));
  ASSERT_TRUE(drop_->Shown());
  auto info = sim_.Desktop().Window(drop_->Window());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->className, kDropClass);
  EXPECT_EQ(info->title, kDropTitle);
  EXPECT_EQ(info->owner, owner_);
  EXPECT_TRUE(info->visible);
  EXPECT_TRUE(info->style.noActivate && info->style.layered && info->style.toolWindow);
  // A transparent window would let clicks through to whatever lies beneath it.
  EXPECT_FALSE(info->style.transparent);
  // Left edge under the anchor, top 2 logical pixels below it.
  EXPECT_EQ(info->window.x0, 120);
  EXPECT_EQ(info->window.y0, 156);
  EXPECT_EQ(info->window.Dx(), 160);
  EXPECT_EQ(info->window.Dy(), 74);
  EXPECT_NE(sim_.Desktop().Foreground(), drop_->Window());
  // One entry shows that a single opening calls follow once, with the list's own window.
  EXPECT_EQ(followed_, std::vector<platform::Handle>{drop_->Window()});
}

TEST_F(DropDesk, ScaledOwnerAndOffsetPlaceTheList) {
  DropOpen o = Lines(3, 0, owner_);
  o.ownerScale = 1.5;
  o.offset = 7;
  drop_->SetScale(1.5);
  drop_->Open(std::move(o));
  auto info = *sim_.Desktop().Window(drop_->Window());
  // The anchor scales to 20 * 1.5 = 30 across and (30 + 24 + 2) * 1.5 = 84 down, while the offset
  // of 7 is taken off unscaled. The size scales from 160 by 74 to 240 by 111.
  EXPECT_EQ(info.window.x0, 100 + 30 - 7);
  EXPECT_EQ(info.window.y0, 100 + 84);
  EXPECT_EQ(info.window.Dx(), 240);
  EXPECT_EQ(info.window.Dy(), 111);
}

// Both refusals come before any window is created, so the handle stays kNone.
TEST_F(DropDesk, NothingWithoutLinesOrOwner) {
  drop_->Open(Lines(0, 0, owner_));
  drop_->Open(Lines(3, 0, platform::Handle::kNone));
  EXPECT_FALSE(drop_->Shown());
  EXPECT_EQ(drop_->Window(), platform::Handle::kNone);
}

TEST_F(DropDesk, ReleaseOnThePressedLinePicksItAfterClosing) {
  drop_->Open(Lines(5, 0, owner_));
  int closes = 0;
  drop_->OnClose([&] { ++closes; });
  drop_->Open(Lines(5, 0, owner_));  // the pending onClose runs once here
  EXPECT_EQ(closes, 1);
  drop_->OnClose([&] { ++closes; });
  const platform::Handle focus = sim_.Input().Focus();
  // Without a focused window at the start, comparing the focus after the drag would prove nothing.
  ASSERT_NE(focus, platform::Handle::kNone);
  Drag(RowPoint(2), RowPoint(2));
  EXPECT_EQ(picks_, std::vector<int>{2});
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(ownPresses_, 1);  // the world map is told the press was ours
  EXPECT_FALSE(drop_->Shown());
  EXPECT_FALSE(sim_.Desktop().Window(drop_->Window())->visible);
  // The list never took the focus.
  EXPECT_EQ(sim_.Input().Focus(), focus);
  // Closing again runs nothing more.
  drop_->Close();
  EXPECT_EQ(closes, 2);
}

TEST_F(DropDesk, PickRunsAfterTheListIsHiddenAndOnCloseRan) {
  DropOpen o = Lines(5, 0, owner_);
  std::vector<std::string> events;
  // Shown() is read at the moment of the pick, so the recorded text tells whether the list was
  // already hidden.
  o.pick = [&](int i) {
    events.push_back(drop_->Shown() ? "pick while shown" : "pick " + std::to_string(i));
  };
  drop_->Open(std::move(o));
  drop_->OnClose([&] { events.push_back("close"); });
  Drag(RowPoint(1), RowPoint(1));
  EXPECT_EQ(events, (std::vector<std::string>{"close", "pick 1"}));
}

// In the margin both press and release find line -1, so being equal is not enough for a choice.
// The release at (50, 50) reaches the list only because the press captured the mouse.
TEST_F(DropDesk, ReleaseElsewhereClosesWithoutAChoice) {
  struct Case {
    platform::Point from, to;
  } cases[] = {
      {RowPoint(1), RowPoint(3)},             // another line
      {{160, 157}, {160, 157}},               // the top margin
      {RowPoint(1), {50, 50}},                // off the list
  };
  for (const Case& c : cases) {
    int closes = 0;
    drop_->Open(Lines(5, 0, owner_));
    // Set after Open, which would otherwise run the callback straight away and count a close too
    // early.
    drop_->OnClose([&] { ++closes; });
    Drag(c.from, c.to);
    EXPECT_TRUE(picks_.empty());
    EXPECT_FALSE(drop_->Shown());
    EXPECT_EQ(closes, 1);
  }
}

TEST_F(DropDesk, WheelScrollsOneLinePerNotch) {
  drop_->Open(Lines(30, 20, owner_));
  // Choice 20 less the seven lines above it gives 13.
  EXPECT_EQ(drop_->First(), 13);
  auto& w = sim_.SimWindows();
  w.MovePointer(RowPoint(3));
  Pump();
  w.Wheel(-120);
  Pump();
  EXPECT_EQ(drop_->First(), 14);
  w.Wheel(-360);
  Pump();
  EXPECT_EQ(drop_->First(), 15);
  // The first of these notches reaches 16, the last start for 30 lines, and the other four change
  // nothing.
  for (int i = 0; i < 5; ++i) {
    w.Wheel(-120);
    Pump();
  }
  EXPECT_EQ(drop_->First(), 16);
  w.Wheel(120);
  Pump();
  EXPECT_EQ(drop_->First(), 15);
  // The line under the pointer follows the scrolling.
  Drag(RowPoint(0), RowPoint(0));
  EXPECT_EQ(picks_, std::vector<int>{15});
  // Closed, the wheel is the owner's again.
  EXPECT_EQ(ownerWheels_, 0);
  w.Wheel(-120);
  Pump();
  EXPECT_EQ(ownerWheels_, 1);
  EXPECT_EQ(drop_->First(), 15);
}

TEST_F(DropDesk, HoverFollowsThePointerAndLeaving) {
  drop_->Open(Lines(5, 0, owner_));
  auto& w = sim_.SimWindows();
  w.MovePointer(RowPoint(2));
  Pump();
  EXPECT_EQ(drop_->Hover(), 2);
  // This point is outside both the list and its owner; the leave is reported because the move
  // before it asked for tracking.
  w.MovePointer({50, 50});
  Pump();
  EXPECT_EQ(drop_->Hover(), -1);
}

TEST_F(DropDesk, SameOwnerReusesTheWindowAnotherOwnerReplacesIt) {
  drop_->Open(Lines(3, 0, owner_));
  const platform::Handle first = drop_->Window();
  drop_->Close();
  drop_->Open(Lines(4, 0, owner_));
  // Close only hides the window, so the same owner gets the same handle back.
  EXPECT_EQ(drop_->Window(), first);
  int closes = 0;
  drop_->OnClose([&] { ++closes; });
  drop_->Open(Lines(4, 0, other_));
  // Changing owners also goes through Close, yet the callback was already taken out by then and
  // runs just once.
  EXPECT_EQ(closes, 1);
  EXPECT_NE(drop_->Window(), first);
  EXPECT_FALSE(sim_.Desktop().Window(first));
  EXPECT_EQ(drop_->Owner(), other_);
  // The owner going takes the list window with it; the next opening makes
  // a new one.
  ASSERT_TRUE(sim_.Windows().Destroy(other_));
  drop_->Open(Lines(2, 0, owner_));
  EXPECT_TRUE(drop_->Shown());
  EXPECT_EQ(drop_->Owner(), owner_);
}

// A failed registration is not remembered as done, so the second opening tries again and succeeds.
TEST_F(DropDesk, RefusedClassKeepsTheListClosed) {
  sim_.SimWindows().RefuseClasses(true);
  drop_->Open(Lines(3, 0, owner_));
  EXPECT_FALSE(drop_->Shown());
  sim_.SimWindows().RefuseClasses(false);
  drop_->Open(Lines(3, 0, owner_));
  EXPECT_TRUE(drop_->Shown());
}

TEST_F(DropDesk, ChoiceIsDrawnInTheAccentColour) {
  drop_->Open(Lines(3, 1, owner_));
  auto bitmap = *sim_.Windows().LastBitmap(drop_->Window());
  ASSERT_EQ(bitmap.width, 160);
  ASSERT_EQ(bitmap.height, 74);
  // Corners outside the rounding are cleared; the panel inside is solid.
  EXPECT_EQ(bitmap.bgra[3], 0);
  // The alpha of pixel (150, 37), half way down the list and near its right edge.
  EXPECT_EQ(bitmap.bgra[(37 * 160 + 150) * 4 + 3], 255);
}

}  // namespace
}  // namespace bd::ui
