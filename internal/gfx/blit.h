// Blit: ready pixels (icons, fitted pictures, glows) put onto a drawing
// context at device positions, blended over what is there.
#pragma once

#include <cstdint>
#include <span>

#include "gfx/dc.h"
#include "img/image.h"

namespace bd::gfx {

// Blit draws premultiplied BGRA pixels (width × height × 4 bytes) with
// their top-left corner at device pixel (x, y), source over; in a
// right-to-left context the box is mirrored, the pixels are not. Nothing
// for a malformed buffer.
void Blit(const Dc& dc, std::span<const uint8_t> pixels, int width, int height, int x, int y);

// FitBox is the device box a picture of width × height takes when fitted,
// proportions kept, into a size × size square at (x, y), centred.
struct FitBox {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const FitBox&, const FitBox&) = default;
};
FitBox FitInto(int width, int height, int x, int y, int size);

// DrawPictureFit draws picture fitted into the square of size logical
// pixels at logical (x, y), proportions kept and centred; nothing for a
// missing or empty picture.
void DrawPictureFit(const Dc& dc, const img::Image* picture, int x, int y, int size);

}  // namespace bd::gfx
