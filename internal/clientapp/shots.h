// Desktop screenshots of a run, for trying the client on a machine without
// a display: with BD_SHOTS naming a folder, the desktop (the widget over the
// game) is written there at start, then for each step the features declared
// (feature::ShotStep), stage by stage in the order of assembly, with the
// widget's own EXP and Server tabs among the tabs, and last in minimal mode
// (the icon bar). The names to come are printed first as
// "shots declared: NAME ...", each picture as "shot: NAME: LINE: PATH", and
// the end as "shots: all N taken" or, when the run stops earlier,
// "shots: stopped after N of M: NAME ...".
#pragma once

#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include "feature/feature.h"

#include "widget/iface.h"

namespace bd::clientapp {

// TakeShots writes the pictures into folder while st allows and returns the
// names of those it took, when done or stopped. Run on a thread of its own.
std::vector<std::string> TakeShots(std::stop_token st, const std::filesystem::path& folder, widget::Iface& shown,
                                   const feature::Features& features);

// DeclaredShots names every picture a whole run takes, in its order.
std::vector<std::string> DeclaredShots(const feature::Features& features, bool serverTab);

// ShotsSummary is the closing line: all taken, or which were taken before
// the run stopped.
std::string ShotsSummary(const std::vector<std::string>& declared, const std::vector<std::string>& taken);

}  // namespace bd::clientapp
