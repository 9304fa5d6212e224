// Writing one picture of uishot and saying so.
#pragma once

#include <filesystem>

#include "gfx/canvas.h"

namespace bd::uishot {

// WriteShot writes canvas to out as PNG and prints where, or why it could
// not; non-zero when it failed.
int WriteShot(const gfx::Canvas& canvas, const std::filesystem::path& out);

}  // namespace bd::uishot
