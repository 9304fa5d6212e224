// HotkeyDispatch hands a shortcut press (a registered hotkey or a polled
// plain key) to its owner: the owners are asked in a fixed order and the
// first that takes the id ends the dispatch.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/clock.h"

namespace bd::hotkeys {

class HotkeyDispatch {
 public:
  // Handler takes an id and the time; true when the id is its own.
  using Handler = std::function<bool(uint64_t id, MonoTime now)>;

  // Add appends an owner; the order of the calls is the order of asking
  // (a held window's shortcut goes last).
  void Add(Handler h) { handlers_.push_back(std::move(h)); }

  // Offer returns whether an owner took the id.
  bool Offer(uint64_t id, MonoTime now) const {
    for (const Handler& h : handlers_) {
      if (h(id, now)) return true;
    }
    return false;
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace bd::hotkeys
