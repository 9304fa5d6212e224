// The drawing helpers of the game-like pictures: colours, ovals, shaded and
// flat fills with a dark outline, cartoon eyes. Header-only, for picmake's
// game and item pictures.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <numbers>

namespace picmake::sprite {

inline constexpr double kTau = 2 * std::numbers::pi;

struct Col {
  double r, g, b;
};
constexpr Col Hx(uint32_t v) { return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }
inline constexpr Col kInk = Hx(0x2A1B12);

// Mix is a between b (t = 0) and c (t = 1).
inline Col Mix(Col a, Col b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Col Lighter(Col c, double t = 0.55) { return Mix(c, {1, 1, 1}, t); }
inline Col Darker(Col c, double t = 0.45) { return Mix(c, {0, 0, 0}, t); }

inline void Src(cairo_t* cr, Col c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

inline void Oval(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, kTau);
  cairo_restore(cr);
}

// Shade fills the current path with a light-to-dark gradient from the upper
// left, then outlines it in ink.
inline void Shade(cairo_t* cr, Col light, Col dark, double x0, double y0, double r, double line = 3) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x0 - r * 0.3, y0 - r * 0.35, r * 0.1, x0, y0, r * 1.2);
  cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  Src(cr, kInk);
  cairo_set_line_width(cr, line);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Tint shades the current path in one colour: lighter at the upper left.
inline void Tint(cairo_t* cr, Col c, double x0, double y0, double r, double line = 2.5) {
  Shade(cr, Lighter(c), Darker(c, 0.35), x0, y0, r, line);
}

// Flat fills the current path and outlines it.
inline void Flat(cairo_t* cr, Col c, double line = 3) {
  Src(cr, c);
  cairo_fill_preserve(cr);
  Src(cr, kInk);
  cairo_set_line_width(cr, line);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Rod strokes the current path twice: wide in ink, then narrower in c, so
// a handle or a shaft has an outline.
inline void Rod(cairo_t* cr, Col c, double width) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Src(cr, kInk);
  cairo_set_line_width(cr, width + 3);
  cairo_stroke_preserve(cr);
  Src(cr, c);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Gleam is a small white highlight.
inline void Gleam(cairo_t* cr, double x, double y, double rx, double ry, double a = 0.75) {
  Oval(cr, x, y, rx, ry);
  cairo_set_source_rgba(cr, 1, 1, 1, a);
  cairo_fill(cr);
}

// Eye draws a big cartoon eye looking a little to the left.
inline void Eye(cairo_t* cr, double x, double y, double r, Col iris = Hx(0x1B1B1B)) {
  Oval(cr, x, y, r, r * 1.15);
  Flat(cr, {1, 1, 1}, 2);
  Oval(cr, x - r * 0.25, y + r * 0.1, r * 0.55, r * 0.65);
  Src(cr, iris);
  cairo_fill(cr);
  Oval(cr, x - r * 0.4, y - r * 0.2, r * 0.2, r * 0.2);
  Src(cr, {1, 1, 1});
  cairo_fill(cr);
}

// Shadow is the soft oval under a monster's feet.
inline void Shadow(cairo_t* cr, double cx, double cy, double rx) {
  Oval(cr, cx, cy, rx, rx * 0.22);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_fill(cr);
}

}  // namespace picmake::sprite
