/*
 * Saves a canvas as PNG, telling stdout of success and stderr of failure, and draws a page's
 * heading in the theme's text colour at a fixed place.
 */
#include "write.h"

#include <cstdio>

namespace bd::uishot {

int WriteShot(const gfx::Canvas& canvas, const std::filesystem::path& out) {
  if (auto written = canvas.WritePng(out); !written) {
    std::fprintf(stderr, "uishot: %s: %s\n", out.string().c_str(), written.error().Message().c_str());
    return 1;
  }
  std::printf("uishot: %s\n", out.string().c_str());
  return 0;
}

void PageHeading(const gfx::Dc& dc, std::string_view title) {
  dc.Text(title, {14, 120, 372, 30}, dc.theme()[gfx::kText], gfx::Font::kTitle);
}

}  // namespace bd::uishot
