// Drawing the icon bar: the pill and the buttons painted at the bar's scale,
// then the pictures, the logo and the paused look laid on the pixels.
#pragma once

#include <set>

#include "gfx/painter.h"
#include "gfx/palette.h"
#include "iconbar/geometry.h"
#include "iconbar/pixels.h"
#include "settingsfile/settings.h"

namespace bd::iconbar {

// BarState is what the drawing reads besides the shape.
struct BarState {
  settingsfile::Settings settings;
  int unread = 0;       // the bell's unread count
  int hover = 0;        // the control under the mouse (the widget's shared hover)
  bool paused = false;  // reading of the game is paused
  // absent are the buttons of features this program is built without: the
  // bar leaves them out whatever the settings say.
  std::set<int> absent;
};

// DevicePixels is a logical length on the screen at scale s, truncated.
int DevicePixels(int logical, double s);

// BarLogo keeps the logo's pixels at their last size.
class BarLogo {
 public:
  const gfx::Pixels& At(int px, bool light);

 private:
  gfx::Pixels pixels_;
  int px_ = 0;
  bool light_ = false;
};

// RenderBar draws the whole bar for layout l (the strip out by out) at scale
// s: premultiplied pixels of DevicePixels(width) × DevicePixels(height).
gfx::Pixels RenderBar(const Geometry& g, const Layout& l, int out, const BarState& st, double s,
                      const gfx::Painter& painter, WideCache& wide, BarLogo& logo);

}  // namespace bd::iconbar
