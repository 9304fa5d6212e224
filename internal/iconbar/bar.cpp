/*
 * Runs the bar's window from the host's state. Sync decides whether the bar shows, creates the
 * window when needed and calls Draw. Draw computes geometry, layout, origin and scale and keeps
 * them, and the mouse handling and BellScreen read these afterwards, so hits are tested against
 * the picture last drawn. Mouse messages arrive through Proc, which starts the slide, clicks
 * through the host or hands a drag to the system's move loop. Timer ticks come back through
 * OnTimer and lead to the next Draw.
 */
#include "iconbar/bar.h"

#include "iconbar/hints.h"
#include "iconbar/keys.h"
#include "ui/floating_button.h"
#include "ui/routes.h"

namespace bd::iconbar {

namespace msg = platform::msg;

namespace {

constexpr const char* kClass = "BrannockdaleIcon";

}  // namespace

// The window's procedure captures this object, so the window must not outlive it.
IconBar::~IconBar() {
  if (window_ == platform::Handle::kNone) return;
  ui::DestroyRouted(p_, window_);
}

void IconBar::Set(uint64_t id, std::chrono::milliseconds interval) {
  (void)p_.Windows().SetTimer(host_.WidgetWindow(), id, interval);
}

void IconBar::Kill(uint64_t id) { (void)p_.Windows().KillTimer(host_.WidgetWindow(), id); }

bool IconBar::Create() {
  if (window_ != platform::Handle::kNone) return true;
  platform::ExStyle style;
  style.layered = true;
  style.toolWindow = true;
  style.noActivate = true;
  // The 16 by 16 rectangle is provisional: Draw supplies the real size and place with the bitmap.
  const platform::WindowParams params{kClass, "Brannockdale", platform::Rect::XYWH(0, 0, 16, 16), style,
                                      host_.WidgetWindow()};
  // A window that could not be made is tried again at the next sync.
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return Proc(m); });
  if (!made) return false;
  window_ = *made;
  return true;
}

void IconBar::Sync() {
  const BarState st = host_.State();
  if (!st.settings.minimal || host_.OffStage()) {
    if (window_ != platform::Handle::kNone && shown_) (void)p_.Windows().Show(window_, platform::ShowCommand::kHide);
    shown_ = false;
    slide_.Reset();
    return;
  }
  if (!Create()) return;
  // Drawn before it is shown, so that the window appears with its picture and place already set.
  Draw();
  if (!shown_) {
    host_.Stack(window_);
    (void)p_.Windows().Show(window_, platform::ShowCommand::kShowNoActivate);
    shown_ = true;
  }
}

void IconBar::Draw() {
  if (window_ == platform::Handle::kNone) return;
  const BarState st = host_.State();
  // A hidden bar is still drawn in minimal mode, because Sync draws before it sets shown_.
  if (!shown_ && !st.settings.minimal) return;
  geometry_ = GeometryOf(st.settings);
  // Absent buttons go before Out and LayoutAt run, so the strip's length counts just the remaining
  // ones.
  std::erase_if(geometry_.buttons, [&](int c) { return st.absent.contains(c); });
  const bool peek = st.settings.Get(kBellOff) && st.unread > 0;
  const int out = geometry_.Out(slide_.step, peek);
  layout_ = geometry_.LayoutAt(out);
  const double s = host_.IconScale();
  origin_ = Origin(geometry_, layout_.width, layout_.height, st.settings.x, st.settings.y, host_.WidgetScale(), s);
  // A painter is made for one scale, so it is kept between drawings and replaced when the scale
  // changes.
  if (!painter_ || painterScale_ != s) {
    painter_ = gfx::Painter::New(s);
    painterScale_ = s;
  }
  platform::Bitmap bitmap{DevicePixels(layout_.width, s), DevicePixels(layout_.height, s), {}};
  bitmap.bgra = RenderBar(geometry_, layout_, out, st, s, *painter_, wide_, logo_);
  (void)p_.Windows().UpdateLayered(window_, bitmap, 255, origin_);
  hints_ = iconbar::Hints(geometry_, layout_, st.paused, st.settings);
}

bool IconBar::OnTimer(uint64_t id) {
  if (id == kSlideTimer) {
    slide_.Tick(shown_, *this);
    Draw();
    return true;
  }
  // Nothing is drawn here: the slide gets the timers, and the ticks that follow draw its movement.
  if (id == kGraceTimer) {
    slide_.GraceOver(*this);
    return true;
  }
  return false;
}

std::optional<platform::Rect> IconBar::BellScreen() const {
  if (!shown_) return std::nullopt;
  // Uses the scale of the last drawing, which belongs to the stored layout and origin, not the
  // host's current one.
  return ButtonScreen(layout_, control::kNotifications, origin_, painterScale_);
}

std::optional<platform::Rect> IconBar::Covers() const {
  if (!shown_) return std::nullopt;
  const BarState st = host_.State();
  // Built anew from the settings with the same buttons left out as in Draw, so the result does not
  // depend on how far the strip is out at the moment.
  Geometry g = GeometryOf(st.settings);
  std::erase_if(g.buttons, [&](int c) { return st.absent.contains(c); });
  return iconbar::Covers(g, st.settings.x, st.settings.y, host_.WidgetScale(), host_.IconScale());
}

void IconBar::OnMove(const platform::Message& m) {
  // One request for a leave message is enough until kMouseLeave clears the flag.
  if (!tracking_) {
    (void)p_.Input().TrackLeave(window_);
    tracking_ = true;
  }
  slide_.inside = true;
  slide_.Start(true, *this);
  if (slide_.pressing) {
    if (press_ != 0) return;  // a press on a button never drags
    // The distance is measured in screen coordinates, as pressAt_ was taken, and not in the
    // window's own.
    auto at = p_.Desktop().CursorPos();
    if (!at || !ui::FloatDragStarts(pressAt_.x, pressAt_.y, at->x, at->y, host_.IconScale())) return;
    // Ending the press here keeps the button's release after the drag from counting as a click on
    // the logo.
    slide_.pressing = false;
    p_.Input().ReleaseCapture();
    (void)p_.Windows().BeginMove(window_);
    return;
  }
  const int over = ControlAt(layout_, m.point.x, m.point.y, host_.IconScale());
  // SetHover redraws, so it is called just when the control under the pointer changes.
  if (over != host_.State().hover) host_.SetHover(over);
}

void IconBar::OnRelease(const platform::Message& m) {
  if (!slide_.pressing) return;
  slide_.pressing = false;
  p_.Input().ReleaseCapture();
  const double s = host_.IconScale();
  // A button is clicked when press and release hit the same one. A pause needs both off the
  // buttons and the release inside the logo's square, so sliding off a button onto the logo does
  // nothing.
  const int over = ControlAt(layout_, m.point.x, m.point.y, s);
  if (over != 0 && over == press_) {
    host_.Click(over);
    Draw();
  } else if (over == 0 && press_ == 0 && InSquare(geometry_, layout_, m.point.x, m.point.y, s)) {
    host_.Click(control::kPause);
  }
}

std::optional<int64_t> IconBar::Proc(const platform::Message& m) {
  // window_ is set after CreateRouted returns, so messages sent during creation are left to the
  // default handling.
  if (m.window != window_) return std::nullopt;
  switch (m.id) {
    case msg::kNcHitTest:
      return static_cast<int64_t>(platform::HitArea::kClient);
    case msg::kMouseActivate:
      return platform::kNoActivate;
    case msg::kMouseMove:
      OnMove(m);
      return 0;
    case msg::kLeftDown: {
      host_.Pressed();
      press_ = ControlAt(layout_, m.point.x, m.point.y, host_.IconScale());
      pressAt_ = p_.Desktop().CursorPos().value_or(platform::Point{});
      slide_.pressing = true;
      (void)p_.Input().SetCapture(window_);
      return 0;
    }
    case msg::kLeftUp:
      OnRelease(m);
      return 0;
    // Losing the capture cancels the press, and a release that comes later clicks nothing.
    case msg::kCaptureLost:
      slide_.pressing = false;
      return 0;
    case msg::kExitSizeMove: {
      auto info = p_.Desktop().Window(window_);
      // The bar's rectangle is converted back to the widget's place, the reverse of what Draw does
      // with Origin.
      if (info) host_.Placed(WidgetPlace(geometry_, info->window, host_.WidgetScale(), host_.IconScale()));
      return 0;
    }
    case msg::kMouseLeave: {
      tracking_ = false;
      // The hover belongs to the whole widget, so it is cleared just when it names one of the
      // bar's buttons.
      const int hover = host_.State().hover;
      for (const iconbar::Placed& b : layout_.buttons) {
        if (hover != 0 && b.control == hover) {
          host_.SetHover(0);
          // SetHover can lead to Draw, which replaces layout_, so the loop must not go on over its
          // buttons.
          break;
        }
      }
      slide_.Left(*this);
      return 0;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace bd::iconbar
