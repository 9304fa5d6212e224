// The statistics' pieces the panels draw: a sortable table with an edge
// held mid-drag and its sort mark, and the goal's month calendar in both
// themes and right to left.
#pragma once

#include <filesystem>

namespace bd::uishot {

// StatsShots writes statstable-drag.png and goalcal-{light,dark,ar}.png at
// 1.5×, and statstable-drag-1x.png and goalcal-light-1x.png at 1×, into
// folder; non-zero when one failed.
int StatsShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
