// The stand-in server's picture store (testdata/standin/pictures): monster
// pictures for the monsters of testdata/standin/vistrel.json and a picture
// of its map, drawn here in the manner of a side-scrolling game's sprites:
// dark outlines, shaded fills, big eyes. None is taken from a game. The
// items' pictures are drawn from the item catalogue (item_pictures.h).
//   mob/<id>.png    96 × 96 (the Cinder Imp: an animated GIF of 4 frames)
//   maps/<id>.png   480 × 270 (the Free Market rooms' minimaps 240 × 120)
//   world/<server>.png  32 × 32, the Market's server emblems
#include "game_pictures.h"

#include <cairo.h>
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "news.h"
#include "sprite.h"

namespace picmake {
namespace {

namespace fs = std::filesystem;
using namespace sprite;

using Draw = std::function<void(cairo_t*)>;

// ---- monsters (on a 96 grid) ----

void Snail(cairo_t* cr) {
  // The picture is built back to front: ground shadow, body, feelers, shell, eye. Each later shape
  // covers what lies under it, so moving a step changes what hides what.
  Shadow(cr, 48, 84, 36);
  // body
  cairo_move_to(cr, 12, 80);
  cairo_curve_to(cr, 10, 60, 26, 52, 34, 58);
  cairo_line_to(cr, 84, 70);
  cairo_curve_to(cr, 92, 74, 90, 82, 80, 82);
  cairo_close_path(cr);
  Shade(cr, Hx(0xF3D9A4), Hx(0xC69A5A), 40, 66, 40);
  // feelers
  Src(cr, kInk);
  cairo_set_line_width(cr, 3);
  // Two move_to calls put both feelers into one path, so a single stroke draws them in the same
  // ink and width. The knobs come after the stroke and cover the feelers' upper ends.
  cairo_move_to(cr, 20, 58);
  cairo_line_to(cr, 12, 38);
  cairo_move_to(cr, 27, 56);
  cairo_line_to(cr, 28, 36);
  cairo_stroke(cr);
  // The first element is spelled out as a std::pair so that the list's type can be deduced; the
  // bare braces after it take that type. The other lists of points in these drawings work the same
  // way.
  for (auto [x, y] : {std::pair{12.0, 36.0}, {28.0, 34.0}}) {
    Oval(cr, x, y, 4, 4);
    Flat(cr, Hx(0xF3D9A4), 2);
  }
  // shell with a spiral and thorns
  Oval(cr, 56, 48, 27, 26);
  Shade(cr, Hx(0x7ED07A), Hx(0x2E7D32), 56, 48, 27);
  Src(cr, Hx(0x1F5E22));
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, 56, 48);
  // The radius grows with the angle: t runs to 3.2 π (about 10.05), a little over one and a half
  // turns, and rr from 2 to about 22. That keeps the spiral inside the shell's radii of 27 and 26.
  for (double t = 0; t < 3.2 * std::numbers::pi; t += 0.1) {
    const double rr = 2 + t * 2;
    cairo_line_to(cr, 56 + rr * std::cos(t), 48 + rr * std::sin(t));
  }
  cairo_stroke(cr);
  // The thorns stand on the shell's rim at these angles; y grows downwards, so negative angles lie
  // on the upper half. The base runs 4 units to both sides along (-sin a, cos a) and the tip 9
  // units outwards. For a = 0 the rim point is (83, 48), the base corners are (83, 52) and (83,
  // 44), and the tip is (92, 48).
  for (double a : {-2.4, -1.6, -0.8, 0.0}) {
    const double x = 56 + 27 * std::cos(a), y = 48 + 26 * std::sin(a);
    cairo_move_to(cr, x - 4 * std::sin(a), y + 4 * std::cos(a));
    cairo_line_to(cr, x + 9 * std::cos(a), y + 9 * std::sin(a));
    cairo_line_to(cr, x + 4 * std::sin(a), y - 4 * std::cos(a));
    cairo_close_path(cr);
    Flat(cr, Hx(0x8D6E3F), 2);
  }
  Eye(cr, 22, 66, 5);
}

// The imp's frames: its flame flickers and it bobs up and down.
void Imp(cairo_t* cr, int frame) {
  // Frames 0 to 3 give a bob of 0, 2.5, 0 and -2.5, a positive one being lower on the picture.
  // Frame 4 would equal frame 0, so a loop of four frames closes without a jump; another frame
  // count needs another divisor here and in flick.
  const double bob = std::sin(frame * kTau / 4) * 2.5;
  // The shadow is drawn before the translation, so it stays on the ground while the imp moves. The
  // translation is not undone; WriteGIF gives each frame a new context, so the offsets do not add
  // up.
  Shadow(cr, 48, 88, 24 - bob);
  cairo_translate(cr, 0, bob);
  // flame on the head
  const double flick = std::cos(frame * kTau / 4) * 4;
  cairo_move_to(cr, 34, 30);
  cairo_curve_to(cr, 30, 14, 44 + flick, 12, 46 + flick, 2);
  cairo_curve_to(cr, 54, 12, 66 - flick, 12, 62, 30);
  cairo_close_path(cr);
  Flat(cr, Hx(0xFFB300), 2.5);
  cairo_move_to(cr, 41, 30);
  cairo_curve_to(cr, 40, 22, 48 + flick / 2, 20, 48 + flick / 2, 14);
  cairo_curve_to(cr, 54, 22, 58, 24, 55, 30);
  cairo_close_path(cr);
  Src(cr, Hx(0xFFF176));
  cairo_fill(cr);
  // horns
  for (int s : {-1, 1}) {
    // The sign s mirrors the shape about the axis x = 48, so one set of offsets serves both sides.
    // The head is drawn later and covers most of the horns' roots.
    cairo_move_to(cr, 48 + s * 16, 36);
    cairo_line_to(cr, 48 + s * 26, 20);
    cairo_line_to(cr, 48 + s * 22, 40);
    cairo_close_path(cr);
    Flat(cr, Hx(0x5D4037), 2.5);
  }
  // tail
  Src(cr, kInk);
  // The tail is one curve stroked twice: 7 wide in ink, then 3.5 wide in red, which leaves an ink
  // edge of 1.75 on both sides. cairo_stroke clears the path, so the curve is given again, and
  // both copies have to stay equal.
  cairo_set_line_width(cr, 7);
  cairo_move_to(cr, 64, 72);
  cairo_curve_to(cr, 84, 74, 86, 60, 82, 52);
  cairo_stroke(cr);
  Src(cr, Hx(0xE53935));
  cairo_set_line_width(cr, 3.5);
  cairo_move_to(cr, 64, 72);
  cairo_curve_to(cr, 84, 74, 86, 60, 82, 52);
  cairo_stroke(cr);
  // body and head
  Oval(cr, 48, 70, 17, 14);
  Flat(cr, Hx(0xC62828));
  Oval(cr, 48, 46, 22, 18);
  Flat(cr, Hx(0xE53935));
  // feet
  for (int s : {-1, 1}) {
    Oval(cr, 48 + s * 9, 84, 6, 3.5);
    Flat(cr, Hx(0x8E1B1B), 2);
  }
  Eye(cr, 40, 45, 6, Hx(0xFF6F00));
  Eye(cr, 57, 45, 6, Hx(0xFF6F00));
  Src(cr, kInk);
  cairo_set_line_width(cr, 2.5);
  cairo_move_to(cr, 42, 56);
  cairo_curve_to(cr, 46, 60, 52, 60, 56, 56);
  cairo_stroke(cr);
}

// Both moods share one outline. The flag changes the moss and eye colours and adds the cracks and
// the brow, so a change to the shape shows in the calm and the enraged picture alike.
void Mossback(cairo_t* cr, bool enraged) {
  Shadow(cr, 48, 86, 40);
  // stubby legs
  for (double x : {22.0, 40.0, 58.0, 74.0}) {
    // The legs reach from y = 66 to 84 while the shell's flat base lies at 70, so the shell drawn
    // next hides their tops.
    cairo_rectangle(cr, x - 6, 66, 12, 18);
    Flat(cr, Hx(0x6D4C41), 2.5);
  }
  // stone shell covered in moss
  cairo_move_to(cr, 8, 70);
  cairo_curve_to(cr, 8, 30, 30, 16, 52, 18);
  cairo_curve_to(cr, 76, 20, 90, 40, 88, 70);
  cairo_close_path(cr);
  Shade(cr, Hx(0xA1887F), Hx(0x4E342E), 48, 44, 40);
  for (auto [x, y, r] : {std::tuple{30.0, 34.0, 10.0}, {54.0, 26.0, 12.0}, {72.0, 44.0, 9.0}, {44.0, 50.0, 8.0}}) {
    Oval(cr, x, y, r, r * 0.7);
    Flat(cr, enraged ? Hx(0x9CCC65) : Hx(0x7CB342), 2);
  }
  // The cracks go on after the moss so that they glow over it, and before the head, which then
  // hides the lower end of the left crack at (20, 60).
  if (enraged) {  // glowing cracks
    Src(cr, Hx(0xFF7043));
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 20, 60);
    cairo_line_to(cr, 30, 52);
    cairo_line_to(cr, 26, 44);
    cairo_move_to(cr, 66, 62);
    cairo_line_to(cr, 60, 54);
    cairo_line_to(cr, 68, 48);
    cairo_stroke(cr);
  }
  // head
  Oval(cr, 14, 62, 13, 11);
  Shade(cr, Hx(0xBCAAA4), Hx(0x6D4C41), 14, 62, 13);
  Eye(cr, 10, 59, 4.5, enraged ? Hx(0xD50000) : Hx(0x1B1B1B));
  if (enraged) {
    Src(cr, kInk);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 4, 52);
    cairo_line_to(cr, 15, 55);
    cairo_stroke(cr);
  }
}

void Wisp(cairo_t* cr) {
  // The halo's alpha falls from 0.55 at radius 4 to 0 at radius 44. A gradient continues its last
  // stop outwards, so painting the whole canvas leaves the corners clear.
  cairo_pattern_t* glow = cairo_pattern_create_radial(48, 44, 4, 48, 44, 44);
  cairo_pattern_add_color_stop_rgba(glow, 0, 0.6, 0.9, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 1, 0.6, 0.9, 1, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  // The context holds its own reference to a pattern set as its source, so ours can be dropped at
  // once. The other gradients are released the same way.
  cairo_pattern_destroy(glow);
  // body: a drop with a wavy tail
  cairo_move_to(cr, 48, 10);
  cairo_curve_to(cr, 74, 20, 76, 50, 66, 64);
  cairo_curve_to(cr, 62, 74, 60, 80, 52, 88);
  cairo_curve_to(cr, 50, 78, 44, 80, 40, 86);
  cairo_curve_to(cr, 38, 76, 30, 72, 28, 62);
  cairo_curve_to(cr, 18, 46, 24, 18, 48, 10);
  cairo_close_path(cr);
  Shade(cr, Hx(0xF1FBFF), Hx(0x64B5F6), 48, 40, 34);
  Eye(cr, 40, 42, 6, Hx(0x1565C0));
  Eye(cr, 58, 42, 6, Hx(0x1565C0));
  Oval(cr, 49, 58, 4, 5);
  Src(cr, Hx(0x0D47A1));
  cairo_fill(cr);
}

void Thornhide(cairo_t* cr) {
  Shadow(cr, 48, 88, 44);
  // back thorns
  for (int i = 0; i < 6; ++i) {
    // The distance from 2.5 bends the row into an arch: y is 36.5, 31.5, 26.5 and then back down
    // in mirror order. The thorn for i = 2 stands at (42, 26.5) with its tip at (44, 14.5). The
    // body drawn afterwards covers the lower parts.
    const double x = 20 + i * 11, y = 24 + std::abs(i - 2.5) * 5;
    cairo_move_to(cr, x - 6, y + 8);
    cairo_line_to(cr, x + 2, y - 12);
    cairo_line_to(cr, x + 7, y + 8);
    cairo_close_path(cr);
    Flat(cr, Hx(0xD7CCC8), 2.5);
  }
  // body
  cairo_move_to(cr, 6, 78);
  cairo_curve_to(cr, 4, 40, 26, 24, 52, 26);
  cairo_curve_to(cr, 82, 28, 94, 50, 90, 80);
  cairo_close_path(cr);
  Shade(cr, Hx(0x8D6E63), Hx(0x3E2723), 48, 50, 44);
  // legs and claws
  for (double x : {20.0, 72.0}) {
    cairo_rectangle(cr, x - 9, 72, 18, 14);
    Flat(cr, Hx(0x4E342E), 2.5);
    // Three claws sit 6 units apart about the leg's middle, at 14, 20 and 26 for the left leg.
    // Their bases lie at y = 86, where the leg's rectangle ends (72 + 14).
    for (int c = -1; c <= 1; ++c) {
      cairo_move_to(cr, x + c * 6 - 2, 86);
      cairo_line_to(cr, x + c * 6, 92);
      cairo_line_to(cr, x + c * 6 + 2, 86);
      Flat(cr, Hx(0xEEEEEE), 1.5);
    }
  }
  // face: angry eyes, tusks
  Eye(cr, 32, 50, 7, Hx(0xD50000));
  Eye(cr, 54, 50, 7, Hx(0xD50000));
  Src(cr, kInk);
  cairo_set_line_width(cr, 4);
  // The brows slope down towards the middle, which makes the look angry. They and the tusks mirror
  // about x = 43, halfway between the eyes at 32 and 54, and not about the picture's centre, so
  // the face has to be moved as a whole.
  cairo_move_to(cr, 22, 38);
  cairo_line_to(cr, 38, 44);
  cairo_move_to(cr, 64, 38);
  cairo_line_to(cr, 48, 44);
  cairo_stroke(cr);
  for (int s : {-1, 1}) {
    cairo_move_to(cr, 43 + s * 8, 64);
    cairo_curve_to(cr, 43 + s * 12, 70, 43 + s * 13, 74, 43 + s * 10, 78);
    cairo_line_to(cr, 43 + s * 5, 66);
    cairo_close_path(cr);
    Flat(cr, Hx(0xFFF8E1), 2);
  }
}

void Moth(cairo_t* cr) {
  // wings
  for (int s : {-1, 1}) {
    // On each side the upper wing comes first, the lower wing over it, and the eye spot last. Both
    // wings begin and end at x = 48, where the abdomen and head drawn later hide the joints.
    cairo_move_to(cr, 48, 40);
    cairo_curve_to(cr, 48 + s * 20, 8, 48 + s * 46, 14, 48 + s * 42, 40);
    cairo_curve_to(cr, 48 + s * 40, 52, 48 + s * 24, 50, 48, 48);
    cairo_close_path(cr);
    Shade(cr, Hx(0xFFE0B2), Hx(0xA1887F), 48 + s * 28, 30, 24);
    cairo_move_to(cr, 48, 50);
    cairo_curve_to(cr, 48 + s * 30, 52, 48 + s * 34, 70, 48 + s * 20, 76);
    cairo_curve_to(cr, 48 + s * 10, 72, 48 + s * 4, 62, 48, 56);
    cairo_close_path(cr);
    Shade(cr, Hx(0xFFCC80), Hx(0x8D6E63), 48 + s * 22, 62, 18);
    Oval(cr, 48 + s * 28, 28, 6, 6);
    Flat(cr, Hx(0x5D4037), 2);
  }
  // glowing lantern abdomen
  cairo_pattern_t* glow = cairo_pattern_create_radial(48, 70, 2, 48, 70, 22);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.93, 0.5, 0.9);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.93, 0.5, 0);
  cairo_set_source(cr, glow);
  Oval(cr, 48, 70, 22, 22);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  Oval(cr, 48, 66, 8, 14);
  Shade(cr, Hx(0xFFF59D), Hx(0xFFB300), 48, 66, 12, 2.5);
  // head, eyes, antennae
  Oval(cr, 48, 40, 10, 10);
  Flat(cr, Hx(0x795548));
  Src(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 44, 32);
  cairo_curve_to(cr, 40, 20, 34, 18, 30, 20);
  cairo_move_to(cr, 52, 32);
  cairo_curve_to(cr, 56, 20, 62, 18, 66, 20);
  cairo_stroke(cr);
  Eye(cr, 44, 40, 3.5);
  Eye(cr, 53, 40, 3.5);
}

// A server's emblem: a round shield in the server's colour with a star.
Draw Emblem(Col light, Col dark, int points) {
  // The colours and the point count are captured by value because the drawing runs after Emblem
  // has returned.
  return [light, dark, points](cairo_t* cr) {
    Oval(cr, 16, 16, 13, 13);
    Shade(cr, light, dark, 16, 16, 13, 2);
    // The star's corners alternate between radius 8 and 3.5, starting straight up at -π/2. With 5
    // points there are 10 corners 36 degrees apart; the first lies at (16, 8), the top of the
    // star.
    for (int i = 0; i < 2 * points; ++i) {
      const double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
      const double r = i % 2 == 0 ? 8 : 3.5;
      if (i == 0) {
        cairo_move_to(cr, 16 + r * std::cos(a), 16 + r * std::sin(a));
      } else {
        cairo_line_to(cr, 16 + r * std::cos(a), 16 + r * std::sin(a));
      }
    }
    cairo_close_path(cr);
    Flat(cr, Hx(0xFFF8E1), 1.2);
  };
}

// A Free Market room's minimap, drawn as a picture of the room: a warm hall
// with arched windows and lanterns, wooden floors joined by a rope, striped
// stalls along the floors and the way out glowing at the bottom (room 0, 1
// or 2 differ in their floors and colours).
Draw MarketRoom(int room) {
  // The room number is the one input, and it is copied into the closure. Walls, windows, floors,
  // ropes, stalls and lanterns take their differences from it by fixed arithmetic, so a room looks
  // the same on each run.
  return [room](cairo_t* cr) {
    const Col walls[] = {Hx(0xF3D9A4), Hx(0xD7CCE8), Hx(0xC8E6C9)};
    const Col wall = walls[room % 3];
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 120);
    cairo_pattern_add_color_stop_rgb(g, 0, wall.r * 0.78, wall.g * 0.78, wall.b * 0.8);
    cairo_pattern_add_color_stop_rgb(g, 1, wall.r, wall.g, wall.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // arched windows with the sky behind
    for (double x = 18 + room * 7; x < 230; x += 52) {
      cairo_move_to(cr, x, 40);
      cairo_line_to(cr, x, 22);
      // cairo_arc goes by increasing angle, so from π to 0 it passes over the top of the window,
      // and it starts exactly where the left side ended.
      cairo_arc(cr, x + 9, 22, 9, std::numbers::pi, 0);
      cairo_line_to(cr, x + 18, 40);
      cairo_close_path(cr);
      Src(cr, Hx(0x90CAF9));
      // The fill keeps the path so that the frame's stroke can use it again; a plain cairo_fill
      // would leave nothing to stroke.
      cairo_fill_preserve(cr);
      Src(cr, Hx(0x8D6E63));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
    // Rooms 0 and 2 get two floors and room 1 gets three.
    const int floors = 2 + room % 2;
    const Col awnings[][2] = {{Hx(0xE53935), Hx(0xFFF8E1)}, {Hx(0x1E88E5), Hx(0xFFF8E1)}, {Hx(0x43A047), Hx(0xFFF8E1)},
                              {Hx(0xFB8C00), Hx(0xFFF8E1)}};
    for (int f = 0; f < floors; ++f) {
      // The floors share 72 units of height above the ground floor's 104: two floors lie at 104
      // and 68, three at 104, 80 and 56.
      const double y = 104 - f * (72.0 / floors);
      // The ground floor spans the whole width and the upper ones shift by turns. In room 1 the
      // first upper floor runs from 44 to 226 and the second from 20 to 202.
      const double x0 = f == 0 ? 0 : 14 + (f % 2) * 24 + room * 6, x1 = f == 0 ? 240 : 226 - ((f + 1) % 2) * 24;
      // the rope up to the next floor
      if (f + 1 < floors) {
        // The ropes change sides from floor to floor, and their x has to lie within both floors
        // they join. In room 1 they hang at 186 and 60. The next floor is drawn later and covers
        // the rope's upper end.
        const double rx = f % 2 == 0 ? 196 - room * 10 : 52 + room * 8;
        cairo_move_to(cr, rx, y);
        cairo_line_to(cr, rx, y - 72.0 / floors);
        Src(cr, Hx(0x795548));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
      }
      // stalls: a counter under a striped awning
      int k = f + room;
      // A stall is 22 wide and has to end before the floor does. On the ground floor x goes 12, 46
      // and on to 216, which makes seven stalls. k moves on with x, so neighbours get different
      // awnings.
      for (double x = x0 + 12; x + 22 < x1; x += 34, ++k) {
        cairo_rectangle(cr, x + 2, y - 9, 18, 9);
        Src(cr, Hx(0xA1887F));
        cairo_fill(cr);
        // Four stripes of 5.5 make up the awning's width of 22, the width of the outline drawn
        // round them. The three numbers depend on one another.
        for (int st = 0; st < 4; ++st) {
          cairo_rectangle(cr, x + st * 5.5, y - 17, 5.5, 6);
          Src(cr, awnings[k % 4][st % 2]);
          cairo_fill(cr);
        }
        cairo_rectangle(cr, x, y - 17, 22, 6);
        Src(cr, kInk, 0.6);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
      // the floor: planks with a darker edge
      cairo_rectangle(cr, x0, y, x1 - x0, f == 0 ? 120 - y : 6);
      Src(cr, Hx(0xA1887F));
      cairo_fill(cr);
      cairo_rectangle(cr, x0, y, x1 - x0, 2.5);
      Src(cr, Hx(0x6D4C41));
      cairo_fill(cr);
    }
    // lanterns hanging from the ceiling
    for (double x = 44 + room * 11; x < 230; x += 70) {
      cairo_move_to(cr, x, 0);
      cairo_line_to(cr, x, 8);
      Src(cr, Hx(0x5D4037));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      Oval(cr, x, 11, 3.5, 4);
      Src(cr, Hx(0xFFB300));
      cairo_fill(cr);
    }
    // the way out, glowing on the ground floor
    Oval(cr, 120, 100, 9, 5);
    Src(cr, Hx(0x4FC3F7), 0.8);
    cairo_fill(cr);
  };
}

// ---- the map ----

void MapPicture(cairo_t* cr) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 270);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.45, 0.68, 0.9);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.78, 0.88, 0.96);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  Src(cr, Hx(0x9CCC65));
  cairo_move_to(cr, 0, 200);
  // The ridge is a row of straight pieces, one point every 40 units, between y = 152 and 188.
  // Dividing by 60.0 keeps the fraction; with an integer 60 the hills would turn into steps.
  for (int x = 0; x <= 480; x += 40) cairo_line_to(cr, x, 170 + 18 * std::sin(x / 60.0));
  cairo_line_to(cr, 480, 270);
  cairo_line_to(cr, 0, 270);
  cairo_fill(cr);
  Src(cr, Hx(0x6D4C41));
  cairo_rectangle(cr, 0, 236, 480, 34);
  cairo_fill(cr);
  Src(cr, Hx(0x7CB342));
  // The grass reaches from 230 to 238 and so overlaps the soil, which starts at 236, by 2 units;
  // no gap can show between them.
  cairo_rectangle(cr, 0, 230, 480, 8);
  cairo_fill(cr);
  for (auto [x, y, w] : {std::tuple{40.0, 160.0, 120.0}, {250.0, 120.0, 150.0}, {150.0, 80.0, 90.0}}) {
    cairo_rectangle(cr, x, y, w, 10);
    Flat(cr, Hx(0x8D6E63), 2);
    cairo_rectangle(cr, x, y - 4, w, 5);
    Src(cr, Hx(0x7CB342));
    cairo_fill(cr);
  }
}

// ---- writing ----

bool WritePNG(const fs::path& path, int size, double grid, int w, int h, const Draw& draw) {
  // This overload of create_directories throws when it fails, so such an error leaves the function
  // as an exception and not as false.
  fs::create_directories(path.parent_path());
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  // The drawing uses grid units and this maps them to pixels: size pixels across stand for grid
  // units, on both axes. A 96 grid drawn at size 48 would be scaled by 0.5. w and h set the canvas
  // alone, so size normally equals w.
  cairo_scale(cr, size / grid, size / grid);
  draw(cr);
  cairo_destroy(cr);
  // If the surface could not be created, cairo ignores the drawing calls made on it and its error
  // comes back here, so this one check covers creation as well as writing.
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

// The GIF's palette: a 6 × 6 × 6 colour cube and 39 greys after index 0,
// which is transparent. Sprites are few colours with an outline, so the
// cube's nearest colour keeps them recognisable.
ColorMapObject* Palette() {
  GifColorType colours[256] = {};
  int n = 1;
  // Index 0 is left for transparency, so a cube colour sits at 1 + 36 r + 6 g + b. Pure red (5, 0,
  // 0) gets index 181.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) colours[n++] = {static_cast<GifByteType>(r * 51), static_cast<GifByteType>(g * 51), static_cast<GifByteType>(b * 51)};
  // The cube ends at index 216, so the greys fill 217 to 255. The last one has i = 38 and the
  // value 253, which still fits a byte.
  for (int i = 0; n < 256; ++i, ++n) {
    const auto v = static_cast<GifByteType>(6 + i * 6.5);
    colours[n] = {v, v, v};
  }
  // giflib copies the colours, so the local array may go away. The count has to be a power of two,
  // and the caller releases the map with GifFreeMapObject.
  return GifMakeMapObject(256, colours);
}

// The search starts at 1 so that no opaque pixel turns transparent. The squared differences weigh
// green most and blue least. On a tie the lower index wins. Orange (255, 179, 0) goes to (255,
// 204, 0) at index 205, since 204 is nearer to 179 than 153 is.
GifByteType Nearest(const ColorMapObject* map, int r, int g, int b) {
  int best = 1, bestD = 1 << 30;
  for (int i = 1; i < map->ColorCount; ++i) {
    const GifColorType& c = map->Colors[i];
    const int d = (c.Red - r) * (c.Red - r) * 3 + (c.Green - g) * (c.Green - g) * 4 + (c.Blue - b) * (c.Blue - b) * 2;
    if (d < bestD) best = i, bestD = d;
  }
  return static_cast<GifByteType>(best);
}

// giflib hands its output to this callback, with the FILE given to EGifOpen in UserData. The
// returned count tells it whether the bytes were written; a short count makes the calling giflib
// function fail.
int WriteToFile(GifFileType* gif, const GifByteType* data, int n) {
  return static_cast<int>(std::fwrite(data, 1, static_cast<size_t>(n), static_cast<FILE*>(gif->UserData)));
}

// WriteGIF writes frames drawn by draw(cr, frame), each shown for delay
// hundredths of a second, looping.
bool WriteGIF(const fs::path& path, int size, double grid, int frames, int delay, const std::function<void(cairo_t*, int)>& draw) {
  fs::create_directories(path.parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  int err = 0;
  GifFileType* gif = EGifOpen(f, WriteToFile, &err);
  bool ok = gif != nullptr;
  ColorMapObject* map = Palette();
  if (ok) {
    // The GIF89 version is needed for the extension blocks used below, and it has to be chosen
    // before the screen description, which writes the file's header.
    EGifSetGifVersion(gif, true);
    ok = EGifPutScreenDesc(gif, size, size, 8, 0, map) == GIF_OK;
    const GifByteType loop[] = {1, 0, 0};  // loop for ever
    // The looping block has to come before the first frame. The && chain stops at the first
    // failure, and ok then also keeps the frame loop from starting.
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
  }
  std::vector<GifByteType> row(static_cast<size_t>(size));
  for (int i = 0; ok && i < frames; ++i) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, size / grid, size / grid);
    draw(cr, i);
    cairo_destroy(cr);
    // The pixels are read straight from memory below, so cairo has to finish its pending drawing
    // first.
    cairo_surface_flush(s);
    // The background disposal clears a frame before the next one appears. Without it the
    // transparent pixels would let the previous pose show through. With a delay of 15, four frames
    // take 0.6 seconds.
    GraphicsControlBlock gcb{.DisposalMode = DISPOSE_BACKGROUND, .UserInputFlag = false, .DelayTime = delay, .TransparentColor = 0};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    // The control block applies to the image that follows it, so it is written first. The null
    // colour map makes the frame use the file's global palette.
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
         EGifPutImageDesc(gif, 0, 0, size, size, false, nullptr) == GIF_OK;
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; ok && y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // Rows are found by the stride because cairo may pad them. The byte order given here is
        // that of a little-endian machine, since cairo stores a pixel as one native 32-bit number.
        const unsigned char* p = data + y * stride + x * 4;  // B, G, R, A premultiplied
        const int a = p[3];
        row[static_cast<size_t>(x)] =
            a < 128 ? 0 : Nearest(map, p[2] * 255 / a, p[1] * 255 / a, p[0] * 255 / a);
      }
      ok = EGifPutLine(gif, row.data(), size) == GIF_OK;
    }
    cairo_surface_destroy(s);
  }
  GifFreeMapObject(map);
  // Closing writes the end of the GIF through the callback, so it has to happen before fclose, and
  // its failure counts. giflib did not open the FILE itself and leaves closing it to us.
  if (gif != nullptr && EGifCloseFile(gif, &err) != GIF_OK) ok = false;
  std::fclose(f);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}


// ---- the invented game update's pictures ----

// A landscape of the update's maps on a 320 × 180 grid: sky, hills, ground,
// trees and houses.
Draw Landscape(Col sky, Col hill, Col ground, int trees, int houses) {
  return [=](cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 180);
    cairo_pattern_add_color_stop_rgb(p, 0, sky.r, sky.g, sky.b);
    const Col low = Lighter(sky, 0.5);
    cairo_pattern_add_color_stop_rgb(p, 1, low.r, low.g, low.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    Src(cr, hill);
    cairo_move_to(cr, 0, 130);
    // The ridge swings between y = 96 and 124 and the ground starts at 150, so a band of hill
    // stays visible everywhere.
    for (int x = 0; x <= 320; x += 20) cairo_line_to(cr, x, 110 + 14 * std::sin(x / 45.0));
    cairo_line_to(cr, 320, 180);
    cairo_line_to(cr, 0, 180);
    cairo_fill(cr);
    Src(cr, ground);
    cairo_rectangle(cr, 0, 150, 320, 30);
    cairo_fill(cr);
    for (int i = 0; i < trees; ++i) {
      // The trees share 290 units whatever their number: two stand at 24 and 169, six about 48
      // apart starting at 24.
      const double x = 24 + i * 290.0 / std::max(1, trees);
      Src(cr, Hx(0x5D4037));
      cairo_rectangle(cr, x - 3, 118, 6, 34);
      cairo_fill(cr);
      Oval(cr, x, 110, 18, 22);
      Shade(cr, Hx(0x81C784), Hx(0x2E7D32), x - 6, 100, 22, 2);
    }
    for (int i = 0; i < houses; ++i) {
      // Houses stand 80 apart from x = 60, in front of the trees. Three fit, the last roof ending
      // at 270; a fourth would begin at 300 and run over the edge at 320. Walls and door end at
      // 150, the top of the ground.
      const double x = 60 + i * 80;
      cairo_rectangle(cr, x, 112, 44, 38);
      Flat(cr, Hx(0xFFE0B2), 2);
      cairo_move_to(cr, x - 6, 114);
      cairo_line_to(cr, x + 22, 90);
      cairo_line_to(cr, x + 50, 114);
      cairo_close_path(cr);
      Flat(cr, Hx(0xC62828), 2);
      cairo_rectangle(cr, x + 16, 128, 12, 22);
      Flat(cr, Hx(0x6D4C41), 2);
      Oval(cr, x + 36, 124, 4, 4);
      Flat(cr, Hx(0xFFF176), 1.5);
    }
  };
}

// A person of the town on the 96 grid: a robe, a head and a hat.
Draw Person(Col robe, Col hat, bool beard) {
  return [=](cairo_t* cr) {
    Shadow(cr, 48, 88, 26);
    cairo_move_to(cr, 28, 86);
    cairo_line_to(cr, 36, 44);
    cairo_line_to(cr, 60, 44);
    cairo_line_to(cr, 68, 86);
    cairo_close_path(cr);
    Shade(cr, Lighter(robe, 0.3), robe, 44, 56, 40);
    Oval(cr, 48, 34, 15, 15);
    Shade(cr, Hx(0xFFE0C2), Hx(0xE0A37A), 44, 30, 16);
    Eye(cr, 42, 34, 3);
    Eye(cr, 54, 34, 3);
    // The beard starts below the eyes and goes over the robe's collar. The hat comes last so that
    // its brim at y = 24 covers the top of the head.
    if (beard) {
      cairo_move_to(cr, 38, 40);
      cairo_curve_to(cr, 40, 58, 56, 58, 58, 40);
      Flat(cr, Hx(0xEEEEEE), 2);
    }
    cairo_move_to(cr, 30, 24);
    cairo_line_to(cr, 48, 4);
    cairo_line_to(cr, 66, 24);
    cairo_close_path(cr);
    Flat(cr, hat, 2.5);
  };
}

// An item on the 64 grid.
void Sword(cairo_t* cr) {
  cairo_move_to(cr, 14, 50);
  cairo_line_to(cr, 46, 10);
  cairo_line_to(cr, 54, 10);
  cairo_line_to(cr, 54, 18);
  cairo_line_to(cr, 18, 54);
  cairo_close_path(cr);
  Shade(cr, Hx(0xFFFFFF), Hx(0xFF7043), 40, 20, 30, 2.5);
  cairo_move_to(cr, 10, 42);
  cairo_line_to(cr, 22, 54);
  Rod(cr, Hx(0x8D6E63), 6);
}

void Shield(cairo_t* cr) {
  cairo_move_to(cr, 32, 6);
  cairo_curve_to(cr, 44, 12, 52, 12, 56, 12);
  cairo_curve_to(cr, 56, 36, 48, 50, 32, 58);
  cairo_curve_to(cr, 16, 50, 8, 36, 8, 12);
  cairo_curve_to(cr, 12, 12, 20, 12, 32, 6);
  cairo_close_path(cr);
  Shade(cr, Hx(0xD7A86E), Hx(0x8D5A2B), 26, 20, 36);
  cairo_move_to(cr, 32, 12);
  cairo_line_to(cr, 32, 52);
  Rod(cr, Hx(0x6D4C41), 3);
}

void Ring(cairo_t* cr) {
  // A new sub-path keeps cairo from joining the circle to an earlier point. The inner circle runs
  // the other way round, so under the winding rule the two directions cancel and the middle stays
  // open: a band of 18 - 12 = 6 units.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 32, 38, 18, 0, kTau);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 32, 38, 12, kTau, 0);
  Flat(cr, Hx(0xFFCA28), 2.5);
  Oval(cr, 32, 16, 9, 8);
  Shade(cr, Hx(0xFFF59D), Hx(0xFF6F00), 30, 13, 10, 2);
}

void Potion(cairo_t* cr) {
  cairo_rectangle(cr, 26, 6, 12, 10);
  Flat(cr, Hx(0xA1887F), 2);
  cairo_move_to(cr, 24, 16);
  cairo_line_to(cr, 40, 16);
  cairo_curve_to(cr, 56, 30, 56, 58, 32, 58);
  cairo_curve_to(cr, 8, 58, 8, 30, 24, 16);
  cairo_close_path(cr);
  Shade(cr, Hx(0xFFF176), Hx(0xF9A825), 26, 36, 26);
  Gleam(cr, 24, 36, 4, 7);
}

// A skill's icon on the 64 grid: a rounded tile and its figure.
Draw SkillIcon(Col tile, const std::function<void(cairo_t*)>& figure) {
  // The figure is copied into the closure, since the reference would not outlive this call. It is
  // drawn over the tile in the same 64-unit coordinates.
  return [=](cairo_t* cr) {
    cairo_new_sub_path(cr);
    // cairo_arc joins an arc to the current point with a straight line, so the four corner arcs
    // alone make the tile's sides. Centres at 12 and 52 with radius 8 give a tile from 4 to 60.
    cairo_arc(cr, 52, 12, 8, -kTau / 4, 0);
    cairo_arc(cr, 52, 52, 8, 0, kTau / 4);
    cairo_arc(cr, 12, 52, 8, kTau / 4, kTau / 2);
    cairo_arc(cr, 12, 12, 8, kTau / 2, 3 * kTau / 4);
    cairo_close_path(cr);
    Shade(cr, Lighter(tile, 0.35), tile, 24, 18, 48, 2.5);
    figure(cr);
  };
}

void Slash(cairo_t* cr, Col c) {
  cairo_move_to(cr, 14, 50);
  cairo_curve_to(cr, 20, 30, 34, 18, 52, 12);
  Rod(cr, c, 6);
}

void Flame(cairo_t* cr) {
  cairo_move_to(cr, 32, 10);
  cairo_curve_to(cr, 48, 26, 50, 40, 44, 50);
  cairo_curve_to(cr, 38, 58, 26, 58, 20, 50);
  cairo_curve_to(cr, 14, 40, 22, 30, 26, 24);
  cairo_curve_to(cr, 28, 32, 30, 34, 32, 10);
  cairo_close_path(cr);
  Shade(cr, Hx(0xFFF176), Hx(0xFF5722), 32, 40, 24, 2);
}

void Arrow(cairo_t* cr) {
  cairo_move_to(cr, 14, 50);
  cairo_line_to(cr, 48, 16);
  Rod(cr, Hx(0xFFFFFF), 4);
  cairo_move_to(cr, 52, 12);
  cairo_line_to(cr, 38, 16);
  cairo_line_to(cr, 48, 26);
  cairo_close_path(cr);
  Flat(cr, Hx(0xFFFFFF), 2);
}

// The icon reuses the item's shield, so a change to that drawing also changes this skill.
void Guard(cairo_t* cr) { Shield(cr); }

void Spark(cairo_t* cr) {
  cairo_move_to(cr, 36, 8);
  cairo_line_to(cr, 20, 36);
  cairo_line_to(cr, 32, 36);
  cairo_line_to(cr, 26, 58);
  cairo_line_to(cr, 46, 26);
  cairo_line_to(cr, 34, 26);
  cairo_close_path(cr);
  Flat(cr, Hx(0xFFF59D), 2);
}

void Feet(cairo_t* cr) {
  for (auto [x, y] : {std::pair{22.0, 40.0}, {40.0, 26.0}}) {
    Oval(cr, x, y, 8, 12);
    Flat(cr, Hx(0xFFFFFF), 2);
  }
}

void Shadowed(cairo_t* cr) {
  Oval(cr, 32, 34, 16, 20);
  Flat(cr, Hx(0x311B92), 2);
  Eye(cr, 26, 30, 3, Hx(0xFFEB3B));
  Eye(cr, 38, 30, 3, Hx(0xFFEB3B));
}

// The match is on the whole string, and an unknown motif gives an empty function, which the caller
// has to test before use. A new drawing has to be made on the grid MakeGameUpdatePictures picks:
// 320 wide for maps, otherwise 64 or 96.
Draw GameUpdateMotif(std::string_view motif) {
  if (motif == "map:forest") return Landscape(Hx(0x80CBC4), Hx(0x4CAF50), Hx(0x5D4037), 6, 0);
  if (motif == "map:field") return Landscape(Hx(0x90CAF9), Hx(0xC5E1A5), Hx(0x8D6E63), 2, 0);
  if (motif == "map:town") return Landscape(Hx(0xFFCC80), Hx(0x9CCC65), Hx(0x795548), 2, 3);
  if (motif == "map:town-old") return Landscape(Hx(0x9FA8DA), Hx(0x7CB342), Hx(0x6D4C41), 3, 2);
  if (motif == "mob:snail") return Snail;
  if (motif == "mob:wisp") return Wisp;
  if (motif == "mob:moth") return Moth;
  if (motif == "mob:mossback") return [](cairo_t* cr) { Mossback(cr, false); };
  if (motif == "mob:thornhide") return Thornhide;
  if (motif == "npc:merchant") return Person(Hx(0x26A69A), Hx(0xFFB300), false);
  if (motif == "npc:elder") return Person(Hx(0x7E57C2), Hx(0x5D4037), true);
  if (motif == "item:sword") return Sword;
  if (motif == "item:shield") return Shield;
  if (motif == "item:ring") return Ring;
  if (motif == "item:potion") return Potion;
  if (motif == "skill:blade") return SkillIcon(Hx(0xC62828), [](cairo_t* cr) { Slash(cr, Hx(0xFFFFFF)); });
  if (motif == "skill:blade-old") return SkillIcon(Hx(0x757575), [](cairo_t* cr) { Slash(cr, Hx(0xE0E0E0)); });
  if (motif == "skill:flame") return SkillIcon(Hx(0xBF360C), Flame);
  if (motif == "skill:arrow") return SkillIcon(Hx(0x2E7D32), Arrow);
  if (motif == "skill:shadow") return SkillIcon(Hx(0x6A1B9A), Shadowed);
  if (motif == "skill:guard") return SkillIcon(Hx(0x455A64), Guard);
  if (motif == "skill:spark") return SkillIcon(Hx(0x1565C0), Spark);
  if (motif == "skill:feet") return SkillIcon(Hx(0x00897B), Feet);
  return {};
}

}  // namespace

bool MakeGameUpdatePictures(const fs::path& dir) {
  bool ok = true;
  for (const bd::standin::GamePic& p : bd::standin::GamePics()) {
    const Draw draw = GameUpdateMotif(p.motif);
    if (!draw) {
      std::printf("FAILED no drawing for %s\n", p.motif.c_str());
      ok = false;
      continue;
    }
    // Maps on their 320 grid, the others on their own size's grid.
    const double grid = p.motif.starts_with("map:") ? 320 : p.w == 64 ? 64 : 96;
    // The &= evaluates its right side even when ok is already false, so one failure does not keep
    // the later pictures from being written.
    ok &= WritePNG(dir / "gamepics" / fmt::format("{}.png", p.name), p.w, grid, p.w, p.h, draw);
  }
  return ok;
}

namespace {
}  // namespace

bool MakeGamePictures(const fs::path& dir) {
  bool ok = true;
  const std::pair<const char*, Draw> mobs[] = {
      {"1210100", Snail},
      {"2230101", [](cairo_t* cr) { Mossback(cr, false); }},
      {"2230102", [](cairo_t* cr) { Mossback(cr, true); }},
      {"3300005", Wisp},
      {"8220000", Thornhide},
      {"9400011", Moth},
  };
  for (const auto& [id, draw] : mobs) ok &= WritePNG(dir / "mob" / fmt::format("{}.png", id), 96, 96, 96, 96, draw);
  // The 4 has to match the cycle in Imp, which divides a full turn by four.
  ok &= WriteGIF(dir / "mob" / "1120100.gif", 96, 96, 4, 15, Imp);
  ok &= WritePNG(dir / "maps" / "100000000.png", 480, 480, 480, 270, MapPicture);
  const std::pair<const char*, Draw> servers[] = {
      {"aurora", Emblem(Hx(0x80DEEA), Hx(0x00838F), 5)},
      {"bellflower", Emblem(Hx(0xF48FB1), Hx(0xAD1457), 6)},
      {"stand-in", Emblem(Hx(0xFFE082), Hx(0xEF6C00), 4)},
      {"cobalt", Emblem(Hx(0x90CAF9), Hx(0x1565C0), 5)},
  };
  for (const auto& [name, draw] : servers) {
    ok &= WritePNG(dir / "world" / fmt::format("{}.png", name), 32, 32, 32, 32, draw);
  }
  for (int room = 0; room < 3; ++room) {
    // Rooms 0, 1 and 2 become the ids 910000001 to 910000003. The drawing uses a 240 × 120 grid,
    // so it is written at a scale of 1.
    ok &= WritePNG(dir / "maps" / fmt::format("{}.png", 910000001 + room), 240, 240, 240, 120, MarketRoom(room));
  }
  return ok;
}

}  // namespace picmake
