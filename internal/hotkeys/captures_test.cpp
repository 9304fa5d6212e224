#include "hotkeys/captures.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "hotkeys/owners_test_support.h"

namespace bd::hotkeys {
namespace {

using namespace testowners;

std::vector<std::string_view> Ids(const std::vector<const Owned*>& owners) {
  std::vector<std::string_view> out;
  for (const Owned* o : owners) out.push_back(o->owner);
  return out;
}

TEST(Captures, WhoEndsWhom) {
  const Owned* held = &kHeld;
  const Owned* twin = &kTwin;
  const Owned* beside = &kBeside;
  const Owned* loose = &kLoose;
  const Owned* hide = &HideUi();
  const struct {
    std::vector<const Owned*> starts;   // in this order
    std::vector<const Owned*> ended;    // the captures ended by others, in order
    std::vector<const Owned*> running;  // at the end, in rank order
  } cases[] = {
      // The held window's capture leaves the captures that outlast it running.
      {{beside, held}, {}, {held, beside}},
      {{loose, held}, {loose}, {held}},
      {{hide, held}, {hide}, {held}},
      {{twin, held}, {twin}, {held}},
      // Every other owner ends all the others, in rank order.
      {{beside, held, hide}, {held, beside}, {hide}},
      {{twin, loose}, {twin}, {loose}},
      {{loose, loose}, {}, {loose}},
  };
  for (const auto& c : cases) {
    std::vector<const Owned*> ended;
    Captures caps([&](const Owned& o) { ended.push_back(&o); });
    for (const Owned* o : c.starts) caps.Start(*o);
    const std::string_view last = c.starts.back()->owner;
    EXPECT_EQ(Ids(ended), Ids(c.ended)) << last;
    std::vector<const Owned*> running;
    for (const Owned* o : {held, twin, beside, loose, hide}) {
      if (caps.Running(*o)) running.push_back(o);
    }
    EXPECT_EQ(Ids(running), Ids(c.running)) << last;
  }
}

TEST(Captures, KeysGoToTheFirstInRankAndFocusLossEndsAll) {
  std::vector<std::string_view> ended;
  Captures caps([&](const Owned& o) { ended.push_back(o.owner); });
  EXPECT_EQ(caps.Receiver(), nullptr);
  caps.Start(kLoose);
  caps.Start(kBeside);  // ends the plain one
  caps.Start(kHeld);
  EXPECT_EQ(caps.Receiver(), &kHeld);
  caps.Finish(kHeld);
  EXPECT_EQ(caps.Receiver(), &kBeside);
  EXPECT_TRUE(caps.Any());
  ended.clear();
  caps.Start(kHeld);
  caps.EndAll();
  EXPECT_EQ(ended, (std::vector<std::string_view>{"held", "beside"}));
  EXPECT_FALSE(caps.Any());
}

}  // namespace
}  // namespace bd::hotkeys
