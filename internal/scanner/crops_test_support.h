// Small crops for the scanner's tests.
#pragma once

#include <algorithm>

#include "img/image.h"

namespace bd::scanner::testing {

// TextCrop is a crop of w x h holding white, text-like ink on a dark ground:
// two hollow digit shapes, as the level box shows a two-digit level.
inline img::Image TextCrop(int w, int h, img::RGBA ground = {30, 32, 42, 255}) {
  img::Image im(img::Rect{0, 0, w, h});
  im.Fill(im.Bounds(), ground);
  const img::RGBA white{250, 250, 250, 255};
  const int top = h / 4, bottom = h - h / 4, glyph = w / 5, stroke = std::max(1, h / 11);
  for (int left : {w / 5, w / 5 + glyph + glyph / 2}) {
    const int right = left + glyph;
    im.Fill({left, top, right, top + stroke}, white);
    im.Fill({left, bottom - stroke, right, bottom}, white);
    im.Fill({left, top, left + stroke, bottom}, white);
    im.Fill({right - stroke, top, right, bottom}, white);
  }
  return im;
}

// TwoInks is a crop of w x h holding a white and a yellow mark on a dark
// ground, the first `at` columns from the left. A region's two preparations
// differ on it (bright ink of any colour, or white ink only), so every
// variant of a read is a picture of its own; marks at another place make
// other pictures.
inline img::Image TwoInks(int w, int h, int at = 2) {
  img::Image im(img::Rect{0, 0, w, h});
  im.Fill(im.Bounds(), {30, 30, 30, 255});
  const int side = std::max(2, w / 6);
  im.Fill({at, h / 4, at + side, h - h / 4}, {250, 250, 250, 255});
  im.Fill({at + 2 * side, h / 4, at + 3 * side, h - h / 4}, {250, 250, 40, 255});
  return im;
}

}  // namespace bd::scanner::testing
