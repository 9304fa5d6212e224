#include "hotkeys/poll.h"

namespace bd::hotkeys {

std::optional<bool> PlainPoll::Sync(const PolledKeys& k, bool mapOpen) {
  const bool should = mapOpen || IsPlain(k.vistrel) || IsPlain(k.map) || IsPlain(k.market) || IsPlain(k.exp) ||
                      IsPlain(k.shades) || IsPlain(k.news) || (!k.questsOff && IsPlain(k.quests)) || IsPlain(k.hideUi);
  if (should == running_) return std::nullopt;
  running_ = should;
  return should;
}

PollResult PlainPoll::Poll(const PolledKeys& k, const PollFacts& f, const KeyDown& down) {
  PollResult out;
  const bool may = f.gameInFront && !f.blockingCapture;
  auto isDown = [&](Hotkey key, bool extra) { return may && extra && IsPlain(key) && KeysDown(key, down); };

  const struct {
    Slot slot;
    Hotkey key;
    bool extra;
    uint64_t id;
  } owners[] = {
      {kShades, k.shades, true, id::kShades},
      {kQuests, k.quests, !f.questsCapture && !k.questsOff, id::kQuests},
      {kHideUi, k.hideUi, !f.hideUiCapture, id::kHideUi},
      {kNews, k.news, true, id::kNews},
      {kExp, k.exp, true, id::kExpMeter},
      {kMarket, k.market, true, id::kMarket},
  };
  for (const auto& o : owners) {
    const bool now = isDown(o.key, o.extra);
    if (now && !was_[o.slot]) out.ids.push_back(o.id);
    was_[o.slot] = now;
  }

  const bool vistrel = isDown(k.vistrel, true);
  if (vistrel && (!vistrelWas_ || f.vistrelHolding)) out.ids.push_back(id::kVistrel);
  const bool map = isDown(k.map, true);
  if (map && !mapWas_) out.ids.push_back(id::kWorldMap);
  const bool esc = may && f.mapOpen && down(27);
  if (esc && !escWas_) out.closeMap = true;

  vistrelWas_ = vistrel;
  mapWas_ = map;
  escWas_ = esc;
  return out;
}

}  // namespace bd::hotkeys
