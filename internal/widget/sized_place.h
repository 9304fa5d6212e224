// The place of a large window that can take more than one size (the world
// map, whose picture can be drawn smaller): the largest of its sizes that
// finds a place off the game's minimap and status bar.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "img/image.h"
#include "platform/platform.h"

namespace bd::widget {

class Widget;

struct SizedPlace {
  platform::Point at{};
  size_t size = 0;  // the index of the size taken in the sizes asked with
};

// PlaceBesideSized is Widget::PlaceBeside for the large window the beside
// step `name` declared, given every size it can take, the largest first:
// the first size that has a place clear of our windows and off the game's
// minimap and status bar (the large windows on screen standing where they
// are, or placed anew together) is the one placed and taken; when none
// has, the smallest is placed where the HUD gives way, as a window of one
// size is. nullopt as PlaceBeside gives it (no window yet, an unknown
// name) or for no sizes. UI thread.
std::optional<SizedPlace> PlaceBesideSized(Widget& w, std::string_view name, const std::vector<img::Point>& sizes);

}  // namespace bd::widget
