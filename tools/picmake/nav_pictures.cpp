// The navigation pictures, drawn from simple figures: a gold arrow turned
// to each of the eight compass points, a green check and a red bar on dark
// banners that end a route, a mint ring with a fading tail for the spinner
// (the program turns it), a compass badge for the Navigate button and a
// folded paper map for the world map button.
#include "nav_pictures.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

namespace picmake {
namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

struct Col {
  double r, g, b;
};
constexpr Col Hx(uint32_t v) { return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0}; }
void Src(cairo_t* cr, Col c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// The palette's colours the pictures use.
constexpr Col kGold = Hx(0xFFD257), kGoldDeep = Hx(0xE8921E), kGoldEdge = Hx(0x5A3508);
constexpr Col kGood = Hx(0x3DBE7A), kGoodDeep = Hx(0x1E8A52);
constexpr Col kRed = Hx(0xE02828), kRedDeep = Hx(0x9A1414);
constexpr Col kMint = Hx(0x50C8A0);
constexpr Col kNight = Hx(0x17212B), kWhite = Hx(0xFFFFFF), kGrey = Hx(0x8A949E), kGreyDeep = Hx(0x59626B);
constexpr Col kSea = Hx(0x5AA9D6), kSeaDeep = Hx(0x3C86B8), kLand = Hx(0x8CC86A), kLandEdge = Hx(0x4E8A3A);
constexpr Col kPaper = Hx(0xF3E3BC), kPaperFold = Hx(0xDCC79A), kInk = Hx(0x6B4A22);

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Make draws a w × h picture on a grid of gw units across and writes it.
bool Make(const fs::path& path, int w, int h, double gw, const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, w / gw, w / gw);
  draw(cr);
  cairo_destroy(cr);
  fs::create_directories(path.parent_path());
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  cairo_surface_destroy(s);
  return ok;
}

// ArrowPath is the north arrow on the 96 grid, about (48, 48).
void ArrowPath(cairo_t* cr) {
  cairo_move_to(cr, 48, 7);
  cairo_line_to(cr, 86, 47);
  cairo_line_to(cr, 63, 47);
  cairo_line_to(cr, 63, 88);
  cairo_line_to(cr, 33, 88);
  cairo_line_to(cr, 33, 47);
  cairo_line_to(cr, 10, 47);
  cairo_close_path(cr);
}

// Arrow draws the gold arrow turned clockwise by the given eighths.
void Arrow(cairo_t* cr, int eighths) {
  cairo_translate(cr, 48, 48);
  cairo_rotate(cr, eighths * kPi / 4);
  cairo_translate(cr, -48, -48);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // A soft shadow below and to the right, as light from the top left casts.
  cairo_save(cr);
  cairo_translate(cr, 1.5, 2.5);
  ArrowPath(cr);
  Src(cr, Hx(0x000000), 0.3);
  cairo_set_line_width(cr, 6);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  ArrowPath(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 7, 0, 88);
  cairo_pattern_add_color_stop_rgb(g, 0, kGold.r, kGold.g, kGold.b);
  cairo_pattern_add_color_stop_rgb(g, 1, kGoldDeep.r, kGoldDeep.g, kGoldDeep.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  Src(cr, kGoldEdge);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // The light along the head's left edge.
  cairo_move_to(cr, 45, 15);
  cairo_line_to(cr, 20, 42);
  Src(cr, kWhite, 0.7);
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// Banner is the dark rounded band the two ending pictures stand on, 300 ×
// 96 units.
void Banner(cairo_t* cr, Col edge) {
  RoundRect(cr, 3, 3, 294, 90, 45);
  Src(cr, kNight, 0.88);
  cairo_fill_preserve(cr);
  Src(cr, edge);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

// Disc is a round badge with a darker rim.
void Disc(cairo_t* cr, double cx, double cy, double r, Col fill, Col deep) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r / 3, cy - r / 3, r / 6, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, fill.r + (1 - fill.r) * 0.25, fill.g + (1 - fill.g) * 0.25,
                                    fill.b + (1 - fill.b) * 0.25);
  cairo_pattern_add_color_stop_rgb(g, 1, fill.r, fill.g, fill.b);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  Src(cr, deep);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

// Trail is the dotted way from the badge to the end mark.
void Trail(cairo_t* cr, Col c) {
  for (int i = 0; i < 5; ++i) {
    cairo_arc(cr, 108 + i * 22, 56 - 6 * std::sin(i * 0.9), 4, 0, 2 * kPi);
    Src(cr, c, 0.55 + i * 0.09);
    cairo_fill(cr);
  }
}

void Arrived(cairo_t* cr) {
  Banner(cr, kGood);
  Disc(cr, 52, 48, 31, kGood, kGoodDeep);
  cairo_move_to(cr, 37, 49);
  cairo_line_to(cr, 48, 60);
  cairo_line_to(cr, 68, 37);
  Src(cr, kWhite);
  cairo_set_line_width(cr, 8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  Trail(cr, kGood);
  // The flag at the end of the way.
  cairo_move_to(cr, 232, 78);
  cairo_line_to(cr, 232, 18);
  Src(cr, kWhite);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_move_to(cr, 234, 19);
  cairo_curve_to(cr, 250, 12, 258, 30, 276, 22);
  cairo_line_to(cr, 276, 46);
  cairo_curve_to(cr, 258, 54, 250, 36, 234, 43);
  cairo_close_path(cr);
  Src(cr, kGood);
  cairo_fill_preserve(cr);
  Src(cr, kGoodDeep);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_arc(cr, 232, 80, 7, kPi, 2 * kPi);
  Src(cr, kWhite, 0.8);
  cairo_fill(cr);
}

void NoWay(cairo_t* cr) {
  Banner(cr, kRed);
  Disc(cr, 52, 48, 31, kRed, kRedDeep);
  RoundRect(cr, 34, 42, 36, 12, 4);
  Src(cr, kWhite);
  cairo_fill(cr);
  Trail(cr, kRed);
  // A striped barrier across the way.
  cairo_save(cr);
  RoundRect(cr, 214, 34, 66, 22, 5);
  cairo_clip_preserve(cr);
  Src(cr, kWhite);
  cairo_fill(cr);
  for (int i = -1; i < 6; ++i) {
    cairo_move_to(cr, 214 + i * 14, 56);
    cairo_line_to(cr, 214 + i * 14 + 10, 34);
    cairo_line_to(cr, 214 + i * 14 + 17, 34);
    cairo_line_to(cr, 214 + i * 14 + 7, 56);
    cairo_close_path(cr);
    Src(cr, kRed);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  RoundRect(cr, 214, 34, 66, 22, 5);
  Src(cr, kRedDeep);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  for (double x : {222.0, 272.0}) {
    cairo_rectangle(cr, x - 3, 56, 6, 24);
    Src(cr, kGrey);
    cairo_fill(cr);
  }
}

// Spinner is a mint ring whose tail fades, with a bright head.
void Spinner(cairo_t* cr) {
  constexpr int kSteps = 48;
  constexpr double kSweep = 1.7 * kPi;
  cairo_set_line_width(cr, 11);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (int i = 0; i < kSteps; ++i) {
    const double a0 = -kPi / 2 + kSweep * i / kSteps, a1 = -kPi / 2 + kSweep * (i + 1) / kSteps + 0.01;
    cairo_arc(cr, 48, 48, 34, a0, a1);
    Src(cr, kMint, 0.06 + 0.94 * (i + 1) / kSteps);
    cairo_stroke(cr);
  }
  const double head = -kPi / 2 + kSweep;
  cairo_arc(cr, 48 + 34 * std::cos(head), 48 + 34 * std::sin(head), 7.5, 0, 2 * kPi);
  Src(cr, kWhite);
  cairo_fill_preserve(cr);
  Src(cr, kMint);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

// Navigate is the Navigate button's badge: grey and hollow when off, green
// with the gold arrow when on.
void Navigate(cairo_t* cr, bool on) {
  RoundRect(cr, 6, 6, 84, 84, 20);
  if (on) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 6, 0, 90);
    cairo_pattern_add_color_stop_rgb(g, 0, kGood.r, kGood.g, kGood.b);
    cairo_pattern_add_color_stop_rgb(g, 1, kGoodDeep.r, kGoodDeep.g, kGoodDeep.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    Src(cr, kGoodDeep);
  } else {
    Src(cr, kGreyDeep, 0.85);
    cairo_fill_preserve(cr);
    Src(cr, kGrey);
  }
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // The compass ring and its needle, tilted to the north-east.
  cairo_arc(cr, 48, 48, 30, 0, 2 * kPi);
  Src(cr, kWhite, on ? 0.9 : 0.55);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, 48, 48);
  cairo_rotate(cr, kPi / 4);
  cairo_move_to(cr, 0, -24);
  cairo_line_to(cr, 9, 0);
  cairo_line_to(cr, 0, 24);
  cairo_line_to(cr, -9, 0);
  cairo_close_path(cr);
  cairo_restore(cr);
  if (on) {
    Src(cr, kGold);
    cairo_fill_preserve(cr);
    Src(cr, kGoldEdge);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  } else {
    Src(cr, kWhite, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
}

// WorldButton is a folded paper map of 558 × 320 units: sea, two islands,
// a dotted route to a red cross and a compass star.
void WorldButton(cairo_t* cr) {
  // Three panels, the middle one a little lower, as a map folds.
  const double xs[4] = {12, 190, 368, 546};
  for (int i = 0; i < 3; ++i) {
    const double dy = i == 1 ? 12 : 0;
    cairo_move_to(cr, xs[i], 14 + dy);
    cairo_line_to(cr, xs[i + 1], 14 + (i == 0 ? 12 : i == 1 ? -12 : 0));
    cairo_line_to(cr, xs[i + 1], 306 + (i == 0 ? 12 : i == 1 ? -12 : 0));
    cairo_line_to(cr, xs[i], 306 + dy);
    cairo_close_path(cr);
    Src(cr, i == 1 ? kPaperFold : kPaper);
    cairo_fill_preserve(cr);
    Src(cr, kInk, 0.8);
    cairo_set_line_width(cr, 4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  // The sea inside a margin.
  RoundRect(cr, 40, 44, 478, 236, 26);
  cairo_pattern_t* sea = cairo_pattern_create_linear(0, 44, 0, 280);
  cairo_pattern_add_color_stop_rgba(sea, 0, kSea.r, kSea.g, kSea.b, 0.9);
  cairo_pattern_add_color_stop_rgba(sea, 1, kSeaDeep.r, kSeaDeep.g, kSeaDeep.b, 0.9);
  cairo_set_source(cr, sea);
  cairo_fill(cr);
  cairo_pattern_destroy(sea);
  // Two islands.
  auto island = [cr](double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_move_to(cr, 1, 0);
    for (int i = 1; i <= 12; ++i) {
      const double a = i * 2 * kPi / 12, r = 1 + 0.12 * std::sin(i * 2.3);
      cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_restore(cr);
    Src(cr, kLand);
    cairo_fill_preserve(cr);
    Src(cr, kLandEdge);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  };
  island(160, 140, 78, 52);
  island(380, 210, 92, 46);
  // The route, dotted, from the first island to a cross on the second.
  cairo_move_to(cr, 140, 150);
  cairo_curve_to(cr, 220, 240, 290, 120, 400, 200);
  double dash[] = {12, 10};
  cairo_set_dash(cr, dash, 2, 0);
  Src(cr, kInk);
  cairo_set_line_width(cr, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  for (int s : {-1, 1}) {
    cairo_move_to(cr, 400 - 14, 200 - 14 * s);
    cairo_line_to(cr, 400 + 14, 200 + 14 * s);
  }
  Src(cr, kRed);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  // The compass star in the top-right corner of the sea.
  cairo_save(cr);
  cairo_translate(cr, 470, 90);
  for (int i = 0; i < 4; ++i) {
    cairo_move_to(cr, 0, -34);
    cairo_line_to(cr, 8, -8);
    cairo_line_to(cr, 0, 0);
    cairo_line_to(cr, -8, -8);
    cairo_close_path(cr);
    Src(cr, i == 0 ? kRed : kPaper);
    cairo_fill_preserve(cr);
    Src(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_rotate(cr, kPi / 2);
  }
  cairo_restore(cr);
}

}  // namespace

bool MakeNavPictures(const fs::path& folder) {
  static constexpr const char* kArrows[] = {"arrow-n", "arrow-ne", "arrow-e", "arrow-se",
                                            "arrow-s", "arrow-sw", "arrow-w", "arrow-nw"};
  bool ok = true;
  for (int i = 0; i < 8; ++i) {
    ok &= Make(folder / (std::string(kArrows[i]) + ".png"), 192, 192, 96, [i](cairo_t* cr) { Arrow(cr, i); });
  }
  ok &= Make(folder / "arrived.png", 600, 192, 300, Arrived);
  ok &= Make(folder / "noway.png", 600, 192, 300, NoWay);
  ok &= Make(folder / "spinner.png", 192, 192, 96, Spinner);
  ok &= Make(folder / "navigate-off.png", 96, 96, 96, [](cairo_t* cr) { Navigate(cr, false); });
  ok &= Make(folder / "navigate-on.png", 96, 96, 96, [](cairo_t* cr) { Navigate(cr, true); });
  ok &= Make(folder / "worldmap-button.png", 558, 320, 558, WorldButton);
  return ok;
}

}  // namespace picmake
