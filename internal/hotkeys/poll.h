// The poll of plain shortcuts (no Ctrl, Alt or Win): registering them would
// take the key from every program, so they are read from the key state every
// 30 ms, and only while the game is in front. The same poll closes the open
// world map on Esc.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "hotkeys/hotkey.h"
#include "hotkeys/owners.h"

namespace bd::hotkeys {

// The polled shortcuts, read from the settings.
struct PolledKeys {
  Hotkey shades{}, quests{}, hideUi{}, news{}, exp{}, market{}, vistrel{}, map{};
  bool questsOff = false;  // the Quests window is switched off: its key is dead
};

// What the poll needs to know at each turn.
struct PollFacts {
  bool gameInFront = false;
  bool blockingCapture = false;  // a capture of the Vistrel, map, Market, EXP, Shades or News shortcut runs
  bool questsCapture = false;
  bool hideUiCapture = false;
  bool mapOpen = false;
  bool vistrelHolding = false;  // a hold runs: a held key feeds it as an auto-repeat would
};

struct PollResult {
  std::vector<uint64_t> ids;  // the presses, as hotkey ids, in delivery order
  bool closeMap = false;      // Esc was pressed over the open map
};

class PlainPoll {
 public:
  static constexpr std::chrono::milliseconds kEvery{30};

  // Sync decides whether the poll timer should run: any plain polled key (a
  // switched-off Quests window's not counted) or the map open. Returns true
  // to start it, false to stop it, nullopt when nothing changes.
  std::optional<bool> Sync(const PolledKeys& keys, bool mapOpen);
  bool Running() const { return running_; }

  // Poll is one turn of the timer.
  PollResult Poll(const PolledKeys& keys, const PollFacts& facts, const KeyDown& down);

 private:
  enum Slot { kShades, kQuests, kHideUi, kNews, kExp, kMarket, kSlots };
  bool running_ = false;
  std::array<bool, kSlots> was_{};
  bool vistrelWas_ = false;
  bool mapWas_ = false;
  bool escWas_ = false;
};

}  // namespace bd::hotkeys
