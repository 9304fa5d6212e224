/*
 * Turns a shortcut into text, judges whether it may be used and tests whether its keys are down.
 * Problem runs its rules in a fixed order and returns the first one broken; the notes name a key
 * through String, so it reads the same wherever it is shown. The functions keep no state of their
 * own: they work on virtual-key codes and modifier bits, and ask the caller's KeyDown about the
 * keyboard.
 */
#include "hotkeys/hotkey.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "i18n/i18n.h"

namespace bd::hotkeys {
namespace {

struct Named {
  uint32_t vk;
  const char* name;
};

// Holds only keys that KeyName's ranges do not cover. The punctuation names are those of a US
// keyboard; on another layout the same code can carry another character.
constexpr std::array kNames{
    Named{8, "Backspace"}, Named{9, "Tab"},     Named{13, "Enter"},   Named{19, "Pause"},     Named{20, "Caps Lock"},
    Named{27, "Esc"},      Named{32, "Space"},  Named{33, "Page Up"}, Named{34, "Page Down"}, Named{35, "End"},
    Named{36, "Home"},     Named{37, "Left"},   Named{38, "Up"},      Named{39, "Right"},     Named{40, "Down"},
    Named{45, "Insert"},   Named{46, "Delete"}, Named{93, "Menu"},    Named{106, "Num *"},    Named{107, "Num +"},
    Named{109, "Num -"},   Named{110, "Num ."}, Named{111, "Num /"},  Named{144, "Num Lock"}, Named{145, "Scroll Lock"},
    Named{186, ";"},       Named{187, "="},     Named{188, ","},      Named{189, "-"},        Named{190, "."},
    Named{191, "/"},       Named{192, "`"},     Named{219, "["},      Named{220, "\\"},       Named{221, "]"},
    Named{222, "'"},
};

// The combinations the system keeps for itself whatever a program asks.
constexpr std::array kReserved{
    Hotkey{kModAlt, 9},
    Hotkey{kModAlt | kModShift, 9},
    Hotkey{kModAlt, 27},
    Hotkey{kModCtrl, 27},
    Hotkey{kModCtrl | kModShift, 27},
    Hotkey{kModAlt, 115},
    Hotkey{kModAlt, 32},
    Hotkey{kModAlt, 13},
    Hotkey{kModCtrl | kModAlt, 46},
};

constexpr uint32_t kEsc = 27;
constexpr uint32_t kF12 = 123;

}  // namespace

std::string KeyName(uint32_t vk) {
  // The codes of the digits and letters equal their ASCII characters, so the cast gives the name.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, static_cast<char>(vk));
  if (vk >= 96 && vk <= 105) return fmt::format("Num {}", vk - 96);
  // 112 gives F1 and 135 gives F24.
  if (vk >= 112 && vk <= 135) return fmt::format("F{}", vk - 111);
  for (const Named& n : kNames) {
    if (n.vk == vk) return n.name;
  }
  return fmt::format("Key {:02X}", vk);
}

std::string String(Hotkey k) {
  if (k.vk == 0) return "None";
  std::string out;
  for (auto [bit, name] : {std::pair{kModCtrl, "Ctrl"}, std::pair{kModAlt, "Alt"}, std::pair{kModShift, "Shift"},
                           std::pair{kModWin, "Win"}}) {
    if (k.mods & bit) {
      out += name;
      out += '+';
    }
  }
  return out + KeyName(k.vk);
}

bool IsModifierKey(uint32_t vk) { return (vk >= 16 && vk <= 18) || vk == 91 || vk == 92 || (vk >= 160 && vk <= 165); }

// Shift does not count: Shift+K is plain, Ctrl+Shift+K is not.
bool IsPlain(Hotkey k) { return k.vk != 0 && (k.mods & (kModAlt | kModCtrl | kModWin)) == 0; }

std::string Problem(Hotkey k) {
  // Without a key the modifiers do not matter, so Win alone is no problem either.
  if (k.vk == 0) return "";
  if (k.mods & kModWin) return "Use Ctrl, Alt or Shift, not Win: choose again.";
  const uint32_t held = k.mods & (kModCtrl | kModAlt | kModShift);
  if (held == 0) return "Hold Ctrl, Alt or Shift with the key: 2 or 3 keys.";
  if (held == (kModCtrl | kModAlt | kModShift)) return "At most two of Ctrl, Alt and Shift: 2 or 3 keys.";
  if (k.vk == kF12) return "Windows keeps F12 for itself: choose another key.";
  // held has only the three modifier bits, so a stray flag cannot hide a match. The match is
  // exact: Alt+F4 is refused, Ctrl+Alt+F4 passes.
  const Hotkey bare{held, k.vk};
  for (const Hotkey& r : kReserved) {
    if (r == bare) return i18n::F("{key} belongs to Windows: choose another.", {"key", String(bare)});
  }
  // Comes after the reserved list, so Ctrl+Esc is named as belonging to Windows and only the
  // remaining ones, such as Shift+Esc, get this text.
  if (k.vk == kEsc) return "Esc cancels the choice: choose another key.";
  return "";
}

// The notes that name a key are made whole in the player's language here: a
// sentence joined from pieces after translation could never be looked up.
std::string PlainKeyNote(Hotkey k) {
  return i18n::F("{key} works only while the game is in front.", {"key", String(k)});
}

std::pair<std::string, bool> KeyBoxLine(Hotkey k, bool capturing, const std::string& note, std::string doing) {
  // A note can be set while the capture still runs, so it has to win over the prompt.
  if (!note.empty()) return {note, true};
  if (capturing) return {i18n::T("Hold Ctrl, Alt or Shift and press a key. Esc cancels."), false};
  if (k.vk == 0) return {i18n::T("Click the box, then press the keys. Esc cancels."), false};
  // A key without Ctrl, Alt or Win is only polled while the game is in
  // front: the line says so rather than promising more.
  if (IsPlain(k)) return {PlainKeyNote(k), false};
  return {std::move(doing), false};
}

std::string Taken(Hotkey k) { return i18n::F("{key} is used by another program: choose another.", {"key", String(k)}); }

// 16, 17 and 18 stand for Shift, Ctrl and Alt on either side; Win has no such common code, hence
// its two tests. Extra modifiers held are not looked at.
bool KeysDown(Hotkey k, const KeyDown& down) {
  if (k.vk == 0 || !down(k.vk)) return false;
  if ((k.mods & kModAlt) && !down(18)) return false;
  if ((k.mods & kModCtrl) && !down(17)) return false;
  if ((k.mods & kModShift) && !down(16)) return false;
  if ((k.mods & kModWin) && !down(91) && !down(92)) return false;
  return true;
}

}  // namespace bd::hotkeys
