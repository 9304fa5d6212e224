// The Insights tab's pictures: the default board in the Market window in
// both themes, loading and a failed load, one widget of each kind, and a
// narrow market table, from the trends package's invented fixture.
#pragma once

#include <filesystem>

#include "trends/pen.h"

namespace bd::uishot {

// TrendsShots writes the trends-*.png pictures into folder; non-zero when
// one failed.
int TrendsShots(const std::filesystem::path& folder);

// StandinPictures finds an item's or a monster's picture among the
// stand-in server's by its icon path.
trends::Pictures StandinPictures();

}  // namespace bd::uishot
