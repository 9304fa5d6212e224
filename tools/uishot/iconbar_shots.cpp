#include "iconbar/keys.h"
#include "iconbar_shots.h"

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "iconbar/bell.h"
#include "iconbar/draw.h"
#include "market/bar_button.h"
#include "notices/plug.h"
#include "shades/bar_button.h"
#include "vistrel/bar_button.h"
#include "worldmap/bar_button.h"

namespace {

using namespace bd;
using namespace std::chrono_literals;

// A game-like backdrop: a dusky gradient, so that the translucent parts and
// the glows show as a player would see them over the game.
void Backdrop(cairo_t* cr, int w, int h) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.20, 0.32, 0.42);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.55, 0.62, 0.45);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// Paints premultiplied pixels at (x, y) of the canvas.
void Put(const gfx::Canvas& canvas, gfx::Pixels& px, int w, int h, int x, int y) {
  cairo_surface_t* s = cairo_image_surface_create_for_data(px.data(), CAIRO_FORMAT_ARGB32, w, h,
                                                           cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w));
  cairo_set_source_surface(canvas.Context(), s, x, y);
  cairo_paint(canvas.Context());
  cairo_surface_destroy(s);
}

int Write(const gfx::Canvas& canvas, const std::filesystem::path& out) {
  if (auto written = canvas.WritePng(out); !written) {
    std::fprintf(stderr, "uishot: %s\n", written.error().Message().c_str());
    return 1;
  }
  return 0;
}

struct BarShot {
  std::string name;
  bool light, left;
  std::string slide;
  int step;
  iconbar::BarState state;
  double scale;
};

settingsfile::Settings Full() {
  settingsfile::Settings s;
  s.Set(iconbar::kBellOff, true);
  s.expButtonOff = true;
  s.Set(vistrel::kVistrelButtonOff, true);
  s.Set(shades::kShadesButtonOff, true);
  return s;
}

}  // namespace

int IconbarShots(const std::filesystem::path& folder) {
  int failed = 0;
  iconbar::WideCache wide;
  iconbar::BarLogo logo;
  std::vector<BarShot> shots;
  {
    BarShot closed{"closed", false, false, "", 0, {}, 1.5};
    closed.state.settings = Full();
    shots.push_back(closed);
    BarShot open = closed;
    open.name = "open-hover";
    open.step = 6;
    open.state.hover = iconbar::control::kFullWidget;
    open.state.settings.Set(shades::kShadesOn, true);
    open.state.unread = 2;
    open.state.settings.Set(vistrel::kVistrelOff, true);
    open.state.settings.expWinOff = true;
    shots.push_back(open);
    BarShot light = open;
    light.name = "open-light-clickthrough";
    light.light = true;
    light.state.settings.light = true;
    light.state.settings.clickThrough = true;
    light.state.hover = iconbar::control::kQuit;
    light.state.settings.Set(vistrel::kVistrelOff, false);
    light.state.settings.expWinOff = false;
    shots.push_back(light);
    BarShot paused = closed;
    paused.name = "paused";
    paused.state.paused = true;
    shots.push_back(paused);
    BarShot peek = closed;
    peek.name = "peek-unread";
    peek.state.unread = 3;
    shots.push_back(peek);
    BarShot up = open;
    up.name = "up-paused";
    up.slide = "up";
    up.state.paused = true;
    up.state.hover = 0;
    shots.push_back(up);
    // Opening both ways: the strip to the right of the logo and to its
    // left, the logo reading the same in both.
    BarShot right = open;
    right.name = "open-right";
    right.state.hover = 0;
    shots.push_back(right);
    BarShot openLeft = right;
    openLeft.name = "open-left";
    openLeft.left = true;
    shots.push_back(openLeft);
    // Every button the bar may have, at both scales: the windows whose own
    // floating buttons are off (the monsters window, the Market, the world
    // map, Shades) and the bell.
    for (const auto& [name, scale] : {std::pair{"all-1x", 1.0}, {"all-1.5x", 1.5}}) {
      BarShot all = right;
      all.name = name;
      all.scale = scale;
      all.state.unread = 0;
      shots.push_back(all);
    }
    BarShot left = open;
    left.name = "left-half";
    left.left = true;
    left.step = 3;
    left.state.hover = 0;
    shots.push_back(left);
  }
  for (BarShot& shot : shots) {
    shot.state.settings.iconLeft = shot.left;
    shot.state.settings.iconSlide = shot.slide;
    // The bar as the program shows it: without the buttons of windows this
    // build does not have.
    shot.state.absent = notices::kNotBuilt;
    iconbar::Geometry g = iconbar::GeometryOf(shot.state.settings);
    std::erase_if(g.buttons, [&](int c) { return shot.state.absent.contains(c); });
    const bool peek = shot.state.settings.Get(iconbar::kBellOff) && shot.state.unread > 0;
    const int out = g.Out(shot.step, peek);
    const iconbar::Layout l = g.LayoutAt(out);
    auto painter = gfx::Painter::New(shot.scale);
    gfx::Pixels px = iconbar::RenderBar(g, l, out, shot.state, shot.scale, *painter, wide, logo);
    const int w = iconbar::DevicePixels(l.width, shot.scale), h = iconbar::DevicePixels(l.height, shot.scale);
    gfx::Canvas canvas(w + 40, h + 40);
    Backdrop(canvas.Context(), w + 40, h + 40);
    Put(canvas, px, w, h, 20, 20);
    failed |= Write(canvas, folder / ("iconbar-" + shot.name + ".png"));
  }
  // The bell: read, unread with the red pulse, a ringing frame (gold, shaken)
  // and muted, side by side at 150 %.
  const double f = 1.5;
  const int side = iconbar::BellSide(f);
  gfx::Canvas canvas(4 * (side + 20) + 20, side + 40);
  Backdrop(canvas.Context(), canvas.Width(), canvas.Height());
  struct BellShot {
    int unread;
    bool mute;
    iconbar::Alert alert;
  };
  const int glowPx = iconbar::BellPad(f);
  const BellShot bells[] = {
      {0, false, iconbar::AlertAt(0, false, true, false, 0ns, 0ns, 0ns, false, 0ns, glowPx)},
      {3, false, iconbar::AlertAt(3, false, true, false, 0ns, 0ns, 0ns, false, 700ms, glowPx)},
      {4, false, iconbar::AlertAt(4, false, true, false, 1850ms, 580ms, 30s, false, 0ns, glowPx)},
      {4, true, iconbar::AlertAt(4, true, true, false, 1850ms, 580ms, 30s, false, 0ns, glowPx)},
  };
  int x = 20;
  for (const BellShot& b : bells) {
    gfx::Pixels px = iconbar::BellPixels(b.unread, b.mute, b.alert.glow, f);
    if (!px.empty()) Put(canvas, px, side, side, x + static_cast<int>(f * b.alert.dx), 20);
    x += side + 20;
  }
  failed |= Write(canvas, folder / "iconbar-bell.png");
  return failed;
}
