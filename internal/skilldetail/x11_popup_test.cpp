// The skill pop-up on a real X desktop: Xvfb with a compositing manager,
// started and stopped by the test, a stand-in game showing a skill's
// tooltip, the control widget on the x11 backend and the skill details in
// hold mode with Ctrl+Q. The shortcut is held with real key presses
// (xdotool): the skill check, on a thread of its own as the capture loop
// runs it, sees the keys through the keymap and shows the pop-up beside
// the tooltip; letting go withdraws it. With BD_X11_SHOTS the screen as it
// shows the pop-up is written there as skill-popup.png.
#include <algorithm>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "feature/testhost.h"
#include "ocr/ocr.h"
#include "platform/x11/x11_test_support.h"
#include "roi/layout.h"
#include "skilldetail/feature.h"
#include "skilldetail/keys.h"
#include "skilldetail/window.h"
#include "testkit/frame.h"
#include "testkit/tempdir.h"
#include "testkit/thread.h"
#include "ui/scale.h"
#include "widget/iface.h"

namespace bd::skilldetail {
namespace {

namespace x11 = platform::x11;
using x11::testing::Server;
using x11::testing::WaitFor;

class UnusedEngine final : public ocr::Engine {
 public:
  Result<void> Close() override { return {}; }
  Result<std::string> Read(const img::Gray&, ocr::Mode) override { return Failf("unused"); }
};

// The game's picture as the tick grabbed it.
class GamePicture final : public feature::Look {
 public:
  explicit GamePicture(img::Image p) : picture(std::move(p)) {}
  img::Image Picture() override { return picture; }
  std::vector<img::Rect> Covers() const override { return {}; }
  double Scale() const override { return 0.75; }
  ocr::Engine* Ocr() override { return &engine; }
  img::Image picture;
  UnusedEngine engine;
};

TEST(SkillsX11, HoldingTheShortcutShowsThePopupAndLettingGoWithdrawsIt) {
  if (!Server::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
  if (!platform::posix::FindProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  x11::testing::Desk desk("skills-popup-x11");
  ASSERT_TRUE(desk.Up()) << desk.Why();
  x11::X11Platform& p = desk.Platform();
  Server& server = desk.server();
  testkit::TempDir dir("skills-x11");

  // A game of 1024 × 576 at the screen's top left, a skill's tooltip in it.
  testkit::FrameLook tipFrame;
  tipFrame.width = 1024;
  tipFrame.height = 576;
  tipFrame.scale = 0.75;
  tipFrame.skillTooltips.push_back({300, 360, {.name = "Haste", .description = {"The party runs faster."}}});
  auto frame = testkit::DrawFrame(tipFrame);
  ASSERT_TRUE(frame.has_value()) << frame.error().Message();
  const img::Rect client = img::Rect::XYWH(0, 0, 1024, 576);
  const img::Point dot = frame->geometry.skillTooltips.at(0).dot;
  x11::testing::Foreign game(server.display());
  const ::Window gameWindow = game.Show(client, frame->image, "MapleStory", "MapleStoryClass", 4242);
  GamePicture look(frame->image);

  feature::TestHost host;
  host.dataDir = dir.path;
  SkillsFeature skills(TipReaders{
      .find = [&](const img::Image&, int, int, double) { return std::optional<img::Point>(dot); },
      .divider = [](const img::Image&, img::Point, double) { return 40; },
      .nameHash = [](const img::Image&, img::Point, double) { return uint64_t{1}; },
      .readName = [](const img::Image&, img::Point, ocr::Engine&, double) { return Result<std::string>("Haste"); },
      .levelHash = [](const img::Image&, img::Point, double) { return uint64_t{2}; },
      .readLevel = [](const img::Image&, img::Point, ocr::Engine&, double) { return Result<int>(12); },
  });
  auto widget = widget::Widget::New(dir.path / "widget.json", {}, p);
  widget->Update([](settingsfile::Settings& s) {
    s.Set(kSkillsOn, true);
    s.Set(kSkillsHold, true);
    s.Set(kSkillKey, settingsfile::Hotkey{settingsfile::kModCtrl, 'Q'});
  });
  auto iface = std::make_unique<widget::Iface>(*widget);
  skills.Plug(*iface);
  skills.Start(host);
  testkit::Thread runner([&] { (void)iface->Run(); });
  struct Closing {
    std::unique_ptr<widget::Widget>& w;
    ~Closing() {
      if (w) w->Close();
    }
  } closing{widget};
  ASSERT_TRUE(WaitFor([&] { return widget->Window() != platform::Handle::kNone; }));
  // The game found, as the capture loop hands it over: the widget takes its
  // place beside it as the client places it, clear of the minimap and the
  // status bar, before the pop-up looks for its own.
  iface->SetGameWindow(static_cast<platform::Handle>(gameWindow));
  const std::vector<img::Rect> hud = roi::HudRects(roi::DefaultLayout(client));
  ASSERT_TRUE(WaitFor([&] {
    auto w = p.Desktop().Window(widget->Window());
    return w && w->visible && std::ranges::none_of(hud, [&](const img::Rect& r) { return w->window.Overlaps(r); });
  })) << "the widget was not placed clear of the game's minimap and status bar";

  // One tick of the capture loop, on its own thread.
  auto tick = [&] {
    feature::TickFacts facts;
    facts.now = Now();
    facts.began = Mono();
    facts.level = 38;
    facts.job = "Hermit";
    facts.client = client;
    facts.look = &look;
    std::thread([&] {
      skills.Read(facts);
      skills.TickEnd(facts);
    }).join();
  };
  auto popup = [&]() -> std::optional<platform::WindowInfo> {
    const platform::Handle h = p.Windows().Find(kWindowClass, kWindowTitle);
    if (h == platform::Handle::kNone) return std::nullopt;
    auto info = p.Desktop().Window(h);
    return info ? std::optional(*info) : std::nullopt;
  };
  auto shown = [&] { return popup() && popup()->visible; };
  auto xdo = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return x11::testing::Run(args, server.display());
  };

  ASSERT_EQ(xdo({"mousemove", "--sync", "330", "300"}), 0);
  ASSERT_EQ(xdo({"keydown", "q"}), 0);
  ASSERT_TRUE(WaitFor([&] { return p.Input().AsyncKeyState('Q'); }));
  // Not wanted, the check does not look at the game at all.
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_EQ(skills.Looks(), 0) << "Q alone is not the shortcut";
  EXPECT_FALSE(skills.Check()->Shown());
  ASSERT_EQ(xdo({"keyup", "q"}), 0);

  ASSERT_EQ(xdo({"keydown", "ctrl+q"}), 0);
  ASSERT_TRUE(WaitFor([&] {
    tick();
    return shown();
  })) << "the pop-up did not show while Ctrl+Q was held";
  const platform::WindowInfo at = *popup();
  EXPECT_TRUE(at.style.noActivate);
  EXPECT_EQ(at.owner, widget->Window());
  const double s = ui::KindScale(widget->Settings(), kWindowKind, widget->Scale());
  const img::Rect anchor = TipAnchor(dot, look.Scale());
  const int gap = static_cast<int>(8 * s);
  const bool right = at.window.x0 == anchor.x1 + gap;
  const bool left = at.window.x1 <= anchor.x0 - gap + 1;
  EXPECT_TRUE(right || left) << "beside the tooltip: " << at.window.x0 << " for a box ending at " << anchor.x1;

  if (x11::testing::ShotsWanted()) {
    ASSERT_TRUE(WaitFor([&] { return skills.Window() != nullptr; }));
    ASSERT_TRUE(x11::testing::SaveShot(p, img::Rect::XYWH(0, 0, 1024, 768), "skill-popup.png"));
  }

  // Letting go withdraws the skill at the next tick, whatever the pace.
  ASSERT_EQ(xdo({"keyup", "ctrl+q"}), 0);
  ASSERT_TRUE(WaitFor([&] { return !p.Input().AsyncKeyState('Q'); }));
  tick();
  EXPECT_FALSE(skills.Check()->Shown());
  EXPECT_TRUE(WaitFor([&] { return !shown(); })) << "the pop-up did not hide after its grace";

  widget->Close();
  runner.Join();
  iface.reset();
  widget.reset();
  host.Wait();
}

}  // namespace
}  // namespace bd::skilldetail
