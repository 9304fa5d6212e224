/*
 * Keeps one floating layered window in step with the settings and the bell's times. Each Sync
 * takes a fresh copy of both, hides the window or makes it on first need, places and paints it,
 * and arms the timer whose message runs Sync again, so an animation drives itself until nothing is
 * due. Hover changes also come back to Sync, while clicks and moves go to the host.
 */
#include "iconbar/bell_button.h"

#include <algorithm>

#include "iconbar/keys.h"
#include "ui/routes.h"
#include "ui/scale.h"

namespace bd::iconbar {

namespace msg = platform::msg;
using namespace std::chrono_literals;

namespace {

constexpr const char* kClass = "BrannockdaleBell";

}  // namespace

// The routed handler captures this, so the window must go before the object does.
BellButton::~BellButton() {
  if (window_ == platform::Handle::kNone) return;
  ui::DestroyRouted(p_, window_);
}

bool BellButton::Create() {
  if (window_ != platform::Handle::kNone) return true;
  platform::ExStyle style;
  style.layered = true;
  style.toolWindow = true;
  style.noActivate = true;
  const platform::WindowParams params{kClass, "Brannockdale notifications", platform::Rect::XYWH(0, 0, 16, 16), style,
                                      host_.WidgetWindow()};
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return Proc(m); });
  if (!made) return false;
  window_ = *made;
  return true;
}

platform::Point BellButton::BesideOwnWidget(int side) {
  platform::Rect widget, work;
  if (auto info = p_.Desktop().Window(host_.WidgetWindow())) widget = info->window;
  if (auto m = p_.Desktop().MonitorOf(host_.WidgetWindow())) {
    work = m->work;
  } else if (auto all = p_.Desktop().Monitors(); !all.empty()) {
    work = all.front().work;
  }
  return ui::BesideWidget(widget, work, side, side, 200, host_.WidgetScale());
}

void BellButton::Sync() {
  const settingsfile::Settings s = host_.Settings();
  const Bell::Times t = bell_.Sync(s);
  if (s.Get(kBellOff) || host_.OffStage()) {
    if (window_ != platform::Handle::kNone && shown_) (void)p_.Windows().Show(window_, platform::ShowCommand::kHide);
    shown_ = false;
    return;
  }
  // Without the picture the sync ends here, leaving the window and its timer as they were.
  if (!gfx::HeaderPicture(t.unread > 0 ? "menu_bell_alert" : "menu_bell")) return;
  if (!Create()) return;
  const double f = BellSizeNow(s) * host_.WidgetScale() / 100;
  const int side = BellSide(f);
  platform::Point at{static_cast<int>(s.Get(kBellX)), static_cast<int>(s.Get(kBellY))};
  // The saved place is only passed over, not erased, so the bell returns to it once it is on
  // screen again.
  if (!s.Get(kBellPlaced) || !ui::OnScreen(p_, platform::Rect::XYWH(at.x, at.y, side, side))) {
    if (auto beside = host_.Beside({side, side})) {
      at = *beside;
    } else {
      at = BesideOwnWidget(side);
    }
  }
  const Alert a = AlertAt(t.unread, s.Get(kBellMute), s.Get(kBellGlowUnread), press_.hover, t.ringLeft, t.shakeLeft, t.nextShakeIn,
                          t.every, t.pulseTime, BellPad(f));
  platform::Bitmap bitmap{side, side, BellPixels(t.unread, s.Get(kBellMute), a.glow, f)};
  // The shake only moves the bell sideways.
  (void)p_.Windows().UpdateLayered(window_, bitmap, 255, platform::Point{at.x + static_cast<int>(f * a.dx), at.y});
  if (a.wake <= 0ns) {
    (void)p_.Windows().KillTimer(window_, kBellTimer);
  } else {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(a.wake);
    (void)p_.Windows().SetTimer(window_, kBellTimer, std::max(ms, std::chrono::milliseconds(60)));
  }
  // Stacked and shown only on the change from hidden, after the first picture is in, so timer
  // ticks don't restack it.
  if (!shown_) {
    host_.Stack(window_);
    (void)p_.Windows().Show(window_, platform::ShowCommand::kShowNoActivate);
    shown_ = true;
  }
}

std::optional<int64_t> BellButton::Proc(const platform::Message& m) {
  // Until CreateRouted returns, window_ is still kNone, so messages for the window being made get
  // no answer here.
  if (m.window != window_) return std::nullopt;
  if (m.id == msg::kTimer) {
    Sync();
    return 0;
  }
  // The handlers are rebuilt for each message; press_ carries the press and hover from one to the
  // next.
  ui::FloatHandlers h;
  h.pinned = [this] { return host_.Settings().Get(kBellPin); };
  h.click = [this] { host_.ToggleInbox(); };
  h.hoverStart = [this] { Sync(); };
  h.hoverEnd = [this] { Sync(); };
  h.moved = [this](int x, int y) { host_.Moved({x, y}); };
  h.scale = host_.WidgetScale();
  return ui::FloatMessage(p_, press_, h, m);
}

}  // namespace bd::iconbar
