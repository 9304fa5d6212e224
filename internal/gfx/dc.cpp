/*
 * Draws shapes, lines and icons given in logical pixels onto a borrowed cairo context. A shape's
 * coordinates are converted to device pixels first and mirrored after that when the context is
 * right to left; cairo then fills or strokes them without anti-aliasing. Icons are built from the
 * same shapes, but go through Upright so that only their place is mirrored. Each cairo_save is
 * paired with a restore, by Sharp within a shape and by ClipScope for a caller's shift or clip.
 */
#include "gfx/dc.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include <cairo.h>

#include "gfx/canvas.h"

namespace bd::gfx {

int Round(double v) { return static_cast<int>(std::lround(v)); }

Dc::Dc(const Canvas& canvas, const Painter& painter, const Theme& theme, bool rtl)
    : Dc(canvas.Context(), canvas.Width(), painter, theme, rtl) {}

// The context, painter and theme are kept by pointer and must outlive the Dc. The scale is copied
// here, so s_ does not follow a later change of the painter's.
Dc::Dc(cairo_t* cr, int width, const Painter& painter, const Theme& theme, bool rtl)
    : cr_(cr), width_(width), p_(&painter), theme_(&theme), s_(painter.Scale()), rtl_(rtl) {}

// Edges are converted, not sizes, so two rectangles that share a logical edge share the device
// edge too, with no gap or overlap from rounding. Adding as double keeps x + w from overflowing
// int.
Dc::Box Dc::Convert(Rect r) const {
  return {Device(r.x), Device(r.y), Device(static_cast<double>(r.x) + r.w), Device(static_cast<double>(r.y) + r.h)};
}

// Left and right trade places so that l stays the smaller: in a width of 200, 10..30 becomes
// 170..190.
Dc::Box Dc::Mirror(Box b) const {
  if (!rtl_) return b;
  return {width_ - b.r, b.t, width_ - b.l, b.b};
}

bool Dc::OutsideClip(double l, double t, double r, double b) const {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The extents come in user coordinates, so a shift made by Down is already accounted for. A box
  // that merely touches the clip's edge counts as outside.
  cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
  return r <= x0 || l >= x1 || b <= y0 || t >= y1;
}

void Dc::SetColour(Colour c) const { cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

namespace {

// RoundedPath adds a rectangle with corners rounded by an ellipse of e
// device pixels across.
void RoundedPath(cairo_t* cr, double l, double t, double r, double b, double e) {
  // The radii are clamped one by one, so a narrow box gets elliptical corners: e = 20 on a box 10
  // wide and 30 high gives rx = 5, ry = 10.
  const double rx = std::min(e / 2, (r - l) / 2);
  const double ry = std::min(e / 2, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  // Each corner is a quarter of a unit circle stretched to rx by ry. Restoring undoes the stretch
  // but keeps the path, and cairo_arc joins itself to the previous corner with a line, which makes
  // the straight sides.
  auto corner = [&](double cx, double cy, double from) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, from + std::numbers::pi / 2);
    cairo_restore(cr);
  };
  // Without a new sub-path, the first arc would be joined by a line to whatever the path already
  // holds, such as the outer edge in FillRing.
  cairo_new_sub_path(cr);
  corner(r - rx, t + ry, -std::numbers::pi / 2);
  corner(r - rx, b - ry, 0);
  corner(l + rx, b - ry, std::numbers::pi / 2);
  corner(l + rx, t + ry, std::numbers::pi);
  cairo_close_path(cr);
}

void EllipsePath(cairo_t* cr, double l, double t, double r, double b) {
  // A zero scale would put the cairo context into a lasting error state. EllipseRing also relies
  // on this return: a pen that leaves no hole gives a solid ellipse.
  if (r <= l || b <= t) return;
  cairo_save(cr);
  cairo_translate(cr, (l + r) / 2, (t + b) / 2);
  cairo_scale(cr, (r - l) / 2, (b - t) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_restore(cr);
}

// Sharp sets the state every shape draws in: no anti-aliasing, plain
// painting over what is there.
class Sharp {
 public:
  // cairo_save does not cover the path, so leftovers from earlier drawing are cleared separately.
  // The destructor's restore also undoes the colour, fill rule and line settings a shape sets
  // later.
  explicit Sharp(cairo_t* cr) : cr_(cr) {
    cairo_save(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_new_path(cr_);
  }
  ~Sharp() { cairo_restore(cr_); }

 private:
  cairo_t* cr_;
};

}  // namespace

void Dc::FillBox(Box b, int corner, Colour c) const {
  if (b.r <= b.l || b.b <= b.t) return;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
  if (b.r <= x0 || b.l >= x1 || b.b <= y0 || b.t >= y1) return;
  // What can be drawn now lies where the corners' rounding cannot reach: the
  // box fills there as a plain rectangle would, which is far cheaper.
  const double r = std::ceil(corner / 2.0);
  // Either the clip lies between the rows of the rounded corners, or between their columns. A box
  // 40 high with corner 9 has r = 5, so a clip within its sides and rows 5..35 takes the plain
  // way.
  const bool plain = (x0 >= b.l && x1 <= b.r && y0 >= b.t + r && y1 <= b.b - r) ||
                     (x0 >= b.l + r && x1 <= b.r - r && y0 >= b.t && y1 <= b.b);
  Sharp sharp(cr_);
  if (plain) {
    cairo_rectangle(cr_, b.l, b.t, b.r - b.l, b.b - b.t);
  } else {
    RoundedPath(cr_, b.l, b.t, b.r, b.b, corner);
  }
  SetColour(c);
  cairo_fill(cr_);
}

void Dc::FillRing(Box o, int corner, int pen, Colour c) const {
  if (o.r <= o.l || o.b <= o.t) return;
  Sharp sharp(cr_);
  // Under the even-odd rule the area inside both outlines is left unpainted, which makes the
  // ring's hole.
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  RoundedPath(cr_, o.l, o.t, o.r, o.b, corner);
  // A box no wider or higher than two pens has no room for a hole and is filled solid. The corner
  // is a diameter, so the inner one shrinks by two pens: 10 with a pen of 1 becomes 8.
  if (o.r - o.l > 2 * pen && o.b - o.t > 2 * pen) {
    RoundedPath(cr_, o.l + pen, o.t + pen, o.r - pen, o.b - pen, std::max(0, corner - 2 * pen));
  }
  SetColour(c);
  cairo_fill(cr_);
}

void Dc::FillEllipse(Box b, Colour c) const {
  Sharp sharp(cr_);
  EllipsePath(cr_, b.l, b.t, b.r, b.b);
  SetColour(c);
  cairo_fill(cr_);
}

void Dc::EllipseRing(Box b, int pen, Colour c) const {
  Sharp sharp(cr_);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  EllipsePath(cr_, b.l, b.t, b.r, b.b);
  EllipsePath(cr_, b.l + pen, b.t + pen, b.r - pen, b.b - pen);
  SetColour(c);
  cairo_fill(cr_);
}

void Dc::Fill(Rect r, Colour fill, int corner, Colour border) const {
  if (const Box m = Mirror(Convert(r)); OutsideClip(m.l, m.t, m.r, m.b)) return;
  if (r.w < 1 || r.h < 1) return;
  const Box b = Mirror(Convert(r));
  const int pen = std::max(1, Round(s_));
  const int e = Device(corner);
  // The border is the whole box painted first, with the fill laid over it one pen further in.
  // Where the inset leaves nothing, FillBox returns and only the border colour shows.
  FillBox(b, e, border);
  FillBox({b.l + pen, b.t + pen, b.r - pen, b.b - pen}, std::max(0, e - 2 * pen), fill);
}

void Dc::Outline(Rect r, int corner, Colour c) const {
  // A rectangle without width or height still shows its pen, as a line.
  const int pen = std::max(1, Round(s_));
  Box b = Convert(r);
  // Widening comes before mirroring, so right to left the line grows from the mirrored edge
  // towards the left.
  b.r = std::max(b.r, b.l + pen);
  b.b = std::max(b.b, b.t + pen);
  FillRing(Mirror(b), Device(corner), pen, c);
}

void Dc::Circle(int cx, int cy, int r, Colour c) const {
  // The + 1 takes in the centre pixel: cx = 10, r = 3 covers 7 up to 14, seven logical pixels
  // around the middle of pixel 10.
  const Box b{Device(cx - r), Device(cy - r), Device(cx + r + 1), Device(cy + r + 1)};
  FillEllipse(Mirror(b), c);
}

void Dc::Ring(int cx, int cy, int r, int lineWidth, Colour c) const { Oval(cx, cy, r, r, lineWidth, c); }

void Dc::Oval(int cx, int cy, int rx, int ry, int lineWidth, Colour c) const {
  const Box b{Device(cx - rx), Device(cy - ry), Device(cx + rx + 1), Device(cy + ry + 1)};
  EllipseRing(Mirror(b), std::max(1, Device(lineWidth)), c);
}

void Dc::Globe(int cx, int cy, int r, int lineWidth, Colour c) const {
  Ring(cx, cy, r, lineWidth, c);
  Oval(cx, cy, 2 * r / 5, r, lineWidth, c);
  const Point equator[] = {{cx - r, cy}, {cx + r, cy}};
  Polyline(equator, lineWidth, c);
  // Half the chord at half the radius is r * sqrt(3) / 2, so the parallels end on the circle: r =
  // 10 gives 8.
  const int e = r * 866 / 1000;
  for (int y : {cy - r / 2, cy + r / 2}) {
    const Point parallel[] = {{cx - e, y}, {cx + e, y}};
    Polyline(parallel, lineWidth, c);
  }
}

void Dc::Poly(std::span<const Point> points, Colour c) const {
  if (points.empty()) return;
  Sharp sharp(cr_);
  for (const Point& pt : points) {
    int x = Device(pt.x);
    // Points name pixels, not edges, hence the extra 1 compared with Mirror: in a width of 200,
    // column 0 becomes 199.
    if (rtl_) x = width_ - 1 - x;
    cairo_line_to(cr_, x + 0.5, Device(pt.y) + 0.5);
  }
  cairo_close_path(cr_);
  SetColour(c);
  // The path is kept so that a one-pixel stroke in the same colour also covers the outline's own
  // pixels, which a fill alone can miss.
  cairo_fill_preserve(cr_);
  cairo_set_line_width(cr_, 1);
  cairo_stroke(cr_);
}

void Dc::Polyline(std::span<const Point> points, int lineWidth, Colour c) const {
  if (points.size() < 2) return;
  const int pen = std::max(1, Device(lineWidth));
  Sharp sharp(cr_);
  // A line of odd width runs through pixel centres, of even width between.
  const double offset = pen % 2 == 1 ? 0.5 : 0;
  for (const Point& pt : points) {
    int x = Device(pt.x);
    if (rtl_) x = width_ - 1 - x;
    cairo_line_to(cr_, x + offset, Device(pt.y) + offset);
  }
  SetColour(c);
  cairo_set_line_width(cr_, pen);
  cairo_set_line_cap(cr_, pen > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr_);
}

void Dc::Upright(Rect box, const std::function<void(const Dc&)>& draw) const {
  if (!rtl_) {
    draw(*this);
    return;
  }
  // The glyph is drawn left to right, then moved whole to where the mirrored
  // box lies: its place turns, its shape does not.
  const Box at = Convert(box);
  const Box mirrored = Mirror(at);
  const Dc plain(cr_, width_, *p_, *theme_, false);
  cairo_save(cr_);
  // In a width of 200, a box at 10..24 mirrors to 176..190, so everything moves by 166. draw must
  // use the plain context it is given; drawing through this one would mirror a second time.
  cairo_translate(cr_, mirrored.l - at.l, 0);
  draw(plain);
  cairo_restore(cr_);
}

void Dc::DrawIcon(int kind, int x, int y, Colour c) const {
  if (rtl_) {
    Upright({x, y, 14, 14}, [&](const Dc& plain) { plain.DrawIcon(kind, x, y, c); });
    return;
  }
  // Icon points are offsets from the icon's top-left corner, on the 14 × 14 box that Upright
  // mirrors above.
  auto at = [x, y](std::initializer_list<Point> pts) {
    std::vector<Point> out;
    for (Point p : pts) out.push_back({x + p.x, y + p.y});
    return out;
  };
  // A kind without a case draws nothing.
  switch (static_cast<Icon>(kind)) {
    case Icon::kPause:
      Fill({x + 2, y + 1, 4, 12}, c, 2, c);
      Fill({x + 8, y + 1, 4, 12}, c, 2, c);
      return;
    case Icon::kPlay: Poly(at({{2, 0}, {14, 7}, {2, 14}}), c); return;
    case Icon::kSend: Poly(at({{0, 1}, {14, 7}, {0, 13}, {3, 7}}), c); return;
    case Icon::kPointer: Poly(at({{1, 0}, {1, 12}, {4, 9}, {7, 14}, {9, 13}, {6, 8}, {10, 8}}), c); return;
    case Icon::kDownload:
      Fill({x + 5, y, 4, 7}, c, 0, c);
      Poly(at({{1, 6}, {13, 6}, {7, 11}}), c);
      Fill({x + 1, y + 12, 12, 2}, c, 0, c);
      return;
  }
}

void Dc::ThemeIcon(Rect r, bool moon, Colour cutColour) const {
  if (rtl_) {
    Upright(r, [&](const Dc& plain) { plain.ThemeIcon(r, moon, cutColour); });
    return;
  }
  const int cx = r.x + r.w / 2;
  const int cy = r.y + r.h / 2;
  const Colour text = (*theme_)[kText];
  if (moon) {
    Circle(cx, cy, 6, text);
    // The crescent is what this second disc leaves of the first, so cutColour has to match the
    // background behind the icon.
    Circle(cx + 3, cy - 3, 5, cutColour);
    return;
  }
  Circle(cx, cy, 3, text);
  Fill({cx - 1, cy - 8, 2, 3}, text, 0, text);
  Fill({cx - 1, cy + 6, 2, 3}, text, 0, text);
  Fill({cx - 8, cy - 1, 3, 2}, text, 0, text);
  Fill({cx + 6, cy - 1, 3, 2}, text, 0, text);
  // The signs turn one small quadrilateral into the four diagonal rays; for (1, 1) its corners lie
  // at (5, 4), (6, 5), (7, 6) and (6, 7) from the centre.
  for (auto [dx, dy] : {std::pair{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
    const Point ray[] = {{cx + 5 * dx, cy + 4 * dy}, {cx + 6 * dx, cy + 5 * dy}, {cx + 7 * dx, cy + 6 * dy},
                         {cx + 6 * dx, cy + 7 * dy}};
    Poly(ray, text);
  }
}

// Restoring pops the latest cairo_save, so scopes must end in the reverse of the order they were
// made in.
Dc::ClipScope::~ClipScope() { cairo_restore(cr_); }

// The save made here is undone when the returned scope ends; a caller that drops the result loses
// the shift at once.
Dc::ClipScope Dc::Down(int dy) const {
  cairo_save(cr_);
  cairo_translate(cr_, 0, Device(dy));
  return ClipScope(cr_);
}

Dc::ClipScope Dc::Clip(Rect r) const {
  const Box b = Mirror(Convert(r));
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, b.l, b.t, std::max(0, b.r - b.l), std::max(0, b.b - b.t));
  // cairo_clip intersects with the clip in force, so nested scopes can only narrow it. It also
  // uses up the path, which is why leftovers are cleared before the rectangle is added.
  cairo_clip(cr_);
  return ClipScope(cr_);
}

}  // namespace bd::gfx
