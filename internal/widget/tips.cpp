/*
 * Reinstalls the hover hints when the view, scale or tab hints differ from those last installed,
 * or kept.built is false; a change of mirrored or plugs alone does not.
 */
#include "widget/tips.h"

#include "widget/hints.h"

namespace bd::widget {

void SyncWidgetTips(ui::Tips& tips, WidgetTips& kept, platform::Handle window, const View& v, double scale,
                    bool mirrored, const Plugs& plugs, const std::vector<ui::Hint>& section) {
  if (kept.built && kept.view == v && kept.scale == scale && kept.section == section) return;
  tips.Install(window, kept.tools, WidgetHints(v, section, plugs), scale, mirrored ? 400 : 0);
  kept.view = v;
  kept.section = section;
  kept.built = true;
  kept.scale = scale;
}

}  // namespace bd::widget
