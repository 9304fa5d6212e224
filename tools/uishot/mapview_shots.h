// The single-map view's and the map preview's pictures, from the stand-in's
// invented world (testdata/standin) and its maps over a stand-in game: the
// view in both themes, zoomed, loading and with its list out, and the
// preview scrolled, waiting for its picture and without it.
#pragma once

#include <filesystem>

// MapViewShots writes the mapview-*.png and preview-*.png pictures into
// folder; 0 when all were written.
int MapViewShots(const std::filesystem::path& folder);
