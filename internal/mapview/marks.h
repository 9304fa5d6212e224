// The marks of the single-map view: how large portals, spawn points and
// NPCs stand on the map's picture, where each stands (kept inside the
// picture at its edges), the mark-size slider, which mark or list row lies
// under a point, what label a mark carries, and their fixed colours.
//
// Pure functions in logical pixels, run on the UI thread; rounding is half
// away from zero and an integer halving truncates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/palette.h"
#include "mapview/mapview.h"

namespace bd::mapview {

// The marks' colours, the same in both themes, so that a portal reads as a
// portal on any picture; the view's filter checks show the same ones.
inline constexpr gfx::Colour kPortalKnown{40, 140, 255};     // a portal whose target is known
inline constexpr gfx::Colour kPortalUnknown{140, 210, 255};  // a portal without target
inline constexpr gfx::Colour kSpawnRed{224, 56, 56};
inline constexpr gfx::Colour kNPCRing{76, 194, 76};
inline constexpr gfx::Colour kMarkInk{16, 16, 16};  // outlines and dots
inline constexpr gfx::Colour kMarkHighlight{255, 255, 255};

// The mark-size setting's range in per cent.
inline constexpr int kMarksMin = 40;
inline constexpr int kMarksMax = 250;

// MarkPlaced tells whether a position is on the picture: both fractions
// within 0..1. Others are neither drawn nor hit.
bool MarkPlaced(double x, double y);
// MarkPct is the mark size in per cent for the setting: 0 (never set) is
// 100, anything else clamped to 40..250.
int MarkPct(int64_t setting);

// MarkUnit is the picture's shown width over 300, within 1..5: marks grow
// with the zoom until the picture is 1500 wide.
double MarkUnit(Rect pic);
// MarkDims are the marks' sizes: a portal's square side, a spawn point's
// radius, an NPC's height and width.
struct MarkDims {
  int portal = 0, spawn = 0, npc = 0;
  friend bool operator==(const MarkDims&, const MarkDims&) = default;
};
// MarkSizes are the sizes for the layout's picture and mark setting: 8, 4.5
// and 17.6 times the setting · unit · 0.6, at least 3, 2 and 6.
MarkDims MarkSizes(const MapViewLayout& l);

// MarkIn is the point of (fx, fy) kept padX from the picture's sides,
// padTop from its top and padBottom from its bottom; a coordinate whose
// range is empty (the picture smaller than its pads) is left as it is.
gfx::Point MarkIn(const MapViewLayout& l, int padX, int padTop, int padBottom, double fx, double fy);
// The anchor of a mark: a portal's square's centre, a spawn point's
// circle's centre, an NPC's foot (its mark stands n above it, centred).
gfx::Point PortalAt(const MapViewLayout& l, MarkDims d, double fx, double fy);
gfx::Point SpawnAt(const MapViewLayout& l, MarkDims d, double fx, double fy);
gfx::Point NpcAt(const MapViewLayout& l, MarkDims d, double fx, double fy);
// AnchorShown is the test that decides whether a mark is drawn: its anchor
// lies in the visible part of the picture, edges included (an NPC stands
// on its foot, which may sit on the picture's bottom edge).
bool AnchorShown(const MapViewLayout& l, gfx::Point anchor);

// MarksAt is the mark size under x on the slider: 40 to 250 in steps of 10;
// MarksX is the knob's x for a setting.
int MarksAt(const MapViewLayout& l, int x);
int MarksX(const MapViewLayout& l, int64_t setting);

// MarkAt is the mark under (x, y) among the kinds shown: portals, then
// NPCs, then spawn points, each from the last to the first so that the
// mark drawn on top wins. Only where the picture shows, not under the
// buttons over it (star, share, Navigate, statistics), and only marks that
// are drawn (placed, their kind not unplaced, their anchor shown) are hit.
ViewMark MarkAt(bool showPortals, bool showSpawns, bool showNPCs, int x, int y, const MapViewLayout& l,
                const MarkLists& marks);
// NpcMarkAt is the NPC whose mark lies under (x, y), when NPCs are shown.
std::optional<int> NpcMarkAt(bool showNPCs, int x, int y, const MapViewLayout& l, const MarkLists& marks);
// ListMark is the row of the NPC and portal list (laid out in list) under
// (x, y) with the columns scrolled by npcScroll and portalScroll: its NPC
// (kind 2) or portal (kind 1); nothing in the blank under the last row.
ViewMark ListMark(Rect list, int npcScroll, int portalScroll, int x, int y, const MarkLists& marks);

// MarkLabel is the label of a mark: a portal's PortalLabel, an NPC's name,
// "Spawn point" or "Spawn: {monster}"; empty for no mark or an index
// outside its list. English keys, translated where drawn; the filled-in
// parts are translated already.
std::string MarkLabel(ViewMark m, const MarkLists& marks);
// PortalLabel is a portal's name, " → " and its target's short name, or
// the translated "unknown map" without one.
std::string PortalLabel(std::string_view name, std::string_view toName);

}  // namespace bd::mapview
