// The monsters window's keys of "widget.json": the window on or off, its
// look and size step, how its cards flow and sort, where it stands and the
// desktop size it was last sized on, its shortcut and hold, and its floating
// button.
#pragma once

#include <cstdint>
#include <string>

#include "cards/kind.h"
#include "settingsfile/key.h"
#include "settingsfile/places.h"
#include "settingsfile/settings.h"

namespace bd::vistrel {

using settingsfile::Flags;
using settingsfile::Hotkey;
using settingsfile::Key;

// The monsters window's kind of window, whose size step vistrelSize holds.
inline constexpr int kWindowKind = cards::kCardWindowKind;

// A shortcut the window system refuses is the default one again.
inline Hotkey AllowedKey(Hotkey k) { return settingsfile::HotkeyAllowed(k) ? k : Hotkey{settingsfile::kModAlt, 192}; }

// Where the cards go in one layout: a set of two switches, "left" and "up".
struct Dir {
  bool left = false;
  bool up = false;
  friend bool operator==(const Dir&, const Dir&) = default;
};
inline Dir DirOf(Flags f) { return {f.On(0), f.On(1)}; }
inline Flags FlagsOf(Dir d) { return {(d.left ? 1u : 0u) | (d.up ? 2u : 0u)}; }

inline const Key<bool> kVistrelBare{"vistrelBare", false};
inline const Key<bool> kVistrelOff{"vistrelOff", false};
inline const Key<bool> kVistrelWide{"vistrelWide", false};
inline const Key<Flags> kVistrelDirWide{"vistrelDirWide", {}, {.always = true, .members = {"left", "up"}}};
inline const Key<Flags> kVistrelDirTall{"vistrelDirTall", {}, {.always = true, .members = {"left", "up"}}};
inline const Key<int64_t> kVistrelPerWide{"vistrelPerWide", 0};
inline const Key<int64_t> kVistrelPerTall{"vistrelPerTall", 0};
inline const Key<bool> kVistrelScrollWide{"vistrelScrollWide", false};
inline const Key<bool> kVistrelScrollTall{"vistrelScrollTall", false};
inline const Key<std::string> kVistrelSort{"vistrelSort", ""};
inline const Key<bool> kVistrelSortDesc{"vistrelSortDesc", false};
inline const Key<bool> kVistrelMinSmall{"vistrelMinSmall", false};
inline const Key<bool> kVistrelDamage{"vistrelDamage", false};
inline const Key<int64_t> kVistrelAtW{"vistrelAtW", 0};
inline const Key<int64_t> kVistrelAtH{"vistrelAtH", 0};
inline const Key<int64_t> kVistrelX{"vistrelX", 0};
inline const Key<int64_t> kVistrelY{"vistrelY", 0};
inline const Key<bool> kVistrelPlaced{"vistrelPlaced", false};
inline const Key<Hotkey> kVistrelKey{
    "vistrelKey", Hotkey{settingsfile::kModAlt, 192}, {.check = AllowedKey, .always = true}};
inline const Key<bool> kVistrelHold{"vistrelHold", false};
inline const Key<int64_t> kVistrelStayS{"vistrelStayS", 0};
inline const Key<int64_t> kVistrelSize{"vistrelSize", 0, {.check = settingsfile::SizeStep, .windowKind = kWindowKind}};
inline const Key<bool> kVistrelDrawerBelow{"vistrelDrawerBelow", false};
inline const Key<bool> kVistrelSplitPhases{"vistrelSplitPhases", false};
inline const Key<bool> kVistrelMinimal{"vistrelMinimal", false};
inline const Key<bool> kVistrelButtonRight{"vistrelButtonRight", false};
inline const Key<bool> kVistrelPin{"vistrelPin", false};
inline const Key<int64_t> kVistrelButtonSize{"vistrelButtonSize", 0, {.check = settingsfile::SizeStep}};
inline const Key<bool> kVistrelButtonOff{"vistrelButtonOff", false};

// The window's place moves with the desktop when it changes, and so does
// the desktop size its own size was last chosen on.
inline const settingsfile::PlaceKeys kVistrelPlace{kVistrelX, kVistrelY};
inline const settingsfile::SizeKeys kVistrelAt{kVistrelAtW, kVistrelAtH};

}  // namespace bd::vistrel
