/*
 * Checks the simulated window system, desktop and shell by scripting input and reading back what
 * the windows were sent. A test creates windows of recording classes and plays input. It then
 * pumps the queue so the messages reach the procedures, and compares the recorded lists, the
 * z-order or the composed pixels. Time comes from a fake clock, so timers and timed steps move
 * only when a test advances it, and a message is seen only after something takes it from the queue
 * and dispatches it. The last part plugs the same simulation into a behaviour table shared between
 * backends.
 */
#include "platform/sim/window_system.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "base/clock.h"
#include "platform/counts.h"
#include "platform/errors.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_platform.h"
#include "platform/testing/behaviour.h"

namespace bd::platform::sim {
namespace {

using namespace std::chrono_literals;

// DemoWindow is a class whose procedure writes down what it is sent and
// answers the hit test and the close as a test sets them.
struct DemoWindow {
  // Holds the messages of all windows made from this class, in order of arrival. Two windows of
  // one class therefore mix here, and a test that looks at one phase clears it first.
  std::vector<Message> seen;
  HitArea hit = HitArea::kClient;
  // Runs inside the procedure, after the message is recorded, so it may post, open menus or run a
  // nested loop. What arrives during that time lands in seen after the message that caused it.
  std::function<void(const Message&)> also;

  // The procedure keeps a pointer to this object, so the DemoWindow must stay at its address for
  // as long as a window of the class can be sent anything.
  WindowClass Class(std::string name) {
    return {std::move(name), [this](const Message& m) -> std::optional<int64_t> {
              seen.push_back(m);
              if (also) also(m);
              // Only the hit test gets an answer from here; for the rest, nullopt says the
              // procedure has none of its own.
              if (m.id == msg::kNcHitTest) return static_cast<int64_t>(hit);
              return std::nullopt;
            }};
  }
  // Keeps the order and the repeats of seen, not the order of the argument. Asking for {kImeStart,
  // kImeEnd, kKillFocus} can thus return kKillFocus in the middle, so tests can check sequences
  // and counts alike.
  std::vector<MessageId> Ids(std::initializer_list<MessageId> only) const {
    std::vector<MessageId> out;
    for (const Message& m : seen) {
      for (MessageId id : only) {
        if (m.id == id) out.push_back(m.id);
      }
    }
    return out;
  }
};

// Pump dispatches everything queued for the calling thread.
void Pump(WindowSystem& ws) {
  // Peek removes each message and does not wait, so the loop also takes what the procedures post
  // while it runs and ends once nothing is left for this thread.
  while (auto m = ws.Peek()) {
    if (m->id == msg::kQuit) {
      // The quit has been taken off the queue by now, so it is posted again for an outer loop to
      // see. Returning at once matters: another Peek would take the same quit again, without end.
      ws.PostQuit(static_cast<int>(m->wParam));
      return;
    }
    ws.Dispatch(*m);
  }
}

// Solid is a premultiplied bitmap of one colour.
Bitmap Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // Pixels are stored row by row, four bytes each, in the order blue, green, red, alpha.
  Bitmap out{w, h, {}};
  for (int i = 0; i < w * h; ++i) {
    // Each colour is scaled by alpha with the fraction dropped, which keeps it at or below alpha
    // as UpdateLayered demands. Full red at alpha 128 becomes the bytes 0, 0, 128, 128.
    out.bgra.insert(out.bgra.end(), {static_cast<uint8_t>(b * a / 255), static_cast<uint8_t>(g * a / 255),
                                     static_cast<uint8_t>(r * a / 255), a});
  }
  return out;
}

// The demo: the game on the desktop, the program's widget over it, a topmost
// tool window and a click-through overlay.
class Demo : public ::testing::Test {
 protected:
  Demo() : clock_scope_(clock_), scope_(sim_) {
    NewWindow game;
    game.title = "MapleStory";
    game.exe = "MapleStory.exe";
    game.window = Rect::XYWH(0, 0, 800, 600);
    game_ = sim_.SimDesktop().AddWindow(game);
    // The game starts as the foreground window, so a test can tell whether one of the program's
    // own windows took that place.
    EXPECT_TRUE(sim_.SimDesktop().SetForeground(game_));
    EXPECT_TRUE(Manager().RegisterClass(widget_.Class("Widget")));
    EXPECT_TRUE(Manager().RegisterClass(tool_.Class("Tool")));
    EXPECT_TRUE(Manager().RegisterClass(overlay_.Class("Overlay")));
  }
  WindowSystem& Manager() { return sim_.SimWindows(); }
  // The class name doubles as the title, which the presentation counts are later checked against.
  // A failed Create is reported but does not stop the test; the caller gets kNone. The new window
  // is hidden until it is shown.
  Handle Make(const char* cls, Rect r, ExStyle s, Handle owner = Handle::kNone) {
    auto h = Manager().Create({cls, cls, r, s, owner});
    EXPECT_TRUE(h) << h.error().Message();
    return h.value_or(Handle::kNone);
  }

  // The order of these members matters. The fake clock is put in place before the simulation is
  // built, and destruction runs the other way, so the scopes end while the clock and the platform
  // they refer to still exist.
  FakeClock clock_;
  ScopedClock clock_scope_;
  SimPlatform sim_;
  ScopedPlatform scope_;
  Handle game_;
  DemoWindow widget_, tool_, overlay_;
};

TEST_F(Demo, ShowWithoutActivatingKeepsTheGameInFront) {
  Handle w = Make("Widget", Rect::XYWH(100, 100, 200, 80), {.layered = true, .toolWindow = true});
  // Nothing has been pumped yet, so kCreate must have reached the procedure during Create itself,
  // ahead of any other message.
  EXPECT_EQ(widget_.seen.front().id, msg::kCreate);
  EXPECT_FALSE(sim_.SimDesktop().Window(w)->visible);
  ASSERT_TRUE(Manager().Show(w, ShowCommand::kShowNoActivate));
  EXPECT_TRUE(sim_.SimDesktop().Window(w)->visible);
  EXPECT_EQ(sim_.SimDesktop().Foreground(), game_);
  EXPECT_TRUE(widget_.Ids({msg::kActivate, msg::kSetFocus}).empty());
  // The window is visible already, yet kShow still makes it the foreground and gives it the focus.
  ASSERT_TRUE(Manager().Show(w, ShowCommand::kShow));
  EXPECT_EQ(sim_.SimDesktop().Foreground(), w);
  EXPECT_EQ(Manager().Focus(), w);
}

TEST_F(Demo, ImeCompositionOpensAndClosesOnTheFocusWindow) {
  // Without an own focus window there is nothing to compose into.
  Manager().StartComposition();
  EXPECT_FALSE(Manager().Composing());
  Handle w = Make("Widget", Rect::XYWH(100, 100, 200, 80), {});
  ASSERT_TRUE(Manager().Show(w, ShowCommand::kShow));
  ASSERT_EQ(Manager().Focus(), w);
  widget_.seen.clear();
  Manager().StartComposition();
  EXPECT_TRUE(Manager().Composing());
  Manager().StartComposition();  // already open: no second start
  // These three bytes are one character in UTF-8, so one kChar is expected, not three.
  Manager().Type("\xe3\x81\x82");
  Manager().EndComposition();
  EXPECT_FALSE(Manager().Composing());
  Manager().EndComposition();  // none open: no second end
  Pump(Manager());
  EXPECT_EQ(widget_.Ids({msg::kImeStart, msg::kChar, msg::kImeEnd}),
            (std::vector<MessageId>{msg::kImeStart, msg::kChar, msg::kImeEnd}));
  // A composition left open ends when the focus goes to another program.
  widget_.seen.clear();
  Manager().StartComposition();
  // The point lies outside the widget, which covers x 100 to 300 and y 100 to 180, and on the
  // game, so the press goes to another program's window.
  Manager().MovePointer({400, 400});
  Manager().Press(key::kLeftButton);
  // The press itself closes the composition; no pumping is needed for Composing to change.
  EXPECT_FALSE(Manager().Composing());
  Pump(Manager());
  // The window hears that it lost the focus before it hears that the composition ended.
  EXPECT_EQ(widget_.Ids({msg::kImeStart, msg::kImeEnd, msg::kKillFocus}),
            (std::vector<MessageId>{msg::kImeStart, msg::kKillFocus, msg::kImeEnd}));
}

TEST_F(Demo, ScenarioStepsPlayInOrderAsTheClockPassesThem) {
  Handle w = Make("Widget", Rect::XYWH(100, 100, 200, 80), {});
  ASSERT_TRUE(Manager().Show(w, ShowCommand::kShowNoActivate));
  // Without this the widget would get neither the window events nor the display power message that
  // the later phases look for.
  ASSERT_TRUE(Manager().WatchEvents(w));
  // Listed out of order: they play by time, ties as listed.
  auto s = ParseScenario(R"({"steps": [
      {"at": 700, "do": "display", "power": "off"},
      {"at": 100, "do": "move", "x": 150, "y": 140},
      {"at": 100, "do": "press", "button": "left"},
      {"at": 200, "do": "release", "button": "left"},
      {"at": 300, "do": "keyDown", "key": "A"},
      {"at": 300, "do": "keyUp", "key": "A"},
      {"at": 400, "do": "minimize", "title": "MapleStory"},
      {"at": 500, "do": "restore", "title": "MapleStory"},
      {"at": 550, "do": "minimize", "title": "nobody has this title"},
      {"at": 600, "do": "foreground", "title": "MapleStory"}]})",
                         ".");
  ASSERT_TRUE(s.has_value()) << s.error().Message();
  // Offsets count from the clock's present reading, so the step at 100 is due 100 ms from here.
  Manager().Play(s->steps, Mono());
  // Advancing the clock only makes steps due; they play when Pump calls Peek. Clearing the list
  // between the two therefore loses nothing of the new phase.
  auto phase = [&](std::chrono::milliseconds step) {
    clock_.Advance(step);
    widget_.seen.clear();
    Pump(Manager());
  };
  using IdList = std::vector<MessageId>;
  const std::initializer_list<MessageId> watched = {msg::kMouseMove,   msg::kLeftDown,      msg::kLeftUp,
                                                    msg::kKeyDown,     msg::kKeyUp,         msg::kKillFocus,
                                                    msg::kWindowEvent, msg::kPowerBroadcast};
  phase(99ms);
  EXPECT_TRUE(widget_.Ids(watched).empty());
  phase(1ms);  // the move and the press, in that order: the press lands on the widget
  // Both steps are due at 100, and their listed order decides. Had the press come first, it would
  // have landed where the pointer stood before, not on the widget at (150, 140).
  EXPECT_EQ(widget_.Ids({msg::kMouseMove, msg::kLeftDown}), (IdList{msg::kMouseMove, msg::kLeftDown}));
  EXPECT_EQ(Manager().Focus(), w);
  phase(200ms);  // up to 300: the release, then the key, down and up
  EXPECT_EQ(widget_.Ids({msg::kLeftUp, msg::kKeyDown, msg::kKeyUp}),
            (IdList{msg::kLeftUp, msg::kKeyDown, msg::kKeyUp}));
  phase(200ms);  // up to 500: the game minimized, then restored
  std::vector<uint64_t> events;
  // The watcher may hear of other windows too, so only events whose lParam is the game's handle
  // are kept; wParam says what happened.
  for (const Message& m : widget_.seen) {
    if (m.id == msg::kWindowEvent && m.lParam == static_cast<int64_t>(game_)) events.push_back(m.wParam);
  }
  EXPECT_EQ(events, (std::vector<uint64_t>{static_cast<uint64_t>(WindowEvent::kMinimized),
                                           static_cast<uint64_t>(WindowEvent::kRestored)}));
  EXPECT_FALSE(sim_.SimDesktop().Window(game_)->minimized);
  // The rest plays while this thread waits in Get with no timer set: the
  // clock passing the steps must wake it.
  widget_.seen.clear();
  // Either thread may be first. If the clock moves before Get is called, the steps are due when
  // Get looks; if after, the change must wake the waiting thread.
  std::thread later([&] { clock_.Advance(200ms); });
  Message m;
  ASSERT_TRUE(Manager().Get(m));
  later.join();
  // Get only hands the message over. It has to be dispatched here to reach the procedure and be
  // recorded, before Pump takes the rest.
  Manager().Dispatch(m);
  Pump(Manager());
  // The foreground step at 600 gives the window event and the lost focus, the display step at 700
  // the power message. The step at 550 names no existing window and adds nothing.
  EXPECT_EQ(widget_.Ids({msg::kWindowEvent, msg::kKillFocus, msg::kPowerBroadcast}),
            (IdList{msg::kWindowEvent, msg::kKillFocus, msg::kPowerBroadcast}));
  EXPECT_EQ(widget_.seen.back().wParam, static_cast<uint64_t>(DisplayPower::kOff));
  EXPECT_EQ(sim_.SimDesktop().Foreground(), game_);
  EXPECT_EQ(Manager().Focus(), Handle::kNone);
  EXPECT_EQ(Manager().PlayDue(), 0u);  // all played, once
}

TEST_F(Demo, ZOrderAgainstTheGameAndATopmostToolWindow) {
  // The tool window goes in the topmost band, and so stays above the game whatever happens among
  // the normal windows.
  Handle tool = Make("Tool", Rect::XYWH(0, 0, 50, 50), {.topmost = true, .toolWindow = true});
  Handle w = Make("Widget", Rect::XYWH(100, 100, 200, 80), {});
  Handle child = Make("Widget", Rect::XYWH(120, 120, 20, 20), {}, w);
  // Top band first; the owned window above its owner; the game below them.
  EXPECT_EQ(sim_.SimDesktop().Windows(), (std::vector<Handle>{tool, child, w, game_}));
  // The game brought to the top of the normal band stays below the topmost
  // tool window; raising the widget brings its owned window along.
  ASSERT_TRUE(sim_.SimDesktop().Raise(game_));
  EXPECT_EQ(sim_.SimDesktop().Windows(), (std::vector<Handle>{tool, game_, child, w}));
  // With noSize and noMove set, the empty rectangle is not applied, so only the place in the stack
  // changes.
  ASSERT_TRUE(Manager().SetPosition(w, {ZPlace::kTop}, {}, {.noSize = true, .noMove = true, .noActivate = true}));
  EXPECT_EQ(sim_.SimDesktop().Windows(), (std::vector<Handle>{tool, child, w, game_}));
  // Placing the widget after the game takes its owned window along. The stack becomes tool, game_,
  // child, w, so the child, not the widget, stands directly below the game.
  ASSERT_TRUE(
      Manager().SetPosition(w, {ZPlace::kAfter, game_}, {}, {.noSize = true, .noMove = true, .noActivate = true}));
  EXPECT_EQ(Manager().Below(game_), child);
  EXPECT_EQ(Manager().Below(child), w);
  // Moving the owner into the topmost band lifts the owned window there as well, still above its
  // owner and now in front of the tool window.
  ASSERT_TRUE(Manager().SetPosition(w, {ZPlace::kTopmost}, {}, {.noSize = true, .noMove = true, .noActivate = true}));
  EXPECT_EQ(sim_.SimDesktop().Windows().front(), child);
  EXPECT_TRUE(sim_.SimDesktop().Window(w)->style.topmost);
  // A window cannot be placed after itself; the call fails.
  EXPECT_FALSE(Manager().SetPosition(w, {ZPlace::kAfter, w}, {}, {}));
  // Destroying the owner destroys the owned window first.
  ASSERT_TRUE(Manager().Destroy(w));
  EXPECT_FALSE(sim_.SimDesktop().Window(child));
  // Owner and owned window share the Widget class, so both kDestroy messages are recorded in the
  // same list.
  EXPECT_EQ(widget_.Ids({msg::kDestroy}).size(), 2u);
  EXPECT_EQ(sim_.SimDesktop().Windows(), (std::vector<Handle>{tool, game_}));
}

TEST_F(Demo, ClickThroughOverlayIsSkippedByHitTestsAndClicks) {
  Handle overlay = Make("Overlay", Rect::XYWH(0, 0, 800, 600), {.transparent = true, .layered = true, .topmost = true});
  // The overlay gets a half-opaque picture over the whole game. Being skipped by the hit tests
  // thus comes from its transparent style, not from empty pixels.
  ASSERT_TRUE(Manager().UpdateLayered(overlay, Solid(800, 600, 255, 0, 0, 128), 255));
  ASSERT_TRUE(Manager().Show(overlay, ShowCommand::kShowNoActivate));
  Handle w = Make("Widget", Rect::XYWH(100, 100, 200, 80), {});
  ASSERT_TRUE(Manager().Show(w, ShowCommand::kShowNoActivate));
  EXPECT_EQ(sim_.SimDesktop().WindowAt({150, 120}).window, w);
  EXPECT_EQ(sim_.SimDesktop().WindowAt({500, 500}).window, game_);
  Manager().Click({150, 120});
  Pump(Manager());
  EXPECT_TRUE(overlay_.Ids({msg::kLeftDown, msg::kLeftUp}).empty());
  EXPECT_EQ(widget_.Ids({msg::kLeftDown, msg::kLeftUp}), (std::vector<MessageId>{msg::kLeftDown, msg::kLeftUp}));
  auto down = std::find_if(widget_.seen.begin(), widget_.seen.end(), [](auto& m) { return m.id == msg::kLeftDown; });
  // The window's corner is at (100, 100), so the screen point (150, 120) arrives as (50, 20).
  EXPECT_EQ(down->point, (Point{50, 20}));  // client pixels
  // A click on the game through the overlay makes the game the foreground.
  Manager().Click({500, 500});
  EXPECT_EQ(sim_.SimDesktop().Foreground(), game_);
}

TEST_F(Demo, DragByTheCaptionMovesTheWindow) {
  // Answering the hit test with the caption turns a left press into a move of the window, instead
  // of a click for its procedure.
  widget_.hit = HitArea::kCaption;
  Handle w = Make("Widget", Rect::XYWH(100, 100, 200, 80), {});
  ASSERT_TRUE(Manager().Show(w, ShowCommand::kShowNoActivate));
  Manager().MovePointer({110, 105});
  Manager().Press(key::kLeftButton);
  // The window must have taken the press before the pointer goes on; otherwise there would be no
  // move for the pointer to carry.
  Pump(Manager());
  Manager().MovePointer({160, 145});
  Manager().MovePointer({210, 205});
  Manager().Release(key::kLeftButton);
  Pump(Manager());
  // The pointer went from (110, 105) to (210, 205), 100 pixels each way, so the corner goes from
  // (100, 100) to (200, 200) and the size stays. The stop in between leaves no trace, as only the
  // distance from the start counts.
  EXPECT_EQ(sim_.SimDesktop().Window(w)->window, Rect::XYWH(200, 200, 200, 80));
  // The move takes both the press and the release: the procedure hears of its start and end, but
  // gets neither kLeftDown nor kLeftUp.
  EXPECT_EQ(widget_.Ids({msg::kEnterSizeMove, msg::kExitSizeMove, msg::kLeftDown, msg::kLeftUp}),
            (std::vector<MessageId>{msg::kEnterSizeMove, msg::kExitSizeMove}));
  EXPECT_EQ(sim_.SimDesktop().Foreground(), w);  // the press activated it
}

TEST_F(Demo, MoveBegunMidPressFollowsThePointerFromWhereItStands) {
  Handle w = Make("Widget", Rect::XYWH(100, 100, 200, 80), {});
  ASSERT_TRUE(Manager().Show(w, ShowCommand::kShowNoActivate));
  Manager().MovePointer({110, 105});
  Manager().Press(key::kLeftButton);
  Pump(Manager());
  Manager().MovePointer({120, 105});  // the window decides here that this is a drag
  Pump(Manager());
  // The move counts from where the pointer is now, (120, 105), not from the press at (110, 105).
  ASSERT_TRUE(Manager().BeginMove(w));
  Manager().MovePointer({150, 125});
  Manager().Release(key::kLeftButton);
  Pump(Manager());
  // From (120, 105) to (150, 125) is 30 across and 20 down, which puts the corner at (130, 120).
  // Counted from the press it would be at (140, 120).
  EXPECT_EQ(sim_.SimDesktop().Window(w)->window, Rect::XYWH(130, 120, 200, 80));
  // The release ends the move and is used up by it, so no kLeftUp follows the earlier press.
  EXPECT_EQ(widget_.Ids({msg::kEnterSizeMove, msg::kExitSizeMove, msg::kLeftUp}),
            (std::vector<MessageId>{msg::kEnterSizeMove, msg::kExitSizeMove}));
  EXPECT_FALSE(Manager().BeginMove(Handle{999}));
}

TEST_F(Demo, TimerRestartedAndFiringOnTheFakeClock) {
  Handle w = Make("Widget", Rect::XYWH(100, 100, 200, 80), {});
  ASSERT_TRUE(Manager().SetTimer(w, 1, 100ms));
  ASSERT_TRUE(Manager().SetTimer(w, 2, 250ms));
  clock_.Advance(90ms);
  // Setting a timer with an id in use replaces it and starts its interval afresh, rather than
  // adding a second one.
  ASSERT_TRUE(Manager().SetTimer(w, 1, 100ms));  // restarted: due at 190 ms now
  clock_.Advance(20ms);
  // The clock stands at 110 ms, past the first due time of 100 ms, which the restart must have
  // cancelled.
  EXPECT_FALSE(Manager().Peek());
  clock_.Advance(80ms);  // 190 ms
  auto first = Manager().Peek();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, (Message{w, msg::kTimer, 1}));
  EXPECT_FALSE(Manager().Peek());
  clock_.Advance(60ms);  // 250 ms: timer 2; timer 1 is due at 290 ms
  EXPECT_EQ(Manager().Peek()->wParam, 2u);
  // The clock reaches 650 ms. Timer 1 has been due since 290 ms and timer 2 since 500 ms;
  // intervals missed in between are not made up for.
  clock_.Advance(400ms);  // both late: each fires once, the earlier due first
  EXPECT_EQ(Manager().Peek()->wParam, 1u);
  EXPECT_EQ(Manager().Peek()->wParam, 2u);
  EXPECT_FALSE(Manager().Peek());
  ASSERT_TRUE(Manager().KillTimer(w, 1));
  // A timer that is no longer set cannot be killed again, and the caller is told so.
  EXPECT_FALSE(Manager().KillTimer(w, 1));
  clock_.Advance(1s);
  EXPECT_EQ(Manager().Peek()->wParam, 2u);
  EXPECT_FALSE(Manager().Peek());
}

TEST_F(Demo, AppMessagePostedFromAnotherThreadAndRegisteredNames) {
  Handle w = Make("Widget", Rect::XYWH(100, 100, 200, 80), {});
  auto named = Manager().RegisterMessage("Brannockdale.Refresh");
  ASSERT_TRUE(named);
  EXPECT_GE(*named, msg::kRegisteredFirst);
  // Registered names are compared without regard to case, so both spellings share one message id.
  EXPECT_EQ(Manager().RegisterMessage("brannockdale.refresh").value(), *named);
  EXPECT_NE(Manager().RegisterMessage("Other").value(), *named);
  std::atomic<bool> answered{false};
  std::thread other([&] {
    EXPECT_TRUE(Manager().Post(w, msg::kApp + 7, 42, -1));
    // A send from another thread is answered by the window's thread.
    auto answer = Manager().Send(w, *named);
    EXPECT_TRUE(answer) << answer.error().Message();
    answered = true;
  });
  Message m;
  ASSERT_TRUE(Manager().Get(m));  // the post (a send that came first is answered on the way)
  EXPECT_EQ(m, (Message{w, msg::kApp + 7, 42, -1}));
  Manager().Dispatch(m);
  // Joining straight away could hang: the other thread's Send waits until this thread answers it.
  // Peek with false answers sends while leaving posted messages in the queue.
  while (!answered) {
    Manager().Peek(false);  // answers a pending send
    std::this_thread::yield();
  }
  other.join();
  EXPECT_EQ(widget_.Ids({msg::kApp + 7}).size(), 1u);
  // A window that is gone drops posts.
  ASSERT_TRUE(Manager().Destroy(w));
  // After Destroy the handle names no window, and the post fails with that specific error instead
  // of being queued.
  EXPECT_TRUE(Manager().Post(w, msg::kApp).error().Is(ErrNoWindow()));
  EXPECT_FALSE(Manager().Post(game_, msg::kApp));  // no message reaches another process
}

TEST_F(Demo, RefusedHotkeyAndARepeatingOne) {
  Handle w = Make("Widget", Rect::XYWH(100, 100, 200, 80), {});
  // This combination belongs to another program, so registering it must fail even while refusals
  // are switched off.
  Manager().HoldHotkeyElsewhere({.ctrl = true}, 'M');
  EXPECT_FALSE(Manager().RegisterHotkey(w, 1, {.ctrl = true}, 'M'));
  Manager().RefuseHotkeys(true);
  EXPECT_FALSE(Manager().RegisterHotkey(w, 2, {.alt = true}, 'K'));
  Manager().RefuseHotkeys(false);
  ASSERT_TRUE(Manager().RegisterHotkey(w, 2, {.alt = true}, 'K'));
  // With noRepeat set, a held key fires the hotkey once, however many repeats follow.
  ASSERT_TRUE(Manager().RegisterHotkey(w, 3, {.alt = true, .noRepeat = true}, 'J'));
  EXPECT_FALSE(Manager().RegisterHotkey(w, 4, {.alt = true}, 'K'));  // taken by id 2

  Manager().KeyDown(key::kAlt);
  Manager().KeyDown('K');
  Manager().Repeat('K', 2);
  Manager().KeyUp('K');
  Manager().KeyDown('J');
  Manager().Repeat('J', 3);
  // The asynchronous state follows the key itself, so it is already down although no message has
  // been pumped.
  EXPECT_TRUE(Manager().AsyncKeyState('J'));
  Pump(Manager());
  std::vector<uint64_t> fired;
  for (const Message& m : widget_.seen) {
    if (m.id == msg::kHotkey) fired.push_back(m.wParam);
  }
  // K fires for the press and its two repeats, giving 2 three times; J fires for its press alone,
  // giving a single 3.
  EXPECT_EQ(fired, (std::vector<uint64_t>{2, 2, 2, 3}));
  // KeyState goes by the key messages this thread has taken, hence the check after Pump. Alt was
  // never released, so it is still down.
  EXPECT_TRUE(Manager().KeyState(key::kAlt));
}

TEST_F(Demo, ModalLoopEndsOnAQuitThatItPostsAgain) {
  Handle w = Make("Widget", Rect::XYWH(100, 100, 200, 80), {});
  std::optional<int> nested;
  widget_.also = [&](const Message& m) {
    if (m.id != msg::kApp + 1) return;
    EXPECT_TRUE(Manager().Post(w, msg::kApp + 2));
    // The quit is posted before the nested loop starts, yet it does not overtake kApp + 2: waiting
    // messages are handed out first.
    Manager().PostQuit(5);
    // The condition never becomes true, so only the quit can end this loop, and its code is what
    // comes back.
    nested = Manager().RunNestedLoop([] { return false; });
  };
  ASSERT_TRUE(Manager().Post(w, msg::kApp + 1));
  EXPECT_EQ(Manager().RunLoop(), 5);  // the outer loop sees the quit the nested one posted again
  EXPECT_EQ(nested, 5);
  EXPECT_EQ(widget_.Ids({msg::kApp + 2}).size(), 1u);  // dispatched by the nested loop before the quit
}

TEST_F(Demo, PresentedBitmapIsReadBackAndComposed) {
  Handle w = Make("Widget", Rect::XYWH(100, 100, 4, 4), {.layered = true});
  ASSERT_TRUE(Manager().Show(w, ShowCommand::kShowNoActivate));
  Bitmap b = Solid(10, 6, 0, 0, 255, 255);
  ASSERT_TRUE(Manager().UpdateLayered(w, b, 128, Point{20, 30}));
  EXPECT_EQ(Manager().LastBitmap(w).value(), b);
  // The window was made 4 by 4; presenting a bitmap gives it the bitmap's size as well as the new
  // place.
  EXPECT_EQ(sim_.SimDesktop().Window(w)->window, Rect::XYWH(20, 30, 10, 6));
  // Alpha 128 leaves 128 of the blue and about half of the grey 192, which is 96. Red and green
  // become 96 and blue 128 + 96 = 224.
  img::Image shot = sim_.SimDesktop().Compose(Rect::XYWH(20, 30, 1, 1), false);
  // Half the blue over the game's grey frame colour (192).
  EXPECT_EQ(shot.At(0, 0), (img::RGBA{96, 96, 224, 255}));
  // Alpha alone changes without a new bitmap.
  ASSERT_TRUE(Manager().SetLayeredAlpha(w, 255));
  EXPECT_EQ(sim_.SimDesktop().Compose(Rect::XYWH(20, 30, 1, 1), false).At(0, 0), (img::RGBA{0, 0, 255, 255}));
  // A rounded region hides the corner pixel.
  ASSERT_TRUE(Manager().SetRegion(w, Region{Rect::XYWH(0, 0, 10, 6), 6, 6}));
  EXPECT_EQ(sim_.SimDesktop().Compose(Rect::XYWH(20, 30, 1, 1), false).At(0, 0), (img::RGBA{192, 192, 192, 255}));
  // The region shapes hit tests as well as the picture: the cut-off corner belongs to the game
  // behind it, while a point near the middle is still the window's.
  EXPECT_EQ(sim_.SimDesktop().WindowAt({20, 30}).window, game_);
  EXPECT_EQ(sim_.SimDesktop().WindowAt({25, 33}).window, w);
  // Bad bitmaps are refused.
  Bitmap notPremultiplied = Solid(1, 1, 0, 0, 0, 10);
  // Blue 200 over alpha 10 cannot occur in premultiplied pixels, so this bitmap must be refused.
  notPremultiplied.bgra[0] = 200;
  EXPECT_FALSE(Manager().UpdateLayered(w, notPremultiplied, 255));
  // Two by two pixels need 16 bytes and only 4 are given.
  EXPECT_FALSE(Manager().UpdateLayered(w, Bitmap{2, 2, {0, 0, 0, 0}}, 255));
}

// The premultiplied check finds a colour above its alpha in any channel,
// anywhere in the part it is asked about, and nothing outside it.
TEST(NotPremultiplied, FindsTheFirstLoudPixelWithinThePart) {
  // The wanted value is the pixel's index in the whole bitmap, 10 pixels to a row, even when only
  // a part is searched: (7, 3) is 3 * 10 + 7 = 37. The last part runs over three edges and is cut
  // down to columns 8 and 9 of rows 0 to 3, which still holds pixel 9.
  const struct {
    const char* name;
    int channel;  // -1: none made loud
    Point at;
    Rect part;
    std::optional<size_t> want;
  } cases[] = {
      {"clean", -1, {0, 0}, Rect::XYWH(0, 0, 10, 6), std::nullopt},
      {"blue above alpha", 0, {7, 3}, Rect::XYWH(0, 0, 10, 6), 37},
      {"green above alpha", 1, {0, 5}, Rect::XYWH(0, 0, 10, 6), 50},
      {"red above alpha, the last pixel", 2, {9, 5}, Rect::XYWH(0, 0, 10, 6), 59},
      {"outside the part", 2, {7, 3}, Rect::XYWH(0, 0, 7, 6), std::nullopt},
      {"a part past the bitmap", 1, {9, 0}, Rect::XYWH(8, -4, 20, 8), 9},
  };
  for (const auto& c : cases) {
    // Green 100 at alpha 128 is stored as 50, so the bitmap starts out valid in all channels and
    // only the byte raised to 200 below exceeds its alpha.
    Bitmap b = Solid(10, 6, 0, 100, 0, 128);
    if (c.channel >= 0) b.bgra[(static_cast<size_t>(c.at.y) * 10 + c.at.x) * 4 + c.channel] = 200;
    EXPECT_EQ(NotPremultiplied(b, c.part), c.want) << c.name;
  }
}

// A presentation equal to what the window shows sends nothing; one that
// changes a few pixels takes over those alone, and the window shows the
// new picture whole.
TEST_F(Demo, APresentationSendsOnlyWhatChanged) {
  Handle w = Make("Widget", Rect::XYWH(100, 100, 4, 4), {.layered = true});
  ASSERT_TRUE(Manager().Show(w, ShowCommand::kShowNoActivate));
  (void)TakeCounts();
  Bitmap b = Solid(10, 6, 0, 0, 255, 255);
  ASSERT_TRUE(Manager().UpdateLayered(w, b, 255, Point{20, 30}));
  ASSERT_TRUE(Manager().UpdateLayered(w, b, 255));
  Bitmap dot = b;
  for (const auto& [x, y] : {std::pair{3, 2}, std::pair{5, 4}}) {
    uint8_t* p = &dot.bgra[(static_cast<size_t>(y) * 10 + x) * 4];
    // Turns the pixel from blue to green; red and alpha stay as they were.
    p[0] = 0, p[1] = 255;
  }
  ASSERT_TRUE(Manager().UpdateLayered(w, dot, 255));
  EXPECT_EQ(Manager().LastBitmap(w).value(), dot);
  // The window's corner is at (20, 30), so this is the changed pixel (5, 4). The next line checks
  // that its left neighbour is still blue.
  EXPECT_EQ(sim_.SimDesktop().Compose(Rect::XYWH(25, 34, 1, 1), false).At(0, 0), (img::RGBA{0, 255, 0, 255}));
  EXPECT_EQ(sim_.SimDesktop().Compose(Rect::XYWH(24, 34, 1, 1), false).At(0, 0), (img::RGBA{0, 0, 255, 255}));
  // The same picture moved is shown again, its pixels not sent.
  ASSERT_TRUE(Manager().UpdateLayered(w, dot, 255, Point{40, 30}));
  EXPECT_EQ(sim_.SimDesktop().Compose(Rect::XYWH(45, 34, 1, 1), false).At(0, 0), (img::RGBA{0, 255, 0, 255}));
  const std::vector<WindowCount> counts = TakeCounts();
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[0].title, "Widget");
  // All four calls count as paints. The repeated equal picture is not presented, which leaves
  // three, and the move counts as a presentation although it sends no pixels.
  EXPECT_EQ(counts[0].paints, 4);
  EXPECT_EQ(counts[0].presents, 3);
  // The changed pixels (3, 2) and (5, 4) span columns 3 to 5 and rows 2 to 4, so 9 pixels are
  // added to the first 60.
  EXPECT_EQ(counts[0].pixels, 10 * 6 + 3 * 3) << "the first picture whole, then the rectangle of the two pixels";
}

TEST_F(Demo, PresentsOnlyTheSourcePartOfABitmap) {
  Handle w = Make("Widget", Rect::XYWH(100, 100, 4, 4), {.layered = true});
  ASSERT_TRUE(Manager().Show(w, ShowCommand::kShowNoActivate));
  // Left half blue, right half red: a window sliding out of a right edge
  // shows the right part first.
  Bitmap b = Solid(10, 6, 0, 0, 255, 255);
  for (int y = 0; y < 6; ++y)
    for (int x = 5; x < 10; ++x) {
      uint8_t* p = &b.bgra[(static_cast<size_t>(y) * 10 + x) * 4];
      p[0] = 0;
      p[2] = 255;
    }
  // The part takes columns 6 to 9, which lie wholly in the red half, so the window's first pixel
  // must be red.
  ASSERT_TRUE(Manager().UpdateLayered(w, b, 255, Point{40, 50}, Rect::XYWH(6, 0, 4, 6)));
  EXPECT_EQ(sim_.SimDesktop().Window(w)->window, Rect::XYWH(40, 50, 4, 6)) << "the part's size is the window's";
  const Bitmap shown = Manager().LastBitmap(w).value();
  EXPECT_EQ(shown, BitmapPart(b, Rect::XYWH(6, 0, 4, 6)));
  EXPECT_EQ(sim_.SimDesktop().Compose(Rect::XYWH(40, 50, 1, 1), false).At(0, 0), (img::RGBA{255, 0, 0, 255}));
  // A part reaching past the bitmap is clipped to it; one wholly outside is refused.
  ASSERT_TRUE(Manager().UpdateLayered(w, b, 255, std::nullopt, Rect::XYWH(-2, 3, 5, 10)));
  // The part spans x from -2 to 3 and y from 3 to 13; inside the 10 by 6 bitmap that leaves 3 by
  // 3. No new place was given, so the window stays at (40, 50).
  EXPECT_EQ(sim_.SimDesktop().Window(w)->window, Rect::XYWH(40, 50, 3, 3));
  EXPECT_EQ(sim_.SimDesktop().Compose(Rect::XYWH(40, 50, 1, 1), false).At(0, 0), (img::RGBA{0, 0, 255, 255}));
  EXPECT_FALSE(Manager().UpdateLayered(w, b, 255, std::nullopt, Rect::XYWH(10, 0, 4, 6)));
  EXPECT_EQ(sim_.SimDesktop().Window(w)->window, Rect::XYWH(40, 50, 3, 3)) << "a refused part changes nothing";
}

TEST_F(Demo, RefusedClassesAndUnknownOnes) {
  Manager().RefuseClasses(true);
  // This DemoWindow is gone at the end of the line. That does no harm only because the refused
  // class is not kept and its procedure is never called.
  EXPECT_FALSE(Manager().RegisterClass(DemoWindow().Class("Refused")));
  Manager().RefuseClasses(false);
  EXPECT_FALSE(Manager().RegisterClass(widget_.Class("Widget")));  // registered already
  EXPECT_FALSE(Manager().Create({"Nowhere", "", Rect::XYWH(0, 0, 1, 1), {}}));
}

TEST_F(Demo, RefusedPostsAreDroppedUntilTheQueueTakesThemAgain) {
  Handle w = Make("Widget", Rect::XYWH(100, 100, 200, 80), {});
  // Empties the queue of anything left from creating the window, so the checks below see only the
  // posts made here.
  while (Manager().Peek()) {
  }
  Manager().RefusePosts(true);
  EXPECT_FALSE(Manager().Post(w, msg::kApp + 1));
  EXPECT_FALSE(Manager().Peek()) << "a refused post is not queued";
  Manager().RefusePosts(false);
  ASSERT_TRUE(Manager().Post(w, msg::kApp + 2));
  // Only the second post arrives: the refused one was dropped, not held back until posts were
  // accepted again.
  EXPECT_EQ(Manager().Peek(), (Message{w, msg::kApp + 2, 0, 0}));
}

TEST_F(Demo, TrayRightClickOpensAMenu) {
  Handle w = Make("Widget", Rect::XYWH(100, 100, 200, 80), {});
  Shell& shell = sim_.SimShell();
  const MessageId callback = msg::kApp + 3;
  ASSERT_TRUE(Get().Shell().AddTrayIcon({w, 1, callback, "Brannockdale", {}}));
  // An icon is known by its window and id together, so adding the same pair again fails, whatever
  // its text.
  EXPECT_FALSE(Get().Shell().AddTrayIcon({w, 1, callback, "again", {}}));
  const std::vector<MenuItem> items = {{10, "Show", true}, {0, "", false, true}, {20, "Quit"}};
  std::vector<std::optional<uint32_t>> chosen;
  widget_.also = [&](const Message& m) {
    if (m.id != callback || m.lParam != static_cast<int64_t>(TrayEvent::kRightUp)) return;
    auto c = Get().Shell().PopupMenu(w, items, {1900, 1060});
    // This ASSERT only leaves the lambda, not the test; a failed menu is then missing from chosen,
    // which the comparison after pumping shows.
    ASSERT_TRUE(c) << c.error().Message();
    chosen.push_back(*c);
  };
  // Answers are used up in the order given, so both must be in place before the pump runs the
  // procedure. The first menu chooses 20 and the second is closed without a choice.
  shell.AnswerMenu(20);
  shell.AnswerMenu(std::nullopt);
  // The clicks only queue the callback message for the window; the menus open later, when Pump
  // dispatches it.
  ASSERT_TRUE(shell.ClickTray(w, 1, TrayEvent::kRightUp));
  ASSERT_TRUE(shell.ClickTray(w, 1, TrayEvent::kLeftUp));  // no menu on a left click
  ASSERT_TRUE(shell.ClickTray(w, 1, TrayEvent::kRightUp));
  Pump(Manager());
  EXPECT_EQ(chosen, (std::vector<std::optional<uint32_t>>{20, std::nullopt}));
  EXPECT_EQ(shell.Menus(), (std::vector<std::vector<MenuItem>>{items, items}));
  // With nothing scripted the menu fails rather than inventing a choice, and
  // a command not in the menu cannot be chosen.
  EXPECT_FALSE(Get().Shell().PopupMenu(w, items, {}));
  shell.AnswerMenu(99);
  EXPECT_FALSE(Get().Shell().PopupMenu(w, items, {}));

  ASSERT_TRUE(Get().Shell().ShowBalloon(w, 1, "Level up", "You reached level 120"));
  EXPECT_EQ(shell.Balloons().back().text, "You reached level 120");
  ASSERT_TRUE(Get().Shell().DeleteTrayIcon(w, 1));
  // With the icon deleted, neither a balloon nor a click finds it.
  EXPECT_FALSE(Get().Shell().ShowBalloon(w, 1, "gone", ""));
  EXPECT_FALSE(shell.ClickTray(w, 1, TrayEvent::kRightUp));
  shell.NoTray(true);
  EXPECT_FALSE(Get().Shell().AddTrayIcon({w, 2, callback, "", {}}));
}

TEST_F(Demo, DialogsAnswerAsScriptedAndSoundsAreRecorded) {
  Shell& shell = sim_.SimShell();
  EXPECT_FALSE(Get().Shell().OpenFile(Handle::kNone, {}));
  // Open and save dialogs draw on the same scripted answers, in order: the path goes to SaveFile
  // and the empty answer to OpenFile.
  shell.AnswerFile(std::filesystem::path("/tmp/export.json"));
  shell.AnswerFile(std::nullopt);
  EXPECT_EQ(Get().Shell().SaveFile(Handle::kNone, {}).value(), std::filesystem::path("/tmp/export.json"));
  // A cancelled dialog is a success holding no path, unlike the failure above, where no answer had
  // been scripted.
  EXPECT_EQ(Get().Shell().OpenFile(Handle::kNone, {}).value(), std::nullopt);
  shell.AnswerColour(Colour{1, 2, 3});
  EXPECT_EQ(Get().Shell().ChooseColour(Handle::kNone, {}).value(), (Colour{1, 2, 3}));
  shell.AnswerColour(std::nullopt);
  const std::vector<Colour> custom = {{4, 5, 6}, {7, 8, 9}};
  EXPECT_EQ(Get().Shell().ChooseColour(Handle::kNone, {1, 1, 1}, custom).value(), std::nullopt);
  EXPECT_EQ(shell.ColourAsked(), std::make_pair(Colour{1, 1, 1}, custom));

  std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  // Moves the clock off its start, so the time recorded with the sound is shown to come from it.
  clock_.Advance(3s);
  std::thread other([&] { EXPECT_TRUE(Get().Shell().PlaySound(wav)); });
  other.join();
  EXPECT_FALSE(Get().Shell().PlaySound({1, 2, 3}));
  // The three bytes were refused and left no record, so only the sound from the other thread is
  // listed. That thread has been joined, so its entry is there.
  ASSERT_EQ(shell.Sounds().size(), 1u);
  EXPECT_EQ(shell.Sounds()[0].bytes, 12u);
  EXPECT_EQ(shell.Sounds()[0].at, clock_.Mono());

  sim_.SimDesktop().SetMonitors(
      {{Rect::XYWH(0, 0, 1920, 1080), {}, 96, true}, {Rect::XYWH(1920, 0, 1280, 1024), {}, 144, false}});
  // Neither point is on a monitor. The first lies to the right of the second monitor, which ends
  // at x 3200, and the second to the left of the first, so each gets the monitor on its side.
  EXPECT_EQ(Get().Shell().NearestMonitor({5000, 10}).dpi, 144);
  EXPECT_EQ(Get().Shell().NearestMonitor({-50, 10}).dpi, 96);
  EXPECT_TRUE(Get().Shell().ClientAnimations());
}

TEST_F(Demo, WatchersHearOfForegroundMinimizeDisplayAndPower) {
  Handle w = Make("Widget", Rect::XYWH(100, 100, 200, 80), {});
  ASSERT_TRUE(Manager().WatchEvents(w));
  NewWindow chat;
  chat.title = "chat";
  chat.window = Rect::XYWH(900, 0, 100, 100);
  Handle other = sim_.SimDesktop().AddWindow(chat);
  ASSERT_TRUE(sim_.SimDesktop().SetForeground(other));
  ASSERT_TRUE(sim_.SimDesktop().SetForeground(other));  // no change, no event
  ASSERT_TRUE(sim_.SimDesktop().SetMinimized(game_, true));
  ASSERT_TRUE(sim_.SimDesktop().SetMinimized(game_, false));
  // One call leads to two messages: the display change, then the new dpi of 144 in wParam.
  sim_.SimDesktop().SetMonitors({{Rect::XYWH(0, 0, 1920, 1080), {}, 144, true}});
  Manager().SetDisplayPower(DisplayPower::kOff);
  std::vector<Message> got;
  while (auto m = Manager().Peek()) got.push_back(*m);
  // A window event carries its kind in wParam and the window it is about in lParam; the message
  // itself is addressed to the watcher.
  const auto ev = [&](WindowEvent e, Handle h) {
    return Message{w, msg::kWindowEvent, static_cast<uint64_t>(e), static_cast<int64_t>(h)};
  };
  EXPECT_EQ(got, (std::vector<Message>{ev(WindowEvent::kForeground, other), ev(WindowEvent::kMinimized, game_),
                                       ev(WindowEvent::kRestored, game_), Message{w, msg::kDisplayChange},
                                       Message{w, msg::kDpiChanged, 144},
                                       Message{w, msg::kPowerBroadcast, static_cast<uint64_t>(DisplayPower::kOff)}}));
  ASSERT_TRUE(Manager().Destroy(w));
  Manager().SetDisplayPower(DisplayPower::kOn);  // a destroyed watcher hears nothing
  EXPECT_FALSE(Manager().Peek());
}

// The shared behaviour table on the sim desktop: the game is a foreign
// window of the desktop, the user's input is scripted and time is a fake
// clock the cases step while they wait.
using behaviour::Behaviour;

class SimDesk : public behaviour::Desk {
 public:
  SimDesk() : clockScope_(clock_), scope_(sim_) {}
  std::string Unavailable() const override { return {}; }
  Platform& P() override { return sim_; }
  Handle Game(Rect r) override {
    NewWindow game;
    game.title = "MapleStory";
    game.exe = "MapleStory.exe";
    game.window = r;
    game_ = sim_.SimDesktop().AddWindow(game);
    EXPECT_TRUE(sim_.SimDesktop().SetForeground(game_));
    return game_;
  }
  // Shifts both corners by the same amount, so the game keeps its size.
  void MoveGame(int dx, int dy) override {
    const Rect r = sim_.SimDesktop().Window(game_).value().window;
    EXPECT_TRUE(sim_.SimDesktop().Move(game_, Rect{r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy}));
  }
  void ShowGame(bool shown) override { EXPECT_TRUE(sim_.SimDesktop().SetVisible(game_, shown)); }
  void TitleGame(const std::string& title) override { EXPECT_TRUE(sim_.SimDesktop().SetTitle(game_, title)); }
  void Click(Point p) override { sim_.SimWindows().Click(p); }
  // The modifiers go down before the key, so the combination is complete when the key arrives, and
  // they are let go in reverse. Ctrl with shift and K plays as control, shift and K down, then K,
  // shift and control up.
  void Press(Modifiers m, KeyCode k) override {
    std::vector<KeyCode> held;
    if (m.ctrl) held.push_back(key::kControl);
    if (m.alt) held.push_back(key::kAlt);
    if (m.shift) held.push_back(key::kShift);
    if (m.win) held.push_back(key::kWin);
    for (KeyCode h : held) sim_.SimWindows().KeyDown(h);
    sim_.SimWindows().KeyDown(k);
    sim_.SimWindows().KeyUp(k);
    for (auto it = held.rbegin(); it != held.rend(); ++it) sim_.SimWindows().KeyUp(*it);
  }
  std::optional<behaviour::Rgb> Pixel(Point p) override {
    // Composes just the one pixel at p, which is why it is then read at (0, 0) of the result.
    const img::Image shown = sim_.SimDesktop().Compose(Rect::XYWH(p.x, p.y, 1, 1), false);
    const img::RGBA c = shown.At(0, 0);
    return behaviour::Rgb{c.r, c.g, c.b};
  }
  // Only moves the clock. A timer that falls due this way is delivered when the case next takes
  // messages.
  void Pass(std::chrono::milliseconds d) override { clock_.Advance(d); }

 private:
  // Declared in this order so that the fake clock is in place before the platform is built and
  // outlives it.
  FakeClock clock_;
  ScopedClock clockScope_;
  SimPlatform sim_;
  ScopedPlatform scope_;
  Handle game_ = Handle::kNone;
};

// Each call of the factory makes a new SimDesk, with its own clock, platform and desktop, so no
// state passes from one to the next.
INSTANTIATE_TEST_SUITE_P(Sim, Behaviour,
                         ::testing::Values(behaviour::Backend{"sim", [] { return std::make_unique<SimDesk>(); }}),
                         behaviour::BackendName);

}  // namespace
}  // namespace bd::platform::sim
