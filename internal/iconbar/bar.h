// The floating icon bar's window: created on the first sync in minimal mode,
// then only shown and hidden; its mouse (a press on a button clicks it, a
// press on the logo pauses, a drag from the logo or the background moves the
// bar), its slide and its redraws. The control widget hosts it through
// BarHost; the slide's two timers run on the widget's window, which hands
// them back through OnTimer.
#pragma once

#include <optional>
#include <vector>

#include "gfx/painter.h"
#include "iconbar/draw.h"
#include "iconbar/geometry.h"
#include "iconbar/slide.h"
#include "platform/platform.h"
#include "ui/hints.h"

namespace bd::iconbar {

// BarHost is what the bar needs of the control widget. Every call is made on
// the UI thread.
class BarHost {
 public:
  virtual ~BarHost() = default;
  // State is a copy of the settings (taken under the widget's lock) and of
  // what the drawing shows besides.
  virtual BarState State() = 0;
  virtual double WidgetScale() = 0;
  virtual double IconScale() = 0;  // the widget scale times the icon bar's size step
  virtual platform::Handle WidgetWindow() = 0;
  // OffStage: the windows are tucked away, or the game is away and the
  // widget was not brought back.
  virtual bool OffStage() = 0;
  // Click runs the widget's click dispatch for a control.
  virtual void Click(int control) = 0;
  // SetHover makes a control the widget's hover control and redraws.
  virtual void SetHover(int control) = 0;
  // Pressed notes a press on one of the program's own windows.
  virtual void Pressed() = 0;
  // Placed stores the widget's new place (X, Y, Placed), moves its hidden
  // window there and saves the settings.
  virtual void Placed(platform::Point widgetPlace) = 0;
  // Stack places the bar in the client's stacking as it shows.
  virtual void Stack(platform::Handle) {}
};

class IconBar : private SlideTimers {
 public:
  IconBar(platform::Platform& p, BarHost& host) : p_(p), host_(host) {}
  ~IconBar() override;
  IconBar(const IconBar&) = delete;
  IconBar& operator=(const IconBar&) = delete;

  // Sync shows, creates, places and redraws the bar, or hides it when
  // minimal mode is off or the windows are off stage.
  void Sync();
  // Draw redraws the bar from the current settings.
  void Draw();
  // OnTimer takes the slide's timers (kSlideTimer, kGraceTimer) of the
  // widget's window; false for any other id.
  bool OnTimer(uint64_t id);
  // BellScreen is the bell button's rectangle on the screen while the bar
  // shows it.
  std::optional<platform::Rect> BellScreen() const;
  // Covers is the bar's rectangle on the screen with its strip wholly out,
  // while the bar shows: it stands in for the hidden widget then.
  std::optional<platform::Rect> Covers() const;

  platform::Handle Window() const { return window_; }
  bool Shown() const { return shown_; }
  const Slide& slide() const { return slide_; }
  const Layout& layout() const { return layout_; }
  // Hints are the bar's hover hints at its last drawing.
  const std::vector<ui::Hint>& Hints() const { return hints_; }
  // Proc is the bar window's procedure.
  std::optional<int64_t> Proc(const platform::Message& m);

 private:
  void Set(uint64_t id, std::chrono::milliseconds interval) override;
  void Kill(uint64_t id) override;
  bool Create();
  void OnMove(const platform::Message& m);
  void OnRelease(const platform::Message& m);

  platform::Platform& p_;
  BarHost& host_;
  platform::Handle window_ = platform::Handle::kNone;
  bool shown_ = false;
  bool tracking_ = false;
  int press_ = 0;
  platform::Point pressAt_;
  Slide slide_;
  Geometry geometry_;
  Layout layout_;
  std::vector<ui::Hint> hints_;
  platform::Point origin_;
  WideCache wide_;
  BarLogo logo_;
  std::unique_ptr<gfx::Painter> painter_;
  double painterScale_ = 0;
};

}  // namespace bd::iconbar
