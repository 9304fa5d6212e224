#include "hotkeys/captures.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace bd::hotkeys {
namespace {

using enum Owner;

TEST(Captures, WhoEndsWhom) {
  const struct {
    std::vector<Owner> starts;   // in this order
    std::vector<Owner> ended;    // the captures ended by others, in order
    std::vector<Owner> running;  // at the end
  } cases[] = {
      // The monsters window's capture leaves skills, Market and Shades running.
      {{kShades, kVistrel}, {}, {kVistrel, kShades}},
      {{kMarket, kVistrel}, {}, {kVistrel, kMarket}},
      {{kNews, kVistrel}, {kNews}, {kVistrel}},
      {{kHideUi, kVistrel}, {kHideUi}, {kVistrel}},
      {{kExp, kVistrel}, {kExp}, {kVistrel}},
      {{kMap, kVistrel}, {kMap}, {kVistrel}},
      // Every other owner ends all the others.
      {{kShades, kVistrel, kHideUi}, {kVistrel, kShades}, {kHideUi}},
      {{kSkills, kVistrel, kQuests}, {kVistrel, kSkills}, {kQuests}},
      {{kNews, kExp}, {kNews}, {kExp}},
      {{kQuests, kQuests}, {}, {kQuests}},
  };
  for (const auto& c : cases) {
    std::vector<Owner> ended;
    Captures caps([&](Owner o) { ended.push_back(o); });
    for (Owner o : c.starts) caps.Start(o);
    EXPECT_EQ(ended, c.ended) << OwnerId(c.starts.back());
    std::vector<Owner> running;
    for (size_t i = 0; i < kOwners; ++i) {
      if (caps.Running(static_cast<Owner>(i))) running.push_back(static_cast<Owner>(i));
    }
    std::vector<Owner> want = c.running;
    std::ranges::sort(want);
    EXPECT_EQ(running, want) << OwnerId(c.starts.back());
  }
}

TEST(Captures, KeysGoToTheFirstInOrderAndFocusLossEndsAll) {
  std::vector<Owner> ended;
  Captures caps([&](Owner o) { ended.push_back(o); });
  EXPECT_EQ(caps.Receiver(), std::nullopt);
  caps.Start(kShades);
  caps.Start(kMarket);  // ends Shades
  caps.Start(kVistrel);
  EXPECT_EQ(caps.Receiver(), kVistrel);
  caps.Finish(kVistrel);
  EXPECT_EQ(caps.Receiver(), kMarket);
  EXPECT_TRUE(caps.Any());
  ended.clear();
  caps.Start(kVistrel);
  caps.EndAll();
  EXPECT_EQ(ended, (std::vector<Owner>{kVistrel, kMarket}));
  EXPECT_FALSE(caps.Any());
}

}  // namespace
}  // namespace bd::hotkeys
