// Preparing screen crops of the game's interface for OCR, and the small tools
// every reader uses around it.
//
// The game's texts are small, coloured and anti-aliased; the OCR engine reads
// black text on white at a larger size best. A preparation picks what counts
// as ink with a per-pixel value, separates ink from ground with a threshold
// (Otsu's, or a fixed one) and enlarges the crop by an integer scale in whole
// blocks, with a white margin of 4 crop pixels on every side. The result is a
// grey picture of (w + 8) × s by (h + 8) × s pixels with bounds from (0, 0):
// ink 0, ground 255.
//
// The smooth (bilinear) preparation and the minimap title tools are in
// title.h. Nothing here keeps state between calls; the routines that change a
// picture change only the one they are given (and every view sharing its
// pixels), so one picture must not be handed to two of them at once.
#pragma once

#include <cstdint>
#include <span>

#include "img/image.h"

namespace bd::roi {

// A scale below 1 is treated as 1 by every preparation.

// Prepare reads bright text of any colour: the value is the brightest channel,
// split by Otsu's threshold.
img::Gray Prepare(const img::Image& crop, int scale);

// PrepareWhite reads white text: the value is the dimmest channel, split by
// Otsu's threshold.
img::Gray PrepareWhite(const img::Image& crop, int scale);

// PrepareDark reads dark text: the value is 255 minus the brightest channel,
// split by Otsu's threshold.
img::Gray PrepareDark(const img::Image& crop, int scale);

// PrepareBright keeps pixels whose brightest channel is above threshold.
img::Gray PrepareBright(const img::Image& crop, int scale, uint8_t threshold);

// PrepareWhiteText keeps light, unsaturated pixels: whiteness
// max(0, 3 × min − 2 × max) above 200, so coloured text drops out.
img::Gray PrepareWhiteText(const img::Image& crop, int scale);

// DropLines whitens, in place, every row whose longest run of dark pixels
// (below 128) spans at least 0.4 of the picture's width (at least 1 pixel):
// the ruled lines of the game's windows that OCR would read as dashes. It
// returns the same picture.
const img::Gray& DropLines(const img::Gray& pic);

// Blank blackens (red, green and blue 0, alpha kept) the parts of crop that
// the screen rectangles `covered` hide, where crop was taken from the screen
// rectangle `source`: other windows over the game must not be read as game
// text. Crops keep their own bounds (a view of a whole-output frame keeps the
// output's coordinates), so a screen point maps to
// screen − source corner + crop corner. An empty crop is left alone.
void Blank(const img::Image& crop, img::Rect source, std::span<const img::Rect> covered);

// Mask clears (all four bytes 0) the first `width` columns of every row of
// crop, for regions whose left edge holds an icon rather than text. A width
// below 1 does nothing.
void Mask(const img::Image& crop, int width);

// TrimPanel paints over whatever follows a light panel (the expanded
// minimap's title panel is narrower than its region when the title is short,
// and the minimap's picture shows beside it). The panel colour is the crop's
// top-left pixel; it must be light and not reddish. The cut is the first of
// three columns in a row that differ from the panel colour in the top two and
// bottom two rows; from there to the right edge the crop gets the panel colour
// (alpha kept), unless the cut lies within the left fifth. Crops narrower than
// 10 or lower than 6 pixels are left alone.
void TrimPanel(const img::Image& crop);

// Hash is the 64-bit FNV-1a hash of the crop's pixel bytes (red, green, blue,
// alpha, row by row), so that an unchanged crop is not prepared and read
// again. A view hashes only its own pixels, not the rest of its parent's rows.
uint64_t Hash(const img::Image& crop);

// Outline draws a one-pixel frame in colour c along the edges of rect (its top
// and bottom rows, then its left and right columns) for the calibration
// pictures; points outside pic are skipped.
void Outline(const img::Image& pic, img::Rect rect, img::RGBA c);

}  // namespace bd::roi
