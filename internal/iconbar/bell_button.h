// The bell's own floating window: shown while the floating bell is on and
// the windows are on stage, placed where the user dragged it (or beside the
// control widget), animated by its timer while a ring, a shake or the unread
// pulse runs, and clicked or dragged through the floating-button handler.
#pragma once

#include <optional>

#include "iconbar/bell.h"
#include "platform/platform.h"
#include "ui/floating_button.h"

namespace bd::iconbar {

// BellHost is what the bell's window needs of the control widget (UI thread).
class BellHost {
 public:
  virtual ~BellHost() = default;
  virtual settingsfile::Settings Settings() = 0;  // a copy under the widget's lock
  virtual double WidgetScale() = 0;
  virtual platform::Handle WidgetWindow() = 0;
  virtual bool OffStage() = 0;  // away, other windows hidden, or tucked
  virtual void ToggleInbox() = 0;
  // Moved stores BellX, BellY and BellPlaced, saves, and lets the inbox follow.
  virtual void Moved(platform::Point topLeft) = 0;
  // Stack places the bell in the client's stacking as it shows.
  virtual void Stack(platform::Handle) {}
  // Beside is the bell's place beside the widget among the windows there,
  // nullopt where nothing owns those places (the bell then keeps its own).
  virtual std::optional<platform::Point> Beside(img::Point /*size*/) { return std::nullopt; }
};

inline constexpr uint64_t kBellTimer = 1;
inline constexpr const char* kBellHint =
    "Notifications: click to open the list. Drag to move the bell; its size and sound are on the Notices tab.";

class BellButton {
 public:
  BellButton(platform::Platform& p, BellHost& host, Bell& bell) : p_(p), host_(host), bell_(bell) {}
  ~BellButton();
  BellButton(const BellButton&) = delete;
  BellButton& operator=(const BellButton&) = delete;

  // Sync shows, places, animates and repaints the bell, or hides it.
  void Sync();
  std::optional<int64_t> Proc(const platform::Message& m);

  platform::Handle Window() const { return window_; }
  bool Shown() const { return shown_; }

 private:
  bool Create();
  // BesideOwnWidget is the bell's place beside the widget alone.
  platform::Point BesideOwnWidget(int side);

  platform::Platform& p_;
  BellHost& host_;
  Bell& bell_;
  platform::Handle window_ = platform::Handle::kNone;
  bool shown_ = false;
  ui::FloatPress press_;
};

}  // namespace bd::iconbar
