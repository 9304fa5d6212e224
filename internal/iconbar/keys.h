// The notices' keys of "widget.json": the floating bell (shown, pinned, its
// size step and place, its sound, glow and shake) and the inbox (its size
// step and the side it opens to).
#pragma once

#include <cstdint>
#include <string>

#include "settingsfile/key.h"
#include "settingsfile/places.h"

namespace bd::iconbar {

using settingsfile::Key;

// The inbox's kind of window, whose size step inboxSize holds.
inline constexpr int kInboxWindowKind = 8;

inline const Key<bool> kBellOff{"bellOff", false};
inline const Key<bool> kBellPin{"bellPin", false};
inline const Key<int64_t> kBellSize{"bellSize", 0, {.check = settingsfile::SizeStep}};
inline const Key<int64_t> kBellX{"bellX", 0};
inline const Key<int64_t> kBellY{"bellY", 0};
inline const Key<bool> kBellPlaced{"bellPlaced", false};
inline const Key<bool> kBellSoundOff{"bellSoundOff", false};
inline const Key<bool> kBellMute{"bellMute", false};
inline const Key<bool> kBellGlowUnread{"bellGlowUnread", false};
inline const Key<std::string> kBellShake{"bellShake", ""};
inline const Key<int64_t> kBellShakeSec{"bellShakeSec", 0};
inline const Key<int64_t> kInboxSize{"inboxSize", 0, {.check = settingsfile::SizeStep, .windowKind = kInboxWindowKind}};
inline const Key<std::string> kBellDir{"bellDir", ""};

// The bell's place moves with the desktop when it changes.
inline const settingsfile::PlaceKeys kBellPlace{kBellX, kBellY};

}  // namespace bd::iconbar
