// The interface scale: one widget scale for every window (the monitor's
// DPI over 96, or its height over 1440, times the user's interface size),
// a size step per kind of window on top of it, the painters of each scale,
// the places beside the control widget, the screen rectangles saved places
// are measured on, and the first-run settings file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "base/error.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"

namespace bd::ui {

// WidgetScale is the widget scale: the monitor's DPI over 96 (96 for an
// unknown DPI of 0), or, unless the user follows Windows' scaling, its
// height over 1440 when the height is known; times pct per cent (100 for
// 0 or less).
double WidgetScale(int dpi, int monitorHeight, bool followWindows, int64_t pct);

// KindScale is the scale of a window of kind: the widget scale for kind 0,
// else the kind's size step of s times the widget scale over 100.
double KindScale(const settingsfile::Settings& s, int kind, double widgetScale);

// StepUIScale moves the interface size one step of 10 down (direction < 0)
// or up within 50..200; 0 counts as 100, and a size between steps goes to
// the neighbouring one.
int64_t StepUIScale(int64_t pct, int direction);

// SizeButton is what a window-size button of a feature tab steps.
struct SizeButton {
  int kind;
  int direction;
};
// SizeButtonOf finds the kind and direction of a size button's control id.
std::optional<SizeButton> SizeButtonOf(int control);

// ScaleKey is the key painters are kept under: 1000 × scale, rounded.
int ScaleKey(double scale);

// Painters keeps the main painter (at the widget scale) and one painter per
// other scale key, shared by every window of that scale. UI thread only.
class Painters {
 public:
  // Rebuild drops every painter and makes the main one at widget scale s.
  void Rebuild(double s);
  // At is the painter of scale s: the main one for the widget scale (or
  // when there is none yet, which it then builds), else the cached one of
  // s's key, built on first use.
  gfx::Painter& At(double s);
  // Release drops them all (the window is going).
  void Release();
  size_t Cached() const { return byKey_.size(); }

 private:
  std::unique_ptr<gfx::Painter> main_;
  double mainScale_ = 1;
  std::map<int, std::unique_ptr<gfx::Painter>> byKey_;
};

// Measure runs measure with a drawing context for measuring text outside
// painting: a scratch canvas, the painter of scale s and the current theme.
void Measure(Painters& painters, double s, const std::function<void(const gfx::Dc&)>& measure);

// BesideWidget is the top-left corner of a window width × height (device
// pixels) beside the control widget's window rectangle: right of it 8
// logical pixels away, or left when the right has no room, offset down by
// offset logical pixels, pushed inside work (the top-left corner wins).
platform::Point BesideWidget(platform::Rect widget, platform::Rect work, int width, int height, int offset,
                             double scale);

// PrimaryScreen and VirtualScreen are the primary monitor and the
// rectangle around all monitors, in physical pixels.
settingsfile::ScreenRect PrimaryScreen(platform::Platform& p);
settingsfile::ScreenRect VirtualScreen(platform::Platform& p);

// OnScreen tells whether the rectangle touches a monitor.
bool OnScreen(platform::Platform& p, platform::Rect r);

// SeedSettings writes the settings file of a first start from the defaults
// file, placed for the present screens. False (and nothing written) when
// the settings file exists, when its state cannot be told, or when the
// defaults file cannot be read; an error when the defaults are not
// settings or the file cannot be written.
Result<bool> SeedSettings(platform::Platform& p, const std::filesystem::path& settingsPath,
                          const std::filesystem::path& defaultsPath);

}  // namespace bd::ui
