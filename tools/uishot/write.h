// Writing one picture of uishot and saying so.
#pragma once

#include <filesystem>

#include <string_view>

#include "gfx/canvas.h"
#include "gfx/dc.h"

namespace bd::uishot {

// WriteShot writes canvas to out as PNG and prints where, or why it could
// not; non-zero when it failed.
int WriteShot(const gfx::Canvas& canvas, const std::filesystem::path& out);

// PageHeading is the heading the pictures of a settings page carry above
// it; every page's heading in the one colour.
void PageHeading(const gfx::Dc& dc, std::string_view title);

}  // namespace bd::uishot
