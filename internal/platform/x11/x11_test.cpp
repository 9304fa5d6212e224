// The x11 backend on a real X server: Xvfb with a compositing manager, both
// started by each test and stopped at its end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>

#include "platform/errors.h"
#include "platform/platform_test_env.h"
#include "platform/sim/sim_platform.h"
#include "platform/testing/behaviour.h"
#include "platform/x11/x11_test_support.h"

namespace bd::platform::x11 {
namespace {

using testing::Foreign;
using testing::Server;
using testing::WaitFor;

// X11Desktop starts the server and opens the backend on it.
class X11Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    server_ = std::make_unique<Server>(Composited());
    ASSERT_TRUE(server_->Up()) << "Xvfb did not start";
    auto p = X11Platform::Open(server_->display());
    ASSERT_TRUE(p.has_value()) << p.error().Message();
    platform_ = std::move(*p);
    ASSERT_EQ(platform_->Composited(), Composited());
    foreign_ = std::make_unique<Foreign>(server_->display());
    ASSERT_NE(foreign_->display(), nullptr);
    ASSERT_TRUE(platform_->Windows()
                    .RegisterClass({"Test",
                                    [this](const Message& m) -> std::optional<int64_t> {
                                      seen_.push_back(m);
                                      return std::nullopt;
                                    }})
                    .has_value());
  }
  void TearDown() override {
    foreign_.reset();
    platform_.reset();
    server_.reset();
  }
  virtual bool Composited() const { return true; }

  Platform& p() { return *platform_; }
  const std::string& display() const { return server_->display(); }

  // Own makes an own window of the test class, shown without activation.
  Handle Own(Rect r, ExStyle style, ShowCommand show = ShowCommand::kShowNoActivate) {
    auto h = p().Windows().Create({"Test", "Own", r, style});
    EXPECT_TRUE(h.has_value()) << h.error().Message();
    EXPECT_TRUE(p().Windows().Show(*h, show).has_value());
    return h.value_or(Handle::kNone);
  }

  // Next dispatches messages until one matching want arrives (true) or a
  // deadline timer on window h fires first (false).
  bool Next(Handle h, const std::function<bool(const Message&)>& want, Message* got = nullptr) {
    constexpr uint64_t kDeadline = 0xDEAD;
    EXPECT_TRUE(p().Windows().SetTimer(h, kDeadline, std::chrono::seconds(5)).has_value());
    Message m;
    bool found = false;
    while (p().Windows().Get(m)) {
      if (m.id == msg::kTimer && m.wParam == kDeadline) break;
      if (want(m)) {
        found = true;
        if (got) *got = m;
        break;
      }
      p().Windows().Dispatch(m);
    }
    (void)p().Windows().KillTimer(h, kDeadline);
    return found;
  }

  std::unique_ptr<Server> server_;
  std::unique_ptr<X11Platform> platform_;
  std::unique_ptr<Foreign> foreign_;
  std::vector<Message> seen_;
};

// The game: a foreign window with a known picture, its process the test's.
TEST_F(X11Desktop, ForeignWindowIsListedDescribedAndCapturedPixelForPixel) {
  const Rect at = Rect::XYWH(120, 90, 200, 150);
  const img::Image picture = testing::Picture(at.Dx(), at.Dy());
  ::Window game = foreign_->Show(at, picture, "MapleStory", "maplestory.exe", static_cast<unsigned long>(::getpid()));
  const Handle h = static_cast<Handle>(game);

  ASSERT_TRUE(WaitFor([&] {
    auto all = p().Desktop().Windows();
    return std::find(all.begin(), all.end(), h) != all.end();
  }));
  auto info = p().Desktop().Window(h);
  ASSERT_TRUE(info.has_value()) << info.error().Message();
  EXPECT_EQ(info->title, "MapleStory");
  EXPECT_EQ(info->className, "maplestory.exe");
  EXPECT_EQ(info->pid, static_cast<uint32_t>(::getpid()));
  EXPECT_EQ(info->client, at);
  EXPECT_TRUE(info->visible);
  EXPECT_FALSE(info->minimized);
  EXPECT_EQ(p().Windows().Find("maplestory.exe", "MapleStory"), h);

  // An own window kept out of capture lies over the game: the capture still
  // shows the game's own pixels.
  Handle veil = Own(Rect::XYWH(150, 100, 100, 80), {.layered = true, .toolWindow = true});
  platform::Bitmap red{100, 80, std::vector<uint8_t>(100 * 80 * 4, 0)};
  for (size_t i = 0; i < red.bgra.size(); i += 4) red.bgra[i + 2] = red.bgra[i + 3] = 255;
  ASSERT_TRUE(p().Windows().UpdateLayered(veil, red, 255).has_value());
  ASSERT_TRUE(p().Desktop().SetDisplayAffinity(veil, Affinity::kExcludeFromCapture).has_value());
  // The screen itself shows the veil...
  ASSERT_TRUE(WaitFor([&] {
    auto shot = platform_->ScreenImage(Rect::XYWH(160, 110, 1, 1));
    return shot && shot->At(0, 0) == img::RGBA{255, 0, 0, 255};
  })) << "the veil never showed on the screen";
  // ...the captures do not.
  auto copy = p().Capture().CopyScreen(at);
  ASSERT_TRUE(copy.has_value()) << copy.error().Message();
  EXPECT_TRUE(copy->SamePixels(picture));

  auto dup = p().Capture().Duplicate(0);
  ASSERT_TRUE(dup.has_value()) << dup.error().Message();
  img::Image frame((*dup)->Bounds());
  ASSERT_EQ((*dup)->Next(frame).value_or(false), true);
  EXPECT_TRUE(frame.View(at).WithOrigin({0, 0}).SamePixels(picture));
  EXPECT_EQ((*dup)->Next(frame).value_or(true), false) << "nothing changed since the last image";
}

// A window gone mid-use is "no window" to every call, never a crash, and the
// errors the server sends about it are caught where they are made.
TEST_F(X11Desktop, VanishedWindowIsNoWindow) {
  ::Window gone = foreign_->Show(Rect::XYWH(10, 10, 50, 50), testing::Solid(50, 50, {1, 2, 3, 255}), "Gone", "gone", 1);
  XDestroyWindow(foreign_->display(), gone);
  XSync(foreign_->display(), False);
  const Handle h = static_cast<Handle>(gone);
  const uint64_t strayBefore = platform_->StrayErrors();

  EXPECT_TRUE(p().Desktop().Window(h).error().Is(ErrNoWindow()));
  EXPECT_TRUE(p().Desktop().DisplayAffinity(h).error().Is(ErrNoWindow()));
  EXPECT_TRUE(p().Desktop().SetDisplayAffinity(h, Affinity::kExcludeFromCapture).error().Is(ErrNoWindow()));
  EXPECT_TRUE(p().Windows().Post(h, msg::kApp).error().Is(ErrNoWindow()));
  EXPECT_TRUE(p().Windows().Send(h, msg::kApp).error().Is(ErrNoWindow()));
  EXPECT_TRUE(p().Input().SetForeground(h).error().Is(ErrNoWindow()));
  EXPECT_EQ(p().Desktop().Above(h), Handle::kNone);
  EXPECT_EQ(p().Desktop().MonitorOf(h), std::nullopt);
  Handle own = Own(Rect::XYWH(0, 0, 20, 20), {});
  EXPECT_FALSE(p().Windows().SetPosition(own, {ZPlace::kAfter, h}, {}, {.noSize = true, .noMove = true}).has_value());
  EXPECT_TRUE(p().Capture().CopyScreen(Rect::XYWH(0, 0, 64, 64)).has_value());
  EXPECT_EQ(platform_->StrayErrors(), strayBefore) << "an X error escaped the calls that caused it";

  ASSERT_TRUE(p().Windows().Destroy(own).has_value());
  EXPECT_TRUE(p().Desktop().Window(own).error().Is(ErrNoWindow()));
  EXPECT_TRUE(p().Windows().Destroy(own).error().Is(ErrNoWindow()));
}

// An own layered window at half its alpha shows the game through it on the
// screen as the compositing manager draws it.
TEST_F(X11Desktop, LayeredWindowAtHalfAlphaBlendsOverTheWindowBelow) {
  const Rect at = Rect::XYWH(200, 200, 120, 90);
  foreign_->Show(at, testing::Solid(at.Dx(), at.Dy(), {200, 40, 40, 255}), "Game", "game", 1);
  Handle h = Own(at, {.layered = true, .toolWindow = true, .noActivate = true});
  platform::Bitmap blue{at.Dx(), at.Dy(), std::vector<uint8_t>(static_cast<size_t>(at.Dx() * at.Dy()) * 4, 0)};
  for (size_t i = 0; i < blue.bgra.size(); i += 4) blue.bgra[i] = blue.bgra[i + 3] = 255;
  ASSERT_TRUE(p().Windows().UpdateLayered(h, blue, 128).has_value());

  // Blue at 128/255 over the game's (200, 40, 40) at 127/255.
  const img::RGBA want{100, 20, 148, 255};
  auto near = [](img::RGBA a, img::RGBA b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
  };
  img::RGBA got{};
  EXPECT_TRUE(WaitFor([&] {
    auto shot = platform_->ScreenImage(Rect::XYWH(at.x0 + 30, at.y0 + 30, 1, 1));
    if (shot) got = shot->At(0, 0);
    return shot && near(got, want);
  })) << "screen shows "
      << int(got.r) << "," << int(got.g) << "," << int(got.b);
  // The capture path never reads our window: the game under it.
  auto copy = p().Capture().CopyScreen(Rect::XYWH(at.x0 + 30, at.y0 + 30, 1, 1));
  ASSERT_TRUE(copy.has_value());
  EXPECT_TRUE(near(copy->At(0, 0), {200, 40, 40, 255}));
  EXPECT_EQ(p().Desktop().Window(h)->alpha, std::optional<uint8_t>(128));
}

// A window presented from a part of its bitmap shows that part at its
// place and takes its size: the right part of a drawing half blue, half red.
TEST_F(X11Desktop, LayeredWindowShowsTheSourcePartOfItsBitmap) {
  Handle h = Own(Rect::XYWH(300, 300, 16, 16), {.layered = true, .toolWindow = true, .noActivate = true});
  platform::Bitmap b{80, 40, std::vector<uint8_t>(80 * 40 * 4, 0)};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) {
      uint8_t* px = &b.bgra[(static_cast<size_t>(y) * 80 + x) * 4];
      px[x < 40 ? 0 : 2] = px[3] = 255;
    }
  ASSERT_TRUE(p().Windows().UpdateLayered(h, b, 255, Point{300, 300}, Rect::XYWH(50, 0, 30, 40)).has_value());
  EXPECT_EQ(p().Desktop().Window(h)->window, Rect::XYWH(300, 300, 30, 40));
  img::RGBA got{};
  EXPECT_TRUE(WaitFor([&] {
    auto shot = platform_->ScreenImage(Rect::XYWH(305, 310, 1, 1));
    if (shot) got = shot->At(0, 0);
    return shot && got == img::RGBA{255, 0, 0, 255};
  })) << "screen shows " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  EXPECT_FALSE(p().Windows().UpdateLayered(h, b, 255, std::nullopt, Rect::XYWH(90, 0, 4, 4)).has_value());
}

// PartsLandWhereTheyBelong presents a window whole, then two parts of it
// drawn anew (a red square, then a green one elsewhere), and reads the screen:
// each part shows at its own place, and the rest of the picture as it was.
void PartsLandWhereTheyBelong(Platform& p, X11Platform& x) {
  const Rect at = Rect::XYWH(400, 400, 80, 40);
  auto h = p.Windows().Create({"Test", "Own", at, {.layered = true, .toolWindow = true, .noActivate = true}});
  ASSERT_TRUE(h.has_value()) << h.error().Message();
  ASSERT_TRUE(p.Windows().Show(*h, ShowCommand::kShowNoActivate).has_value());
  platform::Bitmap b{at.Dx(), at.Dy(), std::vector<uint8_t>(static_cast<size_t>(at.Dx() * at.Dy()) * 4, 0)};
  auto paint = [&b](Rect r, int channel) {
    for (int y = r.y0; y < r.y1; ++y)
      for (int px = r.x0; px < r.x1; ++px) {
        uint8_t* q = &b.bgra[(static_cast<size_t>(y) * 80 + px) * 4];
        q[0] = q[1] = q[2] = 0;
        q[channel] = q[3] = 255;
      }
  };
  paint(Rect::XYWH(0, 0, 80, 40), 0);  // blue
  ASSERT_TRUE(p.Windows().UpdateLayered(*h, b, 255, Point{at.x0, at.y0}).has_value());
  const Rect red{50, 10, 70, 30}, green{5, 25, 15, 35};
  paint(red, 2);
  ASSERT_TRUE(p.Windows().UpdateLayered(*h, b, 255, std::nullopt, std::nullopt, red).has_value());
  paint(green, 1);
  ASSERT_TRUE(p.Windows().UpdateLayered(*h, b, 255, std::nullopt, std::nullopt, green).has_value());
  const struct {
    Point at;
    img::RGBA want;
  } probes[] = {{{455, 415}, {255, 0, 0, 255}}, {{469, 429}, {255, 0, 0, 255}}, {{410, 430}, {0, 255, 0, 255}},
                {{405, 434}, {0, 255, 0, 255}}, {{402, 402}, {0, 0, 255, 255}}, {{471, 415}, {0, 0, 255, 255}},
                {{455, 431}, {0, 0, 255, 255}}, {{416, 430}, {0, 0, 255, 255}}};
  for (const auto& probe : probes) {
    img::RGBA got{};
    EXPECT_TRUE(WaitFor([&] {
      auto shot = x.ScreenImage(Rect::XYWH(probe.at.x, probe.at.y, 1, 1));
      if (shot) got = shot->At(0, 0);
      return shot && got == probe.want;
    })) << probe.at.x << "," << probe.at.y << " shows " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  }
}

TEST_F(X11Desktop, PartsOfAPictureLandWhereTheyBelong) { PartsLandWhereTheyBelong(p(), *platform_); }

// A click on a click-through window reaches the window below it; on a plain
// layered window it stays with the program.
TEST_F(X11Desktop, ClickThroughWindowLetsTheClickReachTheWindowBelow) {
  struct Case {
    const char* name;
    bool transparent;
    bool belowGetsIt;
  };
  const Case cases[] = {{"click-through", true, true}, {"plain", false, false}};
  int x = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect at = Rect::XYWH(x, 300, 100, 100);
    x += 200;
    ::Window below = foreign_->Show(at, testing::Solid(100, 100, {0, 128, 0, 255}), "Below", "below", 1);
    Handle h = Own(at, {.transparent = c.transparent, .layered = true, .noActivate = true});
    platform::Bitmap grey{100, 100, std::vector<uint8_t>(100 * 100 * 4, 128)};
    ASSERT_TRUE(p().Windows().UpdateLayered(h, grey, 255).has_value());
    ASSERT_EQ(testing::Run({"xdotool", "mousemove", "--sync", std::to_string(at.x0 + 50), std::to_string(at.y0 + 50),
                            "click", "1"},
                           display()),
              0);
    // The server gives a press to one window only: whichever took it.
    if (c.belowGetsIt) {
      EXPECT_TRUE(WaitFor([&] { return foreign_->Pressed(below); })) << "the window below never got the click";
      while (auto m = p().Windows().Peek()) EXPECT_NE(m->id, msg::kLeftDown);
    } else {
      EXPECT_TRUE(Next(h, [&](const Message& m) { return m.window == h && m.id == msg::kLeftDown; }));
      XSync(foreign_->display(), False);
      EXPECT_FALSE(foreign_->Pressed(below));
    }
  }
}

// xdotool's clicks, wheel and keys reach an own window as messages.
TEST_F(X11Desktop, ClicksWheelAndKeysArriveAsMessages) {
  const Rect at = Rect::XYWH(300, 300, 160, 100);
  Handle h = Own(at, {}, ShowCommand::kShow);
  ASSERT_TRUE(WaitFor([&] { return p().Input().Focus() == h || (p().Windows().Peek(), false); }))
      << "the shown window never got the focus";

  ASSERT_EQ(testing::Run({"xdotool", "mousemove", "--sync", "320", "330", "click", "1", "click", "4"}, display()), 0);
  Message m;
  ASSERT_TRUE(Next(
      h, [](const Message& m) { return m.id == msg::kLeftDown; }, &m));
  EXPECT_EQ(m.window, h);
  EXPECT_EQ(m.point, (Point{20, 30}));
  ASSERT_TRUE(Next(
      h, [](const Message& m) { return m.id == msg::kLeftUp; }, &m));
  EXPECT_EQ(m.point, (Point{20, 30}));
  ASSERT_TRUE(Next(
      h, [](const Message& m) { return m.id == msg::kWheel; }, &m));
  EXPECT_EQ(static_cast<int64_t>(m.wParam), 120);
  EXPECT_EQ(m.point, (Point{320, 330}));

  ASSERT_EQ(testing::Run({"xdotool", "key", "--delay", "0", "shift+a", "Return"}, display()), 0);
  std::vector<Message> keys;
  ASSERT_TRUE(Next(h, [&](const Message& m) {
    if (m.id == msg::kKeyDown || m.id == msg::kKeyUp || m.id == msg::kChar) keys.push_back(m);
    return m.id == msg::kKeyUp && m.wParam == key::kReturn;
  }));
  auto has = [&](MessageId id, uint64_t w) {
    return std::any_of(keys.begin(), keys.end(), [&](const Message& m) { return m.id == id && m.wParam == w; });
  };
  EXPECT_TRUE(has(msg::kKeyDown, key::kShift));
  EXPECT_TRUE(has(msg::kKeyDown, 'A'));
  EXPECT_TRUE(has(msg::kChar, 'A')) << "shift+a types a capital";
  EXPECT_TRUE(has(msg::kKeyUp, 'A'));
  EXPECT_TRUE(has(msg::kChar, '\r'));
  EXPECT_FALSE(p().Input().AsyncKeyState('A'));
  EXPECT_TRUE(p().Input().KeyState(key::kReturn) == false) << "as of the last key message taken: Return went up";

  // The global key state is the keyboard's, whoever has the focus.
  ASSERT_EQ(testing::Run({"xdotool", "keydown", "F7"}, display()), 0);
  EXPECT_TRUE(p().Input().AsyncKeyState(key::kF1 + 6));
  ASSERT_EQ(testing::Run({"xdotool", "keyup", "F7"}, display()), 0);
  EXPECT_FALSE(p().Input().AsyncKeyState(key::kF1 + 6));
}

// The pointer's leaving is told once asked for: asked after the pointer has
// left already (a window takes its moves late on a busy machine, and the
// leave was read before anyone asked), at once, as Windows does; asked while
// the pointer is in, when it leaves.
TEST_F(X11Desktop, ThePointersLeavingIsToldThoughAskedAfterItLeft) {
  Handle h = Own(Rect::XYWH(100, 100, 120, 80), {.noActivate = true});
  const auto move = [&](int x, int y) {
    return testing::Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)}, display());
  };
  const auto moved = [&] { return Next(h, [&](const Message& m) { return m.window == h && m.id == msg::kMouseMove; }); };
  const auto left = [&] { return Next(h, [&](const Message& m) { return m.window == h && m.id == msg::kMouseLeave; }); };

  ASSERT_EQ(move(150, 130), 0);
  ASSERT_TRUE(moved());
  ASSERT_EQ(move(600, 500), 0);
  // A round trip: the crossing is read before the ask.
  ASSERT_TRUE(p().Desktop().CursorPos().has_value());
  ASSERT_TRUE(p().Input().TrackLeave(h).has_value());
  EXPECT_TRUE(left()) << "asked after the pointer left, the leave never came";

  ASSERT_EQ(move(160, 140), 0);
  ASSERT_TRUE(moved());
  ASSERT_TRUE(p().Input().TrackLeave(h).has_value());
  ASSERT_EQ(move(600, 500), 0);
  EXPECT_TRUE(left()) << "asked while the pointer was in, the leave never came";
}

// A registered shortcut fires wherever the focus is; the same keys cannot be
// taken twice, by this program or another.
TEST_F(X11Desktop, GrabbedShortcutFiresAndTheSameKeysAreRefusedToOthers) {
  Handle h = Own(Rect::XYWH(10, 10, 40, 40), {.noActivate = true});
  const Modifiers ctrlAlt{.alt = true, .ctrl = true};
  ASSERT_TRUE(p().Input().RegisterHotkey(h, 7, ctrlAlt, 'K').has_value());

  ASSERT_EQ(testing::Run({"xdotool", "key", "ctrl+alt+k"}, display()), 0);
  Message m;
  ASSERT_TRUE(Next(
      h, [](const Message& m) { return m.id == msg::kHotkey; }, &m));
  EXPECT_EQ(m.window, h);
  EXPECT_EQ(m.wParam, 7u);

  auto other = X11Platform::Open(display());
  ASSERT_TRUE(other.has_value());
  ASSERT_TRUE((*other)->Windows().RegisterClass({"Test", [](const Message&) { return std::nullopt; }}).has_value());
  Handle theirs = (*other)->Windows().Create({"Test", "Other", Rect::XYWH(0, 0, 10, 10), {}}).value();
  struct Case {
    const char* name;
    Input& input;
    Handle window;
    uint64_t id;
    Modifiers mods;
    bool refused;
  };
  const Case cases[] = {
      {"another program", (*other)->Input(), theirs, 1, ctrlAlt, true},
      {"another id of this program", p().Input(), h, 8, ctrlAlt, true},
      {"other modifiers", (*other)->Input(), theirs, 2, {.ctrl = true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = c.input.RegisterHotkey(c.window, c.id, c.mods, 'K');
    EXPECT_EQ(!r.has_value(), c.refused) << (r ? "" : r.error().Message());
  }
  // Let go, and the other program may take it.
  ASSERT_TRUE(p().Input().UnregisterHotkey(h, 7).has_value());
  EXPECT_TRUE((*other)->Input().RegisterHotkey(theirs, 1, ctrlAlt, 'K').has_value());
}

// Watchers hear of another program's window being minimized and restored,
// from its properties.
TEST_F(X11Desktop, WatchersHearOfMinimizingFromTheWindowsProperties) {
  ::Window game = foreign_->Show(Rect::XYWH(50, 50, 80, 60), testing::Solid(80, 60, {9, 9, 9, 255}), "Game", "game", 1);
  Handle h = Own(Rect::XYWH(0, 0, 10, 10), {.noActivate = true});
  ASSERT_TRUE(p().Windows().WatchEvents(h).has_value());
  ::Display* d = foreign_->display();
  const ::Atom wmState = XInternAtom(d, "WM_STATE", False);
  auto setState = [&](long state) {
    long value[2] = {state, 0};
    XChangeProperty(d, game, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(value), 2);
    XSync(d, False);
  };
  setState(IconicState);
  Message m;
  ASSERT_TRUE(Next(
      h, [](const Message& m) { return m.id == msg::kWindowEvent; }, &m));
  EXPECT_EQ(m.wParam, static_cast<uint64_t>(WindowEvent::kMinimized));
  EXPECT_EQ(m.lParam, static_cast<int64_t>(game));
  EXPECT_TRUE(p().Desktop().Window(static_cast<Handle>(game))->minimized);
  setState(NormalState);
  ASSERT_TRUE(Next(
      h, [](const Message& m) { return m.id == msg::kWindowEvent; }, &m));
  EXPECT_EQ(m.wParam, static_cast<uint64_t>(WindowEvent::kRestored));
}

// The default backend: a scenario wins, then a display that answers, then an
// empty simulated desktop with one line saying why, kept for the log (nothing
// reaches the console before the program's own lines).
TEST_F(X11Desktop, DefaultBackendFollowsTheEnvironment) {
  struct Case {
    const char* name;
    std::optional<std::string> desktop;
    std::optional<std::string> display;
    bool x11;
    std::string said;  // a part of the backend's note; empty: no note
  };
  const std::string scene = std::string(BD_SOURCE_ROOT) + "/testdata/scenes/example.json";
  const Case cases[] = {
      {"a display that answers", std::nullopt, display(), true, ""},
      {"a scenario before the display", scene, display(), false, ""},
      {"no display", std::nullopt, std::nullopt, false, "DISPLAY"},
      {"a display nobody answers", std::nullopt, ":4077", false, ":4077"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::testing::ScopedEnv desktop("BD_DESKTOP", c.desktop);
    platform::testing::ScopedEnv shown("DISPLAY", c.display);
    ::testing::internal::CaptureStderr();
    auto made = NewDefaultPlatform();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(dynamic_cast<X11Platform*>(made.get()) != nullptr, c.x11);
    EXPECT_EQ(dynamic_cast<sim::SimPlatform*>(made.get()) != nullptr, !c.x11);
    EXPECT_EQ(err, "");
    const std::string note = BackendNote();
    if (c.said.empty()) {
      EXPECT_EQ(note, "");
    } else {
      EXPECT_NE(note.find(c.said), std::string::npos) << note;
      EXPECT_EQ(note.find('\n'), std::string::npos) << note;
    }
  }
}

// Mouse capture: a grab sends every click to the capturing window, wherever it
// is; letting go tells the window it lost the capture.
TEST_F(X11Desktop, CapturedMouseComesToTheCapturingWindow) {
  Handle h = Own(Rect::XYWH(100, 100, 50, 50), {.noActivate = true});
  ASSERT_TRUE(p().Input().SetCapture(h).has_value());
  EXPECT_EQ(p().Input().Capture(), h);
  ASSERT_EQ(testing::Run({"xdotool", "mousemove", "--sync", "400", "300", "click", "1"}, display()), 0);
  Message m;
  ASSERT_TRUE(Next(
      h, [](const Message& m) { return m.id == msg::kLeftDown; }, &m));
  EXPECT_EQ(m.window, h);
  EXPECT_EQ(m.point, (Point{300, 200})) << "client pixels, outside the window";
  p().Input().ReleaseCapture();
  EXPECT_EQ(p().Input().Capture(), Handle::kNone);
  EXPECT_TRUE(Next(h, [](const Message& m) { return m.id == msg::kCaptureLost; }));
}

// An own window goes right below another program's window when asked (a veil
// under the game's own dialogs), and back to the top.
TEST_F(X11Desktop, OwnWindowStacksRightBelowAForeignOne) {
  ::Window game = foreign_->Show(Rect::XYWH(10, 10, 80, 60), testing::Solid(80, 60, {9, 9, 9, 255}), "Game", "game", 1);
  const Handle g = static_cast<Handle>(game);
  Handle h = Own(Rect::XYWH(20, 20, 30, 30), {.noActivate = true});
  EXPECT_EQ(p().Desktop().Above(g), h) << "a new window shows on top";
  ASSERT_TRUE(p().Windows().SetPosition(h, {ZPlace::kAfter, g}, {}, {.noSize = true, .noMove = true}).has_value());
  EXPECT_EQ(p().Desktop().Above(h), g);
  EXPECT_EQ(p().Windows().Below(g), h);
  EXPECT_EQ(p().Desktop().WindowAt({25, 25}).window, g);
  ASSERT_TRUE(p().Windows().SetPosition(h, {ZPlace::kTop}, {}, {.noSize = true, .noMove = true}).has_value());
  EXPECT_EQ(p().Desktop().WindowAt({25, 25}).window, h);
  EXPECT_FALSE(p().Windows().SetPosition(h, {ZPlace::kAfter, h}, {}, {.noSize = true, .noMove = true}).has_value());
}

// Watchers hear of another window becoming the active one, from the window
// manager's property on the root.
TEST_F(X11Desktop, WatchersHearOfTheForegroundFromTheRootsProperty) {
  ::Display* d = foreign_->display();
  const ::Window root = DefaultRootWindow(d);
  // Another program acts as the window manager: it names itself on the root.
  ::Window wm = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
  const ::Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  XChangeProperty(d, root, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&wm), 1);
  XChangeProperty(d, wm, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&wm), 1);
  ::Window game = foreign_->Show(Rect::XYWH(50, 50, 80, 60), testing::Solid(80, 60, {9, 9, 9, 255}), "Game", "game", 1);
  XSync(d, False);

  Handle h = Own(Rect::XYWH(0, 0, 10, 10), {.noActivate = true});
  ASSERT_TRUE(p().Windows().WatchEvents(h).has_value());
  const ::Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  XChangeProperty(d, root, active, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&game), 1);
  XSync(d, False);
  Message m;
  ASSERT_TRUE(Next(
      h, [](const Message& m) { return m.id == msg::kWindowEvent; }, &m));
  EXPECT_EQ(m.wParam, static_cast<uint64_t>(WindowEvent::kForeground));
  EXPECT_EQ(m.lParam, static_cast<int64_t>(game));
  EXPECT_EQ(p().Desktop().Foreground(), static_cast<Handle>(game));
}

// Without a compositing manager the capture reads the screen as shown.
class X11PlainDesktop : public X11Desktop {
  bool Composited() const override { return false; }
};

TEST_F(X11PlainDesktop, PartsOfAPictureLandWhereTheyBelong) { PartsLandWhereTheyBelong(p(), *platform_); }

TEST_F(X11PlainDesktop, CaptureReadsTheScreenAsShown) {
  const Rect at = Rect::XYWH(64, 32, 90, 70);
  const img::Image picture = testing::Picture(at.Dx(), at.Dy());
  foreign_->Show(at, picture, "Game", "game", 1);
  EXPECT_TRUE(WaitFor([&] {
    auto copy = p().Capture().CopyScreen(at);
    return copy && copy->SamePixels(picture);
  }));
  auto wider = p().Capture().CopyScreen(Rect::XYWH(1000, 700, 40, 100));  // partly off the screen
  ASSERT_TRUE(wider.has_value());
  EXPECT_EQ(wider->At(39, 99), (img::RGBA{0, 0, 0, 255}));
}

// The shared behaviour table on an X server of its own (composited, no
// window manager): the game is another connection's window given the input
// focus, and the user's input is xdotool's.
class X11Desk : public behaviour::Desk {
 public:
  X11Desk() {
    if (!Server::Available()) {
      why_ = "Xvfb is not installed (scripts/setup installs it)";
      return;
    }
    server_ = std::make_unique<Server>(true);
    if (!server_->Up()) {
      ADD_FAILURE() << "Xvfb did not start";
      why_ = "Xvfb did not start";
      return;
    }
    auto p = X11Platform::Open(server_->display());
    if (!p) {
      ADD_FAILURE() << p.error().Message();
      why_ = p.error().Message();
      return;
    }
    platform_ = std::move(*p);
    foreign_ = std::make_unique<Foreign>(server_->display());
  }
  std::string Unavailable() const override { return why_; }
  Platform& P() override { return *platform_; }
  Handle Game(Rect r) override {
    ::Display* d = foreign_->display();
    const ::Window w = foreign_->Show(r, testing::Solid(r.Dx(), r.Dy(), {40, 90, 40, 255}), "MapleStory",
                                      "maplestory.exe", static_cast<unsigned long>(::getpid()));
    // The focus goes to a window once it shows; without a window manager
    // the focus is the window in front.
    EXPECT_TRUE(WaitFor([&] {
      XWindowAttributes a;
      return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
    }));
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    game_ = w;
    return static_cast<Handle>(w);
  }
  void MoveGame(int dx, int dy) override {
    ::Display* d = foreign_->display();
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(d, game_, &a));
    XMoveWindow(d, game_, a.x + dx, a.y + dy);
    XSync(d, False);
  }
  void ShowGame(bool shown) override {
    ::Display* d = foreign_->display();
    if (shown) {
      XMapWindow(d, game_);
    } else {
      XUnmapWindow(d, game_);
    }
    XSync(d, False);
  }
  void TitleGame(const std::string& title) override {
    XStoreName(foreign_->display(), game_, title.c_str());
    XSync(foreign_->display(), False);
  }
  void Click(Point p) override {
    EXPECT_EQ(testing::Run({"xdotool", "mousemove", "--sync", std::to_string(p.x), std::to_string(p.y), "click", "1"},
                           server_->display()),
              0);
  }
  void Press(Modifiers m, KeyCode k) override {
    std::string keys;
    if (m.ctrl) keys += "ctrl+";
    if (m.alt) keys += "alt+";
    if (m.shift) keys += "shift+";
    if (m.win) keys += "super+";
    keys += static_cast<char>(std::tolower(static_cast<int>(k)));
    EXPECT_EQ(testing::Run({"xdotool", "key", keys}, server_->display()), 0);
  }
  std::optional<behaviour::Rgb> Pixel(Point p) override {
    auto shot = platform_->ScreenImage(Rect::XYWH(p.x, p.y, 1, 1));
    if (!shot) return std::nullopt;
    const img::RGBA c = shot->At(0, 0);
    return behaviour::Rgb{c.r, c.g, c.b};
  }

 private:
  std::string why_;
  std::unique_ptr<Server> server_;
  std::unique_ptr<X11Platform> platform_;
  std::unique_ptr<Foreign> foreign_;
  ::Window game_ = 0;
};

using behaviour::Behaviour;
INSTANTIATE_TEST_SUITE_P(X11Desktop, Behaviour,
                         ::testing::Values(behaviour::Backend{"x11", [] { return std::make_unique<X11Desk>(); }}),
                         behaviour::BackendName);

}  // namespace
}  // namespace bd::platform::x11
