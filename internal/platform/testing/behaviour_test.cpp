// The cases every backend's windows meet alike (behaviour.h): each runs on
// the sim desktop, on X11 and on Win32, instantiated by the backend's own
// test file.
#include "platform/testing/behaviour.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "platform/errors.h"
#include "testkit/soon.h"

namespace bd::platform::behaviour {

using namespace std::chrono_literals;

// The desk is made first because p() and every window call go through it. GTEST_SKIP returns from
// here, so the class is not registered on a machine without a display; gtest still calls TearDown
// after a skip, which is why that asks Unavailable again.
void Behaviour::SetUp() {
  desk_ = GetParam().make();
  if (const std::string why = desk_->Unavailable(); !why.empty()) GTEST_SKIP() << why;
  // A class of its own per case: a system keeps registered classes for the
  // process's life.
  static std::atomic<int> n{0};
  // The static counter outlives the fixture, so the first case in the process registers
  // BdBehaviour0, the next BdBehaviour1, and no case finds its name taken by an earlier one.
  class_ = fmt::format("BdBehaviour{}", n++);
  // The procedure captures this and writes to seen_ under mu_, so windows of the class must be
  // gone before the fixture is. Returning nullopt leaves a message without an answer from the
  // test; a mouse activation is the one message answered here.
  ASSERT_TRUE(p().Windows().RegisterClass({class_, [this](const Message& m) -> std::optional<int64_t> {
                                             std::lock_guard lock(mu_);
                                             seen_.push_back(m);
                                             if (m.id == msg::kMouseActivate) return kNoActivate;
                                             return std::nullopt;
                                           }}));
}

// Runs in a fixed order: windows, then the messages they left, then the desk. A case may have
// destroyed one of its windows itself (the timer case does), so the result of Destroy is dropped.
void Behaviour::TearDown() {
  if (desk_ && desk_->Unavailable().empty()) {
    for (Handle h : made_) (void)p().Windows().Destroy(h);
    // Emptying the queue keeps this case's leftovers from reaching the next case on the same
    // thread, and lets late messages arrive while seen_ and mu_ still exist.
    while (auto m = p().Windows().Peek(true)) {
      if (m->id == msg::kQuit) break;
      p().Windows().Dispatch(*m);
    }
  }
  desk_.reset();
}

// A failed Create is recorded as a test failure but does not end the case, since EXPECT goes on;
// callers compare the result with kNone and stop there themselves. Only windows that were really
// made enter made_.
Handle Behaviour::Own(Rect r, ExStyle s) {
  auto h = p().Windows().Create({class_, "Brannockdale behaviour", r, s});
  EXPECT_TRUE(h) << h.error().Message();
  if (!h) return Handle::kNone;
  made_.push_back(*h);
  return *h;
}

// Each round empties the queue first and asks done afterwards, so done judges the state after the
// messages took effect. It is called without mu_ held and may therefore use Seen.
bool Behaviour::PumpUntil(const std::function<bool()>& done) {
  return testkit::Soon([&] {
    while (auto m = p().Windows().Peek(true)) {
      // A quit message ends this round's draining, not the wait: done is still asked and further
      // rounds follow.
      if (m->id == msg::kQuit) break;
      p().Windows().Dispatch(*m);
    }
    if (done()) return true;
    // Time moves only after done said no. On a fake clock a 10 ms timer thus needs two rounds of 5
    // ms to come due.
    desk_->Pass(5ms);
    return false;
  });
}

// Returns copies in order of arrival, taken under the lock, so a caller can go through them while
// the procedure appends more. seen_ is not cleared during a case: an empty answer means no such
// message since SetUp.
std::vector<Message> Behaviour::Seen(MessageId id) {
  std::lock_guard lock(mu_);
  std::vector<Message> out;
  for (const Message& m : seen_) {
    if (m.id == id) out.push_back(m);
  }
  return out;
}

namespace {

// The program's overlay windows: layered tool windows above the game that
// never take the activation.
ExStyle Overlay() { return ExStyle{.layered = true, .topmost = true, .toolWindow = true, .noActivate = true}; }

// Solid is a w x h picture of one opaque colour.
Bitmap Solid(int w, int h, Rgb c) {
  Bitmap out{w, h, {}};
  out.bgra.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // The bytes go in as blue, green, red, alpha: {200, 40, 20} becomes 20, 40, 200, 255. At alpha
  // 255 the premultiplied colour equals the plain one, so nothing has to be scaled.
  for (int i = 0; i < w * h; ++i) out.bgra.insert(out.bgra.end(), {c.b, c.g, c.r, 255});
  return out;
}

// Fills the half-open rectangle r, without clipping: r must lie inside the picture, or the index
// runs past bgra.
void Paint(Bitmap& b, Rect r, Rgb c) {
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      // Rows follow each other without padding. In a picture 60 wide, pixel (9, 9) starts at byte
      // (9 * 60 + 9) * 4 = 2196.
      uint8_t* q = &b.bgra[(static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)) * 4];
      q[0] = c.b, q[1] = c.g, q[2] = c.r, q[3] = 255;
    }
  }
}

std::string Text(Rect r) { return fmt::format("{},{} {}x{}", r.x0, r.y0, r.Dx(), r.Dy()); }

// Timer messages carry the timer's id in wParam, so this tells apart timers whose messages lie
// mixed in one list.
size_t Count(const std::vector<Message>& ms, uint64_t wParam) {
  size_t n = 0;
  for (const Message& m : ms) n += m.wParam == wParam ? 1 : 0;
  return n;
}

}  // namespace

TEST_P(Behaviour, AWindowShowsHidesAndMovesWhileTheGameKeepsTheKeyboard) {
  const Handle game = desk().Game(Rect::XYWH(40, 40, 400, 300));
  // The game must be in front before our window exists; otherwise the later checks that it stayed
  // there would prove nothing.
  ASSERT_TRUE(PumpUntil([&] { return p().Desktop().Foreground() == game; })) << "the game never came to the front";
  const Rect first = Rect::XYWH(500, 100, 60, 40), moved = Rect::XYWH(540, 160, 60, 40);
  const Handle h = Own(first, Overlay());
  ASSERT_NE(h, Handle::kNone);
  ASSERT_TRUE(p().Windows().UpdateLayered(h, Solid(60, 40, {200, 40, 20}), 255));
  auto made = p().Desktop().Window(h);
  ASSERT_TRUE(made) << made.error().Message();
  EXPECT_FALSE(made->visible) << "a window is made hidden, presented or not";

  struct Step {
    const char* name;
    std::function<Result<void>()> act;
    bool visible;
    Rect at;
  };
  // The steps share one window and build on each other: hiding must leave it at moved, and showing
  // it again must bring it back there, not at first. Reordering them means changing the expected
  // places.
  const Step steps[] = {
      {"shown without activation", [&] { return p().Windows().Show(h, ShowCommand::kShowNoActivate); }, true, first},
      {"moved", [&] { return p().Windows().SetPosition(h, {ZPlace::kTop}, moved, {.noActivate = true}); }, true, moved},
      {"hidden", [&] { return p().Windows().Show(h, ShowCommand::kHide); }, false, moved},
      {"shown (a window that never takes the activation is not given it)",
       [&] { return p().Windows().Show(h, ShowCommand::kShow); }, true, moved},
      {"moved back without its z-order",
       [&] { return p().Windows().SetPosition(h, {ZPlace::kTop}, first, {.noZOrder = true}); }, true, first},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(s.act());
    // Polled instead of checked once, because a window system may carry out a request after the
    // call has returned.
    EXPECT_TRUE(PumpUntil([&] {
      auto info = p().Desktop().Window(h);
      return info && info->visible == s.visible && info->window == s.at;
    })) << "the window is " << (p().Desktop().Window(h)->visible ? "shown" : "hidden") << " at "
        << Text(p().Desktop().Window(h)->window);
    EXPECT_EQ(p().Desktop().Foreground(), game);
  }
  EXPECT_TRUE(Seen(msg::kSetFocus).empty()) << "our window took the keyboard";
}

// The program asks about the game many times a tick; whatever a backend
// keeps of those answers, a change the game's program made without a word
// is seen by the next questions: by its description, by the list of
// windows, and by the test of what lies under a point.
TEST_P(Behaviour, AChangeOfTheGamesWindowIsSeenByTheNextQuestions) {
  const Handle game = desk().Game(Rect::XYWH(60, 60, 320, 240));
  ASSERT_TRUE(PumpUntil([&] { return p().Desktop().Foreground() == game; })) << "the game never came to the front";
  // Asking before any change also gives a backend the chance to keep an answer, which the steps
  // below then make stale.
  auto first = p().Desktop().Window(game);
  ASSERT_TRUE(first) << first.error().Message();
  ASSERT_TRUE(first->visible);
  // The place is taken from the desktop's own description, since the whole window may be larger
  // than the client area asked for.
  const Rect at = first->window;
  const Rect moved = Rect::XYWH(at.x0 + 90, at.y0 + 50, at.Dx(), at.Dy());
  // A point of the game's client area before the move that it leaves, and
  // one that only the moved window covers.
  const Rect client = first->client;
  // With the client area at 60,60 to 380,300, left is (80, 80) and reached is (450, 330). After
  // the move by 90, 50 the client area spans 150,110 to 470,350, which holds reached and no longer
  // left.
  const Point left{client.x0 + 20, client.y0 + 20}, reached{client.x1 + 90 - 20, client.y1 + 50 - 20};
  ASSERT_TRUE(PumpUntil([&] { return p().Desktop().WindowAt(left).root == game; }))
      << "under the game's client area lies " << static_cast<uint64_t>(p().Desktop().WindowAt(left).root)
      << ", not the game " << static_cast<uint64_t>(game);
  const auto listed = [&] {
    const std::vector<Handle> all = p().Desktop().Windows();
    return std::find(all.begin(), all.end(), game) != all.end();
  };
  ASSERT_TRUE(listed());
  const auto told = [&]() -> std::string {
    auto i = p().Desktop().Window(game);
    if (!i) return i.error().Message();
    return fmt::format("{}, {}, \"{}\"", Text(i->window), i->visible ? "shown" : "hidden", i->title);
  };

  struct Step {
    const char* name;
    std::function<void()> act;
    std::function<bool(const WindowInfo&)> seen;
    std::function<bool()> elsewhere;  // what the other questions say after it
  };
  // The changes add up: the game stays moved through the later steps, so those test the point
  // reached. A new title changes nothing under a point, hence the last check that is simply true.
  const Step steps[] = {
      {"moved", [&] { desk().MoveGame(90, 50); }, [&](const WindowInfo& w) { return w.window == moved; },
       [&] { return p().Desktop().WindowAt(reached).root == game && p().Desktop().WindowAt(left).root != game; }},
      {"hidden", [&] { desk().ShowGame(false); }, [&](const WindowInfo& w) { return !w.visible; },
       [&] { return p().Desktop().WindowAt(reached).root != game; }},
      {"shown again", [&] { desk().ShowGame(true); }, [&](const WindowInfo& w) { return w.visible; },
       [&] { return p().Desktop().WindowAt(reached).root == game; }},
      {"given another title", [&] { desk().TitleGame("MapleStory - Henesys"); },
       [&](const WindowInfo& w) { return w.title == "MapleStory - Henesys"; }, [] { return true; }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    // The description and the hit test are waited for separately, so a failure tells which of the
    // two answers stayed old.
    EXPECT_TRUE(PumpUntil([&] {
      auto info = p().Desktop().Window(game);
      return info && s.seen(*info);
    })) << "the game's window is still described as " << told();
    EXPECT_TRUE(PumpUntil(s.elsewhere)) << "the list of windows or the test of a point missed the change";
  }
}

TEST_P(Behaviour, ALayeredWindowShowsItsPixelsWhereItWasPresented) {
  const Handle h = Own(Rect::XYWH(100, 120, 40, 30), Overlay());
  ASSERT_NE(h, Handle::kNone);
  // Red and blue parts differ in each colour, so a swap of the two channels on the way to the
  // screen would show.
  const Rgb red{200, 40, 20}, blue{10, 10, 250}, next{30, 160, 220};
  Bitmap pic = Solid(60, 50, red);
  // A second colour in one corner shows the picture is neither mirrored nor
  // shifted.
  Paint(pic, Rect::XYWH(0, 0, 10, 10), blue);
  ASSERT_TRUE(p().Windows().UpdateLayered(h, pic, 255, Point{600, 300}));
  ASSERT_TRUE(p().Windows().Show(h, ShowCommand::kShowNoActivate));
  // The picture's size is the window's, at the place given in the same call.
  EXPECT_EQ(p().Desktop().Window(h)->window, Rect::XYWH(600, 300, 60, 50));
  EXPECT_EQ(p().Windows().LastBitmap(h).value_or(Bitmap{}), pic);

  struct Probe {
    Point at;
    Rgb want;
  };
  // All probes must match within one round. got and where keep the probe that failed last, for the
  // message.
  const auto shows = [&](std::initializer_list<Probe> probes) {
    std::optional<Rgb> got;
    Point where{};
    const bool ok = PumpUntil([&] {
      for (const Probe& pr : probes) {
        got = desk().Pixel(pr.at);
        where = pr.at;
        // An unreadable pixel is nullopt, which differs from any wanted colour, so it counts as
        // not shown yet.
        if (got != pr.want) return false;
      }
      return true;
    });
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the screen shows "
                                         << (got ? fmt::format("{},{},{}", got->r, got->g, got->b) : "nothing")
                                         << " at " << where.x << "," << where.y;
  };
  // The window covers x 600 to 659 and y 300 to 349, so (659, 349) is its last pixel; a mirrored
  // picture would have blue there. (609, 309) is the last pixel of the blue corner.
  EXPECT_TRUE(shows({{{630, 330}, red}, {{659, 349}, red}, {{602, 302}, blue}, {{609, 309}, blue}}));
  // A changed picture shows, the corner too.
  ASSERT_TRUE(p().Windows().UpdateLayered(h, Solid(60, 50, next), 255));
  EXPECT_TRUE(shows({{{602, 302}, next}, {{630, 330}, next}}));
}

TEST_P(Behaviour, AClickReachesTheWindowAndTheGameKeepsTheKeyboard) {
  const Handle game = desk().Game(Rect::XYWH(50, 50, 600, 450));
  ASSERT_TRUE(PumpUntil([&] { return p().Desktop().Foreground() == game; })) << "the game never came to the front";
  const Handle h = Own(Rect::XYWH(300, 300, 80, 40), Overlay());
  ASSERT_NE(h, Handle::kNone);
  ASSERT_TRUE(p().Windows().UpdateLayered(h, Solid(80, 40, {90, 90, 200}), 255));
  ASSERT_TRUE(p().Windows().Show(h, ShowCommand::kShow));  // noActivate: shown, never activated
  ASSERT_TRUE(PumpUntil([&] { return p().Desktop().WindowAt({320, 310}).root == h; }))
      << "the window never came over the game";
  EXPECT_EQ(p().Desktop().Foreground(), game);

  desk().Click({320, 310});
  // Waiting for the release is enough to judge the press too, as it comes first; exactly one press
  // then rules out a click delivered twice.
  ASSERT_TRUE(PumpUntil([&] { return !Seen(msg::kLeftUp).empty(); })) << "the click never arrived";
  const auto downs = Seen(msg::kLeftDown);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].window, h);
  // The click at (320, 310) less the window's corner at (300, 300).
  EXPECT_EQ(downs[0].point, (Point{20, 10}));  // client pixels
  EXPECT_EQ(Seen(msg::kLeftUp)[0].point, (Point{20, 10}));
  // The game keeps the keyboard: our window answered kNoActivate.
  EXPECT_EQ(p().Desktop().Foreground(), game);
  EXPECT_TRUE(Seen(msg::kSetFocus).empty()) << "our window took the keyboard";
}

TEST_P(Behaviour, AHotkeyFiresOnItsPressAndATakenOneIsRefused) {
  const Handle h = Own(Rect::XYWH(0, 0, 10, 10), Overlay());
  const Handle other = Own(Rect::XYWH(20, 0, 10, 10), Overlay());
  ASSERT_NE(other, Handle::kNone);
  const Modifiers ctrlAlt{.alt = true, .ctrl = true, .noRepeat = true};
  Input& in = p().Input();
  ASSERT_TRUE(in.RegisterHotkey(h, 1, ctrlAlt, 'K'));
  ASSERT_TRUE(in.RegisterHotkey(h, 1, ctrlAlt, 'K')) << "the same id again replaces the registration";
  EXPECT_FALSE(in.RegisterHotkey(other, 2, ctrlAlt, 'K')) << "taken by the first window";

  desk().Press(ctrlAlt, 'K');
  ASSERT_TRUE(PumpUntil([&] { return !Seen(msg::kHotkey).empty(); })) << "the press never fired the hotkey";
  EXPECT_EQ(Seen(msg::kHotkey)[0].window, h);
  EXPECT_EQ(Seen(msg::kHotkey)[0].wParam, 1u);

  EXPECT_TRUE(in.UnregisterHotkey(h, 1));
  EXPECT_FALSE(in.UnregisterHotkey(h, 1)) << "let go twice";
  EXPECT_TRUE(in.RegisterHotkey(other, 2, ctrlAlt, 'K')) << "let go, the combination is free for another";
  // J is not registered in this case, so the error must come from the unknown window and not from
  // a taken combination.
  EXPECT_TRUE(in.RegisterHotkey(Handle{999999}, 3, ctrlAlt, 'J').error().Is(ErrNoWindow()));
}

TEST_P(Behaviour, ATimerFiresWithItsIdUntilStopped) {
  const Handle h = Own(Rect::XYWH(0, 0, 10, 10), Overlay());
  ASSERT_NE(h, Handle::kNone);
  ASSERT_TRUE(p().Windows().SetTimer(h, 77, 10ms));
  // Two firings from one SetTimer show that the timer repeats.
  ASSERT_TRUE(PumpUntil([&] { return Count(Seen(msg::kTimer), 77) >= 2; })) << "the timer did not fire again and again";
  for (const Message& m : Seen(msg::kTimer)) EXPECT_EQ(m.window, h);
  ASSERT_TRUE(p().Windows().KillTimer(h, 77));
  EXPECT_FALSE(p().Windows().KillTimer(h, 77)) << "stopped twice";
  // Another timer of the same interval fires three times: the stopped one,
  // had it gone on, would have fired meanwhile.
  const size_t fired = Count(Seen(msg::kTimer), 77);
  ASSERT_TRUE(p().Windows().SetTimer(h, 78, 10ms));
  ASSERT_TRUE(PumpUntil([&] { return Count(Seen(msg::kTimer), 78) >= 3; }));
  // Both counts of timer 77 are taken after KillTimer, so a difference means it fired while timer
  // 78 ran.
  EXPECT_EQ(Count(Seen(msg::kTimer), 77), fired) << "a stopped timer fired";
  ASSERT_TRUE(p().Windows().Destroy(h));
  // Handles are not given out twice, so the destroyed window's handle must be refused and cannot
  // hit a newer window.
  EXPECT_TRUE(p().Windows().SetTimer(h, 1, 10ms).error().Is(ErrNoWindow()));
}

}  // namespace bd::platform::behaviour
