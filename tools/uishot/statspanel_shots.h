// The per-map EXP Stats panel over the stand-in's world map, from the
// stand-in's invented history: each tab, bare, right to left, and the whole
// desktop with the map's view under the panel.
#pragma once

#include <filesystem>

namespace bd::uishot {

// StatsPanelShots writes statspanel-records-dark.png, -trend-light.png
// (a bar's tip shown), -party.png, -bare.png, -over-map.png and
// -trend-he.png at 1.5×, and -records-1x.png and -party-1x.png at 1×, into
// folder; non-zero when one failed.
int StatsPanelShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
