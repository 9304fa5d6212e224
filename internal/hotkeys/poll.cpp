/*
 * Turns key states sampled by a timer into single presses by comparing each turn with the one
 * before; Sync tells when that timer has to start or stop.
 */
#include "hotkeys/poll.h"

#include <algorithm>

namespace bd::hotkeys {

std::optional<bool> PlainPoll::Sync(const PolledKeys& keys, bool escCloses) {
  const bool should = escCloses || std::ranges::any_of(keys, [](const PolledKey& k) { return IsPlain(k.key); });
  if (should == running_) return std::nullopt;
  running_ = should;
  return should;
}

PollResult PlainPoll::Poll(const PolledKeys& keys, const PollFacts& f, const KeyDown& down) {
  PollResult out;
  const bool may = f.gameInFront && !f.blockingCapture;
  for (const PolledKey& k : keys) {
    const bool now = may && !k.ownCapture && IsPlain(k.key) && KeysDown(k.key, down);
    bool& was = was_[k.id];
    if (now && (!was || k.repeats)) out.ids.push_back(k.id);
    // A key held back is remembered as up, so one still down when the hold-back ends counts as a
    // new press.
    was = now;
  }
  const bool esc = may && f.escCloses && down(27);
  if (esc && !escWas_) out.esc = true;
  escWas_ = esc;
  return out;
}

}  // namespace bd::hotkeys
