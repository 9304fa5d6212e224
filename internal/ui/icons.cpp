/*
 * Turns straight BGRA pixels into premultiplied bitmaps and supplies such pixels, by scaling a
 * decoded picture or the program's own icon. Failures travel as an empty buffer or an empty
 * optional, and the bitmap makers reject a buffer of the wrong length, so a refused scaling ends
 * as no icon.
 */
#include "ui/icons.h"

#include <fmt/format.h>

#include "base/resources.h"
#include "gfx/pictures.h"
#include "img/codec.h"
#include "img/smooth.h"

namespace bd::ui {

std::optional<platform::Bitmap> IconFromBGRA(std::span<const uint8_t> pixels, int size) {
  if (size < 1 || pixels.size() != static_cast<size_t>(size) * size * 4) return std::nullopt;
  // Windows take their pictures premultiplied; icons are handed over
  // straight and keep their alpha.
  return platform::Bitmap{size, size, gfx::Premultiply(gfx::Pixels(pixels.begin(), pixels.end()))};
}

std::optional<platform::Bitmap> IconFromBGRAWH(std::span<const uint8_t> pixels, int width, int height) {
  if (width < 1 || height < 1 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return std::nullopt;
  }
  return platform::Bitmap{width, height, gfx::Premultiply(gfx::Pixels(pixels.begin(), pixels.end()))};
}

gfx::Pixels ScaledBGRA(const img::Image& picture, int width, int height) {
  if (width < 1 || height < 1) return {};
  // The products are taken in 64 bits, since two large int sides could overflow.
  const int64_t target = int64_t{width} * height;
  const int64_t source = int64_t{picture.Width()} * picture.Height();
  if (target > kScalePixelLimit || source > kScalePixelLimit) return {};
  if (picture.Empty()) return gfx::Pixels(static_cast<size_t>(target) * 4);
  // One side too short is enough for the smooth kernel: 3 × 2 to 5 × 1 goes this way although its
  // height shrinks.
  if (picture.Width() < width || picture.Height() < height) return img::SmoothBGRA(picture, width, height);
  return gfx::ScaledPicture(picture, width, height);
}

std::optional<platform::Bitmap> ProgramIcon(int size) {
  if (size < 1) return std::nullopt;
  int from = 256;
  // The sizes must stay in rising order, as the first that is large enough wins: 20 takes 32 and
  // 64 takes 256. Anything above 256 also starts from 256.
  for (int s : {16, 32, 48, 256}) {
    if (s >= size) {
      from = s;
      break;
    }
  }
  auto bytes = res::Open(fmt::format("icon/brannockdale-{}.png", from));
  if (!bytes) return std::nullopt;
  auto picture = img::Decode(*bytes);
  if (!picture) return std::nullopt;
  return IconFromBGRA(gfx::DownscaleBGRA(*picture, size), size);
}

}  // namespace bd::ui
