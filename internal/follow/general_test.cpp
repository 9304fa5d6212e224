#include "follow/general.h"

#include <gtest/gtest.h>

namespace bd::follow {
namespace {

namespace g = general;

settingsfile::Settings With(const std::function<void(settingsfile::Settings&)>& change) {
  settingsfile::Settings s;
  change(s);
  return s;
}

TEST(GeneralChangeTest, Table) {
  const widget::Controls m{{g::kOpacity, {14, 220, 260, 20}}, {g::kIconSize, {122, 302, 212, 24}}};
  struct Case {
    std::string name;
    settingsfile::Settings before;
    widget::Control control;
    std::optional<int> x;
    bool changed;
    std::function<bool(const settingsfile::Settings&)> check;
  };
  const std::vector<Case> cases = {
      {"a size of 0 reads as 100 and goes up to 110", {}, g::kSizeUp, {}, true,
       [](auto& s) { return s.uiScalePct == 110; }},
      {"back to 100 is stored as 0", With([](auto& s) { s.uiScalePct = 90; }), g::kSizeUp, {}, true,
       [](auto& s) { return s.uiScalePct == 0; }},
      {"the first step stops the minus", With([](auto& s) { s.uiScalePct = 50; }), g::kSizeDown, {}, false,
       [](auto& s) { return s.uiScalePct == 50; }},
      {"the last step stops the plus", With([](auto& s) { s.uiScalePct = 200; }), g::kSizeUp, {}, false,
       [](auto& s) { return s.uiScalePct == 200; }},
      {"solid text needs translucency", {}, g::kSolidText, {}, false, [](auto& s) { return !s.solidText; }},
      {"solid text while translucent", With([](auto& s) { s.translucent = true; }), g::kSolidText, {}, true,
       [](auto& s) { return s.solidText; }},
      {"the opacity's left end is 20", {}, g::kOpacity, 0, true, [](auto& s) { return s.opacity == 20; }},
      {"the opacity's middle", {}, g::kOpacity, 14 + 130, true, [](auto& s) { return s.opacity == 60; }},
      {"the opacity's right end is 100", {}, g::kOpacity, 400, true, [](auto& s) { return s.opacity == 100; }},
      {"no pointer, no opacity change", {}, g::kOpacity, {}, false, [](auto& s) { return s.opacity == 85; }},
      {"the icon slider's right end", {}, g::kIconSize, 334, true, [](auto& s) { return s.iconSize == 200; }},
      {"the panel opens left", {}, g::kPanelLeft, {}, true, [](auto& s) { return s.iconLeft; }},
      {"slides up", {}, g::kSlideUp, {}, true, [](auto& s) { return s.iconSlide == "up"; }},
      {"slides sideways again", With([](auto& s) { s.iconSlide = "down"; }), g::kSlideSide, {}, true,
       [](auto& s) { return s.iconSlide.empty(); }},
      {"always on top off", {}, g::kOnTop, {}, true, [](auto& s) { return !s.onTop; }},
      {"the hide row is not a plain setting", {}, g::kHideOthers, {}, false, [](auto& s) { return !s.uiHidden; }},
  };
  for (const Case& c : cases) {
    settingsfile::Settings s = c.before;
    EXPECT_EQ(GeneralChange(s, c.control, m, c.x), c.changed) << c.name;
    EXPECT_TRUE(c.check(s)) << c.name;
  }
}

}  // namespace
}  // namespace bd::follow
