/*
 * Turns a stage, a picture size, a zoom and a pan into rectangles, and points back into hits.
 * LayoutMapView places the controls and fits the picture, and LayoutMapViewBar adds the bar. The
 * caller then fills in star, share, nav and stats from the View...At functions as needed, since
 * the layout functions leave them absent. WithZoom derives pic from fit and body, and Mark,
 * Visible and ZoomedAt work on that pic. Crumbs, list rows and the list's slide are computed
 * independently of the layout.
 */
#include "mapview/mapview.h"

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "mapview/marks.h"

namespace bd::mapview {
namespace {

using gfx::Round;

// ViewZoomOf is the zoom within 1..3; a zoom that is not a number is 1.
double ViewZoomOf(double zoom) {
  // The negated comparison is what catches a NaN: every comparison with it is false, so it returns
  // here. Written as zoom < kViewZoomMin it would fall through, and std::min would hand the NaN
  // back.
  if (!(zoom >= kViewZoomMin)) return kViewZoomMin;
  return std::min(zoom, kViewZoomMax);
}

// PanWithin is a pan along one axis: up to half the overflow either way
// when the zoomed length is over the room, else none.
int PanWithin(int pan, int length, int room) {
  // Besides centring a picture that fits, this keeps m from going negative, for which std::clamp
  // is undefined. A length of 500 in a room of 300 gives m = 100, so a pan of 130 becomes 100.
  if (length <= room) return 0;
  const int m = (length - room) / 2;
  return std::clamp(pan, -m, m);
}


}  // namespace

bool MarkLists::Marks(std::string_view kind) const { return std::ranges::find(unplaced, kind) == unplaced.end(); }

MapViewLayout LayoutMapView(int x, int y, int w, int h, int picW, int picH) {
  MapViewLayout l;
  l.island = {x + 4, y + 3, 64, 20};
  l.back = {x + 72, y + 3, 58, 20};
  l.portals = {x + 140, y + 3, 94, 20};
  l.spawns = {x + 240, y + 3, 94, 20};
  l.npcs = {x + 340, y + 3, 76, 20};
  // The trail gets what the fixed controls leave: 424 on the left and 156 on the right make 580. A
  // stage 700 wide gives 120, ending at x + 544, 8 before the slider's dot.
  l.crumbs = {x + 424, y + 3, std::max(w - kCrumbsFromWidth, 0), 20};
  l.marksIcon = {x + w - 148, y + 3, 16, 20};
  l.marksTrack = {x + w - 128, y + 3, 80, 20};
  l.marksLabel = {x + w - 44, y + 3, 40, 20};
  l.body = {x + 4, y + 30, w - 8, h - 34};
  l.zoom = 1;
  const Rect& b = l.body;
  // Also keeps the divisions below from dividing by zero.
  if (picW <= 0 || picH <= 0 || b.w <= 0 || b.h <= 0) {
    l.fit = l.pic = b;
    return l;
  }
  // The smaller ratio makes both sides fit. A 400 × 300 picture in an 800 × 400 body scales by
  // 1.333 to 533 × 400 and starts 133 from the body's left edge.
  const double s = std::min(static_cast<double>(b.w) / picW, static_cast<double>(b.h) / picH);
  const int W = Round(picW * s), H = Round(picH * s);
  l.fit = l.pic = {b.x + (b.w - W) / 2, b.y + (b.h - H) / 2, W, H};
  return l;
}

MapViewLayout LayoutMapViewBar(int x, int y, int w, int h, int picW, int picH) {
  MapViewLayout l = LayoutMapView(x, y, w, h, picW, picH);
  // In a body lower than 65 the bar starts at the body's top and reaches past the 6 pixel margin.
  // It spans the full body width; the buttons apply the side margin themselves.
  l.bar = {l.body.x, l.body.y + std::max(l.body.h - kViewBarH - kViewBarInset, 0), l.body.w, kViewBarH};
  return l;
}

Rect ViewStarAt(const MapViewLayout& l) { return {l.body.x + l.body.w - 32, l.body.y + 6, 26, 26}; }
Rect ViewShareAt(const MapViewLayout& l) { return {l.body.x + l.body.w - 62, l.body.y + 6, 26, 26}; }
// Needs a layout from LayoutMapViewBar. From a zero bar the result would still be 163 wide and so
// count as present; the same holds for ViewStatsAt.
Rect ViewNavAt(const MapViewLayout& l) { return {l.bar.x + l.bar.w - 163 - kViewBarInset, l.bar.y, 163, kViewBarH}; }
Rect ViewStatsAt(const MapViewLayout& l) { return {l.bar.x + kViewBarInset, l.bar.y, kViewBarH, kViewBarH}; }

ZoomedLayout WithZoom(const MapViewLayout& l, int panX, int panY, double zoom) {
  ZoomedLayout out{.layout = l};
  MapViewLayout& z = out.layout;
  z.zoom = ViewZoomOf(zoom);
  // Sizes come from fit, not from the previous pic, so applying WithZoom again to its own result
  // does not multiply the zoom.
  const int W = Round(l.fit.w * z.zoom), H = Round(l.fit.h * z.zoom);
  out.panX = PanWithin(panX, W, l.body.w);
  out.panY = PanWithin(panY, H, l.body.h);
  // With a 533 × 400 fit in an 800 × 400 body at zoom 2, W is 1066 and panX runs to 133 either
  // way. At 133 the picture's left edge meets the body's: (800 - 1066) / 2 + 133 = 0.
  z.pic = {l.body.x + (l.body.w - W) / 2 + out.panX, l.body.y + (l.body.h - H) / 2 + out.panY, W, H};
  return out;
}

double FillZoom(const MapViewLayout& l) {
  if (l.fit.w <= 0 || l.fit.h <= 0 || l.body.w <= 0 || l.body.h <= 0) return kViewZoomMin;
  // The larger ratio covers both axes: 800 / 533 is about 1.501 and becomes 1.51. The tiny
  // subtraction below keeps a ratio already on a hundredth from being pushed to the next one by
  // floating-point noise.
  const double s = std::max(static_cast<double>(l.body.w) / l.fit.w, static_cast<double>(l.body.h) / l.fit.h);
  // Up to the next hundredth, so that the rounded size never falls a pixel
  // short of the body.
  return std::clamp(std::ceil(s * 100 - 1e-9) / 100, kViewZoomMin, kViewZoomMax);
}

// Solves WithZoom's placement for the pan. With body and fit 800 wide at x 0, zoom 1 and the
// pointer at 600, fx is 0.75. At zoom 2 the pan is 600 - 1200 + 400 = -200, which puts the picture
// at -600 and the point at 600 again.
gfx::Point ZoomedAt(const MapViewLayout& l, int x, int y, double zoom) {
  const double z = ViewZoomOf(zoom);
  const double W = l.fit.w * z, H = l.fit.h * z;
  const double fx = static_cast<double>(x - l.pic.x) / std::max(l.pic.w, 1);
  const double fy = static_cast<double>(y - l.pic.y) / std::max(l.pic.h, 1);
  return {Round(x - W * fx - (l.body.x + (l.body.w - W) * 0.5)), Round(y - H * fy - (l.body.y + (l.body.h - H) * 0.5))};
}

gfx::Point Mark(const MapViewLayout& l, double fx, double fy) {
  return {l.pic.x + Round(fx * l.pic.w), l.pic.y + Round(fy * l.pic.h)};
}

Rect Visible(const MapViewLayout& l) {
  const int x0 = std::max(l.pic.x, l.body.x), y0 = std::max(l.pic.y, l.body.y);
  const int x1 = std::min(l.pic.x + l.pic.w, l.body.x + l.body.w);
  const int y1 = std::min(l.pic.y + l.pic.h, l.body.y + l.body.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

ViewHit MapViewHitAt(bool showPortals, int x, int y, const MapViewLayout& l, const MarkLists& marks) {
  const std::pair<Rect, int> controls[] = {
      {l.star, kViewHitStar},   {l.share, kViewHitShare},      {l.island, kViewHitIsland},
      {l.back, kViewHitBack},   {l.portals, kViewHitPortals},  {l.spawns, kViewHitSpawns},
      {l.npcs, kViewHitNPCs},   {l.marksTrack, kViewHitMarks}, {l.nav, kViewHitNav},
      {l.stats, kViewHitStats},
  };
  // The first match wins, so the table's order decides between overlapping controls.
  for (const auto& [r, kind] : controls) {
    if (Inside(r, x, y)) return {kind, -1};
  }
  // The controls the window tests itself come before any mark too: a portal
  // of a zoomed picture hidden under the crumbs or the bar is not there.
  for (const Rect& r : {l.crumbs, l.marksIcon, l.marksLabel}) {
    if (Inside(r, x, y)) return {};
  }
  if (showPortals) {
    const ViewMark m = MarkAt(true, false, false, x, y, l, marks);
    if (m.kind == kMarkPortal) return {kViewHitPortal, m.i};
  }
  return {};
}

std::vector<int> ViewCrumbs(const std::vector<WorldCrumb>& trail, std::string_view current, int avail, int gap,
                            const TextMeasure& measure) {
  const auto width = [&](std::string_view text) { return measure ? measure(text) : 7 * static_cast<int>(CodePoints(text)); };
  int used = width(current);
  std::vector<int> out;
  const int n = static_cast<int>(trail.size());
  // A trail of 10 stops at index 2, leaving the newest 8.
  const int oldest = std::max(0, n - static_cast<int>(kTrailMax));
  for (int i = n - 1; i >= oldest; --i) {
    used += gap + width(CrumbName(trail[static_cast<size_t>(i)].name));
    // Stops at the first crumb that does not fit, even if an older, shorter one would, so the
    // shown trail has no gaps. At 7 pixels a character, gap 10 and avail 120, "Henesys" takes 49
    // and "Perion" brings it to 101; "Ellinia" would make 160.
    if (used > avail) break;
    out.push_back(i);
  }
  std::ranges::reverse(out);
  out.push_back(-1);
  return out;
}

std::string CrumbName(std::string_view name) {
  constexpr std::string_view kStreet = " : ";
  const size_t at = name.rfind(kStreet);
  // "Victoria Road : Henesys" gives "Henesys". A name ending in the separator gives an empty view,
  // replaced below.
  const std::string_view shortName = at == std::string_view::npos ? name : name.substr(at + kStreet.size());
  return shortName.empty() ? std::string("a map") : std::string(shortName);
}

PictureDims PictureSize(const std::shared_ptr<const img::Image>& picture) {
  if (!picture) return {};
  return {picture->Width(), picture->Height()};
}

MapListGeom MapListLayout(Rect r) {
  // The 24 is three gaps of 8: before, between and after the columns. The list window's height of
  // 176 leaves colH = 140, which holds 5 rows of 24.
  const int colW = (r.w - 24) / 2, colH = r.h - 36;
  return {.head = {r.x + 10, r.y + 6, r.w - 20, 20},
          .npcs = {r.x + 8, r.y + 30, colW, colH},
          .portals = {r.x + 16 + colW, r.y + 30, colW, colH},
          .rows = std::max(0, colH / kListRowH)};
}

MapListRows MapListLines(const MarkLists& marks) {
  MapListRows rows;
  for (size_t i = 0; i < marks.npcs.size(); ++i) {
    const MarkNPC& n = marks.npcs[i];
    rows.npcs.push_back({.npc = true, .index = static_cast<int>(i), .name = n.name, .picture = n.picture});
  }
  for (const bool known : {true, false}) {
    for (size_t i = 0; i < marks.portals.size(); ++i) {
      const MarkPortal& p = marks.portals[i];
      // The first pass skips portals without a target, the second those with one. The stored index
      // stays the position in marks.portals, not the row.
      if (p.target.empty() == known) continue;
      rows.portals.push_back({.index = static_cast<int>(i), .name = p.name, .to = p.toName, .target = p.target});
    }
  }
  return rows;
}

BottomSlide BottomGeom(img::Rect win, int h, double progress) {
  // A NaN progress fails the comparison and counts as 0. With h = 176 and progress 0.25, 44 rows
  // show, taken from row 132 of the window's picture on.
  const double p = progress >= 0 ? std::min(progress, 1.0) : 0.0;
  const int shown = Round(h * p);
  if (shown < 1) return {};
  return {.shown = {win.x0, win.y1, win.x1, win.y1 + shown}, .srcY = h - shown};
}

}  // namespace bd::mapview
