/*
 * Holds Esc as a hotkey of the widget's window while the map is open and the game in front,
 * releases it when either ends or the object goes, and answers a press by calling the close
 * action.
 */
#include "worldmap/mapkey.h"

#include "hotkeys/hotkey.h"
#include "i18n/i18n.h"

namespace bd::worldmap {

using settingsfile::Hotkey;

namespace {
constexpr platform::KeyCode kEscKey = 27;
}  // namespace

std::pair<std::string, bool> MapKeyLine(Hotkey k, bool capturing, const std::string& note) {
  return hotkeys::KeyBoxLine(k, capturing, note, i18n::T("Opens and closes the world map; with Shift, on your current map."));
}

EscKey::~EscKey() {
  if (escOn_) (void)input_.UnregisterHotkey(window_, id::kEscClosesMap);
}

void EscKey::ApplyEsc() {
  // The poll follows who is in front by itself: this runs on that change.
  const bool want = a_.mapOpen && a_.mapOpen() && a_.gameFront && a_.gameFront();
  if (want) {
    if (!escOn_) {
      // A refused registration leaves escOn_ false, so the next call tries again.
      escOn_ = input_.RegisterHotkey(window_, id::kEscClosesMap, {.noRepeat = true}, kEscKey).has_value();
    }
    return;
  }
  if (escOn_) (void)input_.UnregisterHotkey(window_, id::kEscClosesMap);
  escOn_ = false;
}

bool EscKey::OnHotkey(uint64_t hotkey) {
  if (hotkey != id::kEscClosesMap) return false;
  if (a_.close) a_.close();
  return true;
}

}  // namespace bd::worldmap
