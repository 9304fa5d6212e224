#include "hotkeys/poll.h"

#include <set>

#include <gtest/gtest.h>

namespace bd::hotkeys {
namespace {

class PollTest : public ::testing::Test {
 protected:
  PollResult Turn() {
    return poll_.Poll(keys_, facts_, [this](uint32_t vk) { return down_.contains(vk); });
  }

  PlainPoll poll_;
  PolledKeys keys_;
  PollFacts facts_{.gameInFront = true};
  std::set<uint32_t> down_;
};

TEST_F(PollTest, RunsOnlyWhileSomethingIsPolled) {
  keys_.market = {kModCtrl, 'M'};
  EXPECT_EQ(poll_.Sync(keys_, false), std::nullopt);
  keys_.market = {kModShift, 'K'};
  EXPECT_EQ(poll_.Sync(keys_, false), true);
  EXPECT_EQ(poll_.Sync(keys_, false), std::nullopt);
  keys_.market = {};
  EXPECT_EQ(poll_.Sync(keys_, false), false);
  EXPECT_EQ(poll_.Sync(keys_, true), true) << "the open map needs Esc";
  EXPECT_EQ(poll_.Sync(keys_, false), false);
  // A switched-off Quests window's plain key keeps nothing running.
  keys_.quests = {kModShift, 'Q'};
  keys_.questsOff = true;
  EXPECT_EQ(poll_.Sync(keys_, false), std::nullopt);
  keys_.questsOff = false;
  EXPECT_EQ(poll_.Sync(keys_, false), true);
}

TEST_F(PollTest, APressFiresOnceOnlyWithTheGameInFront) {
  keys_.market = {kModShift, 'K'};
  const struct {
    bool gameInFront;
    bool blockingCapture;
    std::set<uint32_t> down;
    std::vector<uint64_t> want;
  } turns[] = {
      {true, false, {16, 'K'}, {id::kMarket}},
      {true, false, {16, 'K'}, {}},  // held: nothing more
      {true, false, {}, {}},
      {true, false, {16, 'K'}, {id::kMarket}},  // pressed again
      {true, false, {}, {}},
      {false, false, {16, 'K'}, {}},  // another program in front
      {true, false, {}, {}},
      {true, true, {16, 'K'}, {}},  // a capture waits for keys
      {true, false, {}, {}},
      {true, false, {'K'}, {}},  // Shift missing
  };
  int n = 0;
  for (const auto& t : turns) {
    facts_.gameInFront = t.gameInFront;
    facts_.blockingCapture = t.blockingCapture;
    down_ = t.down;
    EXPECT_EQ(Turn().ids, t.want) << "turn " << n++;
  }
}

TEST_F(PollTest, OrderAndOwnConditions) {
  keys_ = {.shades = {kModShift, 'S'},
           .quests = {kModShift, 'Q'},
           .hideUi = {kModShift, 'H'},
           .news = {kModShift, 'N'},
           .exp = {kModShift, 'E'},
           .market = {kModShift, 'M'},
           .vistrel = {kModShift, 'V'},
           .map = {kModShift, 'W'}};
  down_ = {16, 'S', 'Q', 'H', 'N', 'E', 'M', 'V', 'W'};
  EXPECT_EQ(Turn().ids, (std::vector<uint64_t>{6, 9, 10, 7, 5, 4, 1, 2}));

  PlainPoll fresh;
  facts_.questsCapture = true;
  facts_.hideUiCapture = true;
  EXPECT_EQ(fresh.Poll(keys_, facts_, [&](uint32_t vk) { return down_.contains(vk); }).ids,
            (std::vector<uint64_t>{6, 7, 5, 4, 1, 2}));
  PlainPoll off;
  facts_ = {.gameInFront = true};
  keys_.questsOff = true;
  EXPECT_EQ(off.Poll(keys_, facts_, [&](uint32_t vk) { return down_.contains(vk); }).ids,
            (std::vector<uint64_t>{6, 10, 7, 5, 4, 1, 2}));
  // Registered (not plain) shortcuts are left to the system.
  PlainPoll registered;
  PolledKeys withCtrl{.market = {kModCtrl, 'M'}};
  down_ = {17, 'M'};
  EXPECT_TRUE(registered.Poll(withCtrl, facts_, [&](uint32_t vk) { return down_.contains(vk); }).ids.empty());
}

TEST_F(PollTest, AHeldMonstersKeyFeedsTheHold) {
  keys_.vistrel = {kModShift, 'V'};
  down_ = {16, 'V'};
  EXPECT_EQ(Turn().ids, std::vector<uint64_t>{1});
  EXPECT_TRUE(Turn().ids.empty()) << "no hold: once per press";
  facts_.vistrelHolding = true;
  EXPECT_EQ(Turn().ids, std::vector<uint64_t>{1});
  EXPECT_EQ(Turn().ids, std::vector<uint64_t>{1});
}

TEST_F(PollTest, EscClosesTheOpenMapOncePerPress) {
  facts_.mapOpen = true;
  down_ = {27};
  EXPECT_TRUE(Turn().closeMap);
  EXPECT_FALSE(Turn().closeMap);
  down_ = {};
  EXPECT_FALSE(Turn().closeMap);
  down_ = {27};
  facts_.gameInFront = false;
  EXPECT_FALSE(Turn().closeMap);
  facts_.gameInFront = true;
  facts_.mapOpen = false;
  EXPECT_FALSE(Turn().closeMap);
}

}  // namespace
}  // namespace bd::hotkeys
