/*
 * Checks the Shades keys through the settings code that uses them: JSON is decoded into a settings
 * record and read back through the keys, and a saved button place is remapped to a changed
 * desktop.
 */
#include "shades/keys.h"

#include <gtest/gtest.h>

#include "settingsfile/file.h"

namespace bd::shades {
namespace {

using settingsfile::Settings;

// What a file's Shades keys read as: the bounds they had as fields of the
// settings record hold as the keys' checks.
TEST(ShadesKeys, AFileIsReadWithinTheKeysBounds) {
  struct Case {
    const char* json;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    bool (*holds)(const Settings&);
  } cases[] = {
      {R"({"shadesOpacity": 0})", [](const Settings& s) { return s.Get(kShadesOpacity) == 0; }},
      {R"({"shadesOpacity": 10})", [](const Settings& s) { return s.Get(kShadesOpacity) == 30; }},
      {R"({"shadesOpacity": 45})", [](const Settings& s) { return s.Get(kShadesOpacity) == 45; }},
      {R"({"shadesOpacity": 95})", [](const Settings& s) { return s.Get(kShadesOpacity) == 80; }},
      {R"({"shadesSize": 110})", [](const Settings& s) { return s.Get(kShadesSize) == 110; }},  // kept as it is
      {R"({"shadesSlide": "down"})", [](const Settings& s) { return s.Get(kShadesSlide) == "down"; }},
      {R"({"shadesSlide": "left"})", [](const Settings& s) { return s.Get(kShadesSlide).empty(); }},
      {R"({"shadesKey": {"mods": 0, "vk": 83}})",
       [](const Settings& s) {
         return s.Get(kShadesKey) == Hotkey{0, 83};
       }},
  };
  for (const auto& c : cases) {
    // Each case starts from fresh defaults, so no value carries over from the case before.
    Settings s = settingsfile::Defaults();
    auto problems = settingsfile::DecodeSettings(c.json, s, settingsfile::Defaults());
    ASSERT_TRUE(problems) << c.json;
    // A value out of bounds is corrected silently: 95 reads as 80 without being listed as a
    // problem.
    EXPECT_TRUE(problems->empty()) << c.json;
    EXPECT_TRUE(c.holds(s)) << c.json;
  }
}

TEST(ShadesKeys, TheButtonsPlaceFollowsTheDesktop) {
  Settings s = settingsfile::Defaults();
  s.placesOn = {0, 0, 1920, 1080};
  s.Set(kShadesX, 100), s.Set(kShadesY, 1000);
  // The new desktop is twice as wide and high and starts at -1920, so x becomes -1920 + 2 * 100 =
  // -1720 and y becomes 2 * 1000 = 2000.
  ASSERT_TRUE(s.RemapPlaces({-1920, 0, 3840, 2160}));
  EXPECT_EQ(s.Get(kShadesX), -1720);
  EXPECT_EQ(s.Get(kShadesY), 2000);
}

}  // namespace
}  // namespace bd::shades
