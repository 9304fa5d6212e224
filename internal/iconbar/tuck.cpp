/*
 * Keeps the client's tucked state in one atomic flag and moves windows to match. Tuck flips the
 * flag, has the host re-sync its other windows, then hides the widget or shows a minimised button
 * window made on first use. A restore of that button reaches Proc, which calls Tuck(false).
 */
#include "iconbar/tuck.h"

#include "applog/log.h"
#include "ui/routes.h"

namespace bd::iconbar {

namespace msg = platform::msg;

namespace {

constexpr const char* kClass = "BrannockdaleTaskbar";

}  // namespace

// The window's procedure captures this, so the window must not outlive the object.
Tucker::~Tucker() {
  if (button_ == platform::Handle::kNone) return;
  ui::DestroyRouted(p_, button_);
}

void Tucker::Tuck(bool on) {
  // The flag changes before SyncOthers runs, because the host's windows hide or come back by
  // Tucked().
  if (tucked_.exchange(on) == on) return;
  const settingsfile::Settings s = host_.Settings();
  if (on) {
    applog::Debugf("widget: window: minimised (to the tray {}, minimal {})", s.minimizeToTray, s.minimal);
  } else {
    applog::Debugf("widget: window: back from the minimize (minimal {})", s.minimal);
  }
  host_.SyncOthers();
  if (on) {
    if (s.minimizeToTray) {
      (void)p_.Windows().Show(host_.WidgetWindow(), platform::ShowCommand::kHide);
      NoteTray();
    } else {
      ShowButton();
    }
    return;
  }
  // Goes by the handle, since minimizeToTray may have changed after the tuck.
  if (button_ != platform::Handle::kNone) (void)p_.Windows().Show(button_, platform::ShowCommand::kHide);
  // Back without taking the keyboard from the game.
  if (!s.minimal) (void)p_.Windows().Show(host_.WidgetWindow(), platform::ShowCommand::kShowNoActivate);
}

// Skips SyncOthers and the widget; a Tuck(false) afterwards finds the flag already false and does
// nothing.
void Tucker::Forget() {
  tucked_.store(false);
  if (button_ != platform::Handle::kNone) (void)p_.Windows().Show(button_, platform::ShowCommand::kHide);
}

void Tucker::NoteTray() {
  // True means it was noted before: no second save or balloon.
  if (host_.MarkTrayNoted()) return;
  host_.Save();
  host_.Notify(kTrayNoteTitle, kTrayNoteText);
}

bool Tucker::CreateButton() {
  if (button_ != platform::Handle::kNone) return true;
  platform::Rect widget;
  if (auto info = p_.Desktop().Window(host_.WidgetWindow())) widget = info->window;
  platform::ExStyle style;
  style.appWindow = true;
  style.layered = true;
  const platform::WindowParams params{kClass, "Brannockdale", platform::Rect::XYWH(widget.x0, widget.y0, 1, 1), style};
  // button_ stays kNone until this returns, so Proc declines any message for the new window
  // meanwhile.
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return Proc(m); });
  if (!made) return false;
  button_ = *made;
  // The taskbar button comes back as a restore of this window.
  (void)p_.Windows().WatchEvents(button_);
  return true;
}

void Tucker::ShowButton() {
  if (!CreateButton()) {
    applog::Errorf("widget: window: no taskbar button for the minimized widget: the tray icon brings it back");
    return;
  }
  // A layered window never given content shows nothing; the application
  // window style gives it its taskbar entry.
  (void)p_.Windows().Show(button_, platform::ShowCommand::kShowMinimizedNoActivate);
}

std::optional<int64_t> Tucker::Proc(const platform::Message& m) {
  if (m.window != button_) return std::nullopt;
  switch (m.id) {
    case msg::kWindowEvent:
      // lParam names the window that was restored; once the client is back, a late event is
      // ignored.
      if (m.wParam == static_cast<uint64_t>(platform::WindowEvent::kRestored) &&
          static_cast<platform::Handle>(m.lParam) == button_ && Tucked()) {
        Tuck(false);
      }
      return 0;
    case msg::kClose:
      // Closing the taskbar entry closes the client through the widget's
      // own close question.
      (void)p_.Windows().Post(host_.WidgetWindow(), msg::kClose);
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace bd::iconbar
