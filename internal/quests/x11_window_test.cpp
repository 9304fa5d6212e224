// The Quests window on a real X desktop: Xvfb with a compositing manager,
// started and stopped by the test, the control widget running on the x11
// backend and the Quests window opened beside it over an invented quest
// list from a fake server. Its pixels are checked where the layout puts
// the header band and the selected order button; with BD_X11_SHOTS the
// screen as it shows the window is written there as quests.png. A second
// test opens and closes it with Ctrl+Q pressed on the keyboard (a grab on
// the root window) and shows the quest tip on the game's quest window, a
// real click on the tip opening the quest (questtip.png).
#include <filesystem>

#include <gtest/gtest.h>

#include "base/wire.h"
#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "gfx/palette.h"
#include "platform/x11/x11_test_support.h"
#include "quests/feature.h"
#include "quests/shortcut.h"
#include "questtypes/fixture.h"
#include "testkit/server.h"
#include "testkit/thread.h"
#include "ocr/ocr.h"
#include "platform/posix/spawn.h"
#include "platform/x11/connection.h"
#include "quests/tip.h"
#include "testkit/frame_questwin.h"
#include "widget/iface.h"

namespace bd::quests {
namespace {

namespace fs = std::filesystem;
namespace x11 = platform::x11;
using x11::testing::Foreign;
using x11::testing::Server;
using x11::testing::WaitFor;

constexpr uint32_t kAppTestOpen = 242;

// Running is the Quests feature on the control widget on the display, over
// the invented quest list of a fake server, its UI thread running until the
// test ends: then the widget closes before its thread is joined, so that a
// failed assertion fails the test rather than hanging it.
struct Running {
  Running(x11::X11Platform& p, std::string_view name)
      : dir(fs::temp_directory_path() / fmt::format("quests-x11-{}-{}", name, ::getpid())) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    api.Handle("GET", "/api/kb/quests", testkit::Answer::JSON(wire::Marshal(questtypes::InventedQuests())));
    host.dataDir = dir;
    host.SetServer(ctl::Client::New(api.URL(), "token", "inst"));
    widget = widget::Widget::New(dir / "widget.json", {}, p);
    iface = std::make_unique<widget::Iface>(*widget);
    quests.Plug(*iface);
    quests.Start(host);
    widget->Plug([this](ui::Dispatcher& t, widget::Widget&) {
      t.OnApp(kAppTestOpen, "test: open the Quests window", [this] { quests.OpenQuests(""); });
    });
    runner.emplace([this] { (void)iface->Run(); });
  }
  ~Running() {
    widget->Close();
    runner->Join();
    iface.reset();
    widget.reset();
    quests.Stop();
    host.Wait();
    fs::remove_all(dir);
  }

  const fs::path dir;
  testkit::FakeServer api;
  feature::TestHost host;
  QuestsFeature quests;
  std::unique_ptr<widget::Widget> widget;
  std::unique_ptr<widget::Iface> iface;
  std::optional<testkit::Thread> runner;
};

// Shown tells whether the Quests window is on the screen.
bool Shown(x11::X11Platform& p) {
  const platform::Handle h = p.Windows().Find(std::string(kQuestsClass), std::string(kQuestsTitle));
  auto info = h == platform::Handle::kNone ? std::nullopt : std::optional(p.Desktop().Window(h));
  return info && *info && (*info)->visible;
}

TEST(QuestsX11, OpensBesideTheWidgetWithTheQuests) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("quests-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  Running run(p, "open");
  QuestsFeature& quests = run.quests;
  auto& widget = run.widget;
  testkit::FakeServer& api = run.api;
  ASSERT_TRUE(WaitFor([&] { return widget->Window() != platform::Handle::kNone; }));
  widget->Post(kAppTestOpen);

  platform::Handle h = platform::Handle::kNone;
  ASSERT_TRUE(WaitFor([&] {
    h = p.Windows().Find("BrannockdaleQuests", "Brannockdale Quests");
    auto info = h == platform::Handle::kNone ? std::nullopt : std::optional(p.Desktop().Window(h));
    return info && *info && (*info)->visible && (*info)->window.Dx() > 100;
  })) << "the Quests window did not show: open " << (quests.Window() && quests.Window()->IsOpen()) << ", shown "
         << (quests.Window() && quests.Window()->Shown()) << ", handle " << static_cast<int64_t>(h);
  ASSERT_TRUE(WaitFor([&] { return api.Count("GET", "/api/kb/quests") >= 1; }));
  ASSERT_TRUE(WaitFor([&] { return quests.Window() != nullptr && quests.Window()->Rows().size() == 12; }))
      << "the quests did not arrive";
  auto at = p.Desktop().Window(h);
  ASSERT_TRUE(at.has_value());
  EXPECT_TRUE(at->style.noActivate);
  EXPECT_TRUE(at->style.layered);

  // The header band in the panel colour, the selected order button ("Name")
  // in the accent, as the screen shows them.
  const double s = widget->Scale();
  const QuestsWinLayout l = quests.Window()->Layout();
  const gfx::Theme& t = gfx::ThemeOf(widget->Settings().light);
  auto pixel = [&](int x, int y) -> std::optional<img::RGBA> {
    const int sx = at->window.x0 + static_cast<int>(x * s), sy = at->window.y0 + static_cast<int>(y * s);
    auto shot = p.ScreenImage(img::Rect::XYWH(sx, sy, 1, 1));
    if (!shot) return std::nullopt;
    return shot->At(shot->Bounds().x0, shot->Bounds().y0);
  };
  auto near = [](std::optional<img::RGBA> got, gfx::Colour want) {
    return got && std::abs(got->r - want.r) <= 8 && std::abs(got->g - want.g) <= 8 && std::abs(got->b - want.b) <= 8;
  };
  EXPECT_TRUE(WaitFor([&] { return near(pixel(l.w / 2 + 100, 30), t[gfx::kPanel]); })) << "the header band";
  EXPECT_TRUE(WaitFor([&] { return near(pixel(l.orders[0].x + 4, l.orders[0].y + l.orders[0].h / 2), t[gfx::kAccent]); }))
      << "the selected order button";

  ASSERT_TRUE(x11::testing::SaveShot(p, at->window, "quests.png"));

}

// Grabbed tells whether another client holds Ctrl+Q on the root window:
// this program's grab, seen from another connection, refuses the same keys.
// While nobody holds them the probe takes them for a moment itself.
bool Grabbed(Foreign& other) {
  ::Display* d = other.display();
  const unsigned keycode = XKeysymToKeycode(d, XK_q);
  x11::ErrorTrap trap(d);
  XGrabKey(d, static_cast<int>(keycode), ControlMask, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync);
  const std::optional<x11::XError> e = trap.Check();
  if (!e) {
    XUngrabKey(d, static_cast<int>(keycode), ControlMask, DefaultRootWindow(d));
    XSync(d, False);
    return false;
  }
  return e->code == BadAccess;
}

// GameLook is the tick's picture of the game as the test hands it to the
// watch, read by an OCR engine that answers the window's title and level.
class GameLook final : public feature::Look, public ocr::Engine {
 public:
  explicit GameLook(img::Image frame) : frame_(std::move(frame)) {}
  img::Image Picture() override { return frame_; }
  std::vector<img::Rect> Covers() const override { return {}; }
  double Scale() const override { return 1; }
  ocr::Engine* Ocr() override { return this; }
  Result<void> Close() override { return {}; }
  Result<std::string> Read(const img::Gray&, ocr::Mode) override {
    const char* const answers[] = {"Harbour Lights", "Lv. 20"};
    return std::string(reads_ < 2 ? answers[reads_++] : "");
  }

 private:
  img::Image frame_;
  int reads_ = 0;
};

TEST(QuestsX11, CtrlQOnTheKeyboardAndTheTipOnTheGamesQuestWindow) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  if (!platform::posix::FindProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("quests-x11-tip");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  Server& server = desk.server();
  // The game, showing its own quest window open on "Harbour Lights".
  testkit::QuestWindowLook look = testkit::HarbourLights();
  look.width = 900;
  look.height = 560;
  // Clear of the widget and its buttons at the screen's left.
  look.x = 580;
  look.y = 60;
  auto drawn = testkit::DrawQuestWindow(look);
  ASSERT_TRUE(drawn.has_value()) << drawn.error().Message();
  Foreign other(server.display());
  const ::Window gw = other.Show(img::Rect::XYWH(20, 40, 900, 560), drawn->image, "MapleStory", "maplestory.exe", 4242);
  const auto game = static_cast<platform::Handle>(gw);
  ASSERT_TRUE(WaitFor([&] {
    auto info = p.Desktop().Window(game);
    return info && info->visible;
  }));

  Running run(p, "key");
  QuestsFeature& quests = run.quests;
  auto& widget = run.widget;
  testkit::FakeServer& api = run.api;
  ASSERT_TRUE(WaitFor([&] { return widget->Window() != platform::Handle::kNone; }));
  // The game in front: the shortcut is put in force.
  run.iface->SetGameWindow(game);
  run.iface->SetGameFront(true);
  auto shown = [&p] { return Shown(p); };
  // Ctrl+Q grabbed on the root window, then pressed as the player presses
  // it: the window opens; pressed again, it closes.
  // Waited for in the program: a probe grabbing the keys from another
  // connection would hold them for a moment, and the program's own grab,
  // falling in that moment under load, would be refused as taken. Once the
  // program holds them, the probe is refused and never holds them itself.
  ASSERT_TRUE(WaitFor([&] { return p.HoldsHotkey(widget->Window(), kShortcut.Of().id); })) << "Ctrl+Q was not registered";
  EXPECT_TRUE(Grabbed(other)) << "the server does not hold Ctrl+Q for the program";
  ASSERT_EQ(x11::testing::Run({"xdotool", "key", "ctrl+q"}, server.display()), 0);
  ASSERT_TRUE(WaitFor([&] { return shown(); })) << "Ctrl+Q did not open the Quests window";
  EXPECT_TRUE(quests.Window() && quests.Window()->IsOpen());
  ASSERT_EQ(x11::testing::Run({"xdotool", "key", "ctrl+q"}, server.display()), 0);
  ASSERT_TRUE(WaitFor([&] { return !shown(); })) << "Ctrl+Q did not close the Quests window";
  ASSERT_TRUE(WaitFor([&] { return api.Count("GET", "/api/kb/quests") >= 1; }));

  // The watch looks at the game's picture as a tick hands it over.
  auto client = p.Desktop().Window(game);
  ASSERT_TRUE(client.has_value());
  GameLook seen(drawn->image);
  platform::Handle tipWindow = platform::Handle::kNone;
  ASSERT_TRUE(WaitFor([&] {
    feature::TickFacts facts;
    facts.now = Now();
    facts.windowFound = true;
    facts.client = client->client;
    facts.look = &seen;
    quests.Read(facts);
    tipWindow = p.Windows().Find(std::string(kQuestTipClass), std::string(kQuestTipTitle));
    auto info = tipWindow == platform::Handle::kNone ? std::nullopt : std::optional(p.Desktop().Window(tipWindow));
    return info && *info && (*info)->visible;
  })) << "the quest tip did not show";
  auto tip = p.Desktop().Window(tipWindow);
  ASSERT_TRUE(tip.has_value());
  const TipPlace want = QuestTipPlace(quests.Watch().Place(), widget->Scale());
  EXPECT_EQ(tip->window, platform::Rect::XYWH(want.x, want.y, want.side, want.side));
  EXPECT_TRUE(tip->style.noActivate);
  EXPECT_TRUE(tip->window.Overlaps(drawn->selected.Translate(client->client.x0, client->client.y0)))
      << "the tip stands on the selected row";

  if (x11::testing::ShotsWanted()) {
    const img::Rect around = img::Rect::XYWH(client->client.x0 + 330, client->client.y0 + 40, 560, 400);
    ASSERT_TRUE(WaitFor([&] {
      auto px = p.ScreenImage(tip->window);
      return px && px->At(px->Bounds().x0 + want.side / 2, px->Bounds().y0 + want.side / 2) !=
                       drawn->image.At(tip->window.x0 - client->client.x0 + want.side / 2,
                                       tip->window.y0 - client->client.y0 + want.side / 2);
    })) << "the tip is not on the screen";
    ASSERT_TRUE(x11::testing::SaveShot(p, around, "questtip.png"));
  }

  // A real click on the tip opens the Quests window on the quest.
  const int cx = tip->window.x0 + tip->window.Dx() / 2, cy = tip->window.y0 + tip->window.Dy() / 2;
  ASSERT_EQ(x11::testing::Run({"xdotool", "mousemove", "--sync", std::to_string(cx), std::to_string(cy), "click", "1"},
                              server.display()),
            0);
  ASSERT_TRUE(WaitFor([&] { return shown(); })) << "the tip's click did not open the Quests window";
  EXPECT_TRUE(WaitFor([&] { return quests.Box()->Data()->detailID == "3002"; }));
}

}  // namespace
}  // namespace bd::quests
