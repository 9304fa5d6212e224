// The nine owners of a shortcut, the ids their presses arrive as, and the
// clash test that keeps two owners from sharing one shortcut.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hotkeys/hotkey.h"

namespace bd::hotkeys {

// Owner, in the order of the clash list.
enum class Owner { kVistrel, kMap, kSkills, kMarket, kExp, kShades, kNews, kQuests, kHideUi };
inline constexpr size_t kOwners = 9;

// The ids the shortcuts are registered with on the control widget's window.
namespace id {
inline constexpr uint64_t kVistrel = 1;
inline constexpr uint64_t kWorldMap = 2;
inline constexpr uint64_t kEscClosesMap = 3;
inline constexpr uint64_t kMarket = 4;
inline constexpr uint64_t kExpMeter = 5;
inline constexpr uint64_t kShades = 6;
inline constexpr uint64_t kNews = 7;
inline constexpr uint64_t kCurrentMap = 8;
inline constexpr uint64_t kQuests = 9;
inline constexpr uint64_t kHideUi = 10;
inline constexpr uint64_t kLast = 10;
}  // namespace id

// OwnerId is the owner's id in the settings and the trace ("vistrel", "map").
std::string_view OwnerId(Owner o);

// OwnerName is how messages name the owner ("the Vistrel's").
std::string_view OwnerName(Owner o);

// OwnerKeys holds every owner's shortcut, indexed by Owner.
struct OwnerKeys {
  std::array<Hotkey, kOwners> keys{};
  Hotkey& operator[](Owner o) { return keys[static_cast<size_t>(o)]; }
  const Hotkey& operator[](Owner o) const { return keys[static_cast<size_t>(o)]; }
};

// OwnerKeysOf copies the nine shortcuts out of the settings record.
OwnerKeys OwnerKeysOf(const settingsfile::Settings& s);

struct OtherKey {
  std::string owner;  // the owner's name as messages use it
  Hotkey key;
  friend bool operator==(const OtherKey&, const OtherKey&) = default;
};

// OtherKeys lists the shortcuts of the eight owners besides caller, in owner
// order; then, unless the caller is the world map, the world map's shortcut
// with Shift added when that shortcut is set, has no Shift and has Alt, Ctrl
// or Win (it is registered too, for the current map).
std::vector<OtherKey> OtherKeys(const OwnerKeys& keys, Owner caller);

// Translate gives an owner's name in the player's language.
using Translate = std::function<std::string(std::string_view)>;

// KeyClash is "{key} is {owner} shortcut: choose another." for the first
// entry holding the same shortcut, empty when none does or k has no key.
std::string KeyClash(Hotkey k, const std::vector<OtherKey>& others, const Translate& translate = {});

}  // namespace bd::hotkeys
