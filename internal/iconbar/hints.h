// The icon bar's hover hints: the logo's, then one per laid-out button.
#pragma once

#include <vector>

#include "iconbar/geometry.h"
#include "settingsfile/settings.h"
#include "ui/hints.h"

namespace bd::iconbar {

// Hints covers the logo square and each laid-out button of l; paused changes
// the logo's text. A button without a text of its own gets an empty hint.
std::vector<ui::Hint> Hints(const Geometry& g, const Layout& l, bool paused, const settingsfile::Settings& s);

}  // namespace bd::iconbar
