// The geometry of the single-map view, the one map the world map's stage
// shows instead of the islands: the row of controls above the picture, the
// picture fitted into the body and zoomed and panned, the bar along the
// body's foot with the statistics and Navigate buttons over the picture,
// the view's hit test, the crumbs that
// fit, and the NPC and portal list that slides out below the world map.
//
// Everything here is a pure function of its arguments, in logical pixels of
// the world map window; rounding is half away from zero and an integer
// division truncates toward zero. The window that draws the view and takes
// its clicks holds the state; the marks themselves are in marks.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"
#include "img/image.h"
#include "mapkit/rect.h"
#include "mapview/marklists.h"

namespace bd::mapview {

using mapkit::Inside;
using mapkit::Rect;

// MapViewLayout is the view laid out for one stage and one picture size. A
// rectangle of zero width is absent: neither drawn nor hit.
struct MapViewLayout {
  Rect island{};   // "◂ Island": back to the islands
  Rect back{};     // "◂ Back": the last crumb
  Rect portals{};  // the three mark filters
  Rect spawns{};
  Rect npcs{};
  Rect crumbs{};      // the crumb trail; absent on a stage under 580 wide
  Rect marksIcon{};   // the dot before the mark-size slider
  Rect marksTrack{};  // the mark-size slider
  Rect marksLabel{};  // its per cent
  int64_t marks = 0;  // the mark-size setting, copied in by the window
  Rect body{};        // where the picture shows
  Rect fit{};         // the picture at zoom 1: fitted and centred in the body
  double zoom = 1;    // 1 to 3
  Rect nav{};         // the Navigate button in the bar
  Rect bar{};         // the bar along the body's foot, over the picture
  Rect star{};        // the favourite star
  Rect share{};       // the share button
  Rect stats{};       // the statistics button in the bar
  Rect pic{};         // the picture at the zoom and pan; may reach past the body
  friend bool operator==(const MapViewLayout&, const MapViewLayout&) = default;
};

// The stage width from which the crumb trail has room, the bar's height and
// its buttons' margin from the body's edges.
inline constexpr int kCrumbsFromWidth = 580;
inline constexpr int kViewBarH = 59;
inline constexpr int kViewBarInset = 6;
// The zoom of the view runs from 1 to 3.
inline constexpr double kViewZoomMin = 1;
inline constexpr double kViewZoomMax = 3;

// LayoutMapView lays out the stage (x, y, w, h) for a picture of picW ×
// picH pixels, without a bar: the controls at fixed places from the stage's
// left and right edges, the body, and the picture fitted and centred (the
// body itself when the picture or the body has no size).
MapViewLayout LayoutMapView(int x, int y, int w, int h, int picW, int picH);
// LayoutMapViewBar is LayoutMapView with the bar: 59 high, 6 above the
// body's foot. Its buttons float over the picture as the star does, so the
// body keeps its whole height and a filled picture leaves no band under it.
MapViewLayout LayoutMapViewBar(int x, int y, int w, int h, int picW, int picH);

// Where the bar's buttons and the corner buttons go once the view knows
// what it offers: the star always, the share button when sharing is
// possible, Navigate when the view offers navigation, the statistics button
// when the map has statistics.
Rect ViewStarAt(const MapViewLayout& l);
Rect ViewShareAt(const MapViewLayout& l);
Rect ViewNavAt(const MapViewLayout& l);
Rect ViewStatsAt(const MapViewLayout& l);

// ZoomedLayout is a layout at a zoom with the pan it allows.
struct ZoomedLayout {
  int panX = 0, panY = 0;  // clamped: the caller stores them back
  MapViewLayout layout{};
};
// WithZoom zooms the layout (the zoom clamped to 1..3) and pans it: a
// picture wider than the body pans up to half its overflow either way, one
// that fits is centred and keeps no pan.
ZoomedLayout WithZoom(const MapViewLayout& l, int panX, int panY, double zoom);
// FillZoom is the zoom at which the fitted picture fills the whole body
// (the overflow pans), within 1..3: a picture of another shape than the
// body leaves no empty bands beside it. 1 without a picture.
double FillZoom(const MapViewLayout& l);
// ZoomedAt is the pan that keeps the picture's point under (x, y) where it
// is at the new zoom; unclamped, the next WithZoom clamps it.
gfx::Point ZoomedAt(const MapViewLayout& l, int x, int y, double zoom);

// Mark is the point at the fractions (fx, fy) of the picture as shown.
gfx::Point Mark(const MapViewLayout& l, double fx, double fy);
// Visible is the part of the picture inside the body; all zero when they do
// not meet.
Rect Visible(const MapViewLayout& l);

// ViewMark is one mark of the view: kind 1 a portal, 2 an NPC, 3 a spawn
// point, with its index in the map's list of that kind; no mark is kind 0
// with index −1.
enum MarkKind : int { kMarkNone = 0, kMarkPortal = 1, kMarkNPC = 2, kMarkSpawn = 3 };
struct ViewMark {
  int kind = kMarkNone;
  int i = -1;
  friend bool operator==(const ViewMark&, const ViewMark&) = default;
};

// What lies under a point of the view. Kind 6 is no hit: it is the pan
// drag the window starts on the empty picture.
enum ViewHitKind : int {
  kViewHitNone = 0,
  kViewHitIsland = 1,
  kViewHitPortals = 2,
  kViewHitSpawns = 3,
  kViewHitNPCs = 4,
  kViewHitBack = 5,
  kViewDragPan = 6,
  kViewHitMarks = 7,
  kViewHitNav = 8,
  kViewHitPortal = 9,  // index: the portal
  kViewHitStar = 10,
  kViewHitShare = 11,
  kViewHitStats = 12,
};
struct ViewHit {
  int kind = kViewHitNone;
  int index = -1;
  friend bool operator==(const ViewHit&, const ViewHit&) = default;
};
// MapViewHitAt is what lies at (x, y): the star, share, Island, Back, the
// three filters, the slider, Navigate and statistics in that order, then,
// with the portals shown, a portal mark. No mark is hit under any control
// (the crumbs included; the bar's free stretch shows the picture and is
// not one) nor where the picture is not shown; the
// crumbs, the NPC marks and the empty picture are left to the window (kind
// 0).
ViewHit MapViewHitAt(bool showPortals, int x, int y, const MapViewLayout& l, const MarkLists& marks);

// The trail holds at most 8 maps, oldest first.
inline constexpr size_t kTrailMax = 8;
// CrumbRect is where a drawn crumb lies and which: its trail index, −1 for
// the current map.
struct CrumbRect {
  Rect r{};
  int i = -1;
};
// TextMeasure is a text's width in logical pixels; an empty one counts 7
// pixels per character.
using TextMeasure = std::function<int(std::string_view)>;
// ViewCrumbs are the crumbs that fit in avail: older ones from the newest
// back (at most the newest 8) while they fit with gap between them, oldest
// first, then −1 for the current map, which is listed even when it alone is
// wider.
std::vector<int> ViewCrumbs(const std::vector<WorldCrumb>& trail, std::string_view current, int avail, int gap,
                            const TextMeasure& measure);
// CrumbName is a map's short name: its name after the last " : " (without
// its street), the whole name without one, "a map" when that is empty.
std::string CrumbName(std::string_view name);

// PictureSize is a picture's width and height; 0 × 0 without one.
struct PictureDims {
  int w = 0, h = 0;
  friend bool operator==(const PictureDims&, const PictureDims&) = default;
};
PictureDims PictureSize(const std::shared_ptr<const img::Image>& picture);

// MapListGeom is the NPC and portal list in its window's rectangle: the
// head line, the two columns and how many 24-pixel rows each shows.
struct MapListGeom {
  Rect head{}, npcs{}, portals{};
  int rows = 0;
};
inline constexpr int kListRowH = 24;
// The list window's height: 5 rows.
inline constexpr int kListWindowH = 176;
MapListGeom MapListLayout(Rect r);

// MapListLine is one row of the list: an NPC or a portal with its index in
// the map's list, its name, and a portal's target's name and ID.
struct MapListLine {
  bool npc = false;
  int index = 0;
  std::string name{};
  std::string to{};                             // a portal's target's name
  std::string target{};                         // a portal's target map; empty when not known
  std::shared_ptr<const img::Image> picture{};  // an NPC's
};
// MapListRows are the list's two columns: the NPCs in the map's order, the
// portals with a known target first, each group in the map's order.
struct MapListRows {
  std::vector<MapListLine> npcs{};
  std::vector<MapListLine> portals{};
};
MapListRows MapListLines(const MarkLists& marks);

// BottomSlide is the part of the list window shown while it slides: its
// rectangle on the screen and the row of the window's picture it starts at.
struct BottomSlide {
  img::Rect shown{};
  int srcY = 0;
  friend bool operator==(const BottomSlide&, const BottomSlide&) = default;
};
// BottomGeom is the list window of full height h (device pixels) at
// progress 0..1 of its slide out of the world map window win: as wide as
// the window, hanging from its bottom edge, its own bottom part showing
// first; empty while less than a pixel shows.
BottomSlide BottomGeom(img::Rect win, int h, double progress);

}  // namespace bd::mapview
