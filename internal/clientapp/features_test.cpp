#include "clientapp/features.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clientapp/callbacks.h"
#include "clientapp/controller_test_support.h"
#include "clientapp/tick.h"

namespace bd::clientapp {
namespace {

// Each feature is assembled once: a second copy would bind the widget's
// slots in place of the first (the last Bind wins), so the switch of the
// monsters window would reach a controller without a window.
TEST(Assemble, EveryFeatureOnce) {
  testing::Rig rig;
  rig.start(rig.config());
  std::vector<std::string_view> names = rig.app->features.Names();
  ASSERT_FALSE(names.empty());
  std::ranges::sort(names);
  EXPECT_EQ(std::ranges::adjacent_find(names), names.end()) << *std::ranges::adjacent_find(names);
}

// A frame asked for while the game is minimized is never taken: 2 s after its
// due time the user hears once that the game is not visible.
TEST(TestFrame, AMinimizedGameGetsTheLateNoticeOnce) {
  using namespace std::chrono_literals;
  testing::Rig rig;
  rig.start(rig.config());
  rig.app->capture.capturer = std::make_unique<testing::ScriptedCapturer>();
  ASSERT_TRUE(rig.sim.SimDesktop().SetMinimized(rig.addGame(), true));
  MakeCallbacks(*rig.app).onSaveFrame();
  auto notices = [&] {
    rig.app->tasks.Wait();
    return rig.widget->notices;
  };
  rig.clock.Advance(5s);
  Tick(*rig.app);
  EXPECT_THAT(notices(), ::testing::ElementsAre("Test frame in 5 seconds"));
  rig.clock.Advance(1999ms);
  Tick(*rig.app);
  EXPECT_THAT(notices(), ::testing::ElementsAre("Test frame in 5 seconds"));
  rig.clock.Advance(1ms);
  Tick(*rig.app);
  EXPECT_THAT(notices(), ::testing::ElementsAre("Test frame in 5 seconds", "Test frame not saved"));
  rig.clock.Advance(1s);
  Tick(*rig.app);
  EXPECT_EQ(notices().size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(rig.dir / "logs" / "frames"));
}

}  // namespace
}  // namespace bd::clientapp
