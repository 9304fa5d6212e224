// Vector marks: SVG path outlines flattened to polygons and filled by the
// non-zero winding rule with 16 samples per pixel.
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "gfx/pictures.h"

namespace bd::gfx {

namespace {

// One piece of a path text: number says whether value or command is the field that was filled.
struct Token {
  bool number = false;
  double value = 0;
  char command = 0;
};

// Tokens splits a path text into numbers (sign, decimals, exponent) and
// single letters; anything else separates them.
std::vector<Token> Tokens(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0;
  auto digit = [&](size_t k) { return k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])); };
  while (i < s.size()) {
    const char c = s[i];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      out.push_back({.command = c});
      ++i;
      continue;
    }
    size_t k = i;
    if (s[k] == '+' || s[k] == '-') ++k;
    const size_t digits = k;
    while (digit(k)) ++k;
    // Digits before the point make a number on their own, so "5." is accepted. Without them the
    // point must be followed by a digit, which takes ".5" but skips a lone ".". A second point
    // starts a new number: "1.5.5" gives 1.5 and 0.5.
    bool ok = k > digits;
    if (ok && k < s.size() && s[k] == '.') {
      ++k;
      while (digit(k)) ++k;
    } else if (!ok && k < s.size() && s[k] == '.' && digit(k + 1)) {
      ++k;
      while (digit(k)) ++k;
      ok = true;
    }
    if (!ok) {
      // Only one character is dropped, so in "+-5" the stray plus goes and -5 is still read.
      ++i;
      continue;
    }
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
      size_t e = k + 1;
      if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
      // The exponent counts only when digits follow it; otherwise k stays put and the e is read
      // next as a command letter.
      if (digit(e)) {
        while (digit(e)) ++e;
        k = e;
      }
    }
    out.push_back({.number = true, .value = std::stod(std::string(s.substr(i, k - i)))});
    i = k;
  }
  return out;
}

// How many numbers one use of a command consumes, in either case. Z takes none, and -1 marks a
// letter that FlattenPath does not handle.
int Arity(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'M':
    case 'L': return 2;
    case 'H':
    case 'V': return 1;
    case 'C': return 6;
    case 'S': return 4;
    case 'Z': return 0;
    default: return -1;
  }
}

}  // namespace

// Walks the tokens as a pen: at is its position, start the point Z returns to, and control the
// last curve handle, which S mirrors. Points gather in current until finish moves them to result.
// A command letter stays in force, so further groups of numbers repeat it.
std::vector<Polygon> FlattenPath(std::string_view path) {
  const std::vector<Token> tokens = Tokens(path);
  std::vector<Polygon> result;
  Polygon current;
  PathPoint at, start, control;
  char command = 0;
  auto finish = [&] {
    // Fewer than three points enclose no area, so such an outline is dropped.
    if (current.size() > 2) result.push_back(current);
    current.clear();
  };
  auto curve = [&](PathPoint p1, PathPoint p2, PathPoint p3) {
    const PathPoint p0 = at;
    // Samples the cubic at t = 1/16 to 1. Starting at 0 would only repeat the point that a
    // preceding move or segment has already added.
    for (int k = 1; k <= 16; ++k) {
      const double t = k / 16.0, u = 1 - t;
      current.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                         u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
    }
    control = p2;
    at = p3;
  };
  size_t i = 0;
  while (i < tokens.size()) {
    if (!tokens[i].number) {
      command = tokens[i].command;
      ++i;
      if (std::toupper(static_cast<unsigned char>(command)) == 'Z') {
        finish();
        at = start;
        control = at;
        continue;
      }
    } else if (command == 0 || std::toupper(static_cast<unsigned char>(command)) == 'Z') {
      break;  // a number with no command to repeat
    }
    const int n = Arity(command);
    if (n <= 0) return result;  // an unknown command ends the outline
    // Too few numbers, or a letter among them, stops the parse. Returning here skips finish, so
    // the outline in progress is dropped and the completed ones are kept.
    if (i + n > tokens.size()) return result;
    double v[6];
    for (int k = 0; k < n; ++k) {
      if (!tokens[i + k].number) return result;
      v[k] = tokens[i + k].value;
    }
    i += n;
    const bool rel = std::islower(static_cast<unsigned char>(command));
    // Relative commands add the pen position to every point, including all three of a curve;
    // absolute ones add zero.
    const PathPoint base = rel ? at : PathPoint{};
    auto pt = [&](int k) { return PathPoint{base.x + v[k], base.y + v[k + 1]}; };
    switch (std::toupper(static_cast<unsigned char>(command))) {
      case 'M':
        finish();
        at = start = pt(0);
        current.push_back(at);
        // Extra pairs after a move are lines: "M0 0 10 0 10 10" gives a triangle with corners
        // (0,0), (10,0) and (10,10).
        command = rel ? 'l' : 'L';
        break;
      case 'L':
        at = pt(0);
        current.push_back(at);
        break;
      case 'H':
        at = {(rel ? at.x : 0) + v[0], at.y};
        current.push_back(at);
        break;
      case 'V':
        at = {at.x, (rel ? at.y : 0) + v[0]};
        current.push_back(at);
        break;
      case 'C': curve(pt(0), pt(2), pt(4)); continue;
      case 'S': {
        // Reflects the last handle through the pen so that the joined curves share a tangent: pen
        // (10,10) and handle (8,6) give (12,14). After anything but a curve, control equals at,
        // and so does the mirrored point.
        const PathPoint mirrored{2 * at.x - control.x, 2 * at.y - control.y};
        curve(mirrored, pt(0), pt(2));
        continue;
      }
    }
    // Reached only by moves and lines; the curve cases continue past it to keep the handle that
    // curve stored.
    control = at;
  }
  finish();
  return result;
}

// Sums the signed crossings of a ray running from the point towards larger x, over all polygons
// together, so overlapping outlines of opposite direction cancel to 0 and leave a hole. The modulo
// closes each polygon without a repeated first point.
int Winding(const std::vector<Polygon>& polygons, double x, double y) {
  int w = 0;
  for (const Polygon& poly : polygons) {
    for (size_t j = 0; j < poly.size(); ++j) {
      const PathPoint a = poly[j], b = poly[(j + 1) % poly.size()];
      const double isLeft = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
      // Each edge includes its upper end on the screen and excludes its lower one, so a ray
      // through a shared vertex does not count it twice, and horizontal edges never count.
      if (a.y <= y && y < b.y && isLeft > 0) ++w;
      if (b.y <= y && y < a.y && isLeft < 0) --w;
    }
  }
  return w;
}

// Draws the outlines in order, later ones over earlier, mapping a square of units by units onto
// size by size pixels. Each pixel is four bytes: blue, green, red, then alpha, with the colour not
// multiplied by alpha.
Pixels MarkPixels(std::span<const MarkOutline> outlines, double units, int size) {
  if (size < 1) return {};
  Pixels out(static_cast<size_t>(size) * size * 4);
  for (const MarkOutline& o : outlines) {
    const std::vector<Polygon> polys = FlattenPath(o.path);
    const double colour[3] = {static_cast<double>(o.rrggbb & 0xFF), static_cast<double>((o.rrggbb >> 8) & 0xFF),
                              static_cast<double>((o.rrggbb >> 16) & 0xFF)};
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        int count = 0;
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j)
            if (Winding(polys, (x + (i + 0.5) / 4) * units / size, (y + (j + 0.5) / 4) * units / size) != 0) ++count;
        // Skipping uncovered pixels also keeps a above zero for the division below.
        if (count == 0) continue;
        const double k = count / 16.0;
        uint8_t* p = &out[(static_cast<size_t>(y) * size + x) * 4];
        const double e = p[3] / 255.0;
        // Coverage k acts as the opacity of the new colour over the old opacity e. Half coverage
        // of a transparent pixel gives a = 0.5: the colour is stored at full strength, with alpha
        // 128.
        const double a = (1 - k) * e + k;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::round((p[c] * e * (1 - k) + colour[c] * k) / a));
        p[3] = static_cast<uint8_t>(std::round(a * 255));
      }
    }
  }
  return out;
}

namespace {

// Sector is the outline of a ring piece around (24, 24) from angle a0 to a1
// (degrees, clockwise on the screen), between radii inner and outer, each
// arc one cubic curve.
std::string Sector(double a0, double a1, double inner, double outer) {
  const double r0 = a0 * std::numbers::pi / 180, r1 = a1 * std::numbers::pi / 180;
  // Handle length, as a fraction of the radius, for a cubic that follows an arc: a 90 degree sweep
  // gives about 0.552.
  const double k = 4.0 / 3.0 * std::tan((r1 - r0) / 4);
  auto p = [](double r, double a) { return PathPoint{24 + r * std::cos(a), 24 + r * std::sin(a)}; };
  auto arc = [&](double r, double from, double to, double kk) {
    const PathPoint s = p(r, from), e = p(r, to);
    const PathPoint c1{s.x - kk * r * std::sin(from), s.y + kk * r * std::cos(from)};
    const PathPoint c2{e.x + kk * r * std::sin(to), e.y - kk * r * std::cos(to)};
    return fmt::format("C{:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f}", c1.x, c1.y, c2.x, c2.y, e.x, e.y);
  };
  const PathPoint s = p(outer, r0), e = p(inner, r1);
  // Out along the outer arc, across to the inner one and back along it. The return sweep is
  // negative, hence -k.
  return fmt::format("M{:.3f} {:.3f}{}L{:.3f} {:.3f}{}Z", s.x, s.y, arc(outer, r0, r1, k), e.x, e.y,
                     arc(inner, r1, r0, -k));
}

}  // namespace

Pixels SignInPixels(int size) {
  // Our own mark: a ring in four colours, open at the upper right, with a
  // bar into its middle; red on top, blue right, yellow left, green below.
  static const std::string red = Sector(-140, -42, 14, 22);
  // The bar is a second outline that overlaps the ring piece. Both run clockwise on the screen, so
  // the overlap winds to 2 and stays filled; reversing one would cut a hole there.
  static const std::string blue = Sector(0, 42, 14, 22) + "M24 20H45.5V28H24Z";
  static const std::string yellow = Sector(140, 220, 14, 22);
  static const std::string green = Sector(42, 140, 14, 22);
  const MarkOutline outlines[] = {{0xEA4335, red}, {0x4285F4, blue}, {0xFBBC05, yellow}, {0x34A853, green}};
  return MarkPixels(outlines, 48, size);
}

}  // namespace bd::gfx
