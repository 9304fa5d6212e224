#include "widget/through.h"

#include "ui/through.h"
#include "widget/render.h"

namespace bd::widget {

bool PassesThrough(int x, int y, const View& v, const Plugs* plugs, bool dragging, bool titlePressed) {
  const Control c = HitTestNear(x, y, ui::kThroughSlop, v);
  // The button of a tab that is not offered is no control.
  const int tab = c == 0 ? -1 : TabOfButton(c, v);
  const bool holds = c != 0 && !(tab >= 0 && !TabOffered(tab, v, plugs));
  return ui::PassesThrough(holds, dragging || titlePressed);
}

bool SetPassThrough(platform::Platform& p, platform::Handle h, bool on) { return ui::SetPassThrough(p, h, on); }

}  // namespace bd::widget
