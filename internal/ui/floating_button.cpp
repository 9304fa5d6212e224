/*
 * Turns a button window's messages into handler calls, with FloatPress carrying the state from one
 * message to the next. A left press records its origin and takes the capture; later moves either
 * leave it a click or, past the threshold, end it and hand the window to the system's move. The
 * release clicks only if the press is still open.
 */
#include "ui/floating_button.h"

namespace bd::ui {

namespace msg = platform::msg;

bool FloatDragStarts(int32_t pressX, int32_t pressY, int32_t x, int32_t y, double scale) {
  // Written this way round so that a NaN scale also falls back to 1.
  if (!(scale > 0)) scale = 1;
  const auto dx = static_cast<int64_t>((x - pressX) / scale);
  const auto dy = static_cast<int64_t>((y - pressY) / scale);
  // Squares are compared, so no root is needed: 5 pixels at scale 1.5 truncate to 3, and 9 < 16 is
  // no drag.
  return dx * dx + dy * dy >= int64_t{kFloatDragDistance} * kFloatDragDistance;
}

namespace {

void Call(const std::function<void()>& f) {
  if (f) f();
}

void OnMove(platform::Platform& p, FloatPress& s, const FloatHandlers& h, platform::Handle window) {
  if (!s.tracking) {
    (void)p.Input().TrackLeave(window);
    s.tracking = true;
  }
  if (!s.hover) {
    s.hover = true;
    Call(h.hoverStart);
  }
  if (!s.press) return;
  auto at = p.Desktop().CursorPos();
  if (!at) return;
  // A pinned button keeps the press however far the pointer goes, so its
  // release is always a click.
  if (h.pinned && h.pinned()) return;
  if (!FloatDragStarts(s.pressX, s.pressY, at->x, at->y, h.scale)) return;
  // Ended before the move begins, so a release that still arrives can't click.
  s.press = false;
  p.Input().ReleaseCapture();
  Call(h.dragStart);
  (void)p.Windows().BeginMove(window);
}

}  // namespace

std::optional<int64_t> FloatMessage(platform::Platform& p, FloatPress& s, const FloatHandlers& h,
                                    const platform::Message& m) {
  switch (m.id) {
    case msg::kNcHitTest:
      return static_cast<int64_t>(platform::HitArea::kClient);
    case msg::kMouseActivate:
      return platform::kNoActivate;
    case msg::kMouseMove:
      OnMove(p, s, h, m.window);
      return 0;
    case msg::kLeftDown: {
      Call(h.pressed);
      auto at = p.Desktop().CursorPos();
      s.press = true;
      s.pressX = at ? at->x : 0;
      s.pressY = at ? at->y : 0;
      (void)p.Input().SetCapture(m.window);
      return 0;
    }
    case msg::kLeftUp:
      if (s.press) {
        s.press = false;
        p.Input().ReleaseCapture();
        Call(h.click);
      }
      return 0;
    case msg::kRightDown:
      if (!h.rightClick) return std::nullopt;
      Call(h.pressed);
      return 0;
    case msg::kRightUp:
      if (!h.rightClick) return std::nullopt;
      h.rightClick();
      return 0;
    case msg::kCaptureLost:
      // A release after this finds no open press and does nothing.
      s.press = false;
      return 0;
    case msg::kExitSizeMove:
      if (auto info = p.Desktop().Window(m.window); info && h.moved) h.moved(info->window.x0, info->window.y0);
      return 0;
    case msg::kMouseLeave:
      // A leave notification serves once, so the next move has to ask again.
      s.tracking = false;
      if (s.hover) {
        s.hover = false;
        Call(h.hoverEnd);
      }
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace bd::ui
