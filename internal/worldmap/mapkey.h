// The world map's shortcuts on the control widget's window: its own key
// (hotkey 2) and the same key with Shift for the player's current map (8),
// declared for the clash test and the plain-key poll and kept by the kit
// with the world map's button (hotkeys/keeper.h); and Esc, which closes the
// map while the game is in front (3).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "base/clock.h"
#include "hotkeys/owners.h"
#include "platform/input.h"
#include "ui/pump.h"
#include "worldmap/travel_keys.h"

namespace bd::worldmap {

namespace id {
inline constexpr uint64_t kWorldMap = 2;
inline constexpr uint64_t kEscClosesMap = 3;
inline constexpr uint64_t kCurrentMap = 8;
}  // namespace id

inline const hotkeys::OwnedShortcut kMapShortcut{hotkeys::SavedIn<kMapKey>(
    {.owner = "world-map", .name = "the world map's", .id = id::kWorldMap, .rank = 20, .shifted = true,
     .shiftedId = id::kCurrentMap})};
inline const ui::NamedHotkey kEscKeyName{id::kEscClosesMap, "esc-closes-the-map"};
inline const ui::NamedHotkey kHereKeyName{id::kCurrentMap, "current-map"};

// MapKeyLine is the note under the shortcut box and whether it is a problem
// (drawn in gold).
std::pair<std::string, bool> MapKeyLine(settingsfile::Hotkey k, bool capturing, const std::string& note);

// EscKey registers Esc on the widget's window while the map is open over
// the game, so that Esc closes it there.
class EscKey {
 public:
  struct Actions {
    std::function<void()> close{};  // close the map
    std::function<bool()> mapOpen{};
    std::function<bool()> gameFront{};
  };
  EscKey(platform::Input& input, platform::Handle window, Actions actions)
      : input_(input), window_(window), a_(std::move(actions)) {}
  ~EscKey();
  EscKey(const EscKey&) = delete;
  EscKey& operator=(const EscKey&) = delete;

  // ApplyEsc registers Esc while the map is open and the game in front,
  // and lets it go otherwise.
  void ApplyEsc();
  // OnHotkey answers a press of id: true for Esc's, which closes the map.
  bool OnHotkey(uint64_t id);
  bool EscOn() const { return escOn_; }

 private:
  platform::Input& input_;
  platform::Handle window_;
  Actions a_;
  bool escOn_ = false;
};

}  // namespace bd::worldmap
