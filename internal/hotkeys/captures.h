// Captures tracks which owners are waiting for a new shortcut. Starting one
// capture ends others, so that a key press goes to the capture the player
// just started; a key goes to the first running capture in rank order.
#pragma once

#include <functional>
#include <vector>

#include "hotkeys/owners.h"

namespace bd::hotkeys {

class Captures {
 public:
  // end is called for each capture another owner's start (or the focus loss)
  // ends; the owner's own end path (restoring its shortcut) runs there.
  using End = std::function<void(const Owned&)>;
  explicit Captures(End end) : end_(std::move(end)) {}

  // Start ends the captures this owner's start ends, in rank order, and
  // marks it running. A held window's shortcut leaves the captures of the
  // owners that outlast it alone; every other owner ends all the others.
  void Start(const Owned& o);

  // Finish marks o's capture over (its own end: a key taken, Esc, a click).
  void Finish(const Owned& o) { std::erase(running_, &o); }

  // EndAll ends every running capture (the program lost the keyboard).
  void EndAll();

  bool Running(const Owned& o) const;
  bool Any() const { return !running_.empty(); }

  // Receiver is the capture a key press goes to: the first running one in
  // rank order; null for none.
  const Owned* Receiver() const { return running_.empty() ? nullptr : running_.front(); }

 private:
  void EndOne(const Owned* o);

  End end_;
  std::vector<const Owned*> running_;  // in rank order
};

}  // namespace bd::hotkeys
