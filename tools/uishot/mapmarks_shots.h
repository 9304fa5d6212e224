// The single-map view's marks drawn from its geometry alone: an invented
// map with portals, spawn points and NPCs at its edges and corners, at three
// mark sizes, zoomed and not; and the smooth scaler beside bilinear on a
// small picture with clear edges.
#pragma once

#include <filesystem>

// MapMarksShots writes mapmarks.png and mapmarks-smooth.png into folder; 0
// when both were written.
int MapMarksShots(const std::filesystem::path& folder);
