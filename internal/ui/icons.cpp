#include "ui/icons.h"

#include <fmt/format.h>

#include "base/resources.h"
#include "gfx/pictures.h"
#include "img/codec.h"

namespace bd::ui {

std::optional<platform::Bitmap> IconFromBGRA(std::span<const uint8_t> pixels, int size) {
  if (size < 1 || pixels.size() != static_cast<size_t>(size) * size * 4) return std::nullopt;
  // Windows take their pictures premultiplied; icons are handed over
  // straight and keep their alpha.
  return platform::Bitmap{size, size, gfx::Premultiply(gfx::Pixels(pixels.begin(), pixels.end()))};
}

std::optional<platform::Bitmap> ProgramIcon(int size) {
  if (size < 1) return std::nullopt;
  int from = 256;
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
