// The clock's keys of "widget.json": shown or not, pinned, its faces (which
// are hidden, their order, the one shown One at a time), their look, its
// opacity, size and place; and the EXP Meter's shortcut. The meter's window
// keeps its other keys in fields of the settings record, which the icon bar
// and the floating buttons read.
#pragma once

#include <cstdint>
#include <string>

#include "settingsfile/key.h"
#include "settingsfile/places.h"

namespace bd::expmeter {

using settingsfile::Key;

// The clock's window kind: its size step is kClockSize.
inline constexpr int kClockKind = 4;

inline const Key<bool> kClockOn{"clockOn", false};
inline const Key<bool> kClockPin{"clockPin", false};
inline const Key<bool> kClockNoEast{"clockNoEast", false};
inline const Key<bool> kClockNoUTC{"clockNoUTC", false};
inline const Key<bool> kClockNoLocal{"clockNoLocal", false};
inline const Key<bool> kClock12{"clock12", false};
inline const Key<bool> kClockFolded{"clockFolded", false};
// Read through ClockOpacityNow, which makes any stored value usable.
inline const Key<int64_t> kClockOpacity{"clockOpacity", 0};
inline const Key<int64_t> kClockSize{"clockSize", 0, {.check = settingsfile::SizeStep, .windowKind = kClockKind}};
inline const Key<int64_t> kClockX{"clockX", 0};
inline const Key<int64_t> kClockY{"clockY", 0};
inline const Key<bool> kClockPlaced{"clockPlaced", false};
inline const Key<bool> kClockColour{"clockColour", false};
inline const Key<bool> kClockWide{"clockWide", false};
// Read through ClockOrder and ClockFaces, which make any stored text usable.
inline const Key<std::string> kClockOrder{"clockOrder", ""};
inline const Key<std::string> kClockCurrent{"clockCurrent", ""};

// The shortcut that opens and closes the meter's window; none until chosen.
inline const Key<settingsfile::Hotkey> kExpKey{"expKey", settingsfile::Hotkey{}, {.always = true}};

// The clock's place moves with the desktop when it changes.
inline const settingsfile::PlaceKeys kClockPlace{kClockX, kClockY};

}  // namespace bd::expmeter
