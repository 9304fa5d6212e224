/*
 * Pins the texts and rules of shortcuts with tables of input and expected result, chosen at the
 * edges of ranges and where two rules compete. The English sentences are spelled out in full;
 * those that name a key also serve as lookup keys for translation, so rewording one shows up here.
 * One test switches the global language to German and back to check that such notes are translated
 * as whole sentences.
 */
#include "hotkeys/hotkey.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "hotkeys/owners.h"
#include "i18n/i18n.h"

namespace bd::hotkeys {
namespace {

// Holds both ends of the keypad range, 96 and 105, and of the function keys, 112 and 135. 136 is
// the first code past F24 and falls through to hex, as does 0x5B, a Win key that has no entry in
// the name table.
TEST(KeyName, Table) {
  const struct {
    uint32_t vk;
    const char* name;
  } cases[] = {
      {'0', "0"},        {'9', "9"},           {'A', "A"},     {'Z', "Z"},      {96, "Num 0"},
      {105, "Num 9"},    {112, "F1"},          {123, "F12"},   {135, "F24"},    {8, "Backspace"},
      {27, "Esc"},       {33, "Page Up"},      {46, "Delete"}, {106, "Num *"},  {110, "Num ."},
      {144, "Num Lock"}, {145, "Scroll Lock"}, {186, ";"},     {192, "`"},      {220, "\\"},
      {222, "'"},        {255, "Key FF"},      {1, "Key 01"},  {136, "Key 88"}, {0x5B, "Key 5B"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyName(c.vk), c.name) << c.vk;
}

// Modifiers without a key still read None, while a key without modifiers is written out: String
// does not judge whether the shortcut may be used.
TEST(String, ModifierOrderIsCtrlAltShiftWin) {
  EXPECT_EQ(String({0, 0}), "None");
  EXPECT_EQ(String({kModCtrl, 0}), "None");
  EXPECT_EQ(String({kModAlt | kModCtrl, '1'}), "Ctrl+Alt+1");
  EXPECT_EQ(String({kModWin | kModShift | kModAlt | kModCtrl, 112}), "Ctrl+Alt+Shift+Win+F1");
  EXPECT_EQ(String({0, 'K'}), "K");
}

// Where several rules are broken, the row shows which one wins: Win+Ctrl+F12 gets the Win text,
// not the F12 one. Ctrl+Shift+Esc gets the Windows text, while Ctrl+Alt+Esc, not on the reserved
// list, gets the Esc one.
TEST(Problem, FirstFailingRuleWins) {
  const std::string win = "Use Ctrl, Alt or Shift, not Win: choose again.";
  const std::string none = "Hold Ctrl, Alt or Shift with the key: 2 or 3 keys.";
  const std::string three = "At most two of Ctrl, Alt and Shift: 2 or 3 keys.";
  const std::string f12 = "Windows keeps F12 for itself: choose another key.";
  const std::string esc = "Esc cancels the choice: choose another key.";
  const struct {
    Hotkey k;
    std::string want;
  } cases[] = {
      {{0, 0}, ""},
      {{kModWin, 0}, ""},
      {{kModWin, 'K'}, win},
      // Win goes before every other rule, even three modifiers or F12.
      {{kModWin | kModCtrl | kModAlt | kModShift, 'K'}, win},
      {{kModWin | kModCtrl, 123}, win},
      {{0, 'K'}, none},
      {{kModCtrl | kModAlt | kModShift, 'K'}, three},
      {{kModCtrl, 123}, f12},
      {{kModCtrl | kModShift, 27}, "Ctrl+Shift+Esc belongs to Windows: choose another."},
      {{kModAlt, 9}, "Alt+Tab belongs to Windows: choose another."},
      {{kModAlt | kModShift, 9}, "Alt+Shift+Tab belongs to Windows: choose another."},
      {{kModAlt, 115}, "Alt+F4 belongs to Windows: choose another."},
      {{kModCtrl | kModAlt, 46}, "Ctrl+Alt+Delete belongs to Windows: choose another."},
      {{kModAlt, 13}, "Alt+Enter belongs to Windows: choose another."},
      {{kModAlt, 32}, "Alt+Space belongs to Windows: choose another."},
      {{kModShift, 27}, esc},
      {{kModCtrl | kModAlt, 27}, esc},
      {{kModCtrl, 9}, ""},
      {{kModShift, 'K'}, ""},
      {{kModCtrl | kModShift, 'K'}, ""},
      {{kModAlt, 192}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Problem(c.k), c.want) << String(c.k);
}

TEST(Plain, OnlyWithoutCtrlAltWin) {
  EXPECT_TRUE(IsPlain({kModShift, 'K'}));
  EXPECT_TRUE(IsPlain({0, 'K'}));
  // An empty shortcut is not plain: there is no key to poll.
  EXPECT_FALSE(IsPlain({0, 0}));
  EXPECT_FALSE(IsPlain({kModShift | kModCtrl, 'K'}));
  EXPECT_FALSE(IsPlain({kModWin, 'K'}));
  EXPECT_EQ(PlainKeyNote({kModShift, 'K'}), "Shift+K works only while the game is in front.");
  EXPECT_EQ(Taken({kModCtrl, 'M'}), "Ctrl+M is used by another program: choose another.");
}

// The line under a key box, in the order its causes win: a refused key's
// note (a problem), the capture's prompt, the prompt to start, a plain key's
// note, and what the shortcut does.
TEST(KeyBoxLine, FirstCauseWins) {
  struct Case {
    const char* name;
    Hotkey k;
    bool capturing;
    std::string note;
    std::pair<std::string, bool> want;
  };
  // KeyBoxLine hands this text back unchanged, so a caller must pass it already translated.
  const std::string doing = "Opens and closes the atlas.";
  const std::vector<Case> cases = {
      {"refused", {kModCtrl, 'M'}, true, "Ctrl+M is taken.", {"Ctrl+M is taken.", true}},
      {"capturing", {kModCtrl, 'M'}, true, "", {"Hold Ctrl, Alt or Shift and press a key. Esc cancels.", false}},
      {"no key", {}, false, "", {"Click the box, then press the keys. Esc cancels.", false}},
      {"plain", {kModShift, 'K'}, false, "", {"Shift+K works only while the game is in front.", false}},
      {"in force", {kModCtrl, 'M'}, false, "", {doing, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyBoxLine(c.k, c.capturing, c.note, doing), c.want) << c.name;
}

// A note that names a key is one sentence of the player's language, the key
// set in where the language puts it: joined from English pieces it could
// never be looked up.
TEST(Notes, ComeWholeInThePlayersLanguage) {
  // Answers only for the German file; another path gets nullopt. The German wording puts {key} at
  // the end of the first sentence and at the front of the others.
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/de.json") return std::nullopt;
    return R"({"{key} is used by another program: choose another.": "Ein anderes Programm nutzt {key}.",
               "{key} works only while the game is in front.": "{key} wirkt nur vor dem Spiel.",
               "{key} belongs to Windows: choose another.": "{key} gehört Windows.",
               "{key} is {owner} shortcut: choose another.": "{key} ist das Kürzel {owner}.",
               "the Market's": "des Markts"})";
  });
  i18n::Set("de");
  const std::string taken = Taken({kModCtrl, 'M'});
  const std::string plain = PlainKeyNote({kModShift, 'K'});
  const std::string windows = Problem({kModAlt, 9});
  // The owner's name is looked up on its own and set into the sentence, which is why the table has
  // an entry for it.
  const std::string clash = KeyClash({kModAlt, 'P'}, {{"the Market's", {kModAlt, 'P'}}},
                                     [](std::string_view s) { return i18n::T(s); });
  // The language and its source are global. Both are put back before the checks, as other tests
  // here expect English; the results are already held in strings.
  i18n::Set("en");
  i18n::SetSource(nullptr);
  EXPECT_EQ(taken, "Ein anderes Programm nutzt Ctrl+M.");
  EXPECT_EQ(plain, "Shift+K wirkt nur vor dem Spiel.");
  EXPECT_EQ(windows, "Alt+Tab gehört Windows.");
  EXPECT_EQ(clash, "Alt+P ist das Kürzel des Markts.");
}

TEST(ModifierKey, AloneNeverAShortcut) {
  for (uint32_t vk : {16u, 17u, 18u, 91u, 92u, 160u, 161u, 162u, 163u, 164u, 165u})
    EXPECT_TRUE(IsModifierKey(vk)) << vk;
  // These codes lie just outside the accepted groups, so a bound off by one fails. 'A' + 0u makes
  // the letter unsigned, because the braced list needs one type.
  for (uint32_t vk : {15u, 19u, 90u, 93u, 159u, 166u, 'A' + 0u}) EXPECT_FALSE(IsModifierKey(vk)) << vk;
}

TEST(KeysDown, EveryModifierAndTheKey) {
  std::set<uint32_t> down;
  // Reads down by reference, so assigning a new set below changes the keyboard for the next check.
  const KeyDown test = [&](uint32_t vk) { return down.contains(vk); };
  const Hotkey k{kModCtrl | kModWin, 'K'};
  EXPECT_FALSE(KeysDown(k, test));
  down = {'K', 17};
  EXPECT_FALSE(KeysDown(k, test)) << "Win missing";
  down = {'K', 17, 92};
  EXPECT_TRUE(KeysDown(k, test)) << "either Win key counts";
  down = {17, 92};
  EXPECT_FALSE(KeysDown(k, test)) << "the key itself missing";
  down = {'K', 17, 91, 18};
  EXPECT_TRUE(KeysDown(k, test)) << "extra modifiers do not matter";
  // Even when the keyboard reports each key as down, an empty shortcut is not held.
  EXPECT_FALSE(KeysDown({0, 0}, [](uint32_t) { return true; }));
}

}  // namespace
}  // namespace bd::hotkeys
