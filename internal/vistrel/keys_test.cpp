/*
 * Checks the monsters window's settings keys through the real settings code. JSON is decoded over
 * the defaults and read back with Get or WindowSize, so each key's own check has run on the value.
 * The second test moves the saved place and size to a larger desktop.
 */
#include "vistrel/keys.h"

#include <gtest/gtest.h>

#include "settingsfile/file.h"

namespace bd::vistrel {
namespace {

using settingsfile::Settings;

// What a file's monsters window keys read as: the bounds they had as fields
// of the settings record hold as the keys' checks.
TEST(VistrelKeys, AFileIsReadWithinTheKeysBounds) {
  struct Case {
    const char* name;
    const char* json;
    bool (*holds)(const Settings&);
  } cases[] = {
      {"a shortcut with Win is the default again", R"({"vistrelKey": {"mods": 10, "vk": 86}})",
       [](const Settings& s) {
         // The mods of 10 contain the 2 of Ctrl and 8 more, for Win. AllowedKey replaces the whole
         // shortcut, so the 86 is not kept either.
         return s.Get(kVistrelKey) == Hotkey{settingsfile::kModAlt, 192};
       }},
      {"an allowed shortcut stays", R"({"vistrelKey": {"mods": 2, "vk": 86}})",
       [](const Settings& s) {
         return s.Get(kVistrelKey) == Hotkey{settingsfile::kModCtrl, 86};
       }},
      {"no key stays no key", R"({"vistrelKey": {"mods": 0, "vk": 0}})",
       [](const Settings& s) { return s.Get(kVistrelKey) == Hotkey{}; }},
      {"a size between steps is the normal size", R"({"vistrelSize": 110})",
       [](const Settings& s) { return s.Get(kVistrelSize) == 0 && s.WindowSize(kWindowKind) == 100; }},
      {"a size step stays", R"({"vistrelSize": 175})",
       [](const Settings& s) { return s.WindowSize(kWindowKind) == 175; }},
      {"a button size between steps is the normal size", R"({"vistrelButtonSize": 60})",
       [](const Settings& s) { return s.Get(kVistrelButtonSize) == 0; }},
      {"the directions are two switches", R"({"vistrelDirTall": {"left": true}, "vistrelDirWide": {"up": true}})",
       [](const Settings& s) {
         // Members left out of the file read as off. DirOf takes bit 0 as left and bit 1 as up,
         // the order in which the keys list their members.
         return DirOf(s.Get(kVistrelDirTall)) == Dir{.left = true} && DirOf(s.Get(kVistrelDirWide)) == Dir{.up = true};
       }},
  };
  for (const auto& c : cases) {
    Settings s = settingsfile::Defaults();
    auto problems = settingsfile::DecodeSettings(c.json, s, settingsfile::Defaults());
    ASSERT_TRUE(problems) << c.name;
    // A value out of bounds is replaced quietly: decoding succeeds and reports no problem for it.
    EXPECT_TRUE(problems->empty()) << c.name;
    EXPECT_TRUE(c.holds(s)) << c.name;
  }
}

// The window's place moves and its saved size scales with a changed desktop.
TEST(VistrelKeys, PlaceAndSavedSizeFollowTheDesktop) {
  Settings s = settingsfile::Defaults();
  auto problems = settingsfile::DecodeSettings(
      R"({"placesOn": {"x": 0, "y": 0, "w": 1920, "h": 1080}, "vistrelX": 960, "vistrelY": 540,
          "vistrelPlaced": true, "vistrelAtW": 1, "vistrelAtH": 300})",
      s, settingsfile::Defaults());
  ASSERT_TRUE(problems);
  // Both sides of the desktop double, so every saved number does too: 960 becomes 1920 and a
  // height of 300 becomes 600. A width of 1 is enough to count as a saved size.
  ASSERT_TRUE(s.RemapPlaces({0, 0, 3840, 2160}));
  EXPECT_EQ(s.Get(kVistrelX), 1920);
  EXPECT_EQ(s.Get(kVistrelY), 1080);
  EXPECT_EQ(s.Get(kVistrelAtW), 2);
  EXPECT_EQ(s.Get(kVistrelAtH), 600);

  Settings unsized = settingsfile::Defaults();
  unsized.placesOn = {0, 0, 1920, 1080};
  // The desktop doubles here as well, but with the width at 0 the height is left at 300.
  unsized.Set(kVistrelAtH, 300);  // no width: no size was saved
  ASSERT_TRUE(unsized.RemapPlaces({0, 0, 3840, 2160}));
  EXPECT_EQ(unsized.Get(kVistrelAtH), 300);
}

}  // namespace
}  // namespace bd::vistrel
