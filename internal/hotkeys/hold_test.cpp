/*
 * Drives Hold with a fake clock and a set of key codes that serves as the keyboard. The fixture's
 * sync action works out visibility from Holding and Fading, so the tests can follow a press
 * through the hold, the stay and the fade. A press that arrives while the key set is empty stands
 * for a system that hides the key state.
 */
#include "hotkeys/hold.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace bd::hotkeys {
namespace {

using namespace std::chrono_literals;

// Halves round up: 500 ms into the fade gives 127.5, so 128. At 999 ms the alpha is already 0, yet
// the fade is over only at 1000 ms.
TEST(FadeAlpha, StayThenOneSecondDown) {
  const struct {
    int stay;
    std::chrono::milliseconds elapsed;
    std::optional<uint8_t> want;
  } cases[] = {
      {0, 0ms, 255},
      {0, 500ms, 128},
      {0, 999ms, 0},
      {0, 1000ms, std::nullopt},
      {3, 2999ms, 255},
      {3, 3000ms, 255},
      {3, 3250ms, 191},
      {3, 4000ms, std::nullopt},
      {25, 9999ms, 255},
      {25, 10500ms, 128},
      {25, 11000ms, std::nullopt},  // above 10 stays 10
      {-4, 0ms, 255},
      {-4, 1000ms, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FadeAlpha(c.stay, c.elapsed), c.want) << c.stay << " " << c.elapsed.count();
}

// The monsters window as the hold sees it, with keys and the fake clock.
class HoldDesk : public ::testing::Test {
 protected:
  HoldDesk()
      : scope_(clock_),
        hold_({.toggle = [this] { ++toggles_; },
               .sync =
                   [this] {
                     shown_ = hold_.Holding() || hold_.Fading();
                     ++syncs_;
                   },
               .shown = [this] { return shown_ && windowCanShow_; },
               .warn = [this](std::string_view w) { warnings_.emplace_back(w); },
               .redraw = [] {}},
              [this](uint32_t vk) { return keys_.contains(vk); }) {}

  // Steps the clock by d in timer-sized steps, running both timers.
  void Run(std::chrono::milliseconds d) {
    // With a readable key state, the first step after a release ends the hold, so the stay starts
    // 10 ms after the keys are cleared.
    for (auto t = 0ms; t < d; t += 10ms) {
      clock_.Advance(10ms);
      hold_.Track(s_, Mono());
      hold_.Fade(s_, Mono());
    }
  }

  FakeClock clock_;
  ScopedClock scope_;
  HoldSettings s_{.key = {kModAlt, 'V'}, .hold = true, .staySeconds = 3};
  std::set<uint32_t> keys_;
  bool shown_ = false;
  bool windowCanShow_ = true;
  int toggles_ = 0;
  int syncs_ = 0;
  std::vector<std::string> warnings_;
  Hold hold_;
};

TEST_F(HoldDesk, WithoutHoldModeAPressToggles) {
  s_.hold = false;
  hold_.Press(s_, Mono());
  hold_.Press(s_, Mono());
  EXPECT_EQ(toggles_, 2);
  EXPECT_FALSE(hold_.Holding());
}

TEST_F(HoldDesk, HeldThenStaysThenFades) {
  keys_ = {18, 'V'};
  hold_.Press(s_, Mono());
  EXPECT_TRUE(shown_);
  EXPECT_TRUE(hold_.TrackTimer());
  Run(2s);
  EXPECT_TRUE(hold_.Holding()) << "the keys are still down";
  keys_.clear();
  Run(30ms);
  EXPECT_FALSE(hold_.Holding());
  EXPECT_TRUE(hold_.Fading());
  EXPECT_EQ(hold_.Alpha(s_.staySeconds, Mono()), 255);
  // The release was noticed 10 ms into the last run, so this ends 3.02 s after it: 20 ms into the
  // fade, alpha 250.
  Run(3s);
  EXPECT_TRUE(shown_);
  const uint8_t mid = hold_.Alpha(s_.staySeconds, Mono());
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 255) << "fading in the second after the stay";
  Run(1s);
  EXPECT_FALSE(hold_.Fading());
  EXPECT_FALSE(shown_);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(HoldDesk, NoStayHidesAtOnce) {
  // With no stay, End skips the fade as well, although FadeAlpha with a stay of 0 would run for a
  // second.
  s_.staySeconds = 0;
  keys_ = {18, 'V'};
  hold_.Press(s_, Mono());
  keys_.clear();
  Run(30ms);
  EXPECT_FALSE(hold_.Fading());
  EXPECT_FALSE(shown_);
}

TEST_F(HoldDesk, AWindowNotShownStartsNoFade) {
  windowCanShow_ = false;  // no monsters on the map
  keys_ = {18, 'V'};
  hold_.Press(s_, Mono());
  keys_.clear();
  Run(30ms);
  EXPECT_FALSE(hold_.Fading());
}

TEST_F(HoldDesk, PressingDuringTheFadeHoldsAgain) {
  keys_ = {18, 'V'};
  hold_.Press(s_, Mono());
  keys_.clear();
  // Ends 3490 ms after the noticed release: past the stay and about half faded.
  Run(3500ms);
  ASSERT_TRUE(hold_.Fading());
  keys_ = {18, 'V'};
  hold_.Press(s_, Mono());
  EXPECT_FALSE(hold_.Fading());
  EXPECT_TRUE(hold_.Holding());
  EXPECT_EQ(hold_.Alpha(s_.staySeconds, Mono()), 255);
}

TEST_F(HoldDesk, HiddenKeyStateFollowsTheRepeat) {
  // The keys are down in the game but the key state says nothing.
  hold_.Press(s_, Mono());
  EXPECT_TRUE(hold_.Holding());
  EXPECT_FALSE(hold_.KeysHidden());
  // One unreadable press does not set KeysHidden yet. The first repeat sets it and logs, and the
  // later repeats find no change.
  for (int i = 0; i < 5; ++i) {
    Run(500ms);
    hold_.Press(s_, Mono());  // the auto-repeat
  }
  EXPECT_TRUE(hold_.Holding()) << "repeats keep the hold";
  EXPECT_TRUE(hold_.KeysHidden());
  ASSERT_EQ(warnings_.size(), 1u) << "logged once per change";
  // 1050 ms is under the 1100 ms grace; the next 100 ms cross it.
  Run(1050ms);
  EXPECT_TRUE(hold_.Holding());
  Run(100ms);
  EXPECT_FALSE(hold_.Holding()) << "1.1 s after the last repeat";
  // A later hold whose keys can be read clears the state.
  keys_ = {18, 'V'};
  // Long enough for the last hold's 3 s stay and 1 s fade to finish, so the press starts from a
  // hidden window.
  Run(5s);
  hold_.Press(s_, Mono());
  EXPECT_FALSE(hold_.KeysHidden());
  EXPECT_EQ(warnings_.size(), 1u);
}

}  // namespace
}  // namespace bd::hotkeys
