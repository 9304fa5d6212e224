/*
 * Keeps running_ sorted by rank; Start and EndAll stop captures through EndOne, which unlists a
 * capture before calling end_, so the callback already sees it as over.
 */
#include "hotkeys/captures.h"

#include <algorithm>

namespace bd::hotkeys {

void Captures::Start(const Owned& o) {
  const bool held = o.hold != nullptr;
  // Loop over a copy, because EndOne erases from running_.
  const std::vector<const Owned*> others = running_;
  for (const Owned* x : others) {
    if (x != &o && !(held && x->outlastsHeldCapture)) EndOne(x);
  }
  if (Running(o)) return;
  const auto at = std::ranges::find_if(running_, [&](const Owned* x) { return x->rank > o.rank; });
  running_.insert(at, &o);
}

void Captures::EndAll() {
  const std::vector<const Owned*> all = running_;
  for (const Owned* o : all) EndOne(o);
}

bool Captures::Running(const Owned& o) const { return std::ranges::find(running_, &o) != running_.end(); }

void Captures::EndOne(const Owned* o) {
  if (!Running(*o)) return;
  std::erase(running_, o);
  if (end_) end_(*o);
}

}  // namespace bd::hotkeys
