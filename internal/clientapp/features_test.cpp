#include "clientapp/features.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clientapp/callbacks.h"
#include "clientapp/controller_test_support.h"
#include "clientapp/tick.h"

namespace bd::clientapp {
namespace {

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
