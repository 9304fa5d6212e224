// The stack quantity an item icon shows in small white digits with a dark
// outline at its lower left. OCR reads these badly, so a small template
// matcher of their own reads them: stroke pixels, the digits' baseline, one
// box per digit, a coarse 5 x 7 coverage grid plus the box's aspect per box,
// and the nearest stored digit shape.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "img/image.h"

namespace bd::tooltips {

// QtyShape describes one digit box: 35 cells of a 5-column, 7-row grid (row
// by row from the top), each the share of the cell covered by stroke
// pixels, at most 1; then the box's aspect, 2 x width / height.
using QtyShape = std::array<double, 36>;

// QtyTemplate is one stored digit shape.
struct QtyTemplate {
  int digit = 0;
  QtyShape shape{};
};

// QtyTemplates are the stored shapes, built into the program (qty_shapes.cpp).
std::span<const QtyTemplate> QtyTemplates();

// IconQty reads the quantity whose digits stand at point (a row's quantity
// point) at the interface scale; nullopt when no quantity is read. It
// refuses rather than guesses: a digit far from every shape, of the wrong
// width, a leading 0 or a fifth digit gives nothing.
std::optional<int> IconQty(const img::Image& frame, img::Point point, double scale);

// The steps of IconQty, for tests and for making the stored shapes.
namespace qty {

// StrokeMask marks, row by row over rect clipped to the frame, the light
// pixels without a red cast that have the dark outline within reach.
struct Mask {
  std::vector<bool> on;
  img::Rect rect;  // the clipped search rectangle
  bool At(int x, int y) const { return on[static_cast<std::size_t>((y - rect.y0) * rect.Dx() + (x - rect.x0))]; }
};
Mask StrokeMask(const img::Image& frame, img::Rect rect, double scale);

// DigitBoxes cuts the strokes near point into one box per digit, left to
// right, in frame pixels; a box of implausible width is an empty rectangle.
struct Boxes {
  std::vector<img::Rect> boxes;
  Mask mask;
};
Boxes DigitBoxes(const img::Image& frame, img::Point point, double scale);

// ShapeOf describes the strokes of mask inside box.
QtyShape ShapeOf(const Mask& mask, img::Rect box);

// Classify gives the nearest stored digit and its distance (root mean square
// over the 36 values); digit -1 when there are no shapes.
struct Match {
  int digit = -1;
  double distance = 0;
};
Match Classify(const QtyShape& shape, std::span<const QtyTemplate> shapes = QtyTemplates());

// WidthFits tells whether a box of the given width in units may hold digit:
// each digit has its range of widths, with half a unit of slack either way.
bool WidthFits(int digit, double units);

}  // namespace qty
}  // namespace bd::tooltips
