// The world search panel as the left side window draws it: the search of
// everything (dark, and mirrored in Arabic), the monster mode with its filter
// form open and filters set (light), an NPC's maps, an item's card, typing
// in the box while the answer is on its way, and a tooltip over the panel.
#pragma once

#include <filesystem>

// WorldSearchShots writes the worldsearch-*.png pictures and
// mappanel-tip.png into folder; 0 when all were written.
int WorldSearchShots(const std::filesystem::path& folder);
