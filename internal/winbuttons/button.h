// The monsters window's button as a window of the UI thread: while the
// monsters window is closed, a small glowing picture stands at its corner;
// a click switches the monsters window as the widget's switch does, a drag
// moves the button and with it the place where the window opens. The
// button is layered, never activates and is owned by the control widget.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/clock.h"
#include "gfx/pictures.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "ui/floating_button.h"
#include "ui/tooltip.h"
#include "winbuttons/winbuttons.h"

namespace bd::winbuttons {

inline constexpr const char* kButtonClass = "BrannockdaleWindowButton";
// The timer on the control widget's window that asks again once the
// monsters window has been gone for a second.
inline constexpr uint64_t kVistrelAgainTimer = 31;

// VistrelButtonSize is the button's pixel size for the settings at the
// widget's scale; 0 × 0 without its menu picture.
img::Point VistrelButtonSize(const settingsfile::Settings& s, double scale);
// VistrelButtonPixels is the button's picture at size, premultiplied: the
// menu picture inside a margin of the glow's radius, over the glow the
// settings and the pointer ask for. No pixel is fully clear.
gfx::Pixels VistrelButtonPixels(const settingsfile::Settings& s, double scale, bool hover, img::Point size);

// ButtonHooks is what the button needs of the widget (UI thread).
struct ButtonHooks {
  std::function<settingsfile::Settings()> settings;  // a copy under the lock
  // Keep changes the settings under the lock, saves them and lets the
  // other windows follow.
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> keep;
  std::function<double()> scale;  // the widget's scale
  std::function<Hidden()> hidden;
  std::function<bool()> windowShown;  // the monsters window is on screen
  std::function<int()> windowWidth;   // its last width in pixels, 0: never shown
  std::function<void()> click;        // what the widget's switch does
  std::function<void()> pressed;      // a press on one of the program's windows
  std::function<ui::Tips*()> tips;    // null: no tooltip
  std::function<void(platform::Handle)> stack;  // places the button in the stacking as it shows
  // beside is the button's place beside the widget among the windows there;
  // empty or nullopt: beside the widget alone.
  std::function<std::optional<platform::Point>(img::Point size)> beside;
};

class VistrelButton {
 public:
  VistrelButton(platform::Platform& p, platform::Handle owner, ButtonHooks hooks);
  ~VistrelButton();
  VistrelButton(const VistrelButton&) = delete;
  VistrelButton& operator=(const VistrelButton&) = delete;

  // Sync brings the button up to date: made, placed, painted and shown, or
  // hidden. It also notes when the monsters window went, so that the
  // button waits a second before it stands in for it.
  void Sync();
  // AgainDue answers the owner's timer: stop it, then sync.
  void AgainDue();

  platform::Handle Window() const { return hwnd_; }
  bool Shown() const { return shown_; }

 private:
  bool create();
  void hide();
  int closedWidth(const settingsfile::Settings& s, int buttonWidth) const;
  platform::Point beside(img::Point size, double scale) const;
  void moved();
  std::optional<int64_t> proc(const platform::Message& m);

  platform::Platform& p_;
  platform::Handle owner_;
  ButtonHooks h_;
  platform::Handle hwnd_ = platform::Handle::kNone;
  bool shown_ = false;
  ui::FloatPress press_;
  ui::WindowHints hints_;
  // The monsters window as the last sync saw it, and when it last went.
  bool windowWas_ = false;
  std::optional<MonoTime> windowWent_;
  // What the window shows now, so that an unchanged sync presents nothing.
  struct Drawn {
    int width = 0, height = 0, radius = 0;
    double glow = 0;
    platform::Point at;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  std::optional<Drawn> drawn_;
};

}  // namespace bd::winbuttons
