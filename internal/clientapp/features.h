// The features the client runs, in the order the tick and the poll call them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "follow/plug.h"
#include "vistrel/late_window.h"

namespace bd::widget {
class Iface;
}  // namespace bd::widget

namespace bd::clientapp {

struct Controller;

// WindowPlug hangs a feature's windows, tab section, messages and timers on
// the control widget once it is made (before its UI thread starts).
using WindowPlug = std::function<void(widget::Iface& face)>;

// AssembleFeatures adds every built feature to app's list and returns how
// the features with windows plug into the widget; a run without the widget
// drops them. Adding a feature is one line here.
std::vector<WindowPlug> AssembleFeatures(Controller& app);

// MonstersHoldOf lets the monsters window follow its held shortcut: shown
// at the hold's alpha while the keys are held or it fades after them.
follow::MonstersHold MonstersHoldOf(std::shared_ptr<vistrel::LateWindow> window);

}  // namespace bd::clientapp
