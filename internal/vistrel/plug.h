// The monsters window and its tab in the running control widget: the
// window is made on the widget's UI thread once the widget's window exists
// (owned by it) and handed to the late window the controller already
// holds; it follows the widget's settings, theme and scale, reports the
// settings it changes back to the widget, and goes before the widget does.
// The monsters tab's section is plugged in beside it.
#pragma once

#include <memory>

#include "vistrel/late_window.h"
#include "widget/iface.h"

namespace bd::vistrel {

// PlugInto hangs the monsters window and the monsters tab on face's
// widget; late is the window the controller was given. Before the widget
// runs.
void PlugInto(widget::Iface& face, std::shared_ptr<LateWindow> late);

// SwitchVistrel turns the monsters window on or off as the widget's switch
// does: the setting, the save, the controller told, the widget redrawn.
// The UI thread.
void SwitchVistrel(widget::Widget& w, bool on);

}  // namespace bd::vistrel
