// Small crops for the scanner's tests.
#pragma once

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

}  // namespace bd::scanner::testing
