/*
 * Exercises the message pump, its slow-message and trace lines and the naming helpers against a
 * simulated platform and a fake clock. The fixture registers one window class whose procedure
 * hands its messages to a dispatcher, so a test posts to the window, pumps until the queue is
 * empty and then checks counts, captured log lines or returned text. Handlers that should seem
 * slow advance the fake clock themselves, so no real time passes. The line-building functions are
 * also called directly, with a message and a duration, without pumping.
 */
#include "ui/pump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/log.h"
#include "base/clock.h"
#include "platform/sim/sim_platform.h"
#include "ui/dispatch.h"

namespace bd::ui {
namespace {

using namespace std::chrono_literals;
using platform::Handle;
using platform::Message;
namespace msg = platform::msg;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A window of the test's thread whose procedure runs the tables.
class PumpTest : public ::testing::Test {
 protected:
  // The class has to be registered before Create, which names it. Its procedure captures this, so
  // the registration must not be used after the fixture is gone.
  PumpTest() : clockScope_(clock_), scope_(sim_) {
    SetUiThread();
    EXPECT_TRUE(sim_.Windows().RegisterClass({"PumpTest", [this](const Message& m) { return tables_.Dispatch(m); }}));
    window_ = sim_.Windows().Create({"PumpTest", "Pump window", platform::Rect::XYWH(0, 0, 100, 100), {}}).value();
  }
  // The hook is set outside the fixture and may hold references to a test's locals, so it is
  // cleared before another test pumps.
  ~PumpTest() override { SetBeatHook({}); }

  // Drain pumps until nothing is queued or due.
  PumpEnd Drain() {
    // The predicate peeks without removing: a message taken here would be lost to Pump, which has
    // to dispatch it.
    return Pump(sim_, [this] { return !sim_.Windows().Peek(/*remove=*/false).has_value(); });
  }

  // Members are built in this order, so the clock and the platform exist before the scopes that
  // refer to them, and outlive those scopes on the way down.
  FakeClock clock_;
  ScopedClock clockScope_;
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  Dispatcher tables_;
  Handle window_;
};

TEST_F(PumpTest, StopBeforeAnyWaitAndTheQuitCode) {
  // The queue is empty here, so the predicate has to be asked before any wait; the second pump has
  // no predicate and ends only through the posted quit.
  EXPECT_FALSE(Pump(sim_, [] { return true; }).quit);
  sim_.Windows().PostQuit(7);
  const PumpEnd end = Pump(sim_);
  EXPECT_TRUE(end.quit);
  EXPECT_EQ(end.code, 7);
}

TEST_F(PumpTest, EveryMessageCountsAndBeats) {
  int beats = 0;
  SetBeatHook([&] { ++beats; });
  tables_.OnApp(1, "one", [] {});
  // The count is compared as a difference because it may not start at zero.
  const uint64_t before = Messages();
  ASSERT_TRUE(sim_.Windows().Post(window_, msg::kApp + 1));
  // No handler is registered for this id, yet it must count and beat like the handled one.
  ASSERT_TRUE(sim_.Windows().Post(window_, msg::kApp + 2));
  Drain();
  EXPECT_EQ(Messages() - before, 2u);
  EXPECT_EQ(beats, 2);
}

TEST_F(PumpTest, SlowMessagesAreReportedOnlyWhenNothingElseWasPumped) {
  tables_.OnApp(1, "slow", [this] { clock_.Advance(1500ms); });
  tables_.OnApp(2, "modal", [this] {
    // A nested loop that pumps a message of its own while the time passes.
    ASSERT_TRUE(sim_.Windows().Post(window_, msg::kApp + 3));
    // The 10 s belong to the outer message, but the nested Drain pumps another message before the
    // handler returns, so the outer one must not be reported.
    clock_.Advance(10s);
    Drain();
  });
  applog::ScopedLogCapture log;
  ASSERT_TRUE(sim_.Windows().Post(window_, msg::kApp + 1));
  Drain();
  EXPECT_THAT(log.Lines(), ElementsAre("WARN widget: the window thread spent 1.5s on one message (0x8001 to Pump window)"));
  ASSERT_TRUE(sim_.Windows().Post(window_, msg::kApp + 2));
  Drain();
  // Still the single line from the first message: the modal one added none.
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PumpTest, SlowThresholds) {
  const Message m{window_, msg::kApp + 5};
  EXPECT_FALSE(SlowLine(sim_, m, 199ms));
  // The lower bound is inclusive: 199 ms gives no line, 200 ms gives a debug one.
  auto debug = SlowLine(sim_, m, 200ms);
  ASSERT_TRUE(debug);
  EXPECT_FALSE(debug->warning);
  EXPECT_EQ(debug->text, "widget: slow: 200ms on message 0x8005 to Pump window");
  auto warning = SlowLine(sim_, m, 1000ms);
  ASSERT_TRUE(warning);
  EXPECT_TRUE(warning->warning);
  // 999.6 ms is printed rounded as 1s but keeps the debug wording, so the level is chosen from the
  // exact time, not from the rounded text.
  EXPECT_EQ(SlowLine(sim_, m, 999'600us)->text, "widget: slow: 1s on message 0x8005 to Pump window");
  EXPECT_EQ(SlowLine(sim_, m, 61'250ms)->text,
            "widget: the window thread spent 1m1.25s on one message (0x8005 to Pump window)");
  // Below 1 s nothing is written while the debug log is off.
  applog::ScopedLogCapture log;
  ReportSlow(sim_, m, 500ms);
  EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(PumpTest, TraceNeverShowsWhatWasTyped) {
  struct Case {
    uint64_t key;
    bool traced;
  } cases[] = {{'A', false}, {'Z', false}, {'0', false}, {'9', false}, {0x60, false}, {0x6F, false},
               {0x70, true}, {0x25, true}, {0x27, true}, {0x2F, true}, {0x5B, true}, {0xBD, true}};
  for (const Case& c : cases) {
    auto line = TraceLine(sim_, {window_, msg::kKeyDown, c.key});
    EXPECT_EQ(line.has_value(), c.traced) << c.key;
  }
  EXPECT_EQ(*TraceLine(sim_, {window_, msg::kKeyDown, 0x70}), "widget: key: 0x70 in Pump window");
  EXPECT_EQ(*TraceLine(sim_, {window_, msg::kKeyDown, 0x9}), "widget: key: 0x09 in Pump window");

  // A secret field: not even the keys that are traced elsewhere.
  SetSecretWindow(window_, true);
  EXPECT_FALSE(TraceLine(sim_, {window_, msg::kKeyDown, 0xBD}));
  EXPECT_FALSE(TraceLine(sim_, {window_, msg::kKeyDown, 0x70}));
  // The mark is lifted again, to show that the silence lasts only as long as the window is marked.
  SetSecretWindow(window_, false);
  EXPECT_TRUE(TraceLine(sim_, {window_, msg::kKeyDown, 0x70}));
}

TEST_F(PumpTest, TraceOfPressesAndShortcuts) {
  // A shortcut is named by the part of the client that declares its id.
  const NamedHotkey market{4, "market"};
  EXPECT_EQ(*TraceLine(sim_, {window_, msg::kLeftDown, 0, 0, {12, -3}}), "widget: press: Pump window at 12,-3");
  EXPECT_EQ(*TraceLine(sim_, {window_, msg::kRightDown, 0, 0, {1, 2}}), "widget: right-press: Pump window at 1,2");
  EXPECT_EQ(*TraceLine(sim_, {window_, msg::kLeftDouble, 0, 0, {1, 2}}), "widget: double-click: Pump window at 1,2");
  EXPECT_EQ(*TraceLine(sim_, {window_, msg::kHotkey, 4}), "widget: shortcut: market");
  EXPECT_FALSE(TraceLine(sim_, {window_, msg::kLeftUp}));
  // A character message carries typed text itself, so it gives no line whatever the window.
  EXPECT_FALSE(TraceLine(sim_, {window_, msg::kChar, 'a'}));
}

TEST(HotkeyNames, AnEndedNameLeavesTheEarlierOne) {
  // The program names id 4; a test (or a second declarer) names it again for
  // a while: once that ends, the program's name stands again.
  const NamedHotkey program{4, "market"};
  {
    const NamedHotkey visitor{4, "visitor"};
    EXPECT_EQ(HotkeyName(4), "visitor");
  }
  EXPECT_EQ(HotkeyName(4), "market");
  {
    // This name has no earlier one beneath it, so when the block ends id 5 falls back to its
    // number.
    const NamedHotkey other{5, "other"};
  }
  EXPECT_EQ(HotkeyName(5), "id-5");
}

TEST_F(PumpTest, Names) {
  EXPECT_EQ(WindowTitle(sim_, window_), "Pump window");
  EXPECT_EQ(WindowTitle(sim_, Handle{999999}), "untitled");
  // An empty title falls back to the class name; a handle without a window gives "untitled".
  const Handle bare = sim_.Windows().Create({"PumpTest", "", platform::Rect::XYWH(0, 0, 1, 1), {}}).value();
  EXPECT_EQ(WindowTitle(sim_, bare), "PumpTest");
  EXPECT_EQ(HotkeyName(0), "id-0");
  EXPECT_EQ(HotkeyName(11), "id-11");
  EXPECT_EQ(ControlName(1234, ""), "control-1234");
  // A hint is cut at its colon; without one it keeps at most six words, and the ellipsis appears
  // only when words were dropped.
  EXPECT_EQ(ControlName(5, "Translucent: makes the widget see-through; the slider beside sets how much."), "Translucent");
  EXPECT_EQ(ControlName(5, "Opens the world map in its own window"), "Opens the world map in its…");
  EXPECT_EQ(ControlName(5, "Short hint of five words"), "Short hint of five words");
}

}  // namespace
}  // namespace bd::ui
