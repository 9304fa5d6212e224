// Painting the single-map view into the world map's stage (the row of
// controls, the crumbs, the mark-size slider, the picture with its marks,
// the bar's Navigate button, the lit mark's label, the star and the share
// button) and the NPC and portal list in the window below the world map.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cards/navbutton.h"
#include "gfx/dc.h"
#include "mapview/marks.h"
#include "mapview/viewstate.h"
#include "ui/icon_cache.h"
#include "ui/present.h"

namespace bd::mapview {

// MapViewScene is what one paint of the view draws.
struct MapViewScene {
  Rect stage{};
  MapViewLayout layout{};
  const ViewPanel* panel = nullptr;
  bool hidePortals = false, hideSpawns = false, hideNPCs = false;
  std::vector<WorldCrumb> trail{};
  NavButton nav{};
  bool navHover = false;
  // The presenter of the paint in progress, which lays the Navigate
  // button's glowing picture over the frame, and the button's pictures;
  // without them the button is not drawn.
  ui::Presenter* presenter = nullptr;
  cards::NavPix* navPix = nullptr;
  bool favourite = false;  // the star is gold
  ViewMark hover{};
  std::string npcFocus{};  // an NPC lit by the world search (its key)
  bool statsOn = false;    // the statistics button glows: its panel is on
  Rect hot{};              // the window's hot rectangle (the button glows brighter there)
};

// DrawMapView paints the view; the picture's icon is made or reused in
// icon, the crumbs drawn are recorded in crumbs. It is DrawMapViewRow, the
// stage with its row of controls, then DrawMapViewBody, the picture with
// its marks and the buttons over it: a mirrored window draws the row
// mirrored and the body upright.
void DrawMapView(const gfx::Dc& dc, const MapViewScene& s, ViewIcon& icon, ui::IconCache& icons,
                 std::vector<CrumbRect>& crumbs);
void DrawMapViewRow(const gfx::Dc& dc, const MapViewScene& s, std::vector<CrumbRect>& crumbs);
void DrawMapViewBody(const gfx::Dc& dc, const MapViewScene& s, ViewIcon& icon, ui::IconCache& icons);

// MapCheck draws a filter check: its box, the mark's dot and its label.
void MapCheck(const gfx::Dc& dc, Rect r, std::string_view label, bool on, gfx::Colour colour);

// LabelBox is where a lit mark's label goes: w wide and 22 high, centred
// over the anchor x between the stage's sides, 26 above the reference line
// e, or 4 under it when that would leave the stage's top.
Rect LabelBox(Rect stage, int anchorX, int e, int textW);
// LabelLine is the reference line of a mark's label: 4 pixels above the
// mark drawn at anchor a; nothing for no mark.
std::optional<gfx::Point> LabelAnchor(ViewMark m, const MapViewLayout& l, const MarkLists& marks);

// The list's head: "{map} · {npcs} NPCs · {portals} portals".
std::string MapListHead(const ViewPanel& p);
// DrawMapList paints the NPC and portal list in r, its scrolls clamped and
// stored back.
void DrawMapList(const gfx::Dc& dc, Rect r, const ViewPanel& p, ViewMark hover, int& npcScroll, int& portalScroll,
                 ui::IconCache& icons);

}  // namespace bd::mapview
