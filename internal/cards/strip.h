// Where things lie on the monsters window: the drops strip under an opened
// card with its paging arrows, and the sort captions above the columns.
// Pure geometry in logical pixels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cards/layout.h"
#include "cards/phase.h"

namespace bd::cards {

// Strip is one card's drops strip: the first drop shown, how many show at
// once, their 32-pixel slots, and the arrows (zero when every drop fits).
struct Strip {
  int first = 0;
  int per = 0;
  std::vector<Rect> icons;
  Rect left;
  Rect right;
  bool operator==(const Strip&) const = default;
};

// LayoutStrip lays n drops in r from the requested first drop (clamped).
Strip LayoutStrip(Rect r, int n, int first);

// The strip's height and the extra height an opened card asks for.
inline constexpr int kStripHeight = 38;
inline constexpr int kStripExtra = 44;

// Caption is one sort caption above a column of cards.
struct Caption {
  std::string_view label;  // English; translated when drawn
  std::string_view key;
  Rect r;
  int align = 0;  // 0 left, 1 centred, 2 right
  bool operator==(const Caption&) const = default;
};

// CaptionRows are every caption of the window, column after column. The
// wide look of full cards has none.
std::vector<Caption> CaptionRows(int cols, int cards, const Shape& shape);
// SortAt is the key of the caption under a point; empty when none.
std::string_view SortAt(int cols, int cards, img::Point p, const Shape& shape);
// CurrentSort is the key the cards are sorted by: an empty or unknown key
// counts as "level".
std::string_view CurrentSort(std::string_view stored);

// Contains tells whether p lies in r, left and top edges inclusive.
inline bool Contains(Rect r, img::Point p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

}  // namespace bd::cards
