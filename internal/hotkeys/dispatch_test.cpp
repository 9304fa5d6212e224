#include "hotkeys/dispatch.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hotkeys/hideui.h"
#include "hotkeys/owners.h"

namespace bd::hotkeys {
namespace {

TEST(HotkeyDispatch, TheFirstOwnerThatTakesTheIdEndsIt) {
  std::vector<std::string> asked;
  HotkeyDispatch d;
  d.Add([&](uint64_t id, MonoTime) {
    asked.push_back("map");
    return id == id::kWorldMap || id == id::kCurrentMap || id == id::kEscClosesMap;
  });
  d.Add([&](uint64_t id, MonoTime) {
    asked.push_back("market");
    return id == id::kMarket;
  });
  d.Add([&](uint64_t id, MonoTime) {
    asked.push_back("vistrel");
    return id == id::kVistrel;
  });
  const struct {
    uint64_t id;
    bool taken;
    std::vector<std::string> asked;
  } cases[] = {
      {id::kCurrentMap, true, {"map"}},
      {id::kMarket, true, {"map", "market"}},
      {id::kVistrel, true, {"map", "market", "vistrel"}},
      {42, false, {"map", "market", "vistrel"}},
  };
  for (const auto& c : cases) {
    asked.clear();
    EXPECT_EQ(d.Offer(c.id, MonoTime{}), c.taken) << c.id;
    EXPECT_EQ(asked, c.asked) << c.id;
  }
}

}  // namespace
}  // namespace bd::hotkeys
