// Shortcuts as the player sets them: the key's and the shortcut's text, the
// rules a shortcut must meet before it may be used, the note under a plain
// shortcut, and the test whether a shortcut's keys are all down.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "settingsfile/settings.h"

namespace bd::hotkeys {

using Hotkey = settingsfile::Hotkey;
using settingsfile::kModAlt;
using settingsfile::kModCtrl;
using settingsfile::kModShift;
using settingsfile::kModWin;

// The flag RegisterHotKey takes for "fire once, not on every auto-repeat".
inline constexpr uint32_t kModNoRepeat = 0x4000;

// KeyName names a virtual-key code ("A", "F1", "Num 0", "Page Up", "Key FF").
std::string KeyName(uint32_t vk);

// String is the shortcut's text: "None" without a key, else the held
// modifiers in the order Ctrl, Alt, Shift, Win and the key, joined with "+".
std::string String(Hotkey k);

// IsModifierKey is true for Shift, Ctrl, Alt and the Win keys, left and right
// included: alone they never make a shortcut.
bool IsModifierKey(uint32_t vk);

// IsPlain is true for a set shortcut with none of Ctrl, Alt and Win: such a
// shortcut is never registered with the system, only polled while the game is
// in front.
bool IsPlain(Hotkey k);

// Problem is why a shortcut may not be used, empty when it may (and when it
// has no key). The first failing rule wins; the Win rule comes first.
std::string Problem(Hotkey k);

// PlainKeyNote is the note shown under a plain shortcut.
std::string PlainKeyNote(Hotkey k);

// KeyBoxLine is the line under a shortcut's key box and whether it is a
// problem (drawn in amber): the capture's note (a key refused), while a
// capture runs how to press one, with no key how to start, for a plain key
// its note, else doing: what the shortcut does, in the player's language.
std::pair<std::string, bool> KeyBoxLine(Hotkey k, bool capturing, const std::string& note, std::string doing);

// Taken is the note for a shortcut another program holds.
std::string Taken(Hotkey k);

// KeyDown tells whether a key is down right now.
using KeyDown = std::function<bool(uint32_t vk)>;

// KeysDown is true when the shortcut's key and every one of its modifiers are
// down (Win: either Win key).
bool KeysDown(Hotkey k, const KeyDown& down);

}  // namespace bd::hotkeys
