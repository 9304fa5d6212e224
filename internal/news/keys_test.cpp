// What's New's keys of "widget.json": a player's file with them round-trips
// byte for byte (the keys every file holds after them), and its shortcut
// is read as it stands.
#include "news/keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "news/shortcut.h"
#include "settingsfile/file.h"

namespace bd::news {
namespace {

namespace fs = std::filesystem;

TEST(NewsKeys, AFileWithTheNewsKeysRoundTripsByteForByte) {
  const std::string file = R"({
  "opacity": 85,
  "newsWinW": 640,
  "newsWinH": 500,
  "newsWinX": -20,
  "newsWinY": 40,
  "newsWinPlaced": true,
  "newsOpacity": 70,
  "newsButtonOff": true,
  "newsPin": true,
  "newsSize": 150,
  "newsKey": {
    "mods": 4,
    "vk": 116
  },
  "newsX": 1700,
  "newsY": 300,
  "newsPlaced": true,
  "x": 0,
  "y": 0,
  "placed": false,
  "onTop": true,
  "translucent": false,
  "tab": 9,
  "minimal": false,
  "light": false,
  "solidText": false,
  "clickThrough": false,
  "placesOn": {
    "x": 0,
    "y": 0,
    "w": 0,
    "h": 0
  },
  "expWinFull": true,
  "expKey": {
    "mods": 0,
    "vk": 0
  },
  "hideUIKey": {
    "mods": 2,
    "vk": 72
  },
  "layoutVer": 2
})";
  const fs::path dir = fs::path(::testing::TempDir()) / "news_keys";
  fs::create_directories(dir);
  const fs::path path = dir / "widget.json";
  std::ofstream(path, std::ios::binary) << file;
  const settingsfile::Loaded got = settingsfile::LoadSettings(path);
  EXPECT_TRUE(got.problems.empty());
  EXPECT_EQ(got.settings.Get(kNewsWinW), 640);
  EXPECT_EQ(got.settings.Get(kNewsSize), 150);
  // Shift+F5 is kept as the player left it.
  EXPECT_EQ(got.settings.Get(kNewsKey), (settingsfile::Hotkey{settingsfile::kModShift, 116}));
  ASSERT_TRUE(settingsfile::SaveSettings(path, got.settings));
  std::stringstream back;
  {
    // Closed before the folder goes: Windows removes no file still open.
    std::ifstream in(path, std::ios::binary);
    back << in.rdbuf();
  }
  EXPECT_EQ(back.str(), file);
  fs::remove_all(dir);
}

TEST(NewsKeys, TheShortcutIsCtrlNUntilChosenAndANoneIsKept) {
  settingsfile::Settings s;
  EXPECT_EQ(kShortcut.Of().read(s), (settingsfile::Hotkey{settingsfile::kModCtrl, 'N'}));
  kShortcut.Of().write(s, {});
  EXPECT_EQ(s.Get(kNewsKey).vk, 0u);
}

}  // namespace
}  // namespace bd::news
