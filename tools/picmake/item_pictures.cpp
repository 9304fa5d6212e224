// The item pictures of the stand-in's catalogue (testdata/standin/items.json):
// each item drawn by its look in its colour, 48 × 48, in the manner of the
// monster pictures (dark outlines, shaded fills). A blue potion is a blue
// flask, a whip a whip: the picture shows the thing the name says.
#include "item_pictures.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "sprite.h"

namespace picmake {
namespace {

namespace fs = std::filesystem;
using namespace sprite;
using Draw = std::function<void(cairo_t*, Col)>;

// ---- the looks (on a 48 grid), each in the item's colour c ----

// A round flask with a cork: the potions.
void Potion(cairo_t* cr, Col c) {
  cairo_rectangle(cr, 19, 5, 10, 7);
  Flat(cr, Hx(0x8D6E63), 2);
  cairo_move_to(cr, 20, 12);
  cairo_line_to(cr, 28, 12);
  cairo_line_to(cr, 28, 18);
  // The two curves mirror each other about x = 24, the flask's middle; a control point moved on
  // one side needs its partner moved as well.
  cairo_curve_to(cr, 41, 22, 43, 43, 24, 44);
  cairo_curve_to(cr, 5, 43, 7, 22, 20, 18);
  cairo_close_path(cr);
  Shade(cr, Lighter(c, 0.45), Darker(c, 0.3), 24, 31, 16, 2.5);
  // the glass's upper part is empty
  cairo_move_to(cr, 20.5, 13.5);
  cairo_line_to(cr, 27.5, 13.5);
  cairo_line_to(cr, 27.5, 19.5);
  cairo_curve_to(cr, 31, 20.5, 33, 22, 34.5, 24);
  cairo_line_to(cr, 13.5, 24);
  cairo_curve_to(cr, 15, 22, 17, 20.5, 20.5, 19.5);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0.92, 0.96, 1, 0.85);
  cairo_fill(cr);
  Gleam(cr, 16, 31, 2.5, 5);
}

// A tall bottle with a long neck and a sparkle: the elixirs.
void Elixir(cairo_t* cr, Col c) {
  cairo_rectangle(cr, 20, 3, 8, 6);
  Flat(cr, Hx(0xFFCA28), 2);
  cairo_move_to(cr, 21, 9);
  cairo_line_to(cr, 27, 9);
  cairo_line_to(cr, 27, 18);
  cairo_line_to(cr, 36, 28);
  cairo_line_to(cr, 36, 42);
  cairo_curve_to(cr, 36, 45, 34, 45, 32, 45);
  cairo_line_to(cr, 16, 45);
  cairo_curve_to(cr, 14, 45, 12, 45, 12, 42);
  cairo_line_to(cr, 12, 28);
  cairo_line_to(cr, 21, 18);
  cairo_close_path(cr);
  Shade(cr, Lighter(c, 0.5), Darker(c, 0.25), 24, 32, 16, 2.5);
  Gleam(cr, 16.5, 33, 2, 6);
  // a four-point sparkle
  cairo_move_to(cr, 39, 6);
  cairo_line_to(cr, 41, 11);
  cairo_line_to(cr, 46, 13);
  cairo_line_to(cr, 41, 15);
  cairo_line_to(cr, 39, 20);
  cairo_line_to(cr, 37, 15);
  cairo_line_to(cr, 32, 13);
  cairo_line_to(cr, 37, 11);
  cairo_close_path(cr);
  Flat(cr, Hx(0xFFF59D), 1.2);
}

// A spiral shell.
void Shell(cairo_t* cr, Col c) {
  Oval(cr, 24, 26, 17, 16);
  Shade(cr, Lighter(c, 0.35), Darker(c, 0.45), 24, 26, 17, 2.5);
  Src(cr, Darker(c, 0.6));
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 24, 26);
  // The spiral makes one and a half turns, its radius growing from 1 to about 13, which stays
  // inside the shell's radii of 17 and 16.
  for (double t = 0; t < 3 * std::numbers::pi; t += 0.1) {
    const double rr = 1 + t * 1.3;
    cairo_line_to(cr, 24 + rr * std::cos(t), 26 + rr * std::sin(t));
  }
  cairo_stroke(cr);
  Gleam(cr, 16, 18, 3, 2);
}

// A curled tail with a glowing tip.
void Tail(cairo_t* cr, Col c) {
  cairo_move_to(cr, 8, 40);
  cairo_curve_to(cr, 14, 20, 28, 30, 30, 16);
  cairo_line_to(cr, 34, 10);
  cairo_line_to(cr, 40, 14);
  cairo_line_to(cr, 34, 20);
  cairo_curve_to(cr, 32, 36, 18, 32, 12, 42);
  cairo_close_path(cr);
  Shade(cr, c, Darker(c, 0.4), 24, 28, 18, 2.5);
  Oval(cr, 38, 12, 4, 4);
  Src(cr, Hx(0xFFD54F));
  cairo_fill(cr);
}

// A piece of bark with moss on it.
void Bark(cairo_t* cr, Col c) {
  cairo_move_to(cr, 8, 14);
  cairo_line_to(cr, 38, 8);
  cairo_line_to(cr, 42, 34);
  cairo_line_to(cr, 12, 40);
  cairo_close_path(cr);
  Shade(cr, Lighter(c, 0.3), Darker(c, 0.45), 24, 24, 18, 2.5);
  Src(cr, Darker(c, 0.6));
  cairo_set_line_width(cr, 1.5);
  // The grooves climb 2 units for every 9 to the right, close to the slope of the bark's upper
  // edge, which rises 6 over 30. They start at (14, 14), (23, 12) and (32, 10), and one stroke
  // draws the three.
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, 14 + i * 9, 14 - i * 2);
    cairo_line_to(cr, 17 + i * 9, 36 - i * 2);
  }
  cairo_stroke(cr);
  for (auto [x, y] : {std::pair{16.0, 18.0}, {30.0, 28.0}}) {
    Oval(cr, x, y, 6, 4);
    Flat(cr, Hx(0x7CB342), 1.5);
  }
}

// A moth's dusty wing.
void Wing(cairo_t* cr, Col c) {
  cairo_move_to(cr, 8, 40);
  cairo_curve_to(cr, 10, 12, 30, 4, 42, 10);
  cairo_curve_to(cr, 40, 26, 28, 38, 8, 40);
  cairo_close_path(cr);
  Shade(cr, c, Darker(c, 0.35), 26, 20, 18, 2.5);
  Oval(cr, 26, 20, 5, 5);
  Flat(cr, Hx(0x6D4C41), 1.5);
  for (auto [x, y] : {std::pair{16.0, 30.0}, {34.0, 14.0}, {20.0, 18.0}}) Gleam(cr, x, y, 1.5, 1.5, 0.8);
}

// A glove with its cuff.
void Gloves(cairo_t* cr, Col c) {
  // The outline goes up the left side, over the finger tips, round the thumb on the right and back
  // to the wrist. The cuff drawn next covers its lower edge.
  cairo_move_to(cr, 12, 42);
  cairo_line_to(cr, 12, 22);
  cairo_curve_to(cr, 12, 16, 16, 14, 18, 18);
  cairo_line_to(cr, 18, 10);
  cairo_curve_to(cr, 18, 6, 23, 6, 23, 10);
  cairo_line_to(cr, 24, 8);
  cairo_curve_to(cr, 24, 4, 29, 4, 29, 8);
  cairo_line_to(cr, 30, 10);
  cairo_curve_to(cr, 30, 6, 35, 6, 35, 10);
  cairo_line_to(cr, 35, 30);
  cairo_line_to(cr, 40, 24);
  cairo_curve_to(cr, 43, 22, 45, 26, 42, 30);
  cairo_line_to(cr, 34, 42);
  cairo_close_path(cr);
  Shade(cr, Lighter(c, 0.35), Darker(c, 0.35), 24, 24, 20, 2.5);
  cairo_rectangle(cr, 11, 38, 24, 6);
  Flat(cr, Darker(c, 0.5), 2);
  Src(cr, Darker(c, 0.45));
  cairo_set_line_width(cr, 1.2);
  // These seams run down between the finger tips, which end at 23 and 29 and start again at 24 and
  // 30. They have to move with the outline above.
  for (double x : {23.5, 29.5}) {
    cairo_move_to(cr, x, 10);
    cairo_line_to(cr, x, 22);
  }
  cairo_stroke(cr);
}

// A sword with a golden guard.
void Sword(cairo_t* cr, Col c) {
  // Blade tip, guard and grip are centred on the diagonal x + y = 48, as they are in the claymore
  // and the dagger. Keeping that sum when a point is moved keeps the weapon straight. The item's
  // colour goes to the blade alone.
  cairo_move_to(cr, 40, 6);
  cairo_line_to(cr, 44, 4);
  cairo_line_to(cr, 42, 8);
  cairo_line_to(cr, 18, 32);
  cairo_line_to(cr, 15, 29);
  cairo_close_path(cr);
  Shade(cr, Lighter(c, 0.7), Darker(c, 0.25), 30, 18, 16, 2);
  cairo_move_to(cr, 10, 26);
  cairo_line_to(cr, 22, 38);
  Rod(cr, Hx(0xFFC107), 3);
  cairo_move_to(cr, 15, 33);
  cairo_line_to(cr, 7, 41);
  Rod(cr, Hx(0x6D4C41), 3);
}

// A broad two-handed sword with a red maple leaf on its guard.
void Claymore(cairo_t* cr, Col c) {
  cairo_move_to(cr, 41, 3);
  cairo_line_to(cr, 45, 3);
  cairo_line_to(cr, 45, 7);
  cairo_line_to(cr, 21, 33);
  cairo_line_to(cr, 15, 27);
  cairo_close_path(cr);
  Shade(cr, Lighter(c, 0.7), Darker(c, 0.25), 30, 18, 18, 2);
  Src(cr, Darker(c, 0.3));
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, 42, 6);
  cairo_line_to(cr, 19, 29);
  cairo_stroke(cr);
  cairo_move_to(cr, 9, 24);
  cairo_line_to(cr, 24, 39);
  Rod(cr, Hx(0x8D6E63), 4);
  cairo_move_to(cr, 14, 34);
  cairo_line_to(cr, 5, 43);
  Rod(cr, Hx(0x5D4037), 3.5);
  // the leaf
  cairo_save(cr);
  // The origin moves to the middle of the guard, halfway between (9, 24) and (24, 39), so the leaf
  // can be drawn about zero. The save and restore around it keep the shift from reaching later
  // drawing.
  cairo_translate(cr, 16.5, 31.5);
  cairo_move_to(cr, 0, -6);
  // The corners lie 36 degrees apart and alternate between radius 3 and 6, which makes five
  // points. The tenth step comes back to the start at the top.
  for (int i = 1; i <= 10; ++i) {
    const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    const double r = i % 2 == 0 ? 6 : 3;
    cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
  }
  cairo_close_path(cr);
  Flat(cr, Hx(0xE53935), 1.2);
  cairo_restore(cr);
}

// A short blade with a purple grip.
void Dagger(cairo_t* cr, Col c) {
  cairo_move_to(cr, 38, 6);
  cairo_line_to(cr, 42, 6);
  cairo_line_to(cr, 42, 10);
  cairo_line_to(cr, 22, 30);
  cairo_line_to(cr, 18, 26);
  cairo_close_path(cr);
  Shade(cr, Lighter(c, 0.6), Darker(c, 0.3), 30, 18, 14, 2);
  cairo_move_to(cr, 13, 23);
  cairo_line_to(cr, 25, 35);
  Rod(cr, Hx(0x7E57C2), 2.5);
  cairo_move_to(cr, 18, 30);
  cairo_line_to(cr, 9, 39);
  Rod(cr, Hx(0x4E342E), 3);
}

// A wooden staff with a blue orb.
void Staff(cairo_t* cr, Col c) {
  cairo_move_to(cr, 12, 42);
  cairo_line_to(cr, 34, 14);
  Rod(cr, c, 3);
  // The orb comes after the shaft and covers its upper end at (34, 14). Its blue is fixed; the
  // item's colour goes to the shaft.
  Oval(cr, 36, 11, 7, 7);
  Shade(cr, Hx(0xB3E5FC), Hx(0x0277BD), 36, 11, 7, 2);
  Gleam(cr, 34, 9, 2, 2, 0.8);
}

// A handle with a long curled lash.
void Whip(cairo_t* cr, Col c) {
  cairo_move_to(cr, 14, 34);
  cairo_curve_to(cr, 24, 20, 40, 30, 42, 18);
  cairo_curve_to(cr, 44, 6, 30, 4, 26, 12);
  cairo_curve_to(cr, 23, 18, 30, 22, 34, 16);
  Rod(cr, c, 2.5);
  // The handle is drawn over the lash so that it hides the place where the lash begins, at (14,
  // 34); the gold ring then goes across the top of the handle.
  cairo_move_to(cr, 6, 44);
  cairo_line_to(cr, 15, 33);
  Rod(cr, Hx(0x5D4037), 4.5);
  cairo_move_to(cr, 13, 31);
  cairo_line_to(cr, 18, 36);
  Rod(cr, Hx(0xFFC107), 2);
}

// A throwing star with a hole, and a second one behind it.
void Stars(cairo_t* cr, Col c) {
  auto star = [&](double cx, double cy, double r, double turn) {
    cairo_move_to(cr, cx + r * std::cos(turn), cy + r * std::sin(turn));
    // Eight corners 45 degrees apart alternate between r and 0.32 r, which gives four points. For
    // r = 15 the inner corners lie at 4.8 and the hub's radius is 2.25.
    for (int i = 1; i < 8; ++i) {
      const double a = turn + i * std::numbers::pi / 4;
      const double rr = i % 2 == 0 ? r : r * 0.32;
      cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    Shade(cr, Lighter(c, 0.6), Darker(c, 0.3), cx, cy, r, 2);
    Oval(cr, cx, cy, r * 0.15, r * 0.15);
    Flat(cr, Hx(0x37474F), 1.2);
  };
  // The order sets the depth: the smaller star is drawn first and so lies behind the larger one.
  star(31, 17, 13, 0.3);
  star(18, 30, 15, -0.2);
}

// Three throwing knives fanned out.
void Knives(cairo_t* cr, Col c) {
  for (int k = -1; k <= 1; ++k) {
    // The origin moves to the pivot at (24, 40) and turns by about 24 degrees a knife, the left
    // one first. The knife is drawn pointing straight up from there. Without the save and restore
    // the shifts and turns would add up from knife to knife.
    cairo_save(cr);
    cairo_translate(cr, 24, 40);
    cairo_rotate(cr, k * 0.42);
    cairo_move_to(cr, 0, -36);
    cairo_line_to(cr, 4, -18);
    cairo_line_to(cr, -4, -18);
    cairo_close_path(cr);
    Shade(cr, Lighter(c, 0.65), Darker(c, 0.3), 0, -26, 10, 1.8);
    cairo_move_to(cr, 0, -17);
    cairo_line_to(cr, 0, -4);
    Rod(cr, Hx(0x37474F), 2.5);
    Oval(cr, 0, -2, 2.5, 2.5);
    Flat(cr, Hx(0xB0BEC5), 1.2);
    cairo_restore(cr);
  }
}

// An umbrella, open, with its crook.
void Umbrella(cairo_t* cr, Col c) {
  cairo_move_to(cr, 24, 22);
  cairo_line_to(cr, 24, 40);
  cairo_curve_to(cr, 24, 45, 17, 45, 17, 40);
  Rod(cr, Hx(0x6D4C41), 2.5);
  cairo_move_to(cr, 4, 22);
  cairo_curve_to(cr, 6, 8, 42, 8, 44, 22);
  // The canopy's lower edge is cut into five scallops of 8 units, walked from right to left
  // because the dome's curve ended at (44, 22). The first ends at x = 36 and the last at 4, where
  // the outline began.
  for (int i = 4; i >= 0; --i) {
    const double x0 = 4 + i * 8;
    cairo_curve_to(cr, x0 + 6, 19, x0 + 2, 19, x0, 22);
  }
  cairo_close_path(cr);
  Shade(cr, Lighter(c, 0.45), Darker(c, 0.25), 24, 16, 18, 2.2);
  Src(cr, Darker(c, 0.35));
  cairo_set_line_width(cr, 1.2);
  for (double x : {16.0, 32.0}) {
    cairo_move_to(cr, 24, 9);
    cairo_line_to(cr, x, 21);
  }
  cairo_stroke(cr);
  cairo_move_to(cr, 24, 9);
  cairo_line_to(cr, 24, 5);
  Rod(cr, Hx(0x6D4C41), 1.5);
}

// A rolled parchment sealed in the scroll's colour (a dark scroll's paper
// is dark itself).
void Scroll(cairo_t* cr, Col c) {
  // The weights follow the eye's sensitivity to red, green and blue. Pure blue gives 0.11, below
  // the limit of 0.3, and gets dark paper mixed from its own colour; pure green gives 0.59 and
  // keeps the parchment.
  const double lum = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
  const Col paper = lum < 0.3 ? Mix(c, Hx(0xB39DDB), 0.35) : Hx(0xF5E6C4);
  cairo_rectangle(cr, 10, 9, 28, 28);
  Shade(cr, Lighter(paper, 0.3), Darker(paper, 0.2), 22, 20, 18, 2);
  // The rolls sit on the sheet's upper and lower edges, 9 and 9 + 28 = 37, and are drawn after it
  // to hide them.
  for (double y : {9.0, 37.0}) {
    Oval(cr, 24, y, 17, 4);
    Shade(cr, Lighter(paper, 0.2), Darker(paper, 0.3), 24, y, 17, 2);
  }
  Src(cr, Darker(paper, 0.5));
  cairo_set_line_width(cr, 1.2);
  for (double y : {16.0, 21.0, 26.0}) {
    cairo_move_to(cr, 14, y);
    cairo_line_to(cr, 30, y);
  }
  cairo_stroke(cr);
  // The seal comes after the writing because the lowest line of text, at y = 26, runs to x = 30
  // and so reaches under it.
  Oval(cr, 31, 31, 6, 6);
  Shade(cr, Lighter(c, 0.4), Darker(c, 0.2), 31, 31, 6, 1.8);
  Src(cr, Lighter(c, 0.7));
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, 29, 31);
  cairo_line_to(cr, 33, 31);
  cairo_move_to(cr, 31, 29);
  cairo_line_to(cr, 31, 33);
  cairo_stroke(cr);
}

// A crowned helmet with a face guard.
void Helmet(cairo_t* cr, Col c) {
  for (double x : {12.0, 24.0, 36.0}) {
    cairo_move_to(cr, x - 5, 16);
    // The middle spike is taller, its tip at 3 instead of 7. Comparing a double with == works here
    // because x comes unchanged from the list of whole numbers above.
    cairo_line_to(cr, x, x == 24 ? 3 : 7);
    cairo_line_to(cr, x + 5, 16);
    cairo_close_path(cr);
    Shade(cr, Lighter(c, 0.4), Darker(c, 0.25), x, 10, 6, 1.8);
  }
  cairo_move_to(cr, 6, 38);
  cairo_curve_to(cr, 4, 20, 12, 13, 24, 13);
  cairo_curve_to(cr, 36, 13, 44, 20, 42, 38);
  cairo_line_to(cr, 34, 44);
  cairo_line_to(cr, 14, 44);
  cairo_close_path(cr);
  Shade(cr, Lighter(c, 0.45), Darker(c, 0.35), 24, 26, 20, 2.5);
  // the visor's eye slits
  for (int s : {-1, 1}) {
    // The sign s mirrors the slit about the helmet's middle at x = 24: one runs from 11 to 21, the
    // other from 27 to 37.
    cairo_move_to(cr, 24 + s * 3, 27);
    cairo_line_to(cr, 24 + s * 13, 25);
    cairo_line_to(cr, 24 + s * 12, 30);
    cairo_line_to(cr, 24 + s * 3, 31);
    cairo_close_path(cr);
    Src(cr, Hx(0x212121));
    cairo_fill(cr);
  }
  Oval(cr, 24, 19, 3, 3);
  Flat(cr, Hx(0xE53935), 1.5);
}

// A cloth band around a head's shape, knotted, its ends hanging.
void Headband(cairo_t* cr, Col c) {
  cairo_move_to(cr, 34, 26);
  cairo_curve_to(cr, 40, 32, 42, 38, 40, 44);
  cairo_line_to(cr, 36, 42);
  cairo_curve_to(cr, 37, 36, 34, 32, 31, 28);
  cairo_close_path(cr);
  Tint(cr, c, 36, 34, 8, 1.8);
  cairo_move_to(cr, 36, 25);
  cairo_curve_to(cr, 44, 28, 46, 34, 46, 38);
  cairo_line_to(cr, 42, 37);
  cairo_curve_to(cr, 42, 33, 39, 30, 34, 28);
  cairo_close_path(cr);
  Tint(cr, c, 40, 31, 8, 1.8);
  // Both ovals belong to one path, and the even-odd rule leaves the inner one open, so the band
  // looks like a ring round a head. Under the winding rule the hole would be filled if both ovals
  // ran the same way round.
  Oval(cr, 24, 22, 19, 9);
  Oval(cr, 24, 20, 15, 5.5);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  Tint(cr, c, 24, 20, 20, 2.2);
  // The fill rule is part of the context's state and would otherwise stay in force for later
  // shapes, so the default is put back before the knot.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // The knot goes on last and covers the place where the two hanging ends, drawn before the band,
  // come together.
  Oval(cr, 35, 26, 4, 3.5);
  Tint(cr, Darker(c, 0.15), 35, 26, 4, 1.8);
}

// A wide conical hat of woven bamboo.
void BambooHat(cairo_t* cr, Col c) {
  cairo_move_to(cr, 24, 8);
  cairo_line_to(cr, 45, 32);
  cairo_curve_to(cr, 36, 37, 12, 37, 3, 32);
  cairo_close_path(cr);
  Shade(cr, Lighter(c, 0.35), Darker(c, 0.3), 24, 22, 20, 2.2);
  Src(cr, Darker(c, 0.35));
  cairo_set_line_width(cr, 1.1);
  // The ribs fan out from one point just below the hat's tip and stop at y = 34.5, a little above
  // the lowest part of the brim, near 35.75.
  for (double x : {10.0, 17.0, 24.0, 31.0, 38.0}) {
    cairo_move_to(cr, 24, 9);
    cairo_line_to(cr, x, 34.5);
  }
  cairo_stroke(cr);
  cairo_move_to(cr, 14, 33);
  cairo_curve_to(cr, 16, 42, 32, 42, 34, 33);
  Src(cr, Hx(0x5D4037));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// A cape with a golden clasp.
void Cape(cairo_t* cr, Col c) {
  cairo_move_to(cr, 16, 8);
  cairo_line_to(cr, 32, 8);
  cairo_curve_to(cr, 36, 20, 40, 32, 42, 42);
  cairo_curve_to(cr, 30, 38, 18, 38, 6, 42);
  cairo_curve_to(cr, 8, 32, 12, 20, 16, 8);
  cairo_close_path(cr);
  Shade(cr, Lighter(c, 0.3), Darker(c, 0.4), 24, 24, 20, 2.5);
  cairo_rectangle(cr, 14, 6, 20, 5);
  Flat(cr, Hx(0xFFC107), 2);
}

// A ribbon tied in a bow.
void Ribbon(cairo_t* cr, Col c) {
  for (int s : {-1, 1}) {
    cairo_move_to(cr, 24, 22);
    cairo_curve_to(cr, 24 + s * 10, 6, 24 + s * 22, 8, 24 + s * 20, 20);
    cairo_curve_to(cr, 24 + s * 19, 30, 24 + s * 10, 28, 24, 24);
    cairo_close_path(cr);
    Tint(cr, c, 24 + s * 14, 18, 12, 2);
    cairo_move_to(cr, 24 + s * 2, 25);
    cairo_line_to(cr, 24 + s * 12, 42);
    cairo_line_to(cr, 24 + s * 7, 40);
    cairo_line_to(cr, 24 + s * 5, 44);
    // The inner edge of a hanging end crosses the middle by 1 unit, so the two ends overlap and
    // leave no gap. The knot reaches down to y = 28 and hides the crossing at 27.
    cairo_line_to(cr, 24 - s * 1, 27);
    cairo_close_path(cr);
    Tint(cr, Darker(c, 0.1), 24 + s * 6, 34, 10, 2);
  }
  Oval(cr, 24, 23, 4.5, 5);
  Tint(cr, c, 24, 23, 5, 2);
}

// An octopus's leg, curled, with its suckers.
void Tentacle(cairo_t* cr, Col c) {
  cairo_move_to(cr, 8, 44);
  cairo_curve_to(cr, 4, 26, 20, 10, 34, 10);
  cairo_curve_to(cr, 44, 10, 46, 24, 36, 26);
  cairo_curve_to(cr, 30, 27, 28, 20, 33, 18);
  cairo_curve_to(cr, 26, 16, 18, 28, 20, 44);
  cairo_close_path(cr);
  Tint(cr, c, 22, 24, 18, 2.2);
  // The suckers follow the leg's curve from its foot upwards, so they have to be moved along with
  // the outline.
  for (auto [x, y] : {std::pair{13.0, 36.0}, {13.0, 28.0}, {17.5, 21.0}, {24.0, 16.0}}) {
    Oval(cr, x, y, 2.2, 2);
    Flat(cr, Lighter(c, 0.6), 1);
  }
}

// A shed snake skin, folded, with its scales.
void Skin(cairo_t* cr, Col c) {
  cairo_move_to(cr, 6, 14);
  cairo_curve_to(cr, 20, 6, 30, 20, 42, 12);
  cairo_line_to(cr, 42, 34);
  cairo_curve_to(cr, 30, 42, 20, 28, 6, 36);
  cairo_close_path(cr);
  Tint(cr, c, 24, 22, 20, 2.2);
  Src(cr, Darker(c, 0.45));
  cairo_set_line_width(cr, 1);
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < 5; ++i) {
      // Odd rows are shifted by 3.5, half the spacing of 7, so that the scales interlock.
      const double x = 10 + i * 7 + (row % 2) * 3.5;
      // The rows follow the skin's waved edge: one full sine wave over the 36 units from x = 6 to
      // 42, turned over so that it rises first. The first scale, at x = 10, lies at about 16.1
      // instead of 18.
      const double y = 18 + row * 6 + 3 * std::sin((x - 6) / 36.0 * 2 * std::numbers::pi) * -1;
      cairo_move_to(cr, x - 3, y);
      cairo_curve_to(cr, x - 2, y + 3, x + 2, y + 3, x + 3, y);
    }
  }
  cairo_stroke(cr);
}

// A grey rock with crystals of the ore's colour.
void Ore(cairo_t* cr, Col c) {
  cairo_move_to(cr, 5, 38);
  cairo_line_to(cr, 10, 22);
  cairo_line_to(cr, 22, 16);
  cairo_line_to(cr, 36, 20);
  cairo_line_to(cr, 44, 34);
  cairo_line_to(cr, 36, 43);
  cairo_line_to(cr, 14, 44);
  cairo_close_path(cr);
  Shade(cr, Hx(0xBDBDBD), Hx(0x616161), 24, 30, 20, 2.2);
  for (auto [x, y, h, a] : {std::tuple{18.0, 26.0, 16.0, -0.3}, {27.0, 24.0, 20.0, 0.1}, {34.0, 30.0, 12.0, 0.5}}) {
    // The crystal is drawn upright with its foot at the origin, then placed and tilted by the
    // transform. The shading is given in the same local coordinates, its centre halfway up at -h /
    // 2. The restore keeps the tilts from adding up.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, a);
    cairo_move_to(cr, 0, -h);
    cairo_line_to(cr, 4, -h + 5);
    cairo_line_to(cr, 4, 2);
    cairo_line_to(cr, -4, 2);
    cairo_line_to(cr, -4, -h + 5);
    cairo_close_path(cr);
    Shade(cr, Lighter(c, 0.6), Darker(c, 0.2), 0, -h / 2, h / 2, 1.6);
    cairo_restore(cr);
  }
}

// A refined metal plate, a bar seen from above.
void Plate(cairo_t* cr, Col c) {
  cairo_move_to(cr, 6, 30);
  cairo_line_to(cr, 16, 16);
  cairo_line_to(cr, 42, 16);
  cairo_line_to(cr, 42, 24);
  cairo_line_to(cr, 32, 38);
  cairo_line_to(cr, 6, 38);
  cairo_close_path(cr);
  Shade(cr, Lighter(c, 0.3), Darker(c, 0.45), 24, 26, 20, 2.2);
  // These inner edges divide the six-sided outline into a top, a front and an end face, which
  // gives the bar its depth. They reuse the outline's corners (6, 30), (42, 16) and (32, 38), so a
  // moved corner has to be changed in both places.
  cairo_move_to(cr, 6, 30);
  cairo_line_to(cr, 32, 30);
  cairo_line_to(cr, 42, 16);
  cairo_move_to(cr, 32, 30);
  cairo_line_to(cr, 32, 38);
  Src(cr, kInk);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_move_to(cr, 12, 27);
  cairo_line_to(cr, 18, 19);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// Two logs of firewood, their rings showing.
void Firewood(cairo_t* cr, Col c) {
  // The pairs hold y first and x second. The lower log is drawn first; the upper one starts 6
  // units further right and overlaps it by 1 unit, from 23 to 24.
  for (auto [y, x] : {std::pair{30.0, 6.0}, {17.0, 12.0}}) {
    cairo_rectangle(cr, x, y - 7, 28, 14);
    Tint(cr, c, x + 14, y, 14, 2);
    // The cut end is centred on the log's right edge, and its vertical radius of 7 is half the
    // log's height, so the oval closes the rectangle exactly.
    Oval(cr, x + 28, y, 6, 7);
    Flat(cr, Hx(0xE6C58F), 2);
    Oval(cr, x + 28, y, 3, 3.5);
    Src(cr, Hx(0xA1887F));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
}

// A leather pouch tied at its neck.
void Purse(cairo_t* cr, Col c) {
  cairo_move_to(cr, 18, 16);
  cairo_curve_to(cr, 4, 24, 4, 44, 24, 44);
  cairo_curve_to(cr, 44, 44, 44, 24, 30, 16);
  cairo_close_path(cr);
  Tint(cr, c, 24, 32, 18, 2.2);
  cairo_move_to(cr, 17, 16);
  cairo_curve_to(cr, 12, 8, 18, 6, 20, 10);
  cairo_line_to(cr, 24, 8);
  cairo_line_to(cr, 28, 10);
  cairo_curve_to(cr, 30, 6, 36, 8, 31, 16);
  cairo_close_path(cr);
  Tint(cr, c, 24, 11, 8, 2);
  // The tie runs just below y = 16, where the bag and its gathered top meet, and covers the seam
  // between the two shapes.
  cairo_move_to(cr, 16, 17);
  cairo_line_to(cr, 32, 17);
  Rod(cr, Hx(0xFFC107), 2);
  Oval(cr, 24, 31, 4, 4);
  Flat(cr, Hx(0xFFC107), 1.5);
}

// A long shaft with a crescent blade.
void Polearm(cairo_t* cr, Col c) {
  cairo_move_to(cr, 6, 45);
  cairo_line_to(cr, 38, 10);
  Rod(cr, Hx(0x5D4037), 3);
  cairo_move_to(cr, 24, 8);
  // The control points at y = -2 and x = 52 lie outside the 48 grid but only pull the curve; the
  // blade itself stays inside, reaching about y = 5 and x = 45.
  cairo_curve_to(cr, 42, -2, 52, 20, 40, 30);
  cairo_curve_to(cr, 42, 18, 36, 10, 24, 13);
  cairo_close_path(cr);
  Shade(cr, Lighter(c, 0.5), Darker(c, 0.3), 38, 14, 12, 2);
  cairo_move_to(cr, 38, 10);
  cairo_line_to(cr, 45, 3);
  cairo_line_to(cr, 41, 12);
  cairo_close_path(cr);
  Shade(cr, Hx(0xECEFF1), Hx(0x78909C), 42, 7, 5, 1.5);
}

// A round wooden shield: planks, a rim and a boss.
void Shield(cairo_t* cr, Col c) {
  Oval(cr, 24, 24, 20, 20);
  Flat(cr, Hx(0x78909C), 2.5);
  Oval(cr, 24, 24, 16.5, 16.5);
  Tint(cr, c, 24, 24, 17, 1.5);
  Src(cr, Darker(c, 0.45));
  cairo_set_line_width(cr, 1.2);
  for (double x : {16.0, 24.0, 32.0}) {
    // This is half the length of the chord at x, so the seams end on the wooden disc's edge: 16.5
    // in the middle and about 14.4 at 16 and 32. A seam more than 16.5 from the centre would take
    // the root of a negative number.
    const double h = std::sqrt(16.5 * 16.5 - (x - 24) * (x - 24));
    cairo_move_to(cr, x, 24 - h);
    cairo_line_to(cr, x, 24 + h);
  }
  cairo_stroke(cr);
  Oval(cr, 24, 24, 5, 5);
  Shade(cr, Hx(0xECEFF1), Hx(0x607D8B), 24, 24, 5, 1.8);
}

// A pot's lid with its knob, held as a shield.
void PanLid(cairo_t* cr, Col c) {
  Oval(cr, 24, 28, 20, 13);
  Shade(cr, Lighter(c, 0.6), Darker(c, 0.35), 24, 26, 20, 2.5);
  Oval(cr, 24, 28, 15, 9);
  Src(cr, Darker(c, 0.3));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_rectangle(cr, 20, 14, 8, 8);
  Flat(cr, Hx(0x424242), 2);
  // The knob's cap comes after its stem and hides the stem's upper edge at y = 14.
  Oval(cr, 24, 14, 6, 3);
  Flat(cr, Hx(0x616161), 2);
  cairo_move_to(cr, 12, 26);
  cairo_curve_to(cr, 16, 21, 22, 20, 27, 20);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// The table is built on the first call and kept until the program ends, so references and
// iterators into it stay valid. Its keys are the values the catalogue gives as "look"; a new
// drawing can be reached once it is entered here.
const std::map<std::string, Draw, std::less<>>& Looks() {
  static const std::map<std::string, Draw, std::less<>> looks = {
      {"potion", Potion},     {"elixir", Elixir},     {"shell", Shell},         {"tail", Tail},
      {"bark", Bark},         {"wing", Wing},         {"gloves", Gloves},       {"sword", Sword},
      {"claymore", Claymore}, {"dagger", Dagger},     {"staff", Staff},         {"whip", Whip},
      {"stars", Stars},       {"knives", Knives},     {"umbrella", Umbrella},   {"scroll", Scroll},
      {"helmet", Helmet},     {"headband", Headband}, {"bamboohat", BambooHat}, {"cape", Cape},
      {"ribbon", Ribbon},     {"tentacle", Tentacle}, {"skin", Skin},           {"ore", Ore},
      {"plate", Plate},       {"firewood", Firewood}, {"purse", Purse},         {"polearm", Polearm},
      {"shield", Shield},     {"panlid", PanLid},
  };
  return looks;
}

Col ParseColour(const std::string& hex) {
  // A text that is not seven characters long or does not begin with # gives a neutral grey, and so
  // does an item without a colour. "#1565C0" becomes 0x1565C0. The six characters after the # have
  // to be hexadecimal digits.
  if (hex.size() != 7 || hex[0] != '#') return Hx(0x9E9E9E);
  return Hx(static_cast<uint32_t>(std::stoul(hex.substr(1), nullptr, 16)));
}

bool WriteItem(const fs::path& path, const Draw& draw, Col c) {
  fs::create_directories(path.parent_path());
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48, 48);
  cairo_t* cr = cairo_create(s);
  // No scaling is set because the looks are drawn on a 48 grid and the picture is 48 pixels wide.
  // The context is new for each item, so no state is carried over from another look.
  draw(cr, c);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

// Label writes a line of sans text at (x, y) of the sheet.
void Label(cairo_t* cr, const std::string& s, double x, double y, double size, Col c, int width = 150) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(fmt::format("Sans {}px", size).c_str());
  pango_layout_set_font_description(layout, font);
  // Pango measures in its own units, so the pixel width is multiplied by PANGO_SCALE. Longer text
  // is wrapped between words and continues below; it is not cut off.
  pango_layout_set_width(layout, width * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  pango_layout_set_text(layout, s.c_str(), -1);
  Src(cr, c);
  // Pango places the layout's upper left corner at the current point, so y is the top of the text
  // and not its baseline.
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
}

// Place draws the PNG at file fitted into the box (x, y, size, size).
void Place(cairo_t* cr, const fs::path& file, double x, double y, double size) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  // cairo returns a surface even when the file is absent or cannot be read, with the error in its
  // status. Such a picture leaves its place on the sheet empty, and the surface still has to be
  // destroyed.
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    const double sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
    // The smaller ratio makes the whole picture fit without stretching, and the translation below
    // centres what is left over. A 48 × 48 picture in a box of 96 gets k = 2 and no margin.
    const double k = std::min(size / sw, size / sh);
    cairo_save(cr);
    cairo_translate(cr, x + (size - sw * k) / 2, y + (size - sh * k) / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_surface_destroy(s);
}

// Sheet is the contact sheet of the items: each picture at twice its size
// beside its name and id, so a look that shows something else stands out.
bool Sheet(const fs::path& dir, const nlohmann::json& items, const fs::path& sheet) {
  constexpr int kCols = 6, kCellW = 168, kCellH = 128, kPad = 12;
  // The division rounds up so that a partly filled row still gets its height: 30 items need 5 rows
  // and 31 need 6. The sheet for 30 items is 1020 × 692.
  const int rows = static_cast<int>((items.size() + kCols - 1) / kCols);
  const int w = kPad + kCols * kCellW, h = 40 + rows * kCellH + kPad;
  fs::create_directories(sheet.parent_path());
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  Src(cr, Hx(0x1E1F24));
  cairo_paint(cr);
  Label(cr, fmt::format("Stand-in items: {} pictures and the names they are drawn for", items.size()), kPad, 10, 16,
        Hx(0xECEFF1), w);
  for (size_t i = 0; i < items.size(); ++i) {
    // Both divisions of i are made on whole numbers before the conversion. Item 7 falls in column
    // 1 of row 1, so x = 12 + 168 = 180 and y = 40 + 128 = 168.
    const double x = kPad + static_cast<double>(i % kCols) * kCellW, y = 40 + static_cast<double>(i / kCols) * kCellH;
    Src(cr, Hx(0x37474F));
    cairo_rectangle(cr, x + 44, y, 104, 104);
    cairo_fill(cr);
    // The pictures are read back from disk, so the sheet shows the files as written, and it has to
    // be made after them. The 96-unit box leaves a margin of 4 inside the tile of 104.
    Place(cr, dir / "item" / fmt::format("{}.png", items[i].value("id", "")), x + 48, y + 4, 96);
    Label(cr, items[i].value("id", ""), x, y + 4, 10, Hx(0x90A4AE));
    Label(cr, items[i].value("name", ""), x, y + 106, 11, Hx(0xECEFF1));
  }
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(s, sheet.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", sheet.c_str());
  return ok;
}

}  // namespace

bool MakeItemPictures(const fs::path& dir, const fs::path& catalogue, const fs::path& sheet) {
  std::ifstream in(catalogue);
  // With exceptions turned off, bad JSON or a file that could not be opened gives a discarded
  // value. That is not an object, so the test below catches it together with a catalogue of the
  // wrong shape.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) {
    std::printf("FAILED %s: not an item catalogue\n", catalogue.c_str());
    return false;
  }
  bool ok = true;
  for (const nlohmann::json& item : doc["items"]) {
    const std::string id = item.value("id", ""), look = item.value("look", "");
    auto it = Looks().find(look);
    // An item without an id or with an unknown look is reported and skipped; the others are still
    // drawn, and the function returns false at the end.
    if (id.empty() || it == Looks().end()) {
      std::printf("FAILED item %s: no look \"%s\"\n", id.c_str(), look.c_str());
      ok = false;
      continue;
    }
    ok &= WriteItem(dir / "item" / fmt::format("{}.png", id), it->second, ParseColour(item.value("colour", "")));
  }
  // The sheet is made before ok is looked at, so it is also written when some items failed. With
  // the operands the other way round, a failure would skip it.
  return Sheet(dir, doc["items"], sheet) && ok;
}

}  // namespace picmake
