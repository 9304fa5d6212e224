// Painting the world map window: the frame and title strip, the island
// tabs, the panel buttons, the Current map button with its blinking dot,
// the visible part of the island picture, the spot markers with the "you
// are here" and target arrows, the hover card and the tool row. The paint
// reads a copy of the world data and the layout of the same sync; pictures
// become icons once per picture and device size and are reused by every
// repaint (the blink, a hover), and the island is scaled only for its
// visible part, again only when that part or its size changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/dc.h"
#include "ui/icon_cache.h"
#include "ui/present.h"
#include "worldmap/info.h"
#include "worldmap/layout.h"

namespace bd::worldmap {

// The fixed colours of the arrows and the card's triangles, the same in
// both themes.
inline constexpr gfx::Colour kHereRed{224, 40, 40};
inline constexpr gfx::Colour kHereEdge{96, 16, 16};
inline constexpr gfx::Colour kTargetViolet{150, 70, 235};
inline constexpr gfx::Colour kTargetEdge{60, 20, 110};

// The texts shown while there is nothing to draw yet.
inline constexpr std::string_view kLoadingWorld = "Loading the world map\u2026";
inline constexpr std::string_view kLoadingIsland = "Loading the island\u2026";

// WorldScene is what one paint draws: the world data, the layout and the
// window's state as the sync left them.
struct WorldScene {
  const WorldMapInfo* info = nullptr;
  WorldLayout layout{};
  int hover = -1;        // the spot under the pointer
  int pinned = -1;       // the spot clicked last
  int previewSpot = -1;  // the spot the preview shows
  Rect card{};           // the hover card; zero width: none
  std::string chosen{};  // the map chosen for the panels
  std::string target{};  // the navigation target; empty: none
  bool leftOut = false, rightOut = false, belowOut = false;  // the side panels wanted
  bool favsOn = false;   // the left panel shows the favourites
  int opacity = 100;     // the window's opacity in per cent
  int64_t nowMs = 0;     // Unix milliseconds: the Current map dot shows in even halves of seconds
  // View draws the single-map view in the stage in place of the island:
  // viewRow the stage with the view's row of controls (mirrored with the
  // window), view its picture (upright).
  std::function<void(const gfx::Dc&)> view{}, viewRow{};
  // The all-maps statistics button: ringed while its window is shown, its
  // picture glowing under the pointer (the window's hot rectangle); drawn
  // through the presenter of the paint, without which it is a plain box.
  bool allOn = false;
  Rect hot{};
  ui::Presenter* presenter = nullptr;
  // HereDot, when given, is told where the Current map button's blinking dot
  // was drawn (logical pixels, its ring and the smoothing around it; zero
  // width: no button), so that a blink draws that square alone.
  Rect* hereDot = nullptr;
};

// IslandIcon is the icon of the visible part of an island picture: the
// picture, the part cut from it, the device size and the icon.
struct IslandIcon {
  std::shared_ptr<const img::Image> picture{};
  img::Rect src{};
  int w = 0, h = 0;
  ui::Icon icon{};
  int made = 0;  // how many island icons were made, for tests and benchmarks
};

// WorldIcons are the window's pictures made into icons: markers and
// pictures through the bounded cache, the island of its own.
struct WorldIcons {
  explicit WorldIcons(double scale) : cache(scale) {}
  ui::IconCache cache;
  IslandIcon isle{};
  // Release drops every icon (the island changed, the size or the scale,
  // the window closed).
  void Release() {
    cache.ReleaseSized();
    isle = {};
  }
};

// CardSpot is the spot whose card shows: the hovered spot, else the pinned
// one, each only when it is a spot of the island and not the preview's.
int CardSpot(const WorldScene& s);

// DrawWorldMap paints the whole window.
void DrawWorldMap(const gfx::Dc& dc, const WorldScene& s, WorldIcons& icons);
// DrawHereBlink paints only the Current map button, which the blinking dot
// lies on and which nothing else of the window covers: a blink's part. The
// button shows while an island is drawn (the caller tells); of the record it
// reads the player's map alone.
void DrawHereBlink(const gfx::Dc& dc, const WorldScene& s);
// DrawWorldFoot paints the tool row.
void DrawWorldFoot(const gfx::Dc& dc, const WorldScene& s);

// IslandPart is the icon of the visible part of the island, the device
// pixel its top-left goes to, and the part of the window it shows in (the
// icon is cut at whole picture pixels, so it may reach past the stage).
struct IslandPart {
  ui::Icon icon{};
  int devX = 0, devY = 0;
  Rect clip{};
};
// IslandView makes (or reuses) the island's icon at scale. A pan smaller
// than a picture pixel moves the icon and reuses it; one that shows another
// part of the picture makes a new one.
IslandPart IslandView(const std::shared_ptr<const img::Image>& picture, double scale, const WorldLayout& l,
                      IslandIcon& isle);
// IslandSource is the part of a picture whose bounds are b, in whole
// pixels, that covers what shows of the zoomed picture r through v.
img::Rect IslandSource(img::Rect b, Rect r, Rect v);

// ArrowPoints is the arrow with its tip at (x, y), grown by k (1.15 for its
// rim, 1 for its fill).
std::vector<gfx::Point> ArrowPoints(int x, int y, double k);
// DrawArrowIn draws the arrow: its rim in edge, then its body in fill.
void DrawArrowIn(const gfx::Dc& dc, int x, int y, gfx::Colour fill, gfx::Colour edge);
// ArrowXs are the x of the here and target arrows over a spot centred at
// cx: apart by 16 when the spot holds both, else both at the centre.
struct ArrowXs {
  int here = 0;
  bool hasHere = false;
  int target = 0;
  bool hasTarget = false;
};
ArrowXs PointArrows(int cx, std::string_view here, std::string_view target, const protocol::WorldSpot& spot);
// DrawWorldCard draws a spot's hover card; a pinned one has the accent
// outline.
void DrawWorldCard(const gfx::Dc& dc, Rect card, const std::vector<CardLine>& lines, bool pinned);

}  // namespace bd::worldmap
