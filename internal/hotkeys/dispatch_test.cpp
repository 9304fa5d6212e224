/*
 * Records which handlers a dispatch asks, to check that an id stops at the first one claiming it.
 */
#include "hotkeys/dispatch.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>


namespace bd::hotkeys {
namespace {

// An owner with three ids (its shortcut, the same with Shift, Esc), and two
// owners of one id each.
constexpr uint64_t kWide = 2, kWideShifted = 8, kWideEsc = 3, kMiddle = 4, kLastAsked = 1;

TEST(HotkeyDispatch, TheFirstOwnerThatTakesTheIdEndsIt) {
  std::vector<std::string> asked;
  HotkeyDispatch d;
  d.Add([&](uint64_t id, MonoTime) {
    asked.push_back("wide");
    return id == kWide || id == kWideShifted || id == kWideEsc;
  });
  d.Add([&](uint64_t id, MonoTime) {
    asked.push_back("middle");
    return id == kMiddle;
  });
  d.Add([&](uint64_t id, MonoTime) {
    asked.push_back("last");
    return id == kLastAsked;
  });
  // The asked column shows how far Offer gets: kMiddle passes wide and stops at middle, while 42
  // belongs to nobody, so all three are asked and the result is false.
  const struct {
    uint64_t id;
    bool taken;
    std::vector<std::string> asked;
  } cases[] = {
      {kWideShifted, true, {"wide"}},
      {kMiddle, true, {"wide", "middle"}},
      {kLastAsked, true, {"wide", "middle", "last"}},
      {42, false, {"wide", "middle", "last"}},
  };
  for (const auto& c : cases) {
    // The handlers append to this one log, so without clearing it a case would also see the
    // earlier cases' entries.
    asked.clear();
    EXPECT_EQ(d.Offer(c.id, MonoTime{}), c.taken) << c.id;
    EXPECT_EQ(asked, c.asked) << c.id;
  }
}

}  // namespace
}  // namespace bd::hotkeys
