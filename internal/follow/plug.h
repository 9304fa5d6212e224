// Following the game in the running widget: the control widget's window
// hears the desktop's foreground and minimize events, keeps the client's
// windows above the game every second, cloaks them while the game is out of
// sight and hides the widget while the game is not running; the tray icon
// and its menu; the shortcuts, registered only while the game or the client
// is in front, with the hide-other-windows and monsters window owners, their
// captures, the monsters window's hold and fade, and the poll of plain keys.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "follow/typing_watches.h"
#include "widget/iface.h"

namespace bd::follow {

// The timers this feature runs on the control widget's window.
inline constexpr uint64_t kTimerHoldTrack = 10;  // the monsters shortcut still held? every 30 ms
inline constexpr uint64_t kTimerHoldFade = 12;   // the monsters window's fade, every 33 ms
inline constexpr uint64_t kTimerPlainPoll = 15;  // plain shortcuts, every 30 ms while any is set
// The hand-back to the game after a click (App+10) and the tray's callback
// (App+1) are the follower's and the tray's own numbers.
inline constexpr uint32_t kAppGiveBack = 10;

// MonstersHold lets the monsters window follow a held shortcut. Both may be
// empty (the window is not built): the hold then only keeps its own state.
struct MonstersHold {
  // sync shows the window at alpha while holding or fading, hides it when
  // neither (the window's own switch decides then).
  std::function<void(bool holdingOrFading, uint8_t alpha)> sync;
  // shown tells whether the window is on the screen now.
  std::function<bool()> shown;
};

// PlugInto hangs the feature on the widget behind face; before the widget
// runs. The typing features name their windows in the returned watches and
// drive them on the UI thread.
std::shared_ptr<TypingWatches> PlugInto(widget::Iface& face, MonstersHold monsters = {});

}  // namespace bd::follow
