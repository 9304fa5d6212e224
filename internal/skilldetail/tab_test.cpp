#include "skilldetail/tab.h"

#include <gtest/gtest.h>

#include "skilldetail/keys.h"
#include "vistrel/shortcut.h"

namespace bd::skilldetail {
namespace {

using settingsfile::Hotkey;
using settingsfile::kModAlt;
using settingsfile::kModCtrl;
using settingsfile::kModShift;
using settingsfile::kModWin;

TEST(SkillsTab, ClicksChangeTheSettingsAndOffDisablesWhatFollowsIt) {
  settingsfile::Settings s;
  EXPECT_EQ(ClickTab(s, 42), TabAct::kNone);
  // Off: the box, the shortcut and the size do nothing; the clear button
  // only with a shortcut.
  for (widget::Control c : {tab::kHold, tab::kKey, tab::kSmaller, tab::kBigger, tab::kKeyClear}) {
    EXPECT_FALSE(TabEnabled(s, c)) << c;
    EXPECT_EQ(ClickTab(s, c), TabAct::kNothing) << c;
  }
  EXPECT_FALSE(s.Get(kSkillsHold));
  EXPECT_EQ(ClickTab(s, tab::kSkillsOn), TabAct::kSettings);
  EXPECT_TRUE(s.Get(kSkillsOn));
  EXPECT_EQ(ClickTab(s, tab::kHold), TabAct::kSettings);
  EXPECT_TRUE(s.Get(kSkillsHold));
  EXPECT_EQ(ClickTab(s, tab::kKey), TabAct::kShortcut);
  EXPECT_EQ(ClickTab(s, tab::kBigger), TabAct::kResized);
  EXPECT_EQ(s.WindowSize(kWindowKind), 125);
  EXPECT_EQ(s.Get(kSkillsSize), 125);
  ClickTab(s, tab::kSmaller);
  EXPECT_EQ(s.Get(kSkillsSize), 0) << "100 % is kept as 0";
  for (int i = 0; i < 5; ++i) ClickTab(s, tab::kSmaller);
  EXPECT_EQ(s.WindowSize(kWindowKind), 50);
  EXPECT_FALSE(TabEnabled(s, tab::kSmaller)) << "half is the least";
  s.Set(kSkillKey, Hotkey{kModCtrl, 'Q'});
  EXPECT_TRUE(TabEnabled(s, tab::kKeyClear));
  EXPECT_EQ(ClickTab(s, tab::kKeyClear), TabAct::kClearKey);
  EXPECT_EQ(s.Get(kSkillKey), Hotkey{});
  // A key the rules refuse is not kept in the file.
  s.Set(kSkillKey, Hotkey{kModWin, 'Q'});
  EXPECT_EQ(s.Get(kSkillKey), Hotkey{});
}

// Capturing judges each press: the keys a player holds while choosing.
TEST(SkillKeyCapture, TheRulesAndTheOtherOwnersKeysDecide) {
  settingsfile::Settings s;
  s.Set(kSkillKey, Hotkey{kModAlt, 'K'});
  int stored = 0, gaveBack = 0, took = 0;
  KeyCapture capture({.keys = [&] { return hotkeys::OwnerKeysOf(s); },
                      .store =
                          [&](Hotkey k) {
                            s.Set(kSkillKey, k);
                            ++stored;
                          },
                      .takeKeyboard = [&] { ++took; },
                      .giveBack = [&] { ++gaveBack; }});
  const struct {
    const char* what;
    uint32_t vk, mods;
    const char* note;  // nullptr: the capture goes on without a note
  } refused[] = {
      {"Q alone", 'Q', 0, "Hold Ctrl, Alt or Shift with the key: 2 or 3 keys."},
      {"with Win", 'Q', kModCtrl | kModWin, "Use Ctrl, Alt or Shift, not Win: choose again."},
      {"Shift+Esc is no cancel", 0x1B, kModShift, "Esc cancels the choice: choose another key."},
      {"the monsters window's key", 0xC0, kModAlt, "Alt+` is the Vistrel's shortcut: choose another."},
      {"Ctrl alone", 0x11, kModCtrl, nullptr},
      {"left Shift alone", 0xA0, kModShift, nullptr},
  };
  capture.Start();
  EXPECT_EQ(took, 1);
  for (const auto& r : refused) {
    const std::string before = capture.Note();
    capture.Key(r.vk, r.mods);
    EXPECT_TRUE(capture.Capturing()) << r.what;
    EXPECT_EQ(capture.Note(), r.note ? std::string(r.note) : before) << r.what;
  }
  EXPECT_EQ(stored, 0);
  // Esc alone ends it with the old key kept.
  capture.Key(0x1B, 0);
  EXPECT_FALSE(capture.Capturing());
  EXPECT_EQ(s.Get(kSkillKey), (Hotkey{kModAlt, 'K'}));
  EXPECT_EQ(gaveBack, 1);
  // A good one is kept, and the note goes.
  capture.Start();
  EXPECT_TRUE(capture.Note().empty());
  capture.Key('Q', kModCtrl);
  EXPECT_FALSE(capture.Capturing());
  EXPECT_EQ(s.Get(kSkillKey), (Hotkey{kModCtrl, 'Q'}));
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(gaveBack, 2);
  // Ctrl+Shift+Q too; a key pressed while not choosing changes nothing.
  capture.Switch();
  capture.Key('Q', kModCtrl | kModShift);
  EXPECT_EQ(s.Get(kSkillKey), (Hotkey{kModCtrl | kModShift, 'Q'}));
  capture.Key('W', kModCtrl);
  EXPECT_EQ(stored, 2);
}

}  // namespace
}  // namespace bd::skilldetail
