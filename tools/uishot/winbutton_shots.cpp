/*
 * Draws the button in three states side by side over a painted backdrop, one PNG for each scene.
 * Shot paints the scene first, then gets each state's size and pixels from the vistrel button code
 * through a fresh Settings, copies them onto the canvas and writes a caption below. Both scenes
 * are tried even when the first one fails.
 */
#include "winbutton_shots.h"

#include <cairo.h>

#include <cstdio>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "vistrel/button.h"
#include "vistrel/keys.h"
#include "write.h"
#include "run_language.h"

namespace {

using namespace bd;

// Scales the button alone; the canvas, the columns and the captions stay at scale 1.
constexpr double kScale = 1.5;

// Scene stands in for the game: a night forest or a bright meadow.
void Scene(cairo_t* cr, int w, int h, bool light) {
  // The stops at 0.65 and 0.66 nearly meet, which makes a horizon instead of a soft blend: on a
  // 200 pixel canvas the sky ends at 130 and the ground starts at 132.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  if (light) {
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.62, 0.82, 0.97);
    cairo_pattern_add_color_stop_rgb(sky, 0.65, 0.86, 0.93, 0.98);
    cairo_pattern_add_color_stop_rgb(sky, 0.66, 0.55, 0.75, 0.35);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.42, 0.62, 0.26);
  } else {
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.05, 0.07, 0.14);
    cairo_pattern_add_color_stop_rgb(sky, 0.65, 0.12, 0.16, 0.26);
    cairo_pattern_add_color_stop_rgb(sky, 0.66, 0.08, 0.18, 0.10);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.04, 0.10, 0.05);
  }
  cairo_set_source(cr, sky);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
}

void Blit(cairo_t* cr, gfx::Pixels& px, img::Point size, int x, int y) {
  // The surface uses px in place, so px must hold size.y packed rows of size.x four-byte pixels.
  cairo_surface_t* s = cairo_image_surface_create_for_data(px.data(), CAIRO_FORMAT_ARGB32, size.x, size.y, size.x * 4);
  cairo_set_source_surface(cr, s, x, y);
  cairo_paint(cr);
  cairo_surface_destroy(s);
}

int Shot(bool light, const std::filesystem::path& out) {
  constexpr int kW = 640, kH = 200;
  gfx::Canvas canvas(kW, kH);
  Scene(canvas.Context(), kW, kH, light);
  auto painter = gfx::Painter::New(1);
  const gfx::Theme& theme = gfx::ThemeOf(!light);
  const gfx::Dc dc(canvas, *painter, theme, bd::uishot::RunMirrored());
  struct State {
    const char* caption;
    bool off, hover;
  } states[] = {{"Vistrel off", true, false}, {"off, pointer over it", true, true}, {"on, no monsters here", false, false}};
  int x = 40;
  for (const State& st : states) {
    settingsfile::Settings s;
    s.Set(vistrel::kVistrelOff, st.off);
    const img::Point size = vistrel::ButtonSize(s, kScale);
    // A width below 1 means there is no picture to show. The scene is given up here, before any
    // pixels are asked for, and no file is written for it.
    if (size.x < 1) {
      std::fprintf(stderr, "uishot: the monsters button has no picture\n");
      return 1;
    }
    gfx::Pixels px = vistrel::ButtonPixels(s, kScale, st.hover, size);
    // Columns are 200 pixels apart and the button is centred in 120 of them. The caption box
    // starts 20 further left and is 160 wide, so both share a centre: 100 in the first column.
    Blit(canvas.Context(), px, size, x + (120 - size.x) / 2, 40);
    const gfx::Colour ink = light ? gfx::Colour{20, 20, 20} : gfx::Colour{235, 235, 235};
    dc.Text(st.caption, {x - 20, 40 + size.y + 14, 160, 20}, ink, gfx::Font::kBody, gfx::kAlignCenter);
    x += 200;
  }
  canvas.Flush();
  return bd::uishot::WriteShot(canvas, out);
}

}  // namespace

int WinButtonShots(const std::filesystem::path& folder) {
  int failed = Shot(false, folder / "winbutton-dark.png");
  failed |= Shot(true, folder / "winbutton-light.png");
  return failed;
}
