// The Shades button and its drawer as windows of the UI thread: the button
// toggles Shades on a click and moves on a drag; the drawer slides out of it
// while the pointer rests on either, and its knob sets how dark Shades is.
// Both are layered, never activate, and are owned by the control widget.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "shades/drawer.h"

namespace bd::shades {

inline constexpr const char* kButtonClass = "BrannockdaleShadesButton";
inline constexpr const char* kDrawerClass = "BrannockdaleShadesDrawer";

// WindowsHooks is what the windows need of the widget.
struct WindowsHooks {
  std::function<settingsfile::Settings()> settings;  // a copy under the lock
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> update;
  std::function<void()> save;
  std::function<void()> toggle;        // Shades on or off
  std::function<void()> darknessSet;   // the darkness changed: sync the veil, redraw
  // Where the button goes when it has no saved place on a monitor.
  std::function<img::Point(img::Point size)> beside;
  // Stack places the button in the client's stacking as it shows; may be empty.
  std::function<void(platform::Handle)> stack;
  // VeilShows tells whether a veil can darken the game now (something
  // composes the screen); false greys the button out. Empty: always.
  std::function<bool()> veilShows;
};

// Shown is what hides the button regardless of its setting.
struct ButtonGate {
  bool away = false;
  bool uiHidden = false;
  bool tucked = false;
  friend bool operator==(const ButtonGate&, const ButtonGate&) = default;
};

class ShadesWindows {
 public:
  ShadesWindows(platform::Platform& p, platform::Handle owner, double scale, WindowsHooks hooks);
  ~ShadesWindows();
  ShadesWindows(const ShadesWindows&) = delete;
  ShadesWindows& operator=(const ShadesWindows&) = delete;

  // Sync brings the button and the drawer in line.
  void Sync(const ButtonGate& gate);
  // GraceDue answers the grace timer on the owner: the drawer hides unless
  // the pointer reached the button or the drawer meanwhile.
  void GraceDue();

  platform::Handle Button() const { return btn_; }
  platform::Handle Drawer() const { return drawer_; }
  bool ButtonShown() const { return btnShown_; }
  bool DrawerShown() const { return drawerShown_; }

 private:
  void syncButton();
  void syncDrawer();
  void hideDrawer();
  bool create(platform::Handle& h, const char* cls, const char* title);
  std::optional<int64_t> buttonProc(const platform::Message& m);
  std::optional<int64_t> drawerProc(const platform::Message& m);
  void setFromPointer();
  img::Point cursor();

  platform::Platform& p_;
  platform::Handle owner_;
  double scale_;
  WindowsHooks h_;
  ButtonGate gate_;
  bool classes_ = false;
  platform::Handle btn_{};
  bool btnShown_ = false;
  bool tracking_ = false;
  bool press_ = false;
  bool moving_ = false;
  img::Point pressAt_, grabOffset_;
  platform::Handle drawer_{};
  bool drawerShown_ = false;
  bool drawerTracking_ = false;
  DrawerHover hover_;
  img::Rect drawerAt_;
  DrawerWay way_;  // the way the drawer opened last
  // What the button's picture was last drawn from, and where: the same
  // again is neither drawn nor handed over.
  struct Look {
    img::Point size;
    img::Point at;
    bool glow = false;
    bool on = false;
    bool unavailable = false;
    friend bool operator==(const Look&, const Look&) = default;
  };
  std::optional<Look> btnLook_;
};

}  // namespace bd::shades
