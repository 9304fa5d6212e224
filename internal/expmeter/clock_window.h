// The clock's window: a small borderless layered window owned by the
// control widget's window that shows the faces in a column or a row. It
// stands beside the widget until dragged, hides with the other windows,
// ticks once a second and repaints only when a shown text changes. A click
// on its fold arrow switches One at a time; One at a time, a click on the
// face shows the next one. UI thread only.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "expmeter/clock.h"
#include "gfx/dc.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "ui/present.h"

namespace bd::expmeter {

// The timer of the widget's window the clock ticks on, once a second.
inline constexpr uint64_t kTimerClock = 22;

// DrawClock paints the clock's picture (logical pixels width × height).
void DrawClock(const gfx::Dc& dc, const std::vector<ClockFace>& faces, bool foldable, int width, int height, int timeW,
               const settingsfile::Settings& s);

// ClockWidest is the widest time of day in the meter font of dc, in whole
// logical pixels: the 24 samples with the widest digit.
int ClockWidest(const gfx::Dc& dc, bool h12);

// ClockHost is what the clock takes from the widget.
struct ClockHost {
  std::function<settingsfile::Settings()> settings;
  // keep changes the settings under the lock and saves them.
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> keep;
  std::function<double()> scale;     // the clock's: the UI scale times its size step
  std::function<bool()> offStage;    // the game away, the windows hidden or tucked
  std::function<WallTime()> now;
  Zones zones;
  // measure is the widest time at the UI scale (ClockWidest with the
  // widget's painter).
  std::function<int(bool h12)> measure;
  std::function<platform::Point(img::Point size)> beside;  // its place beside the widget
  std::function<void(platform::Handle)> stack;             // its place in the stacking
  std::function<void(bool on)> timer;                      // timer kTimerClock on or off
  std::function<void()> repaintWidget;
  std::function<void(const ui::Layered& job, const settingsfile::Settings& look)> present;
};

class ClockWindow {
 public:
  ClockWindow(platform::Platform& p, platform::Handle owner, ClockHost host);
  ~ClockWindow();
  ClockWindow(const ClockWindow&) = delete;
  ClockWindow& operator=(const ClockWindow&) = delete;

  // Sync makes, hides, sizes, places and paints the clock as the settings
  // and the moment ask.
  void Sync();
  // Tick is the timer's: Repaint, or the timer stops while hidden.
  void Tick();
  // Repaint syncs only when what the clock shows changed.
  void Repaint();
  // Next shows the next face One at a time.
  void Next();
  // Fold switches One at a time, as the Clock tab's check box does.
  void Fold();

  platform::Handle Window() const { return hwnd_; }
  bool Shown() const { return shown_; }
  // Drawn is the key of the picture on the screen, empty while hidden.
  const std::string& Drawn() const { return drawn_; }
  int TimeW() const { return timeW_; }
  // Paints counts the pictures presented (tests).
  int Paints() const { return paints_; }
  // Ticks counts the timer's ticks (tests).
  int Ticks() const { return ticks_; }

 private:
  bool create();
  void hide();
  int widest(bool h12);
  std::optional<int64_t> proc(const platform::Message& m);

  platform::Platform& p_;
  platform::Handle owner_;
  ClockHost h_;
  platform::Handle hwnd_ = platform::Handle::kNone;
  bool shown_ = false;
  bool timerOn_ = false;
  std::string drawn_;
  bool press_ = false;
  platform::Point pressAt_{};  // screen pixels
  bool dragged_ = false;       // the system's move loop runs
  int lw_ = 0;
  bool foldable_ = false;
  int faces_ = 0;
  int timeW_ = 0;
  std::atomic<int> paints_{0};  // read by tests on another thread
  std::atomic<int> ticks_{0};  // read by tests on another thread
  std::map<std::pair<bool, int64_t>, int> fit_;  // widest time by 12-hour form and scale
  // Look is what the picture on the screen shows and where.
  struct Look {
    std::string key;
    platform::Rect rect;
    double scale = 0;
    int opacity = 0;
    bool solidText = false;
    std::string lang;
    friend bool operator==(const Look&, const Look&) = default;
  };
  Look look_;
  platform::Rect rect_{};
};

}  // namespace bd::expmeter
