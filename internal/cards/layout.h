// Where the monster cards go and how large the window is: the look of the
// window, the grid, the scrolling row or column with its bar and thumb, the
// minimal cards' columns, tip sizes, the first place beside the control
// widget, the hover hints and the fade after the hold key. Logical pixels;
// divisions truncate toward zero.
#pragma once

#include <array>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "cards/model.h"
#include "cards/phase.h"
#include "img/image.h"

namespace bd::cards {

struct Layout;

// Shape is the chosen look of the window, filled before each layout.
struct Shape {
  bool wide = false;     // cards side by side in rows; otherwise stacked in columns
  bool bare = false;     // no header bar
  bool left = false;     // the window grows to the left: columns mirrored
  bool up = false;       // the window grows upward: cards stacked from the bottom
  int per = 0;           // cards per row (wide) or column (tall); 0 lets the room decide
  int stretch = 0;       // wanted card width in the wide look
  int maxW = 0, maxH = 0;  // the room for the window
  bool scroll = false;   // one scrolling row or column instead of a grid
  int first = 0;         // the first card shown when scrolling
  bool minimal = false;
  int icons = 0;         // icon width of the widest minimal card
  bool minSmall = false;

  int CardHeight() const;
  int CardWidth() const;
  int Top() const;  // the height above the cards

  // Grid is (columns, rows) for n cards.
  std::pair<int, int> Grid(int n) const;
  // CardsLayout places n cards with their extra heights (an opened strip).
  Layout CardsLayout(int n, const std::vector<int>& extra) const;
  Layout ScrollLayout(int n, const std::vector<int>& extra) const;
};

// Layout is where the cards go; a card of width 0 is not shown.
struct Layout {
  std::vector<Rect> cards;
  int w = 0, h = 0;
  int cols = 0;
  int first = 0;
  int shown = 0;
  Rect bar;
  Rect thumb;
  bool operator==(const Layout&) const = default;
};

// Thumb is the scroll thumb on a bar, never shorter than 12.
Rect Thumb(Rect bar, int first, int shown, int n, bool horizontal, bool reversed);
// Spread justifies widths over total: the gaps grow to fill it.
std::vector<int> Spread(const std::vector<int>& widths, int total, int gap);
// MinCols are the four columns of a minimal card.
std::array<Rect, 4> MinCols(Rect card, bool small);
// MinIconsW is the width of a monster's icons on a minimal card.
int MinIconsW(const Monster& m);
// TipSize is the size of a card's tip with an extra text.
std::pair<int, int> TipSize(std::string_view extra, const Monster& m);
int TipMinRows(const Monster& m);
std::pair<int, int> TipSizeFor(std::string_view extra, bool minimal, const Monster& m);

// Place is the window's first screen corner: beside the control widget,
// clear of what it must not cover, else the first choice moved on screen.
img::Point Place(int w, int h, img::Rect widget, const std::vector<img::Rect>& avoid, img::Rect game,
                 img::Rect work, int gap);

// Hint is a hover hint: where, and its English text.
struct Hint {
  Rect rect;
  std::string text;
  bool operator==(const Hint&) const = default;
};
// Tips are the close button's and the mode triangle's hints.
std::array<Hint, 2> Tips(int w, const Shape& shape);

// Fade is the window's opacity after the hold key was let go.
struct Fade {
  int alpha = 0;
  bool gone = false;
  bool operator==(const Fade&) const = default;
};
Fade FadeAlpha(double staySeconds, std::chrono::nanoseconds sinceRelease);

}  // namespace bd::cards
