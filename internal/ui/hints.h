// Hover hints: a rectangle of a window with its English text, and the short
// labels ("Market:", "Right-click:") that hint lines may start with, which
// the painted tooltips draw in a colour of their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"

namespace bd::ui {

// Hint is one hover hint: a rectangle in the logical pixels of its window
// and its English text (translated when it is installed).
struct Hint {
  gfx::Rect rect;
  std::string text;
  friend bool operator==(const Hint&, const Hint&) = default;
};

// HintLabel is the line's label with its colon, or "" when it has none:
// the text before the first ": " when it is 1 to 24 characters, at most 4
// words and holds no ".", "!", "?" or line break.
std::string HintLabel(std::string_view line);

// HintLineLabels is one label per line (empty where a line has none), or
// no labels at all when the first line has none.
std::vector<std::string> HintLineLabels(std::string_view text);

}  // namespace bd::ui
