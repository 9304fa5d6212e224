/*
 * Turns mouse messages into hover, click, resize and move actions for one small window. Proc
 * routes the messages: a press records the control under it and its screen position, further
 * movement then resizes or, past a threshold, moves the window, and a release or a lost capture
 * ends it. The progress is held in pressing, sizing and moving. These are cleared before the
 * capture is released or an end hook runs, because losing the capture calls back into Proc.
 */
#include "ui/control_window.h"

#include <cmath>

namespace bd::ui {

namespace msg = platform::msg;

Result<void> ControlWindow::Create(bool& registered, const std::string& className, const std::string& title,
                                   platform::WindowProc proc) {
  platform::Windows& w = p_.Windows();
  if (!registered) {
    BD_TRY(w.RegisterClass({className, std::move(proc)}));
    registered = true;
  }
  platform::ExStyle style;
  style.layered = true;
  style.toolWindow = true;
  style.noActivate = true;
  // If this fails after the class was registered, registered stays true and a retry goes straight
  // to making the window.
  window = BD_TRY(w.Create({className, title, platform::Rect::XYWH(0, 0, 16, 16), style, host_.owner}));
  through = false;
  return Ok();
}

double ControlWindow::Scale() const {
  // A missing, zero or negative scale reads as 1, as At and MouseMove divide by the result.
  const double s = host_.scale ? host_.scale() : 1;
  return s > 0 ? s : 1;
}

void ControlWindow::Refresh() const {
  if (host_.refresh) host_.refresh();
}

int ControlWindow::At(int x, int y, int slop) const {
  const double s = Scale();
  const int lx = static_cast<int>(x / s);
  const int ly = static_cast<int>(y / s);
  // Right and bottom edges are exclusive: at scale 1.5 a control from 10 to 30 holds device pixel
  // 44 (29) but not 45 (30). The map runs in key order, so where widened rectangles overlap, the
  // lowest enabled number wins.
  for (const auto& [control, r] : layout) {
    if (lx < r.x - slop || lx >= r.x + r.w + slop || ly < r.y - slop || ly >= r.y + r.h + slop) continue;
    if (host_.enabled && !host_.enabled(control)) continue;
    return control;
  }
  return 0;
}

void ControlWindow::SetThrough(bool on) {
  through = on;
  (void)SetPassThrough(p_, window, on);
}

void ControlWindow::ThroughBut(platform::Point screen, const std::function<bool(int x, int y)>& holds, bool busy) {
  if (window == platform::Handle::kNone || !shown) return;
  auto info = p_.Desktop().Window(window);
  if (!info) return;
  bool near = false;
  if (info->window.Contains(screen)) {
    // The window's corner serves as the client origin, which turns the screen point into the
    // client pixels At and holds expect.
    const int x = screen.x - info->window.x0;
    const int y = screen.y - info->window.y0;
    near = At(x, y, kThroughSlop) != 0 || (holds && holds(x, y));
  }
  // Busy counts even with the pointer outside the window, so a fast drag does not make the window
  // let its own clicks pass.
  SetThrough(PassesThrough(near, busy || Busy()));
}

platform::Point ControlWindow::Cursor(platform::Point fallback) const {
  auto at = p_.Desktop().CursorPos();
  // While dragging, the fallback is pressAt, so an unreadable position counts as no displacement
  // from the press.
  return at ? *at : fallback;
}

std::optional<int64_t> ControlWindow::Proc(const platform::Message& m, const ControlHooks& hooks) {
  switch (m.id) {
    case msg::kNcHitTest:
      return static_cast<int64_t>(platform::HitArea::kClient);
    case msg::kMouseActivate:
      return platform::kNoActivate;
    case msg::kMouseMove:
      MouseMove(m, hooks);
      return 0;
    case msg::kLeftDown:
      LeftDown(m, hooks);
      return 0;
    case msg::kLeftUp:
      LeftUp(m, hooks);
      return 0;
    case msg::kWheel:
      if (!hooks.onWheel) return std::nullopt;
      // The delta is the low 16 bits, and the narrowing keeps its sign: -120 stays -120.
      hooks.onWheel(static_cast<int16_t>(static_cast<int64_t>(m.wParam)));
      return 0;
    case msg::kCaptureLost:
      // With pressing cleared, a button release arriving after the loss does nothing in LeftUp.
      pressing = false;
      if (sizing) {
        sizing = false;
        if (hooks.onResized) hooks.onResized();
      }
      if (moving) Moved(hooks);
      Refresh();
      return 0;
    case msg::kExitSizeMove:
      Moved(hooks);
      return 0;
    case msg::kMouseLeave:
      Leave(hooks);
      return 0;
    default:
      return std::nullopt;
  }
}

// Moved ends a move of the window, by the system or by our own following.
void ControlWindow::Moved(const ControlHooks& hooks) {
  moving = false;
  // When the window cannot be looked up, onMoved is skipped but afterMove still runs.
  if (auto info = p_.Desktop().Window(window); info && hooks.onMoved) hooks.onMoved(info->window.x0, info->window.y0);
  if (hooks.afterMove) hooks.afterMove();
}

void ControlWindow::MouseMove(const platform::Message& m, const ControlHooks& hooks) {
  // Leave clears tracking, so the next pointer move asks for a leave message again; a refused
  // request is also retried on the next move.
  if (!tracking && p_.Input().TrackLeave(window)) tracking = true;
  const double s = Scale();
  if (moving) {
    // The window follows the pointer until the button is released, as in
    // the system's move loop; its rectangle is kept from the press on.
    const platform::Point at = Cursor(pressAt);
    // The total displacement is applied to the starting rectangle, so steps do not add up errors.
    // Screen positions are needed because client ones shift with the window.
    const platform::Rect r = moveFrom_.Translate(at.x - pressAt.x, at.y - pressAt.y);
    (void)p_.Windows().SetPosition(window, {}, r, {.noSize = true, .noZOrder = true, .noActivate = true});
    return;
  }
  if (!pressing) {
    const int control = At(m.point.x, m.point.y, 0);
    if (control != hot) {
      hot = control;
      Refresh();
    }
    // The host's hover is compared apart from hot, since it is shared and can change while hot
    // stays the same.
    if (host_.hover && host_.setHover && host_.hover() != control) {
      host_.setHover(control);
      Refresh();
    }
    p_.Input().SetCursor(hooks.gripControl != 0 && hot == hooks.gripControl ? platform::Cursor::kSizeNWSE
                                                                            : platform::Cursor::kArrow);
    if (hooks.onHover) hooks.onHover(m.point.x, m.point.y);
    return;
  }
  const platform::Point at = Cursor(pressAt);
  if (sizing) {
    if (hooks.onResize) hooks.onResize((at.x - pressAt.x) / s, (at.y - pressAt.y) / s);
    return;
  }
  if (press != 0) return;  // a press on a control never moves the window
  if (hooks.pinned && hooks.pinned()) return;
  const int dx = static_cast<int>((at.x - pressAt.x) / s);
  const int dy = static_cast<int>((at.y - pressAt.y) / s);
  // The distances are already cut to whole logical pixels: at scale 1.5, 5 device pixels give 3,
  // squared 9, and the window stays; 6 give 4, squared 16, and it moves.
  if (dx * dx + dy * dy <= kMoveThreshold) return;
  auto info = p_.Desktop().Window(window);
  if (!info) return;
  // The press becomes a move here, so the release takes the moving branch of LeftUp and clicks
  // nothing.
  pressing = false;
  moving = true;
  moveFrom_ = info->window;
  const platform::Rect r = moveFrom_.Translate(at.x - pressAt.x, at.y - pressAt.y);
  (void)p_.Windows().SetPosition(window, {}, r, {.noSize = true, .noZOrder = true, .noActivate = true});
}

void ControlWindow::LeftDown(const platform::Message& m, const ControlHooks& hooks) {
  if (host_.pressed) host_.pressed();
  press = At(m.point.x, m.point.y, 0);
  pressing = true;
  moving = false;
  auto info = p_.Desktop().Window(window);
  // If the cursor cannot be read, the press position is rebuilt from the window's corner plus the
  // client point.
  pressAt = Cursor(info ? platform::Point{info->window.x0 + m.point.x, info->window.y0 + m.point.y} : m.point);
  // A press outside the controls is 0, as is a missing grip; without the first test such a press
  // would start a resize.
  sizing = hooks.gripControl != 0 && hooks.gripControl == press;
  (void)p_.Input().SetCapture(window);
  Refresh();
}

void ControlWindow::LeftUp(const platform::Message& m, const ControlHooks& hooks) {
  if (moving) {
    // The state is cleared before the capture goes: losing it reports to
    // the window at once, and must not end the move a second time.
    moving = false;
    if (p_.Input().Capture() == window) p_.Input().ReleaseCapture();
    Moved(hooks);
    Refresh();
    return;
  }
  if (!pressing) return;
  pressing = false;  // cleared first, for the same reason as above
  if (sizing) {
    sizing = false;
    if (p_.Input().Capture() == window) p_.Input().ReleaseCapture();
    if (hooks.onResized) hooks.onResized();
    Refresh();
    return;
  }
  if (p_.Input().Capture() == window) p_.Input().ReleaseCapture();
  const int control = At(m.point.x, m.point.y, 0);
  // A click needs press and release on the same control, and 0 is ruled out first because two
  // misses would match as well.
  if (control == 0 || control != press) return;
  if (!hooks.onClick || !hooks.onClick(control)) {
    if (host_.click) host_.click(control);
  }
  Refresh();
}

void ControlWindow::Leave(const ControlHooks& hooks) {
  tracking = false;
  if (hooks.onLeave) hooks.onLeave();
  if (hot != 0) {
    hot = 0;
    Refresh();
  }
  if (host_.hover && host_.setHover) {
    const int h = host_.hover();
    // The shared hover is cleared only when it names a control of this window, so one lit
    // elsewhere stays lit.
    if (h != 0 && layout.contains(h)) {
      host_.setHover(0);
      Refresh();
    }
  }
}

}  // namespace bd::ui
