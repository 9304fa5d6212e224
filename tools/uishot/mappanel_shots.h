// The map panel's rows before its window exists: monster summaries wrapped
// at three widths and one cut with "…", and an item card with eight other
// droppers, folded and open, from the monsters window's fixture map.
#pragma once

#include <filesystem>

// MapPanelShots writes mappanel-rows-dark.png and -light.png into folder;
// 0 when both were written.
int MapPanelShots(const std::filesystem::path& folder);
