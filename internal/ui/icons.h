// Icons: pictures made into the icons of windows and of the tray, from
// straight BGRA pixels or from the program's own icon.
#pragma once

#include <optional>
#include <span>

#include "platform/types.h"

namespace bd::ui {

// IconFromBGRA makes an icon of size × size from straight BGRA pixels;
// nothing unless the buffer holds exactly size · size · 4 bytes of a
// positive size.
std::optional<platform::Bitmap> IconFromBGRA(std::span<const uint8_t> pixels, int size);

// ProgramIcon is the program's own icon at size × size, from the shipped
// picture nearest above it; nothing when it cannot be read.
std::optional<platform::Bitmap> ProgramIcon(int size);

}  // namespace bd::ui
