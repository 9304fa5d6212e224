// The skill details' keys of "widget.json": whether they are on, whether
// they show only while the shortcut is held, that shortcut and the pop-up's
// size step (window kind 3).
#pragma once

#include <cstdint>

#include "settingsfile/key.h"
#include "settingsfile/settings.h"

namespace bd::skilldetail {

using settingsfile::Hotkey;
using settingsfile::Key;

// The pop-up's kind of window, whose size step skillsSize holds.
inline constexpr int kWindowKind = 3;

inline const Key<bool> kSkillsOn{"skillsOn", false};
inline const Key<bool> kSkillsHold{"skillsHold", false};
// A key the shortcut rules refuse reads as none.
inline const Key<Hotkey> kSkillKey{"skillKey", Hotkey{}, {.check = settingsfile::AllowedOrNone, .always = true}};
inline const Key<int64_t> kSkillsSize{"skillsSize", 0, {.check = settingsfile::SizeStep, .windowKind = kWindowKind}};

}  // namespace bd::skilldetail
