#include "clientapp/run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/proc.h"
#include "platform/sim/sim_platform.h"
#include "roi/layout.h"
#include "testkit/soon.h"
#include "testkit/thread.h"
#include "widget/iface.h"
#include "widget/widget.h"

namespace bd::clientapp {
namespace {

// A game that runs already when the client starts: the widget comes up
// beside it from its first showing, clear of its minimap, not in the
// screen's corner until the first tick finds the game.
TEST(MeetTheGame, TheWidgetComesUpBesideAGameThatRunsAlready) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  using platform::Rect;
  sim.SimDesktop().SetMonitors({{Rect::XYWH(0, 0, 1920, 1080), Rect::XYWH(0, 0, 1920, 1040), 96, true}});
  const Rect game = Rect::XYWH(20, 20, 1280, 720);
  (void)sim.SimDesktop().AddWindow({.exe = "game.exe", .title = "Game", .className = "GameClass",
                                    .window = game, .client = game});
  const auto dir = std::filesystem::temp_directory_path() / ("meet-the-game-" + std::to_string(bd::ProcessId()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto w = widget::Widget::New(dir / "widget.json", {}, sim);
  widget::Iface face(*w);
  Config cfg;
  cfg.exeNames = {"game.exe"};
  MeetTheGame(face, cfg);
  testkit::Thread runner([&] { (void)face.Run(); });
  std::optional<platform::WindowInfo> shown;
  ASSERT_TRUE(testkit::Soon([&] {
    const platform::Handle h = sim.SimWindows().Find(widget::kClassName, "");
    if (h == platform::Handle::kNone) return false;
    auto info = sim.SimDesktop().Window(h);
    if (!info || !info->visible) return false;
    shown = *info;
    return true;
  }));
  EXPECT_GE(shown->window.x0, game.x1) << "beside the game, at " << shown->window.x0 << "," << shown->window.y0;
  for (const Rect& hud : roi::HudRects(roi::DefaultLayout(game))) {
    EXPECT_TRUE(shown->window.Intersect(hud).Empty()) << "on the game's minimap or status bar";
  }
  face.Close();
  runner.Join();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bd::clientapp
