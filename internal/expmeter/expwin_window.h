// The EXP Meter window on the desktop: a control window ("BrannockdaleExp")
// that shows the meter beside the game, takes the meter's buttons and its
// close button (clicks go to the widget's dispatch), moves by a drag unless
// pinned and keeps where it was left. It repaints only when what it shows
// changed. UI thread only.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "expmeter/expwin.h"
#include "expmeter/expwin_draw.h"
#include "platform/platform.h"
#include "ui/control_window.h"
#include "ui/present.h"
#include "ui/tooltip.h"

namespace bd::expmeter {

// The timer of the widget's window that follows the pointer for the
// window's click-through, every 16 ms while it shows with click-through on.
inline constexpr uint64_t kTimerExpThrough = 126;

// ExpNow is what one drawing of the window works from.
struct ExpNow {
  settingsfile::Settings settings;
  feature::ClientInfo client;
  feature::ServerInfo server;
  bool paused = false;
  View widgetView;                  // the control widget's view now
  bool sendEnabled = true;
  Stage stage;
};

// ExpWinHost is what the window takes from the widget.
struct ExpWinHost {
  std::function<ExpNow()> now;
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> keep;  // change and save
  std::function<double()> scale;  // the window kind's: the widget's scale times its size step
  std::function<std::vector<ui::Hint>(const View& v)> hints;  // the widget's hints of a view
  std::function<std::optional<platform::Point>(img::Point size)> beside;
  std::function<bool(platform::Rect r)> onMonitor;
  std::function<void(platform::Handle)> stack;
  std::function<void(platform::Handle)> show;  // shows with the opening fade
  std::function<void(const ui::Layered& job, const settingsfile::Settings& look)> present;
  std::function<ui::Tips*()> tips;
  std::function<void(bool on)> throughTimer;  // kTimerExpThrough on or off
  std::function<void()> synced;               // after a sync: the button follows
  std::function<bool()> rtl;                  // drawn mirrored (a right-to-left language)
  ui::ControlHost control;                    // the control window's host (clicks, hover, enabled)
};

class ExpWindow {
 public:
  ExpWindow(platform::Platform& p, ExpWinHost host);
  ~ExpWindow();
  ExpWindow(const ExpWindow&) = delete;
  ExpWindow& operator=(const ExpWindow&) = delete;

  // Sync makes, sizes, places, shows or hides and draws the window.
  void Sync();
  // DrawNow draws the window again when it is, or should be, shown and
  // what it shows changed.
  void DrawNow();
  // FollowThrough is one look of the click-through tracking.
  void FollowThrough();

  platform::Handle Window() const { return ctl_.window; }
  bool Shown() const { return ctl_.shown; }
  // Width is the window's last width on the screen, 0 before it showed.
  int Width() const { return width_; }
  // Paints counts the pictures presented (tests).
  int Paints() const { return paints_; }
  ui::ControlWindow& Ctl() { return ctl_; }

 private:
  std::optional<int64_t> proc(const platform::Message& m);
  ui::ControlHooks hooks();
  void hide();

  // Drawn is what a picture showed: the same again draws nothing.
  struct Drawn {
    feature::ClientInfo client;
    feature::ServerInfo server;
    bool paused = false;
    bool sendEnabled = true;
    View view;
    widget::Control hot = 0;
    double scale = 0;
    std::string lang;
    bool light = false, bare = false;
    ui::Alphas alphas;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };

  platform::Platform& p_;
  ExpWinHost h_;
  ui::ControlWindow ctl_;
  bool registered_ = false;
  std::optional<Drawn> drawn_;
  ui::WindowHints hints_;
  int width_ = 0;
  std::atomic<int> paints_{0};  // read by tests on another thread
  bool throughOn_ = false;
};

}  // namespace bd::expmeter
