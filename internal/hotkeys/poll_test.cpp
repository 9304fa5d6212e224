/*
 * Drives PlainPoll by hand, with a set of key codes standing for the keyboard and no timer. Each
 * Turn() samples that set once, and the poll remembers what it saw, so the expectations depend on
 * the turns before them. Where a test needs a poll without that memory it makes one of its own.
 */
#include "hotkeys/poll.h"

#include <set>

#include <gtest/gtest.h>

namespace bd::hotkeys {
namespace {

class PollTest : public ::testing::Test {
 protected:
  PollResult Turn() {
    // The lambda reads down_ at the time of the call, so changing the set between turns is enough
    // to press or release keys.
    return poll_.Poll(keys_, facts_, [this](uint32_t vk) { return down_.contains(vk); });
  }

  PlainPoll poll_;
  PolledKeys keys_;
  PollFacts facts_{.gameInFront = true};
  std::set<uint32_t> down_;
};

TEST_F(PollTest, RunsOnlyWhileSomethingIsPolled) {
  keys_ = {{.id = 4, .key = {kModCtrl, 'M'}}};
  // Ctrl+M is not plain, so the poll should be stopped, and it already is: no change to report.
  EXPECT_EQ(poll_.Sync(keys_, false), std::nullopt);
  keys_[0].key = {kModShift, 'K'};
  EXPECT_EQ(poll_.Sync(keys_, false), true);
  // The same keys again: the timer runs already, so the caller is not told to start it twice.
  EXPECT_EQ(poll_.Sync(keys_, false), std::nullopt);
  keys_[0].key = {};
  EXPECT_EQ(poll_.Sync(keys_, false), false);
  EXPECT_EQ(poll_.Sync(keys_, true), true) << "an open window that Esc closes needs Esc";
  EXPECT_EQ(poll_.Sync(keys_, false), false);
  EXPECT_EQ(poll_.Sync({}, false), std::nullopt) << "no owner: nothing to poll";
}

TEST_F(PollTest, APressFiresOnceOnlyWithTheGameInFront) {
  keys_ = {{.id = 4, .key = {kModShift, 'K'}}};
  const struct {
    bool gameInFront;
    bool blockingCapture;
    std::set<uint32_t> down;
    std::vector<uint64_t> want;
  } turns[] = {
      {true, false, {16, 'K'}, {4}},
      {true, false, {16, 'K'}, {}},  // held: nothing more
      {true, false, {}, {}},
      {true, false, {16, 'K'}, {4}},  // pressed again
      {true, false, {}, {}},
      {false, false, {16, 'K'}, {}},  // another program in front
      {true, false, {}, {}},
      {true, true, {16, 'K'}, {}},  // a capture waits for keys
      {true, false, {}, {}},
      {true, false, {'K'}, {}},  // Shift missing
  };
  int n = 0;
  // One poll goes through all rows in order. The rows with no key down release it, so that the
  // next press is judged by that row's facts and not as a key still held.
  for (const auto& t : turns) {
    facts_.gameInFront = t.gameInFront;
    facts_.blockingCapture = t.blockingCapture;
    down_ = t.down;
    EXPECT_EQ(Turn().ids, t.want) << "turn " << n++;
  }
}

TEST_F(PollTest, OrderAndOwnCaptures) {
  keys_ = {{.id = 6, .key = {kModShift, 'S'}},
           {.id = 10, .key = {kModShift, 'H'}},
           {.id = 5, .key = {kModShift, 'E'}},
           {.id = 1, .key = {kModShift, 'V'}},
           {.id = 2, .key = {kModShift, 'W'}}};
  down_ = {16, 'S', 'H', 'E', 'V', 'W'};
  EXPECT_EQ(Turn().ids, (std::vector<uint64_t>{6, 10, 5, 1, 2})) << "in the order given";

  // An owner's own capture holds back its key only.
  PlainPoll fresh;
  // With poll_ the keys would count as held since the turn above and nothing would go out, hence
  // the fresh one.
  keys_[1].ownCapture = true;
  EXPECT_EQ(fresh.Poll(keys_, facts_, [&](uint32_t vk) { return down_.contains(vk); }).ids,
            (std::vector<uint64_t>{6, 5, 1, 2}));
  // Registered (not plain) shortcuts are left to the system.
  PlainPoll registered;
  const PolledKeys withCtrl{{.id = 4, .key = {kModCtrl, 'M'}}};
  down_ = {17, 'M'};
  // Both keys are down, so only the Ctrl in the shortcut can explain the empty result.
  EXPECT_TRUE(registered.Poll(withCtrl, facts_, [&](uint32_t vk) { return down_.contains(vk); }).ids.empty());
}

TEST_F(PollTest, AHeldKeyFeedsTheHold) {
  keys_ = {{.id = 1, .key = {kModShift, 'V'}}};
  down_ = {16, 'V'};
  EXPECT_EQ(Turn().ids, std::vector<uint64_t>{1});
  EXPECT_TRUE(Turn().ids.empty()) << "no hold: once per press";
  keys_[0].repeats = true;
  // The key has been down since the first turn; repeats alone makes it go out again, at every
  // turn.
  EXPECT_EQ(Turn().ids, std::vector<uint64_t>{1});
  EXPECT_EQ(Turn().ids, std::vector<uint64_t>{1});
}

TEST_F(PollTest, EscClosesTheOpenWindowOncePerPress) {
  facts_.escCloses = true;
  down_ = {27};
  EXPECT_TRUE(Turn().esc);
  EXPECT_FALSE(Turn().esc);
  down_ = {};
  EXPECT_FALSE(Turn().esc);
  down_ = {27};
  // Esc is pressed anew here, so only the lost front holds it back.
  facts_.gameInFront = false;
  EXPECT_FALSE(Turn().esc);
  facts_.gameInFront = true;
  // The turn before remembered Esc as up, so this result rests on escCloses and not on a held key.
  facts_.escCloses = false;
  EXPECT_FALSE(Turn().esc);
}

}  // namespace
}  // namespace bd::hotkeys
