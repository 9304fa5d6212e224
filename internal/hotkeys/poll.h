// The poll of plain shortcuts (no Ctrl, Alt or Win): registering them would
// take the key from every program, so they are read from the key state every
// 30 ms, and only while the game is in front. The same poll sees Esc while a
// window that Esc closes is open.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "hotkeys/hotkey.h"

namespace bd::hotkeys {

// PolledKey is one owner's shortcut as the poll reads it.
struct PolledKey {
  uint64_t id = 0;  // the hotkey id a press arrives as
  Hotkey key{};
  bool ownCapture = false;  // its owner's capture runs: its key waits
  bool repeats = false;     // a hold runs: a held key feeds it at every turn, as an auto-repeat would
};
// PolledKeys are the owners' shortcuts, in the order their presses go out.
using PolledKeys = std::vector<PolledKey>;

// What the poll needs to know at each turn.
struct PollFacts {
  bool gameInFront = false;
  bool blockingCapture = false;  // a capture that holds back every polled key runs
  bool escCloses = false;        // a window that Esc closes is open
};

struct PollResult {
  std::vector<uint64_t> ids;  // the presses, as hotkey ids, in delivery order
  bool esc = false;           // Esc was pressed while a window it closes is open
};

class PlainPoll {
 public:
  static constexpr std::chrono::milliseconds kEvery{30};

  // Sync decides whether the poll timer should run: any plain polled key,
  // or a window that Esc closes open. Returns true to start it, false to
  // stop it, nullopt when nothing changes.
  std::optional<bool> Sync(const PolledKeys& keys, bool escCloses);
  bool Running() const { return running_; }

  // Poll is one turn of the timer.
  PollResult Poll(const PolledKeys& keys, const PollFacts& facts, const KeyDown& down);

 private:
  bool running_ = false;
  std::map<uint64_t, bool> was_;  // by id: down at the last turn
  bool escWas_ = false;
};

}  // namespace bd::hotkeys
