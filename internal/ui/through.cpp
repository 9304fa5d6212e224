/*
 * Sets the transparent style on a copy of the window's styles, leaving the others alone; a missing
 * window or failed call gives false.
 */
#include "ui/through.h"

namespace bd::ui {

bool SetPassThrough(platform::Platform& p, platform::Handle h, bool on) {
  auto info = p.Desktop().Window(h);
  if (!info || info->style.transparent == on) return false;
  platform::ExStyle style = info->style;
  style.transparent = on;
  return p.Windows().SetStyle(h, style).has_value();
}

}  // namespace bd::ui
