// The board's grid: columns for a width, first-fit packing of the widgets,
// a widget's frame with the parts that answer the mouse, and the size and
// landing place a drag asks for. Everything is in board units (the Market
// window's logical pixels over the board's zoom).
#pragma once

#include <vector>

#include "gfx/dc.h"
#include "trends/board.h"

namespace bd::trends {

using gfx::Rect;

inline constexpr int kGap = 8;  // between columns and between rows
inline constexpr int kRowHeight = 150;
inline constexpr int kRowPitch = kRowHeight + kGap;

// Contains tells whether (x, y) lies in r (right and bottom edges outside).
bool Contains(const Rect& r, int x, int y);

// Cols is the number of columns of a board width wide: 3 from 760, 2 from
// 480, else 1.
int Cols(int width);
// ColW is the column width for Cols(width) columns, at least 1.
int ColW(int width);

// Packed is where the widgets go: one cell per widget in their order,
// relative to the board's top left corner, and the height of the whole.
struct Packed {
  std::vector<Rect> cells;
  int height = 0;
};
// Pack places the widgets first fit in board order: each takes the first
// hole it fits, row by row from the top, also above widgets before it.
Packed Pack(const std::vector<Widget>& widgets, int columns, int width);

// The parts of a frame under the mouse.
enum FramePart : int {
  kOutside = 0,
  kBar = 1,
  kHandle = 2,
  kGear = 3,
  kCloseButton = 4,
  kBody = 5,
  kGrip = 6,
};

// Frame is one widget's frame on the board and its parts.
struct Frame {
  Rect r{};       // the whole frame
  Rect bar{};     // the title bar
  Rect handle{};  // the drag handle at the left of the bar
  Rect title{};   // the title's room
  Rect gear{};    // the settings button
  Rect close{};   // the close button
  Rect body{};    // the widget's content
  Rect grip{};    // the size grip in the bottom right corner

  // Part is the part under (x, y); the grip wins over the body it lies in.
  FramePart Part(int x, int y) const;
  friend bool operator==(const Frame&, const Frame&) = default;
};
Frame FrameOf(const Rect& r);

// SizeFor is the size in cells of a widget dragged to width × height: the
// nearest whole number of cells, where n cells span n pitches less a gap.
struct Cells {
  int w = 1;
  int h = 1;
  friend bool operator==(const Cells&, const Cells&) = default;
};
Cells SizeFor(int width, int height, int colW, int columns);

// DropIndex is where the widget at index dragged lands while the pointer is
// at x over the widget at index target (its frame f), and the mark drawn at
// the side it lands on.
struct Drop {
  int index = 0;
  Rect mark{};
  friend bool operator==(const Drop&, const Drop&) = default;
};
Drop DropIndex(int x, const Rect& f, int target, int dragged);

}  // namespace bd::trends
