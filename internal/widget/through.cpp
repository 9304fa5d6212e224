#include "widget/through.h"

#include "widget/render.h"

namespace bd::widget {

bool PassesThrough(int x, int y, const View& v, const Plugs* plugs, bool dragging, bool titlePressed) {
  if (dragging || titlePressed) return false;
  const Control c = HitTestNear(x, y, 8, v);
  if (c == 0) return true;
  const int tab = TabOfButton(c);
  return tab >= 0 && !TabOffered(tab, v, plugs);
}

bool SetPassThrough(platform::Platform& p, platform::Handle h, bool on) {
  auto info = p.Desktop().Window(h);
  if (!info || info->style.transparent == on) return false;
  platform::ExStyle style = info->style;
  style.transparent = on;
  return p.Windows().SetStyle(h, style).has_value();
}

}  // namespace bd::widget
