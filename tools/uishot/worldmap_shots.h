// The world map window's pictures, from the stand-in's invented world
// (testdata/standin) over a stand-in game: an island in both themes and at
// scale 1.5, a spot's card with the player's map and a target, markers
// without their pictures, the bare look, and what shows while loading.
#pragma once

#include <filesystem>

// WorldMapShots writes the worldmap-*.png pictures into folder; 0 when all
// were written.
int WorldMapShots(const std::filesystem::path& folder);
