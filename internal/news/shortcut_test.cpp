// What's New's shortcut as the kit keeps it: Ctrl+N toggles the window, a
// capture refuses the Market's key naming the Market, Shift+F5 is kept for
// the poll and never registered, and a key another program holds leaves
// the old one in force.
#include "news/shortcut.h"

#include <gtest/gtest.h>

#include "hotkeys/keeper_test_support.h"

namespace bd::news {
namespace {

using namespace std::chrono_literals;
using settingsfile::Hotkey;
using settingsfile::kModCtrl;
using settingsfile::kModShift;

// Another window's shortcut, named as the Market's is in a clash.
const hotkeys::OwnedShortcut kOtherKey{{
    .owner = "other",
    .name = "the Market's",
    .setting = "newsTestOtherKey",
    .id = 97,
    .rank = 41,
    .read = [](const settingsfile::Settings&) { return Hotkey{}; },
    .write = [](settingsfile::Settings&, Hotkey) {},
}};

struct KeyDesk {
  Hotkey saved{kModCtrl, 'N'};
  Hotkey market{};
  int toggles = 0;
  hotkeys::testing::KeeperDesk desk{
      kShortcut.Of(),
      {.read = [this] { return saved; },
       .store = [this](Hotkey k) { saved = k; },
       .keys = [this] { return hotkeys::OwnerKeys{{&kShortcut.Of(), saved}, {&kOtherKey.Of(), market}}; },
       .press = [this](uint64_t) { ++toggles; }}};
};

TEST(NewsShortcut, CtrlNTogglesWhatsNew) {
  KeyDesk d;
  d.desk.key->RegisterSaved();
  EXPECT_TRUE(d.desk.key->Registered());
  d.desk.Press({17, 'N'});
  EXPECT_EQ(d.toggles, 1);
  EXPECT_FALSE(d.desk.key->OnHotkey(kShortcut.Of().id + 1, Mono())) << "another window's id is left to it";
}

TEST(NewsShortcut, TheMarketsKeyIsRefusedWithItsName) {
  KeyDesk d;
  d.market = {kModCtrl, 'N'};
  d.saved = {kModCtrl, 'W'};
  d.desk.key->StartCapture(Mono());
  d.desk.key->CaptureKey('N', kModCtrl, Mono());
  EXPECT_TRUE(d.desk.key->Capturing()) << "the capture goes on";
  EXPECT_EQ(d.desk.key->Note(), "Ctrl+N is the Market's shortcut: choose another.");
  EXPECT_EQ(d.saved, (Hotkey{kModCtrl, 'W'}));
}

TEST(NewsShortcut, ShiftF5IsKeptForThePollAndNotRegistered) {
  KeyDesk d;
  d.desk.key->StartCapture(Mono());
  d.desk.key->CaptureKey(116, kModShift, Mono());
  EXPECT_FALSE(d.desk.key->Capturing());
  EXPECT_EQ(d.saved, (Hotkey{kModShift, 116}));
  EXPECT_FALSE(d.desk.key->Registered());
  // Within the quiet time after the capture a press does nothing.
  EXPECT_TRUE(d.desk.key->OnHotkey(kShortcut.Of().id, Mono()));
  EXPECT_EQ(d.toggles, 0);
  d.desk.clock.Advance(600ms);
  EXPECT_TRUE(d.desk.key->OnHotkey(kShortcut.Of().id, Mono()));
  EXPECT_EQ(d.toggles, 1);
}

TEST(NewsShortcut, AKeyAnotherProgramHoldsKeepsTheOldOne) {
  KeyDesk d;
  d.desk.key->RegisterSaved();
  d.desk.sim.SimWindows().HoldHotkeyElsewhere({.ctrl = true}, 'J');
  d.desk.key->StartCapture(Mono());
  d.desk.key->CaptureKey('J', kModCtrl, Mono());
  EXPECT_EQ(d.desk.key->Note(), "Ctrl+J is used by another program: choose another.");
  EXPECT_EQ(d.saved, (Hotkey{kModCtrl, 'N'}));
  EXPECT_TRUE(d.desk.key->Registered()) << "the old shortcut is in force again";
}

}  // namespace
}  // namespace bd::news
