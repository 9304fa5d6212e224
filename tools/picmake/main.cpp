// picmake: makes the pictures the program ships, into resources/:
//   emoji/<name>.png        the emoji, rendered from Debian's Noto Color
//                            Emoji font (fonts-noto-color-emoji), 128 × 128
//   emoji/menu_<name>.png   the menu pictures, drawn here, 96 × 96
//   marks/logo-{dark,light}-{128,256}.png   the program's logo
//   marks/community.png     the community mark, 128 × 128
//   marks/signin.png        the sign-in mark, 128 × 128
//   icon/brannockdale-{16,32,48,256}.png    the program's icon
//   navpics/<name>.png      the navigation pictures (nav_pictures.h)
// Every shape is our own: simple figures in the palette's colours.
// With --game it draws instead the stand-in server's monster and map
// pictures and the pictures of its invented game update (game_pictures.h), and the pictures of its item catalogue with
// their contact sheet (item_pictures.h) into the folder given; with --world the
// pictures of the stand-in's invented world and their contact sheet
// (world_pictures.h).
//
//   picmake [resources folder]   (default: resources)
//   picmake --game FOLDER ITEMS.json SHEET.png
//   picmake --world FOLDER WORLD.json SHEET.png
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "gfx/fonts.h"
#include "gfx/pictures.h"
#include "game_pictures.h"
#include "item_pictures.h"
#include "nav_pictures.h"
#include "world_pictures.h"

namespace {

namespace fs = std::filesystem;
// Angles here are in radians, and y grows downward in cairo, so angles that increase turn
// clockwise on the picture: 0 points right, kPi / 2 down, -kPi / 2 up.
constexpr double kPi = std::numbers::pi;

struct Rgb {
  double r, g, b;
};
// Splits 0xRRGGBB into channels from 0 to 1 and ignores the bits above them. 0xF59E0B gives
// 245/255, 158/255 and 11/255, about 0.96, 0.62 and 0.04.
constexpr Rgb Hex(uint32_t v) { return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }

void Set(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Only adds the outline to the path; the caller fills or strokes it. cairo joins the four corner
// arcs with the straight sides, and cairo_new_sub_path keeps a line from an earlier point out of
// the shape. r may be at most half the shorter side, or the corners overlap; at exactly half, as
// in the 8 wide bar of menu_quests, the ends become half circles.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Creates the missing folders first, since cairo does not. A PNG that cannot be written is
// reported and returns false, but a folder that cannot be created throws from create_directories
// instead.
bool Write(cairo_surface_t* s, const fs::path& path) {
  fs::create_directories(path.parent_path());
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

// Make draws a size × size picture on a 96-unit grid and writes it.
bool Make(const fs::path& path, int size, const std::function<void(cairo_t*)>& draw, double grid = 96) {
  // A new image surface starts fully transparent, so whatever draw leaves untouched stays
  // see-through in the PNG.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  // Figures are drawn in grid units whatever the size: at 128 pixels a unit is 1.33 pixels, so a 6
  // unit line comes out 8 pixels wide.
  cairo_scale(cr, size / grid, size / grid);
  draw(cr);
  cairo_destroy(cr);
  const bool ok = Write(s, path);
  cairo_surface_destroy(s);
  return ok;
}

// ---- emoji ----

struct Emoji {
  const char* name;
  // The characters that default to a text form are followed by U+FE0F, which asks for the coloured
  // emoji form; those that default to emoji need no such suffix.
  const char* text;
};
constexpr Emoji kEmoji[] = {
    {"shield", "\U0001F6E1\uFE0F"},       {"crystal_ball", "\U0001F52E"},
    {"high_voltage", "\u26A1"},            {"dagger", "\U0001F5E1\uFE0F"},
    {"fire", "\U0001F525"},                {"snowflake", "\u2744\uFE0F"},
    {"skull_and_crossbones", "\u2620\uFE0F"}, {"sparkles", "\u2728"},
    {"bullseye", "\U0001F3AF"},            {"dashing_away", "\U0001F4A8"},
    {"crossed_swords", "\u2694\uFE0F"},    {"broken_heart", "\U0001F494"},
    {"collision", "\U0001F4A5"},           {"coin", "\U0001FA99"},
    {"magic_wand", "\U0001FA84"},          {"counterclockwise_arrows_button", "\U0001F504"},
    {"wastebasket", "\U0001F5D1\uFE0F"},   {"artist_palette", "\U0001F3A8"},
    {"lady_beetle", "\U0001F41E"},         {"headstone", "\U0001FAA6"},
};

// Lays the emoji out once at a fixed size to measure it, then scales and moves the context so that
// the measured ink fills the square.
bool MakeEmoji(const fs::path& dir, const Emoji& e) {
  constexpr int kSize = 128;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(s);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* fd = pango_font_description_from_string("Noto Color Emoji");
  // An absolute size is in device units, not points, so the font resolution set on the machine
  // does not change the result.
  pango_font_description_set_absolute_size(fd, 100 * PANGO_SCALE);
  pango_layout_set_font_description(layout, fd);
  pango_layout_set_text(layout, e.text, -1);
  PangoRectangle ink, logical;
  // ink is the box of what is actually drawn, logical the box used for line spacing. Only ink is
  // used, as the logical box would bring uneven margins into the fit.
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  // Fit the drawn part into the square with a small margin, centred.
  const double fit = (kSize - 4.0) / std::max(ink.width, ink.height);
  // The transforms act on the drawing in reverse order: the ink's centre moves to the origin, is
  // scaled there, then goes to the middle of the square. Ink of 120 × 110 gets a scale of 124 /
  // 120, so it becomes 124 wide with 2 pixels free at each side.
  cairo_translate(cr, kSize / 2.0, kSize / 2.0);
  cairo_scale(cr, fit, fit);
  cairo_translate(cr, -(ink.x + ink.width / 2.0), -(ink.y + ink.height / 2.0));
  // Showing the layout, rather than filling its path as Logo does, keeps the font's own colours.
  pango_cairo_show_layout(cr, layout);
  // A glyph the font lacks would come out as an empty box: refuse it.
  int unknown = pango_layout_get_unknown_glyphs_count(layout);
  pango_font_description_free(fd);
  g_object_unref(layout);
  cairo_destroy(cr);
  // With an unknown glyph the && skips Write, so no file is written and the failure has to be
  // printed separately below.
  const bool ok = unknown == 0 && Write(s, dir / fmt::format("{}.png", e.name));
  if (unknown != 0) std::printf("FAILED %s: the emoji font lacks it\n", e.name);
  cairo_surface_destroy(s);
  return ok;
}

// ---- menu pictures: a rounded badge with a white figure ----

void Badge(cairo_t* cr, Rgb top, Rgb bottom) {
  // The gradient runs over the same span as the rounded square, from y 6 to 6 + 84 = 90, so both
  // end colours are reached exactly at its edges.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 6, 0, 90);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  RoundRect(cr, 6, 6, 84, 84, 22);
  cairo_set_source(cr, g);
  // The path is kept so that the faint white rim below follows the same outline. The context holds
  // its own reference to the pattern, so it can be released right away.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  Set(cr, {1, 1, 1}, 0.22);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void White(cairo_t* cr, double a = 1) { cairo_set_source_rgba(cr, 1, 1, 1, a); }

// Uses up the current path in the colour already set. The width and the round caps and joins stay
// set on the context afterwards.
void Stroke(cairo_t* cr, double w) {
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Drawn on the 96-unit grid over a badge, and shared by menu_bell and menu_bell_alert. It ends
// with an empty path, so the caller can start its own shape at once.
void Bell(cairo_t* cr) {
  White(cr);
  cairo_move_to(cr, 48, 22);
  cairo_curve_to(cr, 33, 22, 30, 36, 30, 48);
  cairo_line_to(cr, 28, 62);
  cairo_line_to(cr, 68, 62);
  cairo_line_to(cr, 66, 48);
  cairo_curve_to(cr, 66, 36, 63, 22, 48, 22);
  cairo_fill(cr);
  // From 0 to kPi the arc passes through the bottom, which leaves the lower half of a disc hanging
  // under the bell as its clapper.
  cairo_arc(cr, 48, 68, 6, 0, kPi);
  cairo_fill(cr);
  cairo_arc(cr, 48, 21, 4, 0, 2 * kPi);
  cairo_fill(cr);
}

// One menu picture: main fills a badge from top to bottom colour, both 0xRRGGBB, then calls figure
// on the same context. name is the file name without .png.
struct Menu {
  const char* name;
  uint32_t top, bottom;
  std::function<void(cairo_t*)> figure;
};

std::vector<Menu> Menus() {
  return {
      {"menu_market", 0xF59E0B, 0xD97706,
       [](cairo_t* cr) {  // a market stall: awning and counter
         White(cr);
         cairo_move_to(cr, 24, 40);
         // Going down from kPi to 0 passes through the bottom, so each arc is a scallop that
         // hangs. The arcs are 12 wide and 12 apart, so they join into one edge from x 24 to x 72.
         for (int i = 0; i < 4; ++i) cairo_arc_negative(cr, 30 + i * 12, 40, 6, kPi, 0);
         cairo_line_to(cr, 66, 28);
         cairo_line_to(cr, 30, 28);
         cairo_close_path(cr);
         cairo_fill(cr);
         cairo_rectangle(cr, 28, 50, 40, 20);
         cairo_fill(cr);
         Set(cr, Hex(0xD97706));
         cairo_rectangle(cr, 42, 56, 12, 14);
         cairo_fill(cr);
       }},
      {"menu_insights", 0x8B5CF6, 0x6D28D9,
       [](cairo_t* cr) {  // rising bars
         White(cr);
         const double h[] = {14, 24, 18, 34};
         for (int i = 0; i < 4; ++i) {
           // The bars stand on y 70, so the top is 70 minus the height: the last, 34 high, starts
           // at y 36.
           RoundRect(cr, 26 + i * 12, 70 - h[i], 8, h[i], 3);
           cairo_fill(cr);
         }
         cairo_move_to(cr, 26, 38);
         cairo_line_to(cr, 42, 30);
         cairo_line_to(cr, 52, 36);
         cairo_line_to(cr, 70, 24);
         Stroke(cr, 3);
       }},
      {"menu_vistrel", 0x10B981, 0x047857,
       [](cairo_t* cr) {  // an eye
         White(cr);
         cairo_move_to(cr, 22, 48);
         cairo_curve_to(cr, 34, 30, 62, 30, 74, 48);
         cairo_curve_to(cr, 62, 66, 34, 66, 22, 48);
         cairo_fill(cr);
         Set(cr, Hex(0x047857));
         cairo_arc(cr, 48, 48, 10, 0, 2 * kPi);
         cairo_fill(cr);
         White(cr);
         cairo_arc(cr, 52, 44, 3, 0, 2 * kPi);
         cairo_fill(cr);
       }},
      {"menu_world_map", 0x0EA5E9, 0x0369A1,
       [](cairo_t* cr) {  // a globe
         White(cr);
         cairo_arc(cr, 48, 48, 22, 0, 2 * kPi);
         Stroke(cr, 4);
         cairo_save(cr);
         cairo_translate(cr, 48, 48);
         // Squeezes the circle into a meridian 22 × 0.45 = 9.9 units to each side. The path
         // survives cairo_restore, and stroking only after it keeps the line equally thick all
         // round; stroked under the scale, it would be thinner at the sides.
         cairo_scale(cr, 0.45, 1);
         cairo_arc(cr, 0, 0, 22, 0, 2 * kPi);
         cairo_restore(cr);
         Stroke(cr, 3);
         cairo_move_to(cr, 26, 48);
         cairo_line_to(cr, 70, 48);
         // The two parallels lie 11 units from the centre, where the ring is about 19 units to
         // each side, so they run 18 to stay within it.
         cairo_move_to(cr, 30, 37);
         cairo_line_to(cr, 66, 37);
         cairo_move_to(cr, 30, 59);
         cairo_line_to(cr, 66, 59);
         Stroke(cr, 3);
       }},
      {"menu_search", 0x64748B, 0x334155,
       [](cairo_t* cr) {  // a magnifier
         White(cr);
         cairo_arc(cr, 43, 43, 15, 0, 2 * kPi);
         Stroke(cr, 6);
         // The handle starts about 15.6 units from the lens centre, just past the radius of 15, so
         // it meets the thick ring without a gap.
         cairo_move_to(cr, 54, 54);
         cairo_line_to(cr, 68, 68);
         Stroke(cr, 8);
       }},
      {"menu_bell", 0xF97316, 0xC2410C, Bell},
      {"menu_bell_alert", 0xF97316, 0xC2410C,
       [](cairo_t* cr) {
         Bell(cr);
         Set(cr, Hex(0xEF4444));
         cairo_arc(cr, 66, 28, 10, 0, 2 * kPi);
         // The dot goes over the finished bell, and its path is kept for the white ring that sets
         // it off from both bell and badge.
         cairo_fill_preserve(cr);
         White(cr);
         cairo_set_line_width(cr, 2.5);
         cairo_stroke(cr);
       }},
      {"menu_exp_stats", 0x22C55E, 0x15803D,
       [](cairo_t* cr) {  // a line rising over an axis
         White(cr);
         cairo_move_to(cr, 24, 24);
         cairo_line_to(cr, 24, 70);
         cairo_line_to(cr, 72, 70);
         Stroke(cr, 4);
         cairo_move_to(cr, 30, 60);
         cairo_line_to(cr, 42, 48);
         cairo_line_to(cr, 52, 54);
         cairo_line_to(cr, 68, 32);
         Stroke(cr, 5);
         cairo_arc(cr, 68, 32, 4, 0, 2 * kPi);
         cairo_fill(cr);
       }},
      {"menu_shades", 0x475569, 0x1E293B,
       [](cairo_t* cr) {  // a veil: a half-dark disc
         White(cr);
         cairo_arc(cr, 48, 48, 22, 0, 2 * kPi);
         Stroke(cr, 4);
         cairo_arc(cr, 48, 48, 22, -kPi / 2, kPi / 2);
         // Closing the right-hand arc draws the straight diameter, so the fill covers exactly the
         // right half.
         cairo_close_path(cr);
         cairo_fill(cr);
       }},
      {"menu_news", 0xEC4899, 0xBE185D,
       [](cairo_t* cr) {  // a newspaper
         White(cr);
         RoundRect(cr, 24, 26, 48, 44, 5);
         cairo_fill(cr);
         Set(cr, Hex(0xBE185D));
         cairo_rectangle(cr, 30, 32, 16, 12);
         cairo_fill(cr);
         for (int i = 0; i < 3; ++i) {
           cairo_rectangle(cr, 50, 33 + i * 5, 16, 2.5);
           cairo_rectangle(cr, 30, 50 + i * 6, 36, 2.5);
         }
         cairo_fill(cr);
       }},
      {"menu_quests", 0xEAB308, 0xA16207,
       [](cairo_t* cr) {  // an exclamation mark on a scroll
         White(cr);
         RoundRect(cr, 28, 22, 40, 52, 8);
         cairo_fill(cr);
         Set(cr, Hex(0xA16207));
         RoundRect(cr, 44, 30, 8, 26, 4);
         cairo_fill(cr);
         cairo_arc(cr, 48, 64, 4.5, 0, 2 * kPi);
         cairo_fill(cr);
       }},
      {"menu_store", 0x06B6D4, 0x0E7490,
       [](cairo_t* cr) {  // a shopping bag
         White(cr);
         RoundRect(cr, 26, 38, 44, 34, 6);
         cairo_fill(cr);
         // Here the negative arc goes from 0 over the top to kPi, as cairo lowers the end angle
         // below the start. That makes the handle arch above the bag, up to y 29.
         cairo_arc_negative(cr, 48, 40, 11, 0, kPi);
         Stroke(cr, 4);
       }},
      {"menu_clock", 0x14B8A6, 0x0F766E,
       [](cairo_t* cr) {  // a clock face at ten past ten
         White(cr);
         cairo_arc(cr, 48, 48, 26, 0, 2 * kPi);
         Stroke(cr, 6);
         for (int i = 0; i < 12; i += 3) {
           // a is measured clockwise from twelve, hence sine for x and minus cosine for y: i = 3
           // gives kPi / 2 and the mark at (66, 48), three o'clock.
           const double a = i * kPi / 6;
           cairo_arc(cr, 48 + 18 * std::sin(a), 48 - 18 * std::cos(a), 2.5, 0, 2 * kPi);
           cairo_fill(cr);
         }
         cairo_move_to(cr, 48, 48);
         // kPi / 3 is 60 degrees: to the left of twelve for the short hand, which is ten, and to
         // the right for the long one, which is two or ten minutes past.
         cairo_line_to(cr, 48 - 11 * std::sin(kPi / 3), 48 - 11 * std::cos(kPi / 3));
         Stroke(cr, 5);
         cairo_move_to(cr, 48, 48);
         cairo_line_to(cr, 48 + 16 * std::sin(kPi / 3), 48 - 16 * std::cos(kPi / 3));
         Stroke(cr, 4);
       }},
      {"menu_exp", 0x3B82F6, 0x1D4ED8,
       [](cairo_t* cr) {  // a five-pointed star
         White(cr);
         for (int i = 0; i < 10; ++i) {
           // Ten corners 36 degrees apart, starting at the top, alternate between the outer radius
           // 26 and the inner 11. The centre is at y 50, not 48, because the star reaches 26 up
           // but only about 21 down.
           const double a = -kPi / 2 + i * kPi / 5;
           const double r = i % 2 == 0 ? 26 : 11;
           const double x = 48 + r * std::cos(a), y = 50 + r * std::sin(a);
           i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
         }
         cairo_close_path(cr);
         cairo_fill(cr);
       }},
  };
}

// ---- the logo: a rounded square with a sprouting leaf over a "B" ----

void Logo(cairo_t* cr, bool light) {
  // light: for the light theme (a deep badge); dark: for the dark theme (a
  // bright badge).
  const Rgb top = light ? Hex(0x4F46E5) : Hex(0x818CF8);
  const Rgb bottom = light ? Hex(0x3730A3) : Hex(0x6366F1);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 4, 0, 92);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  RoundRect(cr, 4, 4, 88, 88, 24);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // The letter in the title face.
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* fd = pango_font_description_from_string(bd::gfx::RegisterFonts().title.c_str());
  pango_font_description_set_absolute_size(fd, 60 * PANGO_SCALE);
  pango_layout_set_font_description(layout, fd);
  pango_layout_set_text(layout, "B", -1);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  // Puts the middle of the letter's ink at (44, 54), left of and below the badge's centre, which
  // leaves the upper right to the leaf.
  cairo_move_to(cr, 44 - (ink.x + ink.width / 2.0), 54 - (ink.y + ink.height / 2.0));
  // The letter is taken as a path so that it can be both outlined and filled.
  pango_cairo_layout_path(cr, layout);
  Set(cr, Hex(0x1E1B4B), 0.55);
  cairo_set_line_width(cr, 6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The outline is stroked first and the fill then covers its inner half, so 3 of its 6 units show
  // around the letter and its shape is not thinned.
  cairo_stroke_preserve(cr);
  Set(cr, light ? Hex(0xFFFFFF) : Hex(0xFFF7ED));
  cairo_fill(cr);
  pango_font_description_free(fd);
  g_object_unref(layout);
  // The leaf at the upper right, in the meso gold.
  cairo_save(cr);
  cairo_translate(cr, 70, 24);
  // The leaf is described upright around the origin and turned 45 degrees anticlockwise: its tip
  // at (0, -16) lands near (58.7, 12.7), its base at (0, 12) near (78.5, 32.5).
  cairo_rotate(cr, -kPi / 4);
  cairo_move_to(cr, 0, 12);
  cairo_curve_to(cr, -12, 2, -8, -12, 0, -16);
  cairo_curve_to(cr, 8, -12, 12, 2, 0, 12);
  Set(cr, Hex(0xFBBF24));
  cairo_fill_preserve(cr);
  Set(cr, Hex(0x92400E), 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The midrib takes the colour and width still set from the leaf's outline.
  cairo_move_to(cr, 0, 10);
  cairo_line_to(cr, 0, -10);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// ---- the community mark: a speech bubble with three dots ----

void Community(cairo_t* cr) {
  Set(cr, Hex(0x7C3AED));
  RoundRect(cr, 10, 18, 76, 52, 20);
  cairo_fill(cr);
  // The tail begins at y 62 and ends at y 66, both inside the bubble, whose lower edge is y 70, so
  // the two fills merge without a seam.
  cairo_move_to(cr, 26, 62);
  cairo_line_to(cr, 20, 82);
  cairo_line_to(cr, 44, 66);
  cairo_close_path(cr);
  cairo_fill(cr);
  White(cr);
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, 32 + i * 16, 44, 6, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

// straight holds size × size pixels of 4 bytes with unmultiplied alpha; cairo's ARGB32 wants the
// colours multiplied by alpha, hence Premultiply. The bytes are then copied as they are, so its
// result must already be in cairo's byte order.
bool WritePixels(const bd::gfx::Pixels& straight, int size, const fs::path& path) {
  const bd::gfx::Pixels pre = bd::gfx::Premultiply(straight);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  // cairo requires a flush before its pixels are touched directly and cairo_surface_mark_dirty
  // afterwards, or it may work from stale contents.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Copies row by row because cairo's stride may be larger than size * 4, which would shift the
  // rows in a single copy.
  for (int y = 0; y < size; ++y) std::copy_n(&pre[static_cast<size_t>(y) * size * 4], size * 4, data + y * stride);
  cairo_surface_mark_dirty(s);
  const bool ok = Write(s, path);
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

// Exits with 0 when every picture asked for was made, 1 when one failed and 2 for a wrong number
// of arguments after --game or --world. Any other first argument is taken as the resources folder.
int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--game") {
    if (argc != 5) {
      std::fprintf(stderr, "usage: picmake --game FOLDER ITEMS.json SHEET.png\n");
      return 2;
    }
    // The && stops at the first group that fails, unlike the default run below, where &= still
    // makes the remaining pictures and only remembers the failure.
    const bool game = picmake::MakeGamePictures(argv[2]) && picmake::MakeGameUpdatePictures(argv[2]);
    return game && picmake::MakeItemPictures(argv[2], argv[3], argv[4]) ? 0 : 1;
  }
  if (argc > 1 && std::string_view(argv[1]) == "--world") {
    if (argc != 5) {
      std::fprintf(stderr, "usage: picmake --world FOLDER WORLD.json SHEET.png\n");
      return 2;
    }
    return picmake::MakeWorldPictures(argv[2], argv[3], argv[4]) ? 0 : 1;
  }
  const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path("resources");
  bool ok = true;
  for (const Emoji& e : kEmoji) ok &= MakeEmoji(root / "emoji", e);
  for (const Menu& m : Menus()) {
    // The lambda may capture m by reference because Make calls it before returning. The badge
    // comes first, as the figure is painted over it.
    ok &= Make(root / "emoji" / fmt::format("{}.png", m.name), 96, [&](cairo_t* cr) {
      Badge(cr, Hex(m.top), Hex(m.bottom));
      m.figure(cr);
    });
  }
  for (bool light : {false, true})
    for (int size : {128, 256})
      ok &= Make(root / "marks" / fmt::format("logo-{}-{}.png", light ? "light" : "dark", size), size,
                 [&](cairo_t* cr) { Logo(cr, light); });
  // The icon is the dark-theme logo at every size, redrawn for each rather than shrunk from a
  // larger picture.
  for (int size : {16, 32, 48, 256})
    ok &= Make(root / "icon" / fmt::format("brannockdale-{}.png", size), size, [](cairo_t* cr) { Logo(cr, false); });
  ok &= Make(root / "marks" / "community.png", 128, Community);
  // Both sizes must agree, since WritePixels reads size × size pixels from the buffer without
  // checking its length.
  ok &= WritePixels(bd::gfx::SignInPixels(128), 128, root / "marks" / "signin.png");
  ok &= picmake::MakeNavPictures(root / "navpics");
  return ok ? 0 : 1;
}
