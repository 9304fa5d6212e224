// The x11 backend beside a game, on Xvfb under real window managers (openbox
// and xfwm4, which honour the focus hints as desktops do), each started and
// stopped by the test: the game keeps the keyboard, shortcuts act on every
// press, captures read the game's own pixels at the cost of what changed, own
// windows keep their shape without a compositing manager, and what is placed
// on the game follows it.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/errors.h"
#include "platform/x11/x11_test_support.h"

namespace bd::platform::x11 {
namespace {

using testing::Foreign;
using testing::Server;
using testing::WaitFor;
using testing::Wm;

constexpr uint64_t kTick = 0x71C;

// A premultiplied bitmap of one colour, straight r, g, b at alpha a.
Bitmap Filled(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Bitmap out{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * static_cast<size_t>(h) * 4)};
  for (size_t i = 0; i < out.bgra.size(); i += 4) {
    out.bgra[i] = static_cast<uint8_t>(b * a / 255);
    out.bgra[i + 1] = static_cast<uint8_t>(g * a / 255);
    out.bgra[i + 2] = static_cast<uint8_t>(r * a / 255);
    out.bgra[i + 3] = a;
  }
  return out;
}

// A round button: opaque inside a circle, fully transparent in the corners.
Bitmap RoundButton(int size, uint8_t r, uint8_t g, uint8_t b) {
  Bitmap out = Filled(size, size, r, g, b, 255);
  const int c = size / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if ((x - c) * (x - c) + (y - c) * (y - c) <= c * c) continue;
      std::fill_n(&out.bgra[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4], 4, 0);
    }
  }
  return out;
}

bool Near(img::RGBA a, img::RGBA b, int slack = 3) {
  return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack && std::abs(a.b - b.b) <= slack;
}

// Desk is a private X server with the asked window manager and compositing
// manager, the backend on it, and a foreign program for the game.
class Desk {
 public:
  Desk(bool composited, Wm wm) : server_(composited, wm) {
    if (!server_.Up()) return;
    auto p = X11Platform::Open(server_.display());
    if (!p) return;
    platform_ = std::move(*p);
    foreign_ = std::make_unique<Foreign>(server_.display());
  }
  bool Up() const { return platform_ && foreign_ && foreign_->display(); }
  X11Platform& p() { return *platform_; }
  Foreign& foreign() { return *foreign_; }
  Server& server() { return server_; }
  std::string xdo(const std::vector<std::string>& words) {
    std::vector<std::string> args{"xdotool"};
    args.insert(args.end(), words.begin(), words.end());
    return testing::Run(args, server_.display()) == 0 ? "" : "xdotool failed";
  }

  // Pump dispatches messages for d (a timer on h paces it), calling each on
  // every turn; stops early when each returns true.
  bool Pump(Handle h, std::chrono::milliseconds d, const std::function<bool()>& each = {}) {
    EXPECT_TRUE(p().Windows().SetTimer(h, kTick, std::chrono::milliseconds(15)).has_value());
    const auto until = testing::Clock::now() + d;
    Message m;
    bool met = false;
    while (p().Windows().Get(m)) {
      if (m.id == msg::kTimer && m.wParam == kTick) {
        if (each && each()) {
          met = true;
          break;
        }
        if (testing::Clock::now() > until) break;
        continue;
      }
      p().Windows().Dispatch(m);
    }
    (void)p().Windows().KillTimer(h, kTick);
    return met;
  }

 private:
  Server server_;
  std::unique_ptr<X11Platform> platform_;
  std::unique_ptr<Foreign> foreign_;
};

// --- the keyboard stays with the game ---

class GameKeepsTheKeyboard : public ::testing::TestWithParam<Wm> {};

// As the client does it: the widget shown at start, the floating button
// beside it, both raised above the game whenever it comes to the front,
// hidden while it is minimized and shown again without activation; a click
// on the widget activates it only on its typing field.
TEST_P(GameKeepsTheKeyboard, AtStartAfterRestoreAndOnClicks) {
  if (!Server::Available() || !Server::Available(GetParam())) GTEST_SKIP() << "Xvfb or the window manager is missing";
  Desk desk(false, GetParam());
  ASSERT_TRUE(desk.Up()) << "the desktop did not start";
  Foreign& f = desk.foreign();
  const ::Window game = f.Show(Rect::XYWH(40, 40, 640, 480), testing::Picture(640, 480), "MapleStory", "maplestory.exe",
                               static_cast<unsigned long>(::getpid()));
  const Handle g = static_cast<Handle>(game);
  // The player clicks into the game.
  ASSERT_TRUE(WaitFor([&] { return desk.p().Desktop().Window(g).has_value() && desk.p().Desktop().Window(g)->visible; }))
      << (desk.p().Desktop().Window(g) ? "invisible" : desk.p().Desktop().Window(g).error().Message());
  ASSERT_EQ(desk.xdo({"mousemove", "--sync", "300", "300", "click", "1"}), "");
  ASSERT_TRUE(WaitFor([&] { return f.Active() == game && f.Focused() == game; })) << "the game never took the focus";

  Handle widget = Handle::kNone, button = Handle::kNone;
  const Rect field = Rect::XYWH(10, 10, 100, 24);  // the widget's typing field, in its own pixels
  std::vector<Message> clicks;
  // Whatever happens, neither own window takes the focus or the active
  // window away from the game, not even for a moment: its own focus
  // messages tell, and the focus and active window are checked on every turn.
  std::string took;
  auto own = [&] { return std::vector<Handle>{widget, button}; };
  ASSERT_TRUE(desk.p()
                  .Windows()
                  .RegisterClass({"Beside", [&](const Message& m) -> std::optional<int64_t> {
                                    Windows& ws = desk.p().Windows();
                                    if (m.id == msg::kMouseActivate) return kNoActivate;
                                    if (m.id == msg::kSetFocus) took = "an own window took the keyboard";
                                    if (m.id == msg::kLeftDown) {
                                      clicks.push_back(m);
                                      if (m.window == widget && field.Contains(m.point)) {
                                        (void)desk.p().Input().SetForeground(widget);
                                        (void)desk.p().Input().SetFocus(widget);
                                      }
                                    }
                                    if (m.id == msg::kWindowEvent && m.window == widget &&
                                        static_cast<Handle>(m.lParam) == g) {
                                      const auto what = static_cast<WindowEvent>(m.wParam);
                                      const PositionFlags keep{.noSize = true, .noMove = true, .noActivate = true};
                                      for (Handle h : own()) {
                                        if (what == WindowEvent::kForeground) {
                                          (void)ws.SetPosition(h, {ZPlace::kTopmost}, {}, keep);
                                          (void)ws.SetPosition(h, {ZPlace::kNotTopmost}, {}, keep);
                                        }
                                        if (what == WindowEvent::kMinimized) (void)ws.Show(h, ShowCommand::kHide);
                                        if (what == WindowEvent::kRestored) {
                                          (void)ws.Show(h, ShowCommand::kShowNoActivate);
                                        }
                                      }
                                    }
                                    return std::nullopt;
                                  }})
                  .has_value());
  Windows& ws = desk.p().Windows();
  widget = ws.Create({"Beside", "Brannockdale", Rect::XYWH(700, 60, 240, 160), {.layered = true, .toolWindow = true}})
               .value();
  button = ws.Create({"Beside", "Button", Rect::XYWH(700, 240, 48, 48),
                      {.layered = true, .toolWindow = true, .noActivate = true}})
               .value();
  ASSERT_TRUE(ws.UpdateLayered(widget, Filled(240, 160, 30, 40, 60, 255), 255).has_value());
  ASSERT_TRUE(ws.UpdateLayered(button, RoundButton(48, 200, 120, 40), 255).has_value());
  ASSERT_TRUE(ws.WatchEvents(widget).has_value());
  // The widget is shown as a window that may be activated; the button never.
  ASSERT_TRUE(ws.Show(widget, ShowCommand::kShow).has_value());
  ASSERT_TRUE(ws.Show(button, ShowCommand::kShowNoActivate).has_value());

  auto watch = [&] {
    const ::Window active = f.Active(), focused = f.Focused();
    for (Handle h : own()) {
      if (active == static_cast<::Window>(h)) took = "the active window went to an own window";
      if (focused == static_cast<::Window>(h)) took = "the keyboard went to an own window";
    }
    return false;
  };
  struct Step {
    const char* name;
    std::vector<std::string> play;  // xdotool words
  };
  const std::string gameId = std::to_string(game);
  const Step steps[] = {
      {"start", {}},
      {"minimize the game", {"windowminimize", "--sync", gameId}},
      {"restore the game", {"windowactivate", "--sync", gameId}},
      {"click the game", {"mousemove", "--sync", "200", "200", "click", "1"}},
      {"click the floating button", {"mousemove", "--sync", "724", "264", "click", "1"}},
      {"click the widget beside its field", {"mousemove", "--sync", "820", "180", "click", "1"}},
      {"click the game again", {"mousemove", "--sync", "250", "250", "click", "1"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (!s.play.empty()) {
      ASSERT_EQ(desk.xdo(s.play), "");
    }
    desk.Pump(widget, std::chrono::milliseconds(700), watch);
    EXPECT_EQ(took, "");
    took.clear();
    if (std::string_view(s.name) == "minimize the game") {
      EXPECT_TRUE(desk.p().Desktop().Window(g)->minimized);
      continue;
    }
    EXPECT_EQ(f.Active(), game);
    EXPECT_EQ(f.Focused(), game);
  }
  auto clicked = [&](Handle h) {
    return std::any_of(clicks.begin(), clicks.end(), [&](const Message& m) { return m.window == h; });
  };
  EXPECT_TRUE(clicked(button)) << "the button heard its click";
  EXPECT_TRUE(clicked(widget)) << "the widget heard its click";

  // A click on the typing field hands the widget the keyboard, and a click
  // on the game takes it back.
  ASSERT_EQ(desk.xdo({"mousemove", "--sync", "750", "80", "click", "1"}), "");
  EXPECT_TRUE(desk.Pump(widget, std::chrono::seconds(3), [&] { return f.Focused() == static_cast<::Window>(widget); }))
      << "the typing field never got the keyboard";
  EXPECT_EQ(desk.p().Input().Focus(), widget);
  took.clear();
  ASSERT_EQ(desk.xdo({"mousemove", "--sync", "220", "220", "click", "1"}), "");
  EXPECT_TRUE(desk.Pump(widget, std::chrono::seconds(3), [&] { return f.Focused() == game && f.Active() == game; }));
  desk.Pump(widget, std::chrono::milliseconds(500), watch);
  EXPECT_EQ(took, "");

  // The user switches to the widget through the window manager (a window
  // list, a pager): that is the user's choice, and the widget takes it.
  ASSERT_EQ(desk.xdo({"windowactivate", std::to_string(static_cast<::Window>(widget))}), "");
  EXPECT_TRUE(desk.Pump(widget, std::chrono::seconds(3), [&] { return f.Focused() == static_cast<::Window>(widget); }))
      << "the widget refused the focus the user gave it";
}

INSTANTIATE_TEST_SUITE_P(Wms, GameKeepsTheKeyboard, ::testing::Values(Wm::kOpenbox, Wm::kXfwm4),
                         [](const auto& info) { return std::string(testing::WmName(info.param)); });

// --- shortcuts ---

// A shortcut acts on every press after a release, however the keys are let
// go; a held key acts once with no-repeat and on every repeat without it.
TEST(X11Shortcuts, ActOnEveryPress) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  Desk desk(false, Wm::kNone);
  ASSERT_TRUE(desk.Up());
  int acts = 0;
  bool marked = false;
  ASSERT_TRUE(desk.p()
                  .Windows()
                  .RegisterClass({"Keys", [&](const Message& m) -> std::optional<int64_t> {
                                    if (m.id == msg::kHotkey) ++acts;
                                    if (m.id == msg::kApp + 1) marked = true;
                                    return std::nullopt;
                                  }})
                  .has_value());
  Handle h = desk.p().Windows().Create({"Keys", "Keys", Rect::XYWH(0, 0, 20, 20), {.noActivate = true}}).value();
  ASSERT_TRUE(desk.p().Windows().Show(h, ShowCommand::kShowNoActivate).has_value());
  struct Case {
    const char* name;
    bool noRepeat;
    std::vector<std::string> play;     // xdotool words
    std::vector<std::string> release;  // for a held key: its release, played once it was held
    int least, most;                   // how many times it acts
  };
  std::vector<std::string> fivePresses, ctrlFirst;
  for (int i = 0; i < 5; ++i) {
    fivePresses.insert(fivePresses.end(), {"key", "--delay", "20", "ctrl+h"});
    // The modifier let go before the key: the release comes without it.
    ctrlFirst.insert(ctrlFirst.end(), {"keydown", "ctrl", "keydown", "h", "keyup", "ctrl", "keyup", "h"});
  }
  const std::vector<std::string> hold = {"keydown", "ctrl", "keydown", "h"};
  const std::vector<std::string> letGo = {"keyup", "h", "keyup", "ctrl"};
  const Case cases[] = {
      {"five presses", true, fivePresses, {}, 5, 5},
      {"five presses, the modifier let go first", true, ctrlFirst, {}, 5, 5},
      {"a held key without repeat", true, hold, letGo, 1, 1},
      {"a held key with repeat", false, hold, letGo, 6, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(desk.p().Input().RegisterHotkey(h, 1, {.ctrl = true, .noRepeat = c.noRepeat}, 'H').has_value());
    acts = 0;
    ASSERT_EQ(desk.xdo(c.play), "");
    if (!c.release.empty()) {
      // Held past the server's auto-repeat delay (660 ms), after which it
      // repeats the press 25 times a second; with repeats, until they came
      // (a loaded server repeats less often than it should).
      if (c.noRepeat) {
        desk.Pump(h, std::chrono::milliseconds(1300));
      } else {
        EXPECT_TRUE(desk.Pump(h, std::chrono::seconds(10), [&] { return acts >= c.least; }))
            << "the held key acted " << acts << " times";
      }
      ASSERT_EQ(desk.xdo(c.release), "");
    }
    // A round trip reads every key event the server sent before it; a marker
    // posted after it comes after their messages.
    ASSERT_TRUE(desk.p().Desktop().CursorPos().has_value());
    ASSERT_TRUE(desk.p().Windows().Post(h, msg::kApp + 1).has_value());
    marked = false;
    EXPECT_TRUE(desk.Pump(h, std::chrono::seconds(5), [&] { return marked; }));
    EXPECT_GE(acts, c.least);
    EXPECT_LE(acts, c.most);
    ASSERT_TRUE(desk.p().Input().UnregisterHotkey(h, 1).has_value());
  }
}

// --- captures ---

// The part of a picture under rectangle r of the screen, for a window at at.
img::Image PartOf(const img::Image& picture, Rect at, Rect r) {
  return picture.View(r.Translate(-at.x0, -at.y0)).WithOrigin({0, 0});
}

class CaptureOfTheGame : public ::testing::TestWithParam<bool> {};

// The game's own pixels are read, whatever of ours lies over it, unless our
// window is to show; and a capture reads again only what the game drew since,
// never the whole window for a part of it.
TEST_P(CaptureOfTheGame, ReadsTheGamesOwnPixelsAtTheCostOfWhatChanged) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  const bool composited = GetParam();
  Desk desk(composited, Wm::kNone);
  ASSERT_TRUE(desk.Up());
  ASSERT_EQ(desk.p().Composited(), composited);
  const Rect at = Rect::XYWH(100, 80, 400, 300);
  const img::Image first = testing::Picture(at.Dx(), at.Dy());
  const ::Window game = desk.foreign().Show(at, first, "MapleStory", "maplestory.exe", 1);
  // Two status-bar-like regions; the first lies under an own window.
  const Rect regions[] = {Rect::XYWH(120, 100, 60, 20), Rect::XYWH(300, 350, 80, 16)};
  ASSERT_TRUE(desk.p().Windows().RegisterClass({"Over", [](const Message&) { return std::nullopt; }}).has_value());
  Handle over = desk.p()
                    .Windows()
                    .Create({"Over", "Over", Rect::XYWH(110, 90, 100, 50),
                             {.layered = true, .toolWindow = true, .noActivate = true}})
                    .value();
  ASSERT_TRUE(desk.p().Windows().UpdateLayered(over, Filled(100, 50, 250, 0, 0, 255), 255).has_value());
  ASSERT_TRUE(desk.p().Windows().Show(over, ShowCommand::kShowNoActivate).has_value());
  ASSERT_TRUE(WaitFor([&] {
    auto shot = desk.p().ScreenImage(Rect::XYWH(150, 110, 1, 1));
    return shot && shot->At(0, 0) == (img::RGBA{250, 0, 0, 255});
  })) << "our window never showed over the game";

  // Our window is never read, whatever its affinity: the game under it is.
  struct Case {
    const char* name;
    Affinity affinity;
  };
  const Case cases[] = {{"kept out of capture", Affinity::kExcludeFromCapture},
                        {"not kept out of capture", Affinity::kNone}};
  ASSERT_TRUE(desk.p().Capture().LeavesOwnOut());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(desk.p().Desktop().SetDisplayAffinity(over, c.affinity).has_value());
    const img::Image want = PartOf(first, at, regions[0]).Clone();
    EXPECT_TRUE(WaitFor([&] {
      auto copy = desk.p().Capture().CopyScreen(regions[0]);
      return copy && copy->SamePixels(want);
    }));
  }
  ASSERT_TRUE(desk.p().Desktop().SetDisplayAffinity(over, Affinity::kExcludeFromCapture).has_value());

  // Tick after tick of an unchanged game: nothing is read, and the count of
  // the screen's changes stays, though our window over it shows a new
  // picture (so a capturer keeps the picture it has).
  for (const Rect& r : regions) ASSERT_TRUE(desk.p().Capture().CopyScreen(r).has_value());
  const CaptureReads settled = desk.p().CaptureReadsSoFar();
  EXPECT_TRUE(settled.shared) << "the reads go through shared memory";
  const std::optional<uint64_t> still = desk.p().Capture().Changes();
  ASSERT_TRUE(still.has_value()) << "the X server counts the changes through the damage extension";
  ASSERT_TRUE(desk.p().Windows().UpdateLayered(over, Filled(100, 50, 0, 0, 250, 255), 255).has_value());
  ASSERT_TRUE(WaitFor([&] {
    auto shot = desk.p().ScreenImage(Rect::XYWH(150, 110, 1, 1));
    return shot && shot->At(0, 0) == (img::RGBA{0, 0, 250, 255});
  })) << "our window's new picture never showed";
  for (int tick = 0; tick < 5; ++tick) {
    for (const Rect& r : regions) {
      auto copy = desk.p().Capture().CopyScreen(r);
      ASSERT_TRUE(copy.has_value());
      EXPECT_TRUE(copy->SamePixels(PartOf(first, at, r)));
    }
  }
  EXPECT_EQ(desk.p().CaptureReadsSoFar().requests, settled.requests) << "an unchanged game cost a read";
  EXPECT_EQ(desk.p().Capture().Changes(), still) << "our own window's picture counted as a change of the game";

  // The game draws a new frame: the next captures show it, reading only the
  // regions asked for.
  img::Image second = testing::Picture(at.Dx(), at.Dy());
  second.Fill(second.Bounds(), {10, 200, 30, 255});
  desk.foreign().SetPicture(game, second);
  EXPECT_TRUE(WaitFor([&] { return desk.p().Capture().Changes() != still; })) << "the game's new frame was not counted";
  EXPECT_TRUE(WaitFor([&] {
    auto copy = desk.p().Capture().CopyScreen(regions[0]);
    return copy && copy->SamePixels(PartOf(second, at, regions[0]));
  }));
  auto copy = desk.p().Capture().CopyScreen(regions[1]);
  ASSERT_TRUE(copy.has_value());
  EXPECT_TRUE(copy->SamePixels(PartOf(second, at, regions[1])));
  const CaptureReads after = desk.p().CaptureReadsSoFar();
  EXPECT_GT(after.requests, settled.requests);
  EXPECT_LT(after.pixels - settled.pixels, static_cast<uint64_t>(at.Dx()) * at.Dy())
      << "a part was read as the whole window";
  // Reading the game never paints it over what lies above it on the screen.
  EXPECT_TRUE(WaitFor([&] {
    auto shot = desk.p().ScreenImage(Rect::XYWH(150, 110, 1, 1));
    return shot && shot->At(0, 0) == (img::RGBA{0, 0, 250, 255});
  })) << "the game's new frame covered our window on the screen";
}

INSTANTIATE_TEST_SUITE_P(Compositing, CaptureOfTheGame, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "composited" : "plain"); });

// --- without a compositing manager ---

// Own windows follow the compositing manager as it starts and stops: with
// it they are translucent; without it they take the shape of their opaque
// pixels and show at full opacity (nothing black where they are
// transparent), and a translucent click-through veil does not show at all.
TEST(X11Compositor, OwnWindowsFollowTheCompositingManager) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  Desk desk(false, Wm::kNone);
  ASSERT_TRUE(desk.Up());
  ASSERT_FALSE(desk.p().Composited());
  const img::RGBA green{20, 160, 40, 255};
  desk.foreign().Show(Rect::XYWH(0, 0, 400, 300), testing::Solid(400, 300, green), "Game", "game", 1);
  Windows& ws = desk.p().Windows();
  ASSERT_TRUE(ws.RegisterClass({"Look", [](const Message&) { return std::nullopt; }}).has_value());
  auto make = [&](Rect r, ExStyle style, const Bitmap& b, uint8_t alpha) {
    Handle h = ws.Create({"Look", "Look", r, style}).value();
    EXPECT_TRUE(ws.UpdateLayered(h, b, alpha).has_value());
    EXPECT_TRUE(ws.Show(h, ShowCommand::kShowNoActivate).has_value());
    return h;
  };
  make(Rect::XYWH(100, 100, 64, 64), {.layered = true, .toolWindow = true, .noActivate = true},
       RoundButton(64, 220, 30, 30), 255);
  make(Rect::XYWH(250, 50, 100, 100),
       {.transparent = true, .layered = true, .toolWindow = true, .noActivate = true},
       Filled(100, 100, 0, 0, 200, 255), 100);
  make(Rect::XYWH(20, 200, 80, 60), {.layered = true, .toolWindow = true, .noActivate = true},
       Filled(80, 60, 120, 120, 120, 255), 150);
  auto over = [&](img::RGBA top, int a) {
    auto mix = [&](int t, int b) { return static_cast<uint8_t>((t * a + b * (255 - a) + 127) / 255); };
    return img::RGBA{mix(top.r, green.r), mix(top.g, green.g), mix(top.b, green.b), 255};
  };
  struct Probe {
    const char* name;
    Point at;
    img::RGBA plain, composited;
  };
  const Probe probes[] = {
      {"the round button's corner", {102, 102}, green, green},
      {"the round button's middle", {132, 132}, {220, 30, 30, 255}, {220, 30, 30, 255}},
      {"the veil", {300, 100}, green, over({0, 0, 200, 255}, 100)},
      {"the translucent window", {60, 230}, {120, 120, 120, 255}, over({120, 120, 120, 255}, 150)},
  };
  auto shows = [&](bool composited) {
    for (const Probe& p : probes) {
      SCOPED_TRACE(p.name);
      const img::RGBA want = composited ? p.composited : p.plain;
      img::RGBA screen{}, captured{};
      EXPECT_TRUE(WaitFor([&] {
        auto shot = desk.p().ScreenImage(Rect::XYWH(p.at.x, p.at.y, 1, 1));
        if (shot) screen = shot->At(0, 0);
        return shot && Near(screen, want);
      })) << "the screen shows " << int(screen.r) << "," << int(screen.g) << "," << int(screen.b);
      // Captures never read our windows: the game under them.
      auto copy = desk.p().Capture().CopyScreen(Rect::XYWH(p.at.x, p.at.y, 1, 1));
      ASSERT_TRUE(copy.has_value());
      captured = copy->At(0, 0);
      EXPECT_TRUE(Near(captured, green)) << "the capture shows " << int(captured.r) << "," << int(captured.g) << ","
                                         << int(captured.b);
    }
  };
  {
    SCOPED_TRACE("no compositing manager");
    shows(false);
  }
  ASSERT_TRUE(desk.server().StartCompositor());
  ASSERT_TRUE(WaitFor([&] { return desk.p().Composited(); }));
  {
    SCOPED_TRACE("a compositing manager started");
    shows(true);
  }
  ASSERT_TRUE(desk.server().StopCompositor());
  ASSERT_TRUE(WaitFor([&] { return !desk.p().Composited(); }));
  {
    SCOPED_TRACE("the compositing manager stopped");
    shows(false);
  }
}

// --- following the game ---

class FollowTheGame : public ::testing::TestWithParam<Wm> {};

// A veil owned by the game and placed over it follows the game when the
// player moves it, and stays above it when the game comes back to the front.
TEST_P(FollowTheGame, MovesAndStaysAboveIt) {
  if (!Server::Available() || !Server::Available(GetParam())) GTEST_SKIP() << "Xvfb or the window manager is missing";
  Desk desk(false, GetParam());
  ASSERT_TRUE(desk.Up());
  const ::Window game =
      desk.foreign().Show(Rect::XYWH(60, 60, 400, 300), testing::Picture(400, 300), "MapleStory", "maplestory.exe", 1);
  const Handle g = static_cast<Handle>(game);
  ASSERT_TRUE(WaitFor([&] {
    auto w = desk.p().Desktop().Window(g);
    return w && w->visible;
  }));
  Windows& ws = desk.p().Windows();
  Handle veil = Handle::kNone;
  // As the veil's owner does it: every turn, the veil onto the game's window.
  auto follow = [&] {
    auto w = desk.p().Desktop().Window(g);
    auto v = desk.p().Desktop().Window(veil);
    if (!w || !v) return false;
    if (v->window != w->window) {
      (void)ws.UpdateLayered(veil, Filled(w->window.Dx(), w->window.Dy(), 0, 0, 0, 255), 120,
                             Point{w->window.x0, w->window.y0});
      return false;
    }
    return true;
  };
  ASSERT_TRUE(ws.RegisterClass({"Veil", [](const Message&) { return std::nullopt; }}).has_value());
  veil = ws.Create({"Veil", "Veil", Rect::XYWH(0, 0, 16, 16),
                    {.transparent = true, .layered = true, .toolWindow = true, .noActivate = true}, g})
             .value();
  ASSERT_TRUE(ws.UpdateLayered(veil, Filled(16, 16, 0, 0, 0, 255), 120).has_value());
  ASSERT_TRUE(ws.Show(veil, ShowCommand::kShowNoActivate).has_value());
  EXPECT_TRUE(desk.Pump(veil, std::chrono::seconds(3), follow)) << "the veil never lay on the game";

  ASSERT_EQ(desk.xdo({"windowmove", "--sync", std::to_string(game), "300", "240"}), "");
  ASSERT_TRUE(WaitFor([&] { return desk.p().Desktop().Window(g)->client.x0 != 60; })) << "the game did not move";
  EXPECT_TRUE(desk.Pump(veil, std::chrono::seconds(3), follow)) << "the veil did not follow the game";
  EXPECT_EQ(desk.p().Desktop().Window(veil)->window, desk.p().Desktop().Window(g)->window);

  // Another program's window comes over the game, then the player clicks the
  // game: the veil comes back above it with it.
  const ::Window other = desk.foreign().Show(Rect::XYWH(250, 200, 300, 200), testing::Solid(300, 200, {90, 90, 90, 255}),
                                             "Browser", "browser", 2);
  auto above = [&](Handle top, Handle below) {
    const auto all = desk.p().Desktop().Windows();  // top first
    auto a = std::find(all.begin(), all.end(), top), b = std::find(all.begin(), all.end(), below);
    return a != all.end() && b != all.end() && a < b;
  };
  ASSERT_TRUE(WaitFor([&] { return above(static_cast<Handle>(other), g); }));
  const Rect client = desk.p().Desktop().Window(g)->client;
  ASSERT_EQ(desk.xdo({"mousemove", "--sync", std::to_string(client.x1 - 20), std::to_string(client.y1 - 20), "click",
                      "1"}),
            "");
  EXPECT_TRUE(WaitFor([&] { return above(g, static_cast<Handle>(other)); })) << "the game never came to the front";
  EXPECT_TRUE(WaitFor([&] { return above(veil, g); })) << "the veil stayed below the game";
}

// The program's own order among its windows holds under every window
// manager: one placed right below another stays there, whether or not the
// window manager knows _NET_RESTACK_WINDOW (xfwm4 does not).
TEST_P(FollowTheGame, OwnWindowsKeepTheOrderAsked) {
  if (!Server::Available() || !Server::Available(GetParam())) GTEST_SKIP() << "Xvfb or the window manager is missing";
  Desk desk(false, GetParam());
  ASSERT_TRUE(desk.Up());
  Windows& ws = desk.p().Windows();
  ASSERT_TRUE(ws.RegisterClass({"Order", [](const Message&) { return std::nullopt; }}).has_value());
  int x = 40;
  for (bool topmost : {false, true}) {
    SCOPED_TRACE(topmost ? "in the topmost band" : "in the normal band");
    auto make = [&](Rect r) {
      Handle h =
          ws.Create({"Order", "Order", r, {.layered = true, .topmost = topmost, .toolWindow = true, .noActivate = true}})
              .value();
      EXPECT_TRUE(ws.UpdateLayered(h, Filled(r.Dx(), r.Dy(), 90, 90, 90, 255), 255).has_value());
      EXPECT_TRUE(ws.Show(h, ShowCommand::kShowNoActivate).has_value());
      return h;
    };
    const Handle card = make(Rect::XYWH(x, 100, 300, 300));
    const Handle button = make(Rect::XYWH(x + 20, 120, 40, 40));
    const Point at{x + 30, 130};
    x += 400;
    // The window manager restacks only the windows it manages already.
    ASSERT_TRUE(WaitFor([&] { return desk.foreign().Managed(card) && desk.foreign().Managed(button); }))
        << "the window manager never took the windows";
    ASSERT_TRUE(WaitFor([&] { return desk.p().Desktop().WindowAt(at).root == button; }))
        << "the window shown last never came on top";
    // The card goes right below the button, then the button right below the
    // card, and back to the top.
    const PositionFlags keep{.noSize = true, .noMove = true, .noActivate = true};
    ASSERT_TRUE(ws.SetPosition(card, {ZPlace::kAfter, button}, {}, keep).has_value());
    EXPECT_TRUE(WaitFor([&] { return desk.p().Desktop().WindowAt(at).root == button; }));
    ASSERT_TRUE(ws.SetPosition(button, {ZPlace::kAfter, card}, {}, keep).has_value());
    EXPECT_TRUE(WaitFor([&] { return desk.p().Desktop().WindowAt(at).root == card; }))
        << "the button did not go below the card";
    ASSERT_TRUE(ws.SetPosition(button, {ZPlace::kTop}, {}, keep).has_value());
    EXPECT_TRUE(WaitFor([&] { return desk.p().Desktop().WindowAt(at).root == button; }))
        << "the button did not come back on top";
    ASSERT_TRUE(ws.SetPosition(card, {topmost ? ZPlace::kTopmost : ZPlace::kTop}, {}, keep).has_value());
    EXPECT_TRUE(WaitFor([&] { return desk.p().Desktop().WindowAt(at).root == card; }))
        << "the card did not come on top";
  }
}

// A window put into the topmost band before it shows (as the client stacks
// a window just before showing it), or while it is hidden, is in that band
// once shown: a window of the normal band raised to its top (the Shades
// veil over the game) stays below it.
TEST_P(FollowTheGame, TheTopmostBandAskedBeforeShowingHolds) {
  if (!Server::Available() || !Server::Available(GetParam())) GTEST_SKIP() << "Xvfb or the window manager is missing";
  Desk desk(true, GetParam());
  ASSERT_TRUE(desk.Up());
  Windows& ws = desk.p().Windows();
  ASSERT_TRUE(ws.RegisterClass({"Band", [](const Message&) { return std::nullopt; }}).has_value());
  const PositionFlags keep{.noSize = true, .noMove = true, .noActivate = true};
  auto make = [&](Rect r) {
    Handle h = ws.Create({"Band", "Band", r, {.layered = true, .toolWindow = true, .noActivate = true}}).value();
    EXPECT_TRUE(ws.UpdateLayered(h, Filled(r.Dx(), r.Dy(), 90, 90, 90, 255), 255).has_value());
    return h;
  };
  const Handle window = make(Rect::XYWH(100, 100, 300, 300));
  const Handle veil = make(Rect::XYWH(50, 50, 400, 400));
  // Another window of the normal band, shown over the veil: once the veil
  // lies above it, the raise was done.
  const Handle other = make(Rect::XYWH(420, 420, 100, 100));
  ASSERT_TRUE(ws.SetPosition(window, {ZPlace::kTopmost}, {}, keep).has_value());
  for (Handle h : {window, veil, other}) ASSERT_TRUE(ws.Show(h, ShowCommand::kShowNoActivate).has_value());
  ASSERT_TRUE(WaitFor([&] { return desk.foreign().Managed(window) && desk.foreign().Managed(other); }))
      << "the window manager never took the windows";
  auto above = [&](Handle top, Handle below) {
    const auto all = desk.p().Desktop().Windows();  // top first
    auto a = std::find(all.begin(), all.end(), top), b = std::find(all.begin(), all.end(), below);
    return a != all.end() && b != all.end() && a < b;
  };
  for (const char* step : {"shown", "hidden and shown again"}) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(WaitFor([&] { return above(other, veil); }));
    ASSERT_TRUE(ws.SetPosition(veil, {ZPlace::kTop}, {}, keep).has_value());
    ASSERT_TRUE(WaitFor([&] { return above(veil, other); })) << "the veil was never raised";
    EXPECT_TRUE(above(window, veil)) << "the veil came over the topmost window";
    EXPECT_EQ(desk.p().Desktop().WindowAt({200, 200}).root, window);
    ASSERT_TRUE(ws.Show(window, ShowCommand::kHide).has_value());
    ASSERT_TRUE(WaitFor([&] { return desk.p().Desktop().WindowAt({200, 200}).root == veil; }));
    ASSERT_TRUE(ws.Show(window, ShowCommand::kShowNoActivate).has_value());
    ASSERT_TRUE(WaitFor([&] { return desk.foreign().Managed(window); }));
    ASSERT_TRUE(ws.SetPosition(other, {ZPlace::kTop}, {}, keep).has_value());
  }
}

// A window hidden right after it was shown (the News button, shown at
// start and hidden at once as What's New pops up) stays hidden: the window
// manager maps a window when it handles the map request, which may come
// after the hide, and then placed it by its own rule. Once shown again it
// stands where it was put.
TEST_P(FollowTheGame, AWindowHiddenRightAfterShowingStaysHidden) {
  if (!Server::Available() || !Server::Available(GetParam())) GTEST_SKIP() << "Xvfb or the window manager is missing";
  Desk desk(true, GetParam());
  ASSERT_TRUE(desk.Up());
  Windows& ws = desk.p().Windows();
  ASSERT_TRUE(ws.RegisterClass({"Quick", [](const Message&) { return std::nullopt; }}).has_value());
  const Rect r = Rect::XYWH(700, 500, 60, 60);
  ::Display* d = desk.foreign().display();
  auto viewable = [&](Handle h) {
    XWindowAttributes a{};
    return XGetWindowAttributes(d, static_cast<::Window>(h), &a) != 0 && a.map_state == IsViewable;
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Handle h =
        ws.Create({"Quick", "Quick", Rect::XYWH(0, 0, 16, 16), {.layered = true, .toolWindow = true, .noActivate = true}})
            .value();
    ASSERT_TRUE(ws.UpdateLayered(h, Filled(r.Dx(), r.Dy(), 200, 60, 60, 255), 255, Point{r.x0, r.y0}).has_value());
    ASSERT_TRUE(ws.Show(h, ShowCommand::kShowNoActivate).has_value());
    ASSERT_TRUE(ws.Show(h, ShowCommand::kHide).has_value());
    // Whatever the window manager still had to do about the window is done
    // once a window shown after it is managed.
    const Handle later =
        ws.Create({"Quick", "Later", Rect::XYWH(10, 10, 40, 40), {.layered = true, .toolWindow = true, .noActivate = true}})
            .value();
    ASSERT_TRUE(ws.UpdateLayered(later, Filled(40, 40, 90, 90, 90, 255), 255, Point{10, 10}).has_value());
    ASSERT_TRUE(ws.Show(later, ShowCommand::kShowNoActivate).has_value());
    // The program's messages are handled meanwhile, as its UI thread does.
    ASSERT_TRUE(desk.Pump(later, std::chrono::seconds(10),
                          [&] { return desk.foreign().Managed(later) && viewable(later); }));
    (void)desk.Pump(later, std::chrono::milliseconds(500));
    EXPECT_FALSE(viewable(h)) << "the hidden window shows";
    ASSERT_TRUE(ws.Show(h, ShowCommand::kShowNoActivate).has_value());
    ASSERT_TRUE(desk.Pump(h, std::chrono::seconds(10), [&] { return viewable(h); })) << "the window did not show again";
    EXPECT_TRUE(desk.Pump(h, std::chrono::seconds(10), [&] {
      const auto info = desk.p().Desktop().Window(h);
      ::Window child = 0;
      int x = 0, y = 0;
      XTranslateCoordinates(d, static_cast<::Window>(h), DefaultRootWindow(d), 0, 0, &x, &y, &child);
      return info && x == r.x0 && y == r.y0;
    })) << "shown again away from its place";
    (void)ws.Destroy(h);
    (void)ws.Destroy(later);
  }
}

INSTANTIATE_TEST_SUITE_P(Wms, FollowTheGame, ::testing::Values(Wm::kOpenbox, Wm::kXfwm4),
                         [](const auto& info) { return std::string(testing::WmName(info.param)); });

// --- what the desktop tells of other windows ---

class DesktopKeeps : public ::testing::TestWithParam<Wm> {};

// The desktop keeps what it read of another program's window and of the
// stacking order between the client's questions, and sees every change the
// player or the program makes: a new title, a move, minimizing, another
// window over it, its end.
TEST_P(DesktopKeeps, AndSeesEveryChange) {
  if (!Server::Available() || !Server::Available(GetParam())) GTEST_SKIP() << "Xvfb or the window manager is missing";
  Desk desk(false, GetParam());
  ASSERT_TRUE(desk.Up());
  Foreign& f = desk.foreign();
  const ::Window game = f.Show(Rect::XYWH(50, 50, 300, 200), testing::Solid(300, 200, {1, 2, 3, 255}), "MapleStory",
                               "maplestory.exe", 7);
  const Handle g = static_cast<Handle>(game);
  platform::Desktop& d = desk.p().Desktop();
  ASSERT_TRUE(WaitFor([&] { return d.Window(g) && d.Window(g)->visible; }));
  const std::string id = std::to_string(game);
  struct Step {
    const char* name;
    std::function<void()> act;
    std::function<bool()> seen;
    bool byWm = false;  // only a window manager does it
  };
  const Step steps[] = {
      {"a new title",
       [&] {
         XStoreName(f.display(), game, "MapleStory - Henesys");
         XSync(f.display(), False);
       },
       [&] { return d.Window(g) && d.Window(g)->title == "MapleStory - Henesys"; }},
      {"a move", [&] { (void)desk.xdo({"windowmove", "--sync", id, "200", "150"}); },
       [&] { return d.Window(g) && d.Window(g)->client.x0 >= 200 && d.Window(g)->client.y0 >= 150; }},
      {"minimized", [&] { (void)desk.xdo({"windowminimize", "--sync", id}); },
       [&] { return d.Window(g) && d.Window(g)->minimized; }, true},
      {"restored", [&] { (void)desk.xdo({"windowmap", "--sync", id}); },
       [&] { return d.Window(g) && !d.Window(g)->minimized && d.Window(g)->visible; }, true},
      {"another window over it",
       [&] { f.Show(Rect::XYWH(220, 170, 50, 50), testing::Solid(50, 50, {9, 9, 9, 255}), "Other", "other", 8); },
       [&] { return d.Above(g) != Handle::kNone && d.WindowAt({240, 190}).root != g; }},
      {"its end",
       [&] {
         XDestroyWindow(f.display(), game);
         XSync(f.display(), False);
       },
       [&] { return !d.Window(g).has_value(); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.byWm && GetParam() == Wm::kNone) continue;
    // Asked before the change, so that the answer is kept.
    (void)d.Window(g);
    (void)d.Windows();
    s.act();
    EXPECT_TRUE(WaitFor(s.seen));
  }
}

INSTANTIATE_TEST_SUITE_P(Wms, DesktopKeeps, ::testing::Values(Wm::kNone, Wm::kOpenbox),
                         [](const auto& info) { return std::string(testing::WmName(info.param)); });

}  // namespace
}  // namespace bd::platform::x11
