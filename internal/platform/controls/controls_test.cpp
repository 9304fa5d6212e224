#include <gtest/gtest.h>

#include "base/clock.h"
#include "platform/controls/edit.h"
#include "platform/controls/tooltip.h"
#include "platform/sim/sim_platform.h"

namespace bd::platform::controls {
namespace {

using namespace std::chrono_literals;

// A widget window that relays its mouse messages to a tooltip, on the sim
// desktop with a fake clock.
class ControlDemo : public ::testing::Test {
 protected:
  ControlDemo() : clockScope_(clock_), scope_(sim_) {
    EXPECT_TRUE(sim_.Windows().RegisterClass({"ControlHost", [this](const Message& m) -> std::optional<int64_t> {
                                                if (tip_) tip_->Relay(m);
                                                return std::nullopt;
                                              }}));
    host_ = sim_.Windows().Create({"ControlHost", "host", Rect::XYWH(100, 100, 300, 200), {}}).value();
    EXPECT_TRUE(sim_.Windows().Show(host_, ShowCommand::kShow));
  }
  void Pump() {
    while (auto m = sim_.Windows().Peek()) sim_.Windows().Dispatch(*m);
  }

  FakeClock clock_;
  ScopedClock clockScope_;
  sim::SimPlatform sim_;
  ScopedPlatform scope_;
  Handle host_;
  std::unique_ptr<Tooltip> tip_;
};

TEST_F(ControlDemo, TooltipAppearsAfterItsDelayAndPopsAway) {
  tip_ = Tooltip::Make(sim_).value();
  tip_->AddTool(host_, 1, Rect::XYWH(10, 10, 50, 20), "Monsters of this map");
  tip_->SetDelays(400ms, 2s);
  sim_.SimWindows().MovePointer({120, 115});  // on the tool
  Pump();
  clock_.Advance(399ms);
  Pump();
  EXPECT_FALSE(tip_->Shown());
  clock_.Advance(1ms);
  Pump();
  ASSERT_TRUE(tip_->Shown());
  EXPECT_EQ(tip_->Text(), "Monsters of this map");
  auto w = sim_.Desktop().Window(tip_->Window()).value();
  EXPECT_TRUE(w.visible && w.style.topmost && w.style.layered && w.style.transparent);
  EXPECT_EQ(w.window.x0, 120);
  EXPECT_EQ(w.window.y0, 135);                    // below the pointer
  EXPECT_EQ(sim_.Desktop().Foreground(), host_);  // showing it activates nothing
  clock_.Advance(2s);
  Pump();
  EXPECT_FALSE(tip_->Shown());

  // Leaving the tool before the delay ends shows nothing.
  sim_.SimWindows().MovePointer({300, 250});
  sim_.SimWindows().MovePointer({121, 116});
  Pump();
  clock_.Advance(200ms);
  sim_.SimWindows().MovePointer({300, 250});
  Pump();
  clock_.Advance(1s);
  Pump();
  EXPECT_FALSE(tip_->Shown());
}

TEST_F(ControlDemo, EditWithAPasswordMask) {
  auto edit = Edit::Make(sim_, host_, Rect::XYWH(110, 150, 200, 24), {.password = true, .maxLength = 8}).value();
  EXPECT_FALSE(edit->Focused());
  sim_.SimWindows().Click({115, 160});
  Pump();
  ASSERT_TRUE(edit->Focused());
  sim_.SimWindows().Type("hunter2ä");
  sim_.SimWindows().Type("xyz");  // past the maximum length
  Pump();
  EXPECT_EQ(edit->Text(), "hunter2ä");
  EXPECT_EQ(edit->Shown(), "●●●●●●●●");
  EXPECT_EQ(edit->Caret(), 8u);
  // Shift+Left twice selects the last two characters; typing replaces them.
  sim_.SimWindows().KeyDown(key::kShift);
  sim_.SimWindows().KeyDown(key::kLeft);
  sim_.SimWindows().KeyDown(key::kLeft);
  sim_.SimWindows().KeyUp(key::kShift);
  Pump();
  EXPECT_EQ(edit->Selection(), (std::pair<size_t, size_t>{6, 8}));
  sim_.SimWindows().Type("!");
  sim_.SimWindows().Type("\b\b");
  Pump();
  EXPECT_EQ(edit->Text(), "hunte");
  EXPECT_EQ(sim_.Windows().LastBitmap(edit->Window())->width, 200);
  // A click elsewhere takes the focus away.
  sim_.SimWindows().Click({350, 280});
  Pump();
  EXPECT_FALSE(edit->Focused());
}

TEST_F(ControlDemo, EditTellsWhenTypingChangedItsText) {
  int changes = 0;
  auto edit = Edit::Make(sim_, host_, Rect::XYWH(110, 150, 200, 24), {.changed = [&] { ++changes; }}).value();
  sim_.SimWindows().Click({115, 160});
  Pump();
  EXPECT_EQ(changes, 0);  // a click moves the caret only
  sim_.SimWindows().Type("ab");
  Pump();
  EXPECT_EQ(changes, 2);
  sim_.SimWindows().KeyDown(key::kLeft);  // the caret moves, the text stays
  Pump();
  EXPECT_EQ(changes, 2);
  sim_.SimWindows().KeyDown(key::kDelete);
  Pump();
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(edit->Text(), "a");
  edit->SetText("http://");  // set by the program: nothing typed to tell
  EXPECT_EQ(changes, 3);
}

// An edit the owner draws shows nothing of its own over the owner's field,
// at whatever size it is placed to (made small, then placed over the
// field), yet takes the click, the focus and the typing; the owner says
// where a click puts the caret and hears of every change it draws.
TEST_F(ControlDemo, AnOwnerDrawnEditShowsNothingButTakesTheTyping) {
  int redraws = 0;
  std::vector<int> asked;
  EditStyle style{.ownerDraws = true,
                  .caretAt = [&](int x) {
                    asked.push_back(x);
                    return size_t{1};
                  },
                  .redraw = [&] { ++redraws; }};
  auto edit = Edit::Make(sim_, host_, Rect::XYWH(0, 0, 10, 10), style).value();
  edit->SetText("http");
  edit->Place(Rect::XYWH(110, 150, 200, 24));
  const Bitmap b = sim_.Windows().LastBitmap(edit->Window()).value();
  ASSERT_EQ(b.width, 200);
  ASSERT_EQ(b.height, 24);
  for (size_t i = 0; i < b.bgra.size(); i += 4) {
    ASSERT_LE(b.bgra[i + 3], 1) << "pixel " << i / 4 << " shows";
  }
  sim_.SimWindows().Click({150, 160});
  Pump();
  ASSERT_TRUE(edit->Focused()) << "the click reaches the edit";
  EXPECT_EQ(asked, std::vector<int>{40});
  EXPECT_EQ(edit->Caret(), 1u);
  sim_.SimWindows().Type("s");
  Pump();
  EXPECT_EQ(edit->Text(), "hsttp");
  EXPECT_GE(redraws, 2) << "the click and the key";
  // A key that changes nothing (DEL is no text) draws nothing again.
  const int seen = redraws;
  sim_.SimWindows().Type("\x7f");
  Pump();
  EXPECT_EQ(edit->Text(), "hsttp");
  EXPECT_EQ(redraws, seen) << "a key that changed nothing";
}

}  // namespace
}  // namespace bd::platform::controls
