// The Quests window's shortcut (hotkey 9 of the control widget's window),
// declared for the clash test and the plain-key poll; the kit
// (winbuttons/kit.h) keeps it with the Quests button: registered only while
// the game or one of our windows is in front, a key another program holds
// refused with the old one kept.
#pragma once

#include "hotkeys/owners.h"
#include "quests/keys.h"

namespace bd::quests {

// With the quests off the shortcut is not in force (nor registered).
inline settingsfile::Hotkey QuestsKeyInForce(const settingsfile::Settings& s) {
  return s.Get(kQuestsOff) ? settingsfile::Hotkey{} : s.Get(kQuestsKey);
}
inline const hotkeys::OwnedShortcut kShortcut{hotkeys::SavedIn<kQuestsKey>(
    {.owner = "quests", .name = "the Quests window's", .id = 9, .rank = 80, .read = QuestsKeyInForce})};

}  // namespace bd::quests
