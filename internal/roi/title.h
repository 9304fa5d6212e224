// The map title in the minimap's title bar. The game draws the bar in two
// forms: the expanded minimap with a bluish title panel, and the minimized
// minimap, a light grey bar that may carry a green mark near its left end and
// coloured buttons right of the title. These routines tell the forms apart by
// colour shares, clean the grey bar down to the title's text, prepare a crop
// with smooth (bilinear) enlargement and split a prepared picture into lines.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "img/image.h"

namespace bd::roi {

// ValueOf gives a pixel's value (0 to 255) from its red, green and blue; the
// higher, the more it counts as ink.
using ValueOf = uint8_t (*)(uint8_t r, uint8_t g, uint8_t b);

// WhitenessOf is high only for light, unsaturated pixels:
// max(0, 3 × min − 2 × max).
inline uint8_t WhitenessOf(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint8_t>(std::max(0, 3 * std::min({r, g, b}) - 2 * std::max({r, g, b})));
}

// DarkOf is high for dark pixels: 255 − max.
inline uint8_t DarkOf(uint8_t r, uint8_t g, uint8_t b) { return 255 - std::max({r, g, b}); }

// IsMinimizedTitle tells whether crop shows the minimized bar: at least a
// fifth of it is the bar's grey (221, 221, 221) within 6 per channel.
bool IsMinimizedTitle(const img::Image& crop);

// IsExpandedTitle tells whether crop shows the expanded minimap's title
// panel: at least 0.3 of it is the panel's blue (153, 187, 204) within 8.
bool IsExpandedTitle(const img::Image& crop);

// CleanTitleBar paints, in place, everything of a minimized bar but the
// title's text with the bar's grey (alpha kept): the bar's left end, the green
// mark with half a bar height after it, and everything from a quarter bar
// height before the first saturated (coloured button) pixel to the right edge.
// Crops that are empty or do not show the minimized bar are left alone.
void CleanTitleBar(const img::Image& crop);

// PrepareSmooth enlarges crop by scale with bilinear interpolation of the
// pixel values, thresholds by Otsu's method and returns black ink on white
// with the same 4 × scale margin and size as the block preparations (roi.h).
// A scale below 1 is treated as 1.
img::Gray PrepareSmooth(const img::Image& crop, int scale, ValueOf value);

// TextLines splits a prepared picture into its text lines, top to bottom:
// runs of rows that hold ink (a 0 pixel) at least minHeight rows long, widened
// by padding rows on both sides within the picture and spanning its full
// width. Shorter runs are dropped.
std::vector<img::Rect> TextLines(const img::Gray& pic, int minHeight, int padding);

namespace detail {

// ShareOf is the share (0 to 1) of the pixels sampled on every second row and
// column from the top-left pixel whose channels all lie within tolerance of
// the colour; 0 when nothing is sampled.
double ShareOf(const img::Image& crop, img::RGBA colour, int tolerance);

}  // namespace detail

}  // namespace bd::roi
