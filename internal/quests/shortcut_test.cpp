// The Quests window's shortcut as the kit keeps it, on a sim window that
// stands for the control widget: choosing a new key from what is pressed,
// Esc giving up, a key with Shift alone left to the poll, a key another
// program holds refused with its note and the old key kept.
#include <gtest/gtest.h>

#include "hotkeys/keeper_test_support.h"
#include "hotkeys/owners_test_support.h"
#include "quests/keys.h"
#include "quests/shortcut.h"
#include "quests/tab.h"

namespace bd::quests {
namespace {

using namespace std::chrono_literals;
using hotkeys::kModAlt;
using hotkeys::kModCtrl;
using hotkeys::kModShift;
using settingsfile::Hotkey;

// Another window's shortcut, for the clash rule.
const hotkeys::Owned& kOther = hotkeys::testowners::kBeside;

class QuestsKeyDesk : public ::testing::Test {
 protected:
  settingsfile::Settings s_;
  Hotkey other_{kModCtrl, 'M'};
  int toggles_ = 0;
  hotkeys::testing::KeeperDesk desk_{
      kShortcut.Of(),
      {.read = [this] { return kShortcut.Of().read(s_); },
       .store = [this](Hotkey k) { kShortcut.Of().write(s_, k); },
       .keys =
           [this] {
             return hotkeys::OwnerKeys{{&kShortcut.Of(), kShortcut.Of().read(s_)}, {&kOther, other_}};
           },
       .press =
           [this](uint64_t id) {
             if (id == kShortcut.Of().id) ++toggles_;
           }}};
  FakeClock& clock_ = desk_.clock;
  platform::sim::SimPlatform& sim_ = desk_.sim;
  std::unique_ptr<hotkeys::Keeper>& key_ = desk_.key;
  int& pollSyncs_ = desk_.pollSyncs;
  void Press(std::initializer_list<platform::KeyCode> keys) { desk_.Press(keys); }
};

TEST_F(QuestsKeyDesk, CtrlQByDefaultOpensTheWindowAndNothingWhileTheQuestsAreOff) {
  EXPECT_EQ(s_.Get(kQuestsKey), (Hotkey{kModCtrl, 'Q'}));
  key_->RegisterSaved();
  EXPECT_TRUE(key_->Registered());
  clock_.Advance(1s);
  Press({17, 'Q'});
  EXPECT_EQ(toggles_, 1);
  s_.Set(kQuestsOff, true);
  key_->RegisterSaved();
  EXPECT_FALSE(key_->Registered());
  Press({17, 'Q'});
  EXPECT_EQ(toggles_, 1);
}

TEST_F(QuestsKeyDesk, TheKeysPressedWhileChoosing) {
  struct Case {
    std::string name;
    std::vector<std::pair<uint32_t, uint32_t>> pressed;  // (vk, mods) in turn
    Hotkey saved;
    bool capturing, registered;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"the modifiers alone wait for a key",
       {{17, kModCtrl}, {18, kModCtrl | kModAlt}, {'Q', kModCtrl | kModAlt}},
       {kModCtrl | kModAlt, 'Q'},
       false,
       true,
       "Works while the game or the client is in front."},
      {"Esc gives up", {{27, 0}}, {kModCtrl, 'Q'}, false, true, "Works while the game or the client is in front."},
      {"Shift with a letter is kept and polled", {{16, kModShift}, {'J', kModShift}}, {kModShift, 'J'}, false, false,
       "Shift+J works only while the game is in front."},
      {"another window's key is refused", {{'M', kModCtrl}}, {kModCtrl, 'Q'}, true, false,
       "Ctrl+M is the ledger's shortcut: choose another."},
  };
  for (const Case& c : cases) {
    s_.Set(kQuestsKey, Hotkey{kModCtrl, 'Q'});
    key_->RegisterSaved();
    pollSyncs_ = 0;
    key_->StartCapture(Mono());
    EXPECT_FALSE(key_->Registered()) << c.name << ": out of the way while choosing";
    for (const auto& [vk, mods] : c.pressed) key_->CaptureKey(vk, mods, Mono());
    EXPECT_EQ(s_.Get(kQuestsKey), c.saved) << c.name;
    EXPECT_EQ(key_->Capturing(), c.capturing) << c.name;
    EXPECT_EQ(key_->Registered(), c.registered) << c.name;
    EXPECT_EQ(KeyLine(s_.Get(kQuestsKey), key_->Capturing(), key_->Note()).first, c.line) << c.name;
    if (!c.capturing) {
      EXPECT_GE(pollSyncs_, 1) << c.name << ": the plain-key poll follows";
    }
    key_->EndCapture(Mono());
  }
}

TEST_F(QuestsKeyDesk, AKeyAnotherProgramHoldsIsRefusedWithItsNote) {
  sim_.SimWindows().HoldHotkeyElsewhere({.alt = true, .ctrl = true}, 'K');
  key_->RegisterSaved();
  ASSERT_TRUE(key_->Registered());
  key_->StartCapture(Mono());
  key_->CaptureKey('K', kModCtrl | kModAlt, Mono());
  EXPECT_FALSE(key_->Capturing());
  EXPECT_EQ(key_->Note(), "Ctrl+Alt+K is used by another program: choose another.");
  EXPECT_EQ(s_.Get(kQuestsKey), (Hotkey{kModCtrl, 'Q'})) << "the old key is kept";
  EXPECT_TRUE(key_->Registered());
  // The tab shows the note as a warning in place of the hint.
  const auto [line, warn] = KeyLine(s_.Get(kQuestsKey), key_->Capturing(), key_->Note());
  EXPECT_EQ(line, "Ctrl+Alt+K is used by another program: choose another.");
  EXPECT_TRUE(warn);
  // The old key still acts once the quiet time is over.
  clock_.Advance(1s);
  Press({17, 'Q'});
  EXPECT_EQ(toggles_, 1);
}

}  // namespace
}  // namespace bd::quests
