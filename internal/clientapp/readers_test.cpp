// The controller's readers: the recalibration's reopening of the capture and
// its request for pictures, and the party check's pace.
#include "clientapp/readers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clientapp/controller_test_support.h"
#include "clientapp/tick.h"

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;
using testing::Rig;
using testing::ScriptedCapturer;
using ::testing::HasSubstr;

TEST(Recalibrate, ACapturerThatCannotBeMadeLeavesTheOldOneInUse) {
  Rig rig;
  rig.start(rig.config());
  Controller& app = *rig.app;
  auto capt = std::make_unique<ScriptedCapturer>();
  ScriptedCapturer* old = capt.get();
  app.capture.capturer = std::move(capt);
  int made = 0;
  app.capture.newCapture = [&made]() -> Result<std::unique_ptr<capture::Capturer>> {
    made++;
    return std::unexpected(Errorf("no duplication"));
  };
  applog::ScopedLogCapture log;
  Handle(app, Command::kResetExp, Now());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(app.capture.capturer.get(), old);
  EXPECT_THAT(log.Text(), HasSubstr("client: reopen capture: no duplication (keeping the old one)"));
  EXPECT_TRUE(app.capture.saveNextScan);
  EXPECT_EQ(ExpMeter(app).Note(Now()).English(), "Measurement reset · recalibrated");
}

TEST(Recalibrate, WithoutAConfigurationPathNoPicturesAreAskedFor) {
  Controller app;
  app.capture.capturer = std::make_unique<ScriptedCapturer>();
  Recalibrate(app);
  EXPECT_FALSE(app.capture.saveNextScan);
}

// The party is counted at most every 3 s, and a recalibration makes the next
// reading tick count it at once.
TEST(CheckParty, KeepsItsPaceAndARecalibrationRestartsIt) {
  Rig rig;
  rig.start(rig.config());
  Controller& app = *rig.app;
  testkit::FrameLook frameLook;
  frameLook.party = testkit::PartyLook{{{true, 1, 64}, {true, 1, 64}}};
  platform::Handle game = rig.addGame(frameLook);
  app.capture.capturer = std::move(*capture::New("gdi"));
  const img::Rect client = img::Rect::XYWH(0, 0, frameLook.width, frameLook.height);
  auto check = [&] {
    app.capture.tickAt = Mono();
    CheckParty(app, CheckArgs{game, client, Now()});
  };
  check();  // the first look: not yet stable
  EXPECT_FALSE(app.capture.party.Shown().found);
  rig.clock.Advance(1s);
  check();
  EXPECT_FALSE(app.capture.party.Shown().found) << "counted once in 3 s";
  rig.clock.Advance(2s);
  check();
  ASSERT_TRUE(app.capture.party.Shown().found);
  EXPECT_EQ(app.capture.party.Shown().total, 2);

  Recalibrate(app);
  EXPECT_FALSE(app.capture.party.Shown().found);
  rig.clock.Advance(100ms);
  check();
  EXPECT_TRUE(app.capture.party.Raw().found) << "counted at once after a recalibration";
}

}  // namespace
}  // namespace bd::clientapp
