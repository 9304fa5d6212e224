// Icons: pictures made into the icons of windows and of the tray, from
// straight BGRA pixels or from the program's own icon.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "gfx/pictures.h"
#include "img/image.h"
#include "platform/types.h"

namespace bd::ui {

// IconFromBGRA makes an icon of size × size from straight BGRA pixels;
// nothing unless the buffer holds exactly size · size · 4 bytes of a
// positive size.
std::optional<platform::Bitmap> IconFromBGRA(std::span<const uint8_t> pixels, int size);
// IconFromBGRAWH is IconFromBGRA for a width × height icon; nothing unless
// both are positive and the buffer holds exactly width · height · 4 bytes.
std::optional<platform::Bitmap> IconFromBGRAWH(std::span<const uint8_t> pixels, int width, int height);

// The most pixels a picture scaled for an icon, or its scaled copy, may
// have: the limit pictures are decoded under.
inline constexpr int64_t kScalePixelLimit = 40'000'000;

// ScaledBGRA is picture scaled to width × height, straight BGRA: enlarged
// with the Catmull-Rom kernel (img::SmoothBGRA: in premultiplied colour,
// so clear pixels lend no colour to their neighbours) when the picture is
// narrower or lower than the target, else box-averaged
// (gfx::ScaledPicture). All clear for an empty picture; empty when the size
// is not positive or the picture or the target is over kScalePixelLimit.
gfx::Pixels ScaledBGRA(const img::Image& picture, int width, int height);

// ProgramIcon is the program's own icon at size × size, from the shipped
// picture nearest above it; nothing when it cannot be read.
std::optional<platform::Bitmap> ProgramIcon(int size);

}  // namespace bd::ui
