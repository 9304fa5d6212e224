#include "widget/tips.h"

#include "widget/hints.h"

namespace bd::widget {

void SyncWidgetTips(ui::Tips& tips, WidgetTips& kept, platform::Handle window, const View& v, double scale,
                    bool mirrored) {
  if (kept.built && kept.view == v && kept.scale == scale) return;
  tips.Install(window, kept.tools, Hints(v), scale, mirrored ? 400 : 0);
  kept.view = v;
  kept.built = true;
  kept.scale = scale;
}

}  // namespace bd::widget
