/*
 * Checks the message tables by registering small lambdas and dispatching hand-made messages.
 */
#include "ui/dispatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace bd::ui {
namespace {

using platform::Message;
namespace msg = platform::msg;
using ::testing::ElementsAre;

TEST(Dispatcher, AnswersByTheTables) {
  Dispatcher d;
  std::vector<std::string> ran;
  d.OnApp(9, "applyGameFront", [&] { ran.push_back("applyGameFront"); });
  d.OnApp(9, "applyTravelFront", [&] { ran.push_back("applyTravelFront"); });
  ASSERT_TRUE(d.OnTimer(16, "keepAboveGame", [&] { ran.push_back("keepAboveGame"); }));
  // The answer 5 differs from the 0 of timers and application messages, so the check below shows
  // that the handler's own value comes back.
  ASSERT_TRUE(d.OnSystem(msg::kMouseLeave, "leave", [&](const Message&) { return std::optional<int64_t>(5); }));

  EXPECT_EQ(d.Dispatch({platform::Handle{1}, msg::kApp + 9}), 0);
  EXPECT_EQ(d.Dispatch({platform::Handle{1}, msg::kTimer, 16}), 0);
  EXPECT_EQ(d.Dispatch({platform::Handle{1}, msg::kTimer, 3}), 0);  // no owner: nothing, still 0
  EXPECT_EQ(d.Dispatch({platform::Handle{1}, msg::kMouseLeave}), 5);
  EXPECT_EQ(d.Dispatch({platform::Handle{1}, msg::kApp + 26}), std::nullopt);
  // kApp alone would be number 0, which the strict lower bound in Dispatch keeps out of the
  // application table.
  EXPECT_EQ(d.Dispatch({platform::Handle{1}, msg::kApp}), std::nullopt);
  EXPECT_EQ(d.Dispatch({platform::Handle{1}, msg::kKeyUp}), std::nullopt);
  // Seven dispatches leave three names: the unowned timer and the unmatched messages run nothing,
  // and the leave handler records nothing.
  EXPECT_THAT(ran, ElementsAre("applyGameFront", "applyTravelFront", "keepAboveGame"));
  EXPECT_THAT(d.AppSteps(9), ElementsAre("applyGameFront", "applyTravelFront"));
  EXPECT_EQ(d.TimerStep(16), "keepAboveGame");
  EXPECT_EQ(d.TimerStep(17), std::nullopt);
}

TEST(Dispatcher, TimersAndSystemMessagesHaveOneOwner) {
  Dispatcher d;
  ASSERT_TRUE(d.OnTimer(7, "trackClickThrough", [] {}));
  auto again = d.OnTimer(7, "somethingElse", [] {});
  ASSERT_FALSE(again);
  // The text names the present owner first and the refused newcomer second, which makes a clash
  // traceable to both features.
  EXPECT_EQ(again.error().Message(), "ui: timer 7 belongs to trackClickThrough already, not to somethingElse");
  ASSERT_TRUE(d.OnSystem(msg::kHotkey, "onHotkey", [](const Message&) { return std::optional<int64_t>(0); }));
  EXPECT_FALSE(d.OnSystem(msg::kHotkey, "other", [](const Message&) { return std::optional<int64_t>(0); }));
}

}  // namespace
}  // namespace bd::ui
