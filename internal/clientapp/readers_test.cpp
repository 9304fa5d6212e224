// The controller's readers: the recalibration's reopening of the capture and
// its request for pictures, and the party check's pace.
#include "clientapp/readers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clientapp/loop_test_support.h"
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
  Loop& l = *rig.loop;
  auto capt = std::make_unique<ScriptedCapturer>();
  ScriptedCapturer* old = capt.get();
  l.capt = std::move(capt);
  int made = 0;
  l.newCapture = [&made]() -> Result<std::unique_ptr<capture::Capturer>> {
    made++;
    return std::unexpected(Errorf("no duplication"));
  };
  applog::ScopedLogCapture log;
  handle(l, Command::kResetExp, Now());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(l.capt.get(), old);
  EXPECT_THAT(log.Text(), HasSubstr("client: reopen capture: no duplication (keeping the old one)"));
  EXPECT_TRUE(l.snapNext);
  EXPECT_EQ(expMeter(l).Note(Now()), "Measurement reset · recalibrated");
}

TEST(Recalibrate, WithoutAConfigurationPathNoPicturesAreAskedFor) {
  Loop l;
  l.capt = std::make_unique<ScriptedCapturer>();
  recalibrate(l);
  EXPECT_FALSE(l.snapNext);
}

// The party is counted at most every 3 s, and a recalibration makes the next
// reading tick count it at once.
TEST(CheckParty, KeepsItsPaceAndARecalibrationRestartsIt) {
  Rig rig;
  rig.start(rig.config());
  Loop& l = *rig.loop;
  testkit::FrameSpec frameSpec;
  frameSpec.party = testkit::PartySpec{{{true, 1, 64}, {true, 1, 64}}};
  platform::Handle game = rig.addGame(frameSpec);
  l.capt = std::move(*capture::New("gdi"));
  const img::Rect client = img::Rect::XYWH(0, 0, frameSpec.width, frameSpec.height);
  auto check = [&] {
    l.tickAt = Mono();
    checkParty(l, CheckArgs{game, client, Now()});
  };
  check();  // the first look: not yet stable
  EXPECT_FALSE(l.party.Shown().found);
  rig.clock.Advance(1s);
  check();
  EXPECT_FALSE(l.party.Shown().found) << "counted once in 3 s";
  rig.clock.Advance(2s);
  check();
  ASSERT_TRUE(l.party.Shown().found);
  EXPECT_EQ(l.party.Shown().total, 2);

  recalibrate(l);
  EXPECT_FALSE(l.party.Shown().found);
  rig.clock.Advance(100ms);
  check();
  EXPECT_TRUE(l.party.Raw().found) << "counted at once after a recalibration";
}

}  // namespace
}  // namespace bd::clientapp
