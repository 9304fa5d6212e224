// Captures tracks which owners are waiting for a new shortcut. Starting one
// capture ends others, so that a key press goes to the capture the player
// just started; a key goes to the first running capture in a fixed order.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "hotkeys/owners.h"

namespace bd::hotkeys {

class Captures {
 public:
  // end is called for each capture another owner's start (or the focus loss)
  // ends; the owner's own end path (restoring its shortcut) runs there.
  using End = std::function<void(Owner)>;
  explicit Captures(End end) : end_(std::move(end)) {}

  // Start ends the captures this owner's start ends and marks it running.
  // The monsters window's start leaves the skill details, Market and Shades
  // captures alone; every other owner ends all the others.
  void Start(Owner o);

  // Finish marks o's capture over (its own end: a key taken, Esc, a click).
  void Finish(Owner o) { running_[Index(o)] = false; }

  // EndAll ends every running capture (the program lost the keyboard).
  void EndAll();

  bool Running(Owner o) const { return running_[Index(o)]; }
  bool Any() const;

  // Receiver is the capture a key press goes to: the first running one in the
  // order Vistrel, map, skills, Market, News, Quests, hide-UI, Shades, EXP.
  std::optional<Owner> Receiver() const;

 private:
  static size_t Index(Owner o) { return static_cast<size_t>(o); }
  void EndOne(Owner o);

  End end_;
  std::array<bool, kOwners> running_{};
};

}  // namespace bd::hotkeys
