/*
 * Checks that a message sent to a routed window is answered by the procedure given for that very
 * window, across two windows of one class and two simulated platforms. Each procedure returns a
 * number of its own, so a wrong route shows in the reply.
 */
#include "ui/routes.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/sim_platform.h"

namespace bd::ui {
namespace {

constexpr platform::MessageId kPing = platform::msg::kApp + 1;

platform::WindowParams Params() {
  return {"RoutesTest", "routes", platform::Rect::XYWH(0, 0, 10, 10), {}};
}

// Two windows of one class reach their own owners, each until it goes, and
// a second desktop in the same process keeps windows of its own apart.
TEST(RoutesTest, EachWindowOfAClassReachesItsOwnProcedureUntilItGoes) {
  platform::sim::SimPlatform sim;
  std::vector<int> heard;
  auto first = CreateRouted(sim, Params(), [&heard](const platform::Message&) -> std::optional<int64_t> {
    heard.push_back(1);
    return 11;
  });
  auto second = CreateRouted(sim, Params(), [&heard](const platform::Message&) -> std::optional<int64_t> {
    heard.push_back(2);
    return 22;
  });
  ASSERT_TRUE(first && second) << (first ? second.error() : first.error()).Message();
  // The second window is asked first, so the order heard follows the sends and not the order of
  // creation.
  EXPECT_EQ(sim.Windows().Send(*second, kPing).value_or(-1), 22);
  EXPECT_EQ(sim.Windows().Send(*first, kPing).value_or(-1), 11);
  EXPECT_EQ(heard, (std::vector<int>{2, 1}));

  platform::sim::SimPlatform other;
  auto elsewhere = CreateRouted(other, Params(), [](const platform::Message&) -> std::optional<int64_t> { return 33; });
  ASSERT_TRUE(elsewhere);
  EXPECT_EQ(other.Windows().Send(*elsewhere, kPing).value_or(-1), 33);
  // The other platform registered the same class name; this window's route must be unaffected.
  EXPECT_EQ(sim.Windows().Send(*first, kPing).value_or(-1), 11);

  DestroyRouted(sim, *first);
  EXPECT_FALSE(Routed(sim, *first));
  EXPECT_FALSE(sim.Windows().Send(*first, kPing).has_value()) << "the window is gone";
  EXPECT_TRUE(Routed(sim, *second));
  DestroyRouted(sim, *second);
  DestroyRouted(other, *elsewhere);
  // kNone returns before the table or the platform is touched.
  DestroyRouted(sim, platform::Handle::kNone);
}

}  // namespace
}  // namespace bd::ui
