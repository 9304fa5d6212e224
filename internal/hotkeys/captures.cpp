#include "hotkeys/captures.h"

#include <algorithm>

namespace bd::hotkeys {

void Captures::Start(Owner o) {
  if (o == Owner::kVistrel) {
    for (Owner x : {Owner::kNews, Owner::kQuests, Owner::kHideUi, Owner::kMap, Owner::kExp}) EndOne(x);
  } else {
    // What's New first, then the rest of the owners but the caller.
    EndOne(Owner::kNews);
    for (size_t i = 0; i < kOwners; ++i) {
      if (static_cast<Owner>(i) != o) EndOne(static_cast<Owner>(i));
    }
  }
  running_[Index(o)] = true;
}

void Captures::EndAll() {
  for (size_t i = 0; i < kOwners; ++i) EndOne(static_cast<Owner>(i));
}

bool Captures::Any() const {
  return std::ranges::any_of(running_, [](bool b) { return b; });
}

std::optional<Owner> Captures::Receiver() const {
  for (Owner o : {Owner::kVistrel, Owner::kMap, Owner::kSkills, Owner::kMarket, Owner::kNews, Owner::kQuests,
                  Owner::kHideUi, Owner::kShades, Owner::kExp}) {
    if (Running(o)) return o;
  }
  return std::nullopt;
}

void Captures::EndOne(Owner o) {
  if (!running_[Index(o)]) return;
  running_[Index(o)] = false;
  if (end_) end_(o);
}

}  // namespace bd::hotkeys
