// The pointer's messages of a feature window over the game, routed to the
// window's own calls the way every such window takes them: the whole window
// is client area (it moves and sizes itself), a move asks once to hear of
// the pointer's leaving, the tooltips see the moves, presses and the leave
// first, and the window gets its points in logical pixels with the
// cursor's place on the screen. The window's other messages (activation,
// typing) stay the feature's. UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "img/image.h"
#include "platform/platform.h"
#include "widget/window_kit.h"

namespace bd::widget {

class WindowPointer {
 public:
  // Calls are the window's: x and y are logical pixels of its client area,
  // cursor the pointer on the screen.
  struct Calls {
    std::function<void(int x, int y, img::Point cursor)> move;
    // shape is the cursor the window shows over (x, y), set after a move.
    std::function<platform::Cursor(int x, int y)> shape;
    // press takes the left button's presses, and the right one's too when
    // right is set (with right true).
    std::function<void(int x, int y, bool right, img::Point cursor)> press;
    bool right = false;
    std::function<void()> release;
    std::function<void()> captureLost;
    std::function<void()> leave;
    // wheel is a notch's delta at the pointer's place in the window.
    std::function<void(int x, int y, int delta)> wheel;
  };

  WindowPointer(platform::Platform& p, WindowKit kit, Calls calls)
      : p_(p), kit_(std::move(kit)), calls_(std::move(calls)) {}

  // Route takes m when it is a pointer message (or the hit test) of window;
  // nothing for any other message, which the caller handles or leaves to
  // the default.
  std::optional<int64_t> Route(platform::Handle window, const platform::Message& m);

  // Origin is the window's top left corner on the screen; the screen's
  // corner while it has no place.
  img::Point Origin(platform::Handle window) const;

 private:
  std::pair<int, int> Logical(platform::Point pt) const;
  img::Point Cursor() const;

  platform::Platform& p_;
  WindowKit kit_;
  Calls calls_;
  bool tracking_ = false;  // the pointer's leaving is asked for
};

inline std::pair<int, int> WindowPointer::Logical(platform::Point pt) const {
  const double s = kit_.scale();
  return {static_cast<int>(pt.x / s), static_cast<int>(pt.y / s)};
}

inline img::Point WindowPointer::Origin(platform::Handle window) const {
  auto info = p_.Desktop().Window(window);
  return info ? img::Point{info->window.x0, info->window.y0} : img::Point{};
}

inline img::Point WindowPointer::Cursor() const {
  auto at = p_.Desktop().CursorPos();
  return at ? img::Point{at->x, at->y} : img::Point{};
}

inline std::optional<int64_t> WindowPointer::Route(platform::Handle window, const platform::Message& m) {
  if (m.window != window || window == platform::Handle::kNone) return std::nullopt;
  using namespace platform::msg;
  auto relay = [&] {
    if (ui::Tips* tips = kit_.tips ? kit_.tips() : nullptr) tips->Relay(m);
  };
  switch (m.id) {
    case kNcHitTest:
      // The whole window is client area: it moves and sizes itself.
      return static_cast<int64_t>(platform::HitArea::kClient);
    case kMouseMove: {
      if (!tracking_) tracking_ = p_.Input().TrackLeave(window).has_value();
      relay();
      const auto [x, y] = Logical(m.point);
      calls_.move(x, y, Cursor());
      p_.Input().SetCursor(calls_.shape(x, y));
      return 0;
    }
    case kRightDown:
      if (!calls_.right) return std::nullopt;
      [[fallthrough]];
    case kLeftDown: {
      relay();
      const auto [x, y] = Logical(m.point);
      calls_.press(x, y, m.id == kRightDown, Cursor());
      return 0;
    }
    case kLeftUp:
      calls_.release();
      return 0;
    case kCaptureLost:
      calls_.captureLost();
      return 0;
    case kMouseLeave:
      tracking_ = false;
      relay();
      calls_.leave();
      return 0;
    case kWheel: {
      // The wheel's point is on the screen.
      const img::Point o = Origin(window);
      const auto [x, y] = Logical({m.point.x - o.x, m.point.y - o.y});
      calls_.wheel(x, y, static_cast<int16_t>(m.wParam));
      return 0;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace bd::widget
