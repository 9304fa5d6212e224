// Solid is a picture of one colour, the usual start of a drawn test scene.
#pragma once

#include "img/image.h"

namespace bd::img {

inline Image Solid(int w, int h, RGBA c) {
  Image im(Rect::XYWH(0, 0, w, h));
  im.Fill(im.Bounds(), c);
  return im;
}

}  // namespace bd::img
