// A feature window's native window over the game, as every such window has
// it (KitWindow), and its pointer's messages routed to the window's own
// calls (WindowPointer). UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "applog/log.h"
#include "gfx/painter.h"
#include "img/image.h"
#include "platform/platform.h"
#include "ui/effects.h"
#include "ui/routes.h"
#include "ui/tooltip.h"
#include "widget/iface.h"
#include "widget/window_kit.h"

namespace bd::widget {

// WindowPointer routes the pointer the way every window over the game takes
// it: the whole window is client area (it moves and sizes itself), a move
// asks once to hear of the pointer's leaving, the tooltips see the moves,
// presses and the leave first, and the window gets its points in logical
// pixels with the cursor's place on the screen. The window's other
// messages (activation, typing) stay the feature's.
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

// KitWindow is the native window: made once as a layered tool window that
// takes no activation, owned by the widget's window and routed to the
// feature's handler; shown with the widget's effects into its place in the
// stacking, hidden, moved, its tooltips' hints kept, the pointer captured
// and let go, ended with its hints. Its painter measures and paints at the
// widget's scale.
class KitWindow {
 public:
  struct Names {
    std::string_view windowClass;
    std::string_view title;
    std::string_view log;  // what error lines call its feature ("news")
  };

  KitWindow(Iface& face, WindowKit kit, Names names, WindowPointer::Calls calls)
      : face_(face), p_(face.widget().platform()), kit_(kit), names_(names), pointer_(p_, std::move(kit), std::move(calls)) {}
  KitWindow(const KitWindow&) = delete;
  KitWindow& operator=(const KitWindow&) = delete;

  platform::Handle Handle() const { return hwnd_; }

  // Create makes the window when it does not exist yet, its messages going
  // to proc; false, with a line in the log, when it could not be made (the
  // caller tries again at its next showing).
  bool Create(std::function<std::optional<int64_t>(const platform::Message&)> proc) {
    if (hwnd_ != platform::Handle::kNone) return true;
    const platform::Handle owner = kit_.owner();
    if (owner == platform::Handle::kNone) return false;
    const platform::WindowParams params{std::string(names_.windowClass), std::string(names_.title),
                                        img::Rect::XYWH(0, 0, 16, 16),
                                        {.layered = true, .toolWindow = true, .noActivate = true}, owner};
    auto made = ui::CreateRouted(p_, params, std::move(proc));
    if (!made) {
      applog::Errorf("{}: the window could not be made: {}", names_.log, made.error());
      return false;
    }
    hwnd_ = *made;
    return true;
  }
  // Destroy ends the window and forgets its hints.
  void Destroy() {
    if (ui::Tips* tips = kit_.tips()) tips->Forget(hwnd_);
    ui::DestroyRouted(p_, hwnd_);
    hwnd_ = platform::Handle::kNone;
  }

  // Route is the pointer's messages of the window (WindowPointer).
  std::optional<int64_t> Route(const platform::Message& m) { return pointer_.Route(hwnd_, m); }
  img::Point Origin() const { return pointer_.Origin(hwnd_); }

  void Show() {
    face_.effects().Show(hwnd_);
    kit_.stack(hwnd_);
  }
  void Hide() { (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide); }
  void MoveTo(img::Point at) {
    (void)p_.Windows().SetPosition(hwnd_, {}, img::Rect::XYWH(at.x, at.y, 0, 0),
                                   {.noSize = true, .noZOrder = true, .noActivate = true});
  }
  void Hints(const std::vector<ui::Hint>& hints) {
    if (ui::Tips* tips = kit_.tips()) tips->SyncWindow(hints_, hwnd_, hints, kit_.scale());
  }
  // Capture takes the pointer into the window (a drag) or lets it go.
  void Capture(bool on) {
    if (on) {
      (void)p_.Input().SetCapture(hwnd_);
    } else {
      p_.Input().ReleaseCapture();
    }
  }

  // Painter measures and paints at the widget's scale now.
  gfx::Painter& Painter() {
    const double s = kit_.scale();
    if (!painter_ || painter_->Scale() != s) painter_ = gfx::Painter::New(s);
    return *painter_;
  }

 private:
  Iface& face_;
  platform::Platform& p_;
  WindowKit kit_;
  Names names_;
  WindowPointer pointer_;
  platform::Handle hwnd_ = platform::Handle::kNone;
  ui::WindowHints hints_;
  std::unique_ptr<gfx::Painter> painter_;
};

}  // namespace bd::widget
