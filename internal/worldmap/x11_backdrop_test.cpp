// The world backdrop on a real X desktop: Xvfb without a window manager,
// under openbox and under xfwm4, each with and without a compositing
// manager; a stand-in game window of another program, the world map open
// over it and the backdrop over the game on the x11 backend. A real pointer
// click on the game beside the map closes the map and never reaches the
// game; the backdrop lies right above the game as the server stacks it, and
// the map's 25 polls a second of an unchanged desktop ask the server
// nothing, under every desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "worldmap/backdrop.h"
#include "worldmap/fixture.h"
#include "worldmap/window.h"
// Last: Xlib's macros (Bool, Status, None) would break the headers above.
#include "platform/x11/x11_test_support.h"

namespace bd::worldmap {
namespace {

namespace x11 = platform::x11;
using x11::testing::Cm;
using x11::testing::Foreign;
using x11::testing::Server;
using x11::testing::WaitFor;
using x11::testing::Wm;

struct X11DeskKind {
  const char* name;
  Wm wm;
  Cm cm;
};

const X11DeskKind kBackdropDesks[] = {
    {"plain", Wm::kNone, Cm::kNone},           {"composited", Wm::kNone, Cm::kXcompmgr},
    {"openbox", Wm::kOpenbox, Cm::kNone},      {"openbox_picom", Wm::kOpenbox, Cm::kPicom},
    {"xfwm4", Wm::kXfwm4, Cm::kNone},          {"xfwm4_compositing", Wm::kXfwm4, Cm::kWmOwn},
};

void PrintTo(const X11DeskKind& k, std::ostream* os) { *os << k.name; }

const img::Rect kBackdropGame = img::Rect::XYWH(40, 60, 940, 660);

class BackdropX11 : public ::testing::TestWithParam<X11DeskKind> {
 protected:
  void SetUp() override {
    const X11DeskKind& k = GetParam();
    if (!Server::Available(k.wm, k.cm)) GTEST_SKIP() << "Xvfb, the window manager or the compositing manager is missing";
    server_.emplace(k.wm, k.cm);
    ASSERT_TRUE(server_->Up()) << "Xvfb, the window manager or the compositing manager did not start";
    auto opened = x11::X11Platform::Open(server_->display());
    ASSERT_TRUE(opened.has_value()) << opened.error().Message();
    p_ = std::move(*opened);
    ASSERT_EQ(p_->Composited(), k.cm != Cm::kNone);
    scope_.emplace(*p_);
    auto world = fixture::Load(std::string(BD_SOURCE_ROOT) + "/testdata/worldmap");
    ASSERT_TRUE(world.has_value());

    other_.emplace(server_->display());
    gw_ = other_->Show(kBackdropGame, x11::testing::Solid(kBackdropGame.Dx(), kBackdropGame.Dy(), {110, 170, 230, 255}), "MapleStory",
                       "maplestory.exe", 4242);
    game_ = static_cast<platform::Handle>(gw_);
    ASSERT_TRUE(WaitFor([&] {
      auto info = p_->Desktop().Window(game_);
      return info && info->visible;
    }));

    WorldMapWindow::Options o;
    o.game = [this] { return game_; };
    win_ = std::make_unique<WorldMapWindow>(*p_, o);
    backdrop_ = std::make_unique<Backdrop>(
        *p_, Backdrop::Hooks{.owner = platform::Handle::kNone, .close = [this] { win_->Close(); }});
    win_->SetBackdrop([this] { return win_->IsOpen() && Follow(); });
    win_->SetTravelHome(kBackdropGame, kBackdropGame.y1 - 60);
    win_->SetWorldMap(*world);
    win_->Open();
  }

  void TearDown() override {
    if (backdrop_) backdrop_->Hide();
    if (win_) win_->Close();
  }

  // Follow places the backdrop over the game where it is now, as the
  // feature does.
  bool Follow() {
    platform::Rect rect;
    if (auto info = p_->Desktop().Window(game_)) rect = info->window;
    return backdrop_->Show(rect, p_->Desktop().Monitors().front().work, game_);
  }

  // Pump hands the waiting messages to their windows; the map's timers are
  // dropped, so that it polls only when the test asks.
  void Pump() {
    while (auto m = p_->Windows().Peek()) {
      if (m->id != platform::msg::kTimer) p_->Windows().Dispatch(*m);
    }
  }

  // The child of the root holding w (its frame under a window manager), as
  // another program asks the server.
  ::Window TopOf(::Window w) {
    ::Display* d = other_->display();
    for (int depth = 0; depth < 16; ++depth) {
      ::Window root = 0, parent = 0, *kids = nullptr;
      unsigned n = 0;
      if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return 0;
      if (kids) XFree(kids);
      if (parent == root || parent == 0) return w;
      w = parent;
    }
    return 0;
  }

  // RightAboveOnServer tells whether the server stacks the backdrop right
  // above the game's frame: between them no frame of a window the window
  // manager lists, nor anything shown over the game (a window manager keeps
  // windows of its own among its frames: hidden ones, ones off the game,
  // xfwm4's input-only screen edges).
  bool RightAboveOnServer() {
    ::Display* d = other_->display();
    const ::Window frame = TopOf(gw_);
    ::Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!frame || !XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n)) return false;
    std::vector<::Window> order(kids, kids + n);
    if (kids) XFree(kids);
    auto it = std::find(order.begin(), order.end(), frame);
    XWindowAttributes f;
    if (it == order.end() || !XGetWindowAttributes(d, frame, &f)) return false;
    const img::Rect over = img::Rect::XYWH(f.x, f.y, f.width, f.height);
    std::vector<::Window> frames;
    {
      ::Atom type = 0;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 4096, False,
                         XA_WINDOW, &type, &format, &count, &after, &data);
      for (unsigned long i = 0; i < count; ++i) frames.push_back(TopOf(reinterpret_cast<unsigned long*>(data)[i]));
      if (data) XFree(data);
    }
    for (++it; it != order.end(); ++it) {
      if (*it == static_cast<::Window>(backdrop_->Handle())) return true;
      if (std::find(frames.begin(), frames.end(), *it) != frames.end()) return false;
      XWindowAttributes a;
      if (XGetWindowAttributes(d, *it, &a) && a.map_state == IsViewable && a.c_class == InputOutput &&
          !img::Rect::XYWH(a.x, a.y, a.width, a.height).Intersect(over).Empty()) {
        return false;
      }
    }
    return false;
  }

  // Dump says where things lie, for a failure's message: the backend's
  // order (top first) and the server's (bottom first, "v" for viewable).
  std::string Dump() {
    auto id = [](auto h) { return std::to_string(static_cast<uint64_t>(h)); };
    std::string out = "backend:";
    for (auto h : p_->Desktop().Windows()) out += " " + id(h);
    out += "\nabove the game " + id(p_->Desktop().Above(game_)) + "; game " + id(gw_) + ", its frame " +
           id(TopOf(gw_)) + ", backdrop " + id(backdrop_->Handle()) + ", map " + id(win_->Handle());
    ::Display* d = other_->display();
    ::Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    out += "\nserver:";
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n)) {
      for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        const bool shown = XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable;
        out += " " + id(kids[i]) + (shown ? "v" : "");
      }
    }
    if (kids) XFree(kids);
    return out;
  }

  // OverGame: the backend and the server agree that the backdrop lies right
  // above the game, over all of it.
  bool OverGame() {
    Pump();
    return OverGameNow();
  }
  bool OverGameNow() {
    auto b = p_->Desktop().Window(backdrop_->Handle());
    auto g = p_->Desktop().Window(game_);
    return b && g && b->visible && b->window == g->window && p_->Desktop().Above(game_) == backdrop_->Handle() &&
           RightAboveOnServer();
  }

  // Settled: the backdrop over the game, the desktop's news read, a poll
  // asks the server nothing.
  bool Settled() {
    return WaitFor([&] {
      Pump();
      win_->Poll();
      if (!OverGame()) return false;
      const uint64_t before = p_->RequestsSoFar();
      win_->Poll();
      return p_->RequestsSoFar() == before;
    });
  }

  // The requests of a second of polls (25, one each 40 ms).
  uint64_t SecondOfPolls() {
    const uint64_t before = p_->RequestsSoFar();
    for (int i = 0; i < 25; ++i) win_->Poll();
    return p_->RequestsSoFar() - before;
  }

  // Raise raises the game as the player would: through the window manager
  // where one runs (a task bar's request), else directly.
  void Raise() {
    ::Display* d = other_->display();
    if (GetParam().wm == Wm::kNone) {
      XRaiseWindow(d, gw_);
    } else {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = gw_;
      e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
      e.xclient.format = 32;
      e.xclient.data.l[0] = 2;  // a pager's request
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
    XSync(d, False);
  }

  std::optional<Server> server_;
  std::unique_ptr<x11::X11Platform> p_;
  std::optional<platform::ScopedPlatform> scope_;
  std::optional<Foreign> other_;
  ::Window gw_ = 0;
  platform::Handle game_ = platform::Handle::kNone;
  std::unique_ptr<WorldMapWindow> win_;
  std::unique_ptr<Backdrop> backdrop_;
};

TEST_P(BackdropX11, AClickOnTheGameClosesTheMapAndNeverReachesTheGame) {
  ASSERT_TRUE(WaitFor([&] {
    win_->Poll();
    auto m = p_->Desktop().Window(win_->Handle());
    return OverGame() && m && m->visible;
  })) << "the backdrop never lay right above the game\n" << Dump();
  (void)other_->Pressed(gw_);

  // The top-left corner of the game's own area lies outside the map, which
  // stands inside it.
  auto g = p_->Desktop().Window(game_);
  ASSERT_TRUE(g.has_value());
  const int x = g->client.x0 + 6, y = g->client.y0 + 6;
  auto mapNow = p_->Desktop().Window(win_->Handle());
  ASSERT_TRUE(mapNow.has_value());
  ASSERT_FALSE(mapNow->window.Contains({x, y})) << "the click must miss the map";
  ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"},
                              server_->display()),
            0);
  EXPECT_TRUE(WaitFor([&] {
    Pump();
    return !win_->IsOpen();
  })) << "the click did not close the map";
  EXPECT_FALSE(other_->Pressed(gw_)) << "the game got the click";
}

// The click-away poll runs 25 times a second while the map is open: with the
// backdrop right above the game, every press on the game is the backdrop's
// own, so a poll of an unchanged desktop asks the X server nothing (before,
// each asked for the pointer's buttons, and under a window manager placed
// the backdrop again: the window manager's list leaves it out). The game
// moved or raised over the backdrop gets it back, and then the polls are
// quiet again.
TEST_P(BackdropX11, APollOfAnUnchangedDesktopAsksTheServerNothing) {
  EXPECT_TRUE(Settled()) << "a poll kept asking the X server\n" << Dump();
  EXPECT_EQ(SecondOfPolls(), 0u) << "a second of polls asked the X server";
  EXPECT_TRUE(win_->IsOpen());

  // The game moved (its window manager moves its frame).
  auto before = p_->Desktop().Window(game_);
  ASSERT_TRUE(before.has_value());
  XMoveWindow(other_->display(), gw_, kBackdropGame.x0 + 30, kBackdropGame.y0 + 20);
  XSync(other_->display(), False);
  EXPECT_TRUE(WaitFor([&] {
    win_->Poll();
    auto g = p_->Desktop().Window(game_);
    return g && g->window.x0 != before->window.x0 && OverGame();
  })) << "the backdrop did not follow the moved game\n" << Dump();
  EXPECT_TRUE(Settled()) << "a poll kept asking the X server after the move";
  EXPECT_EQ(SecondOfPolls(), 0u) << "a second of polls asked the X server after the move";

  // The game raised over the backdrop (another program's doing).
  Raise();
  ASSERT_TRUE(WaitFor([&] {
    Pump();
    return p_->Desktop().Above(game_) != backdrop_->Handle();
  })) << "the raise was not seen";
  const uint64_t raised = p_->RequestsSoFar();
  win_->Poll();
  EXPECT_GT(p_->RequestsSoFar(), raised) << "the poll after the raise placed nothing and asked nothing";
  EXPECT_TRUE(WaitFor([&] {
    win_->Poll();
    return OverGame();
  })) << "the backdrop did not come back above the game\n" << Dump();
  EXPECT_TRUE(Settled()) << "a poll kept asking the X server after the raise";
  EXPECT_EQ(SecondOfPolls(), 0u) << "a second of polls asked the X server after the raise";
  EXPECT_TRUE(win_->IsOpen()) << "no press was made";
}

// The map's timers run as in the program. Once the backdrop lies right above
// the game the click-away poll slows to once a second: the X server tells of
// every change among the root's windows. The game raised over the backdrop
// (through the window manager where one runs) brings the fast poll back and
// the backdrop with it, and a real click on the game still closes the map.
TEST_P(BackdropX11, TheSlowedPollStillPutsTheBackdropBackAndAClickOnTheGameCloses) {
  int told = 0;  // the server's word of a window changing its place
  const auto run = [&] {
    while (auto m = p_->Windows().Peek()) {
      if (m->window == win_->Handle() && m->id == platform::msg::kWindowEvent &&
          m->wParam == static_cast<uint64_t>(platform::WindowEvent::kReordered)) {
        ++told;
      }
      p_->Windows().Dispatch(*m);
    }
  };
  ASSERT_TRUE(WaitFor([&] {
    run();
    return OverGameNow() && win_->PollEvery() == kWorldPollIdle;
  })) << "the poll never slowed\n" << Dump();
  told = 0;
  Raise();
  ASSERT_TRUE(WaitFor([&] { return !RightAboveOnServer(); })) << "the raise was not made";
  ASSERT_TRUE(WaitFor([&] {
    run();
    return told > 0 && OverGameNow() && RightAboveOnServer() && win_->PollEvery() == kWorldPollIdle;
  })) << "the backdrop did not come back above the game (" << told << " changes told)\n" << Dump();
  ASSERT_TRUE(win_->IsOpen()) << "no press was made";
  (void)other_->Pressed(gw_);
  auto g = p_->Desktop().Window(game_);
  ASSERT_TRUE(g.has_value());
  const int x = g->client.x0 + 6, y = g->client.y0 + 6;
  ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"},
                              server_->display()),
            0);
  EXPECT_TRUE(WaitFor([&] {
    run();
    return !win_->IsOpen();
  })) << "the click did not close the map";
  EXPECT_FALSE(other_->Pressed(gw_)) << "the game got the click";
}

// A click-through window of ours over all of the game (the Shades veil)
// belongs right above the game as well: it goes right below whatever lies
// above the game, as the veil does, and the backdrop looks past it. Both
// then keep their places, and neither the veil's look nor the map's polls
// ask the server anything; under a window manager the veil asked to go
// right below the backdrop (which the window manager does not know) lands
// right above the game instead of being refused at every look.
TEST_P(BackdropX11, AVeilOverTheGameAndTheBackdropBothKeepTheirPlaces) {
  // openbox answers a request to go right below a sibling by lowering the
  // window to the bottom of its layer, whatever the sibling: no managed
  // window is placed right above another program's there.
  if (GetParam().wm == Wm::kOpenbox) GTEST_SKIP() << "openbox places no window right below a sibling";
  platform::Windows& w = p_->Windows();
  ASSERT_TRUE(w.RegisterClass({"BackdropTestVeil", [](const platform::Message&) { return std::optional<int64_t>{}; }}));
  auto g = p_->Desktop().Window(game_);
  ASSERT_TRUE(g.has_value());
  platform::WindowParams params;
  params.className = "BackdropTestVeil";
  params.title = "veil";
  params.rect = g->window;
  params.style = {.transparent = true, .layered = true, .toolWindow = true, .noActivate = true};
  auto veil = w.Create(params);
  ASSERT_TRUE(veil.has_value()) << veil.error().Message();
  platform::Bitmap dark{.width = g->window.Dx(), .height = g->window.Dy(), .bgra = {}};
  dark.bgra.assign(static_cast<size_t>(dark.width) * static_cast<size_t>(dark.height) * 4, 0);
  for (size_t i = 3; i < dark.bgra.size(); i += 4) dark.bgra[i] = 128;
  ASSERT_TRUE(w.UpdateLayered(*veil, dark, 255));
  ASSERT_TRUE(w.Show(*veil, platform::ShowCommand::kShowNoActivate));

  // The veil's look: right below whatever lies above the game, or on top.
  auto placeVeil = [&] {
    const platform::Handle above = p_->Desktop().Above(game_);
    if (above == *veil) return true;
    if (above == platform::Handle::kNone) {
      (void)w.SetPosition(*veil, {platform::ZPlace::kTop}, {}, {.noSize = true, .noMove = true, .noActivate = true});
    } else {
      (void)w.SetPosition(*veil, {platform::ZPlace::kAfter, above}, {},
                          {.noSize = true, .noMove = true, .noActivate = true});
    }
    return false;
  };
  auto bothInPlace = [&] {
    Pump();
    return p_->Desktop().Above(game_) == *veil && p_->Desktop().Above(*veil) == backdrop_->Handle();
  };
  EXPECT_TRUE(WaitFor([&] {
    Pump();
    (void)placeVeil();
    win_->Poll();
    if (!bothInPlace()) return false;
    const uint64_t before = p_->RequestsSoFar();
    const bool kept = placeVeil();
    win_->Poll();
    return kept && p_->RequestsSoFar() == before;
  })) << "the veil and the backdrop did not settle right above the game\n" << Dump();
  const uint64_t before = p_->RequestsSoFar();
  for (int i = 0; i < 25; ++i) {
    EXPECT_TRUE(placeVeil()) << "the veil was placed again";
    win_->Poll();
  }
  EXPECT_EQ(p_->RequestsSoFar() - before, 0u) << "a second of looks and polls asked the X server";
  EXPECT_TRUE(win_->IsOpen());
  (void)w.Destroy(*veil);
}

INSTANTIATE_TEST_SUITE_P(Desktops, BackdropX11, ::testing::ValuesIn(kBackdropDesks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bd::worldmap
