/*
 * Paints one map into the world map's stage in two passes. The row pass fills the whole stage,
 * then draws the controls, the crumbs and the slider, so it has to run before the body pass, which
 * lays the picture, its marks, the lit mark's label and the buttons on top. Geometry comes ready
 * in the scene's layout, and a control whose rectangle has no width is skipped. Painting also
 * hands results back to the caller: the crumb rectangles, the reused picture icon and the list's
 * clamped scrolls. The NPC and portal list is painted separately from the same panel data.
 */
#include "mapview/viewdraw.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "cards/navpics.h"
#include "gfx/blit.h"
#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "mapkit/picfit.h"
#include "mapstats/mapstats.h"
#include "ui/window_helpers.h"

namespace bd::mapview {
namespace {

using gfx::Colour;
using gfx::Dc;
using gfx::Font;
using gfx::Round;
using mapkit::WorldPicFit;
using mapstats::DrawStatsButton;

constexpr Font kSmallFont = Font::kSmall;
constexpr Font kBodyFont = Font::kBody;

// TextW is a text's width in the small font, logical pixels, rounded up.
int TextW(const Dc& dc, std::string_view text) {
  // The width is divided by the scale to get logical pixels: 46 at scale 1.5 is 30.67 and becomes
  // 31. The tiny subtraction keeps a quotient that lands a hair above a whole number from being
  // rounded up by a full pixel.
  return static_cast<int>(std::ceil(dc.TextWidth(dc.Dir(i18n::T(text)), kSmallFont) / dc.Scale() - 1e-9));
}

void ControlBox(const Dc& dc, Rect r, std::string_view text, Colour ink) {
  if (r.w <= 0) return;
  const gfx::Theme& t = dc.theme();
  dc.Fill(r, t[gfx::kBg], 8, t[gfx::kLine]);
  dc.Text(text, r, ink, kSmallFont, gfx::kAlignCenter);
}

void Crumbs(const Dc& dc, Rect r, const std::vector<WorldCrumb>& trail, const std::string& current,
            std::vector<CrumbRect>& out) {
  // Cleared before the width check, so a row without crumbs leaves no rectangles of an earlier
  // paint behind.
  out.clear();
  if (r.w <= 0) return;
  const gfx::Theme& t = dc.theme();
  // The choice of crumbs is measured with the same text width plus 2, and the same 14 for the
  // arrow, that the loop below advances by. Change one and the other must follow, or the chosen
  // crumbs no longer fit the row.
  const std::vector<int> shown =
      ViewCrumbs(trail, current, r.w, 14, [&](std::string_view text) { return TextW(dc, text) + 2; });
  int x = r.x;
  for (const int i : shown) {
    // A negative index stands for the map now shown; it ends without an arrow and is drawn in the
    // accent colour.
    const bool mine = i < 0;
    const std::string name = mine ? current : CrumbName(trail[static_cast<size_t>(i)].name);
    const int left = r.x + r.w - x;
    if (left <= 0) break;
    // The last name is cut to what is left of the row: with 40 pixels left, a name needing 60 gets
    // a box of 40. Only the names' boxes are recorded, not the arrows'.
    const int w = std::min(TextW(dc, name) + 2, left);
    const Rect box{x, r.y, w, r.h};
    dc.Text(name, box, mine ? t[gfx::kAccent] : t[gfx::kText], kSmallFont);
    out.push_back({box, i});
    x += w;
    if (!mine) {
      dc.Text("\u203a", {x, r.y, 14, r.h}, t[gfx::kDim], kSmallFont, gfx::kAlignCenter);
      x += 14;
    }
  }
}

void Slider(const Dc& dc, const MapViewLayout& l) {
  if (l.marksTrack.w <= 0) return;
  const gfx::Theme& t = dc.theme();
  const Rect track = l.marksTrack;
  const int cy = track.y + track.h / 2;
  dc.Circle(l.marksIcon.x + l.marksIcon.w / 2, l.marksIcon.y + l.marksIcon.h / 2, 4, kPortalKnown);
  dc.Fill({track.x, cy - 2, track.w, 4}, t[gfx::kLine], 2, t[gfx::kLine]);
  // The accent bar runs from the track's left end to the knob and is left out when the knob stands
  // at that end, where its width would be 0.
  const int knob = MarksX(l, l.marks);
  if (knob > track.x) dc.Fill({track.x, cy - 2, knob - track.x, 4}, t[gfx::kAccent], 2, t[gfx::kAccent]);
  dc.Circle(knob, cy, 6, t[gfx::kAccent]);
  dc.Text(fmt::format("{}%", MarkPct(l.marks)), l.marksLabel, t[gfx::kText], kSmallFont, gfx::kAlignRight);
}

// Draws spawns, then NPCs, then portals, so where marks overlap a portal covers an NPC and an NPC
// covers a spawn. The panel pointer is followed unchecked; DrawMapViewBody fills it in before
// calling.
void Marks(const Dc& dc, const MapViewScene& s, Rect v, ui::IconCache& icons) {
  const MapViewLayout& l = s.layout;
  const MarkLists& m = s.panel->marks;
  const MarkDims d = MarkSizes(l);
  // A mark standing past the picture's visible part is cut there, never
  // drawn over the controls.
  const auto clip = dc.Clip(v);
  if (!s.hideSpawns && m.Marks(kUnplacedSpawns)) {
    for (size_t i = 0; i < m.spawns.size(); ++i) {
      const MarkSpawn& p = m.spawns[i];
      // Unplaced marks are skipped inside the loop rather than filtered out first, because the
      // hover's index counts positions in the full list.
      if (!MarkPlaced(p.x, p.y)) continue;
      const gfx::Point a = SpawnAt(l, d, p.x, p.y);
      if (!AnchorShown(l, a)) continue;
      // The discs are stacked from large to small. With a spawn size of 5 the radii are 9, 6 and
      // 5, which leaves a 3 pixel halo around a 1 pixel outline.
      if (s.hover == ViewMark{kMarkSpawn, static_cast<int>(i)}) dc.Circle(a.x, a.y, d.spawn + 4, kMarkHighlight);
      dc.Circle(a.x, a.y, d.spawn + 1, kMarkInk);
      dc.Circle(a.x, a.y, d.spawn, kSpawnRed);
    }
  }
  if (!s.hideNPCs && m.Marks(kUnplacedNPCs)) {
    for (size_t i = 0; i < m.npcs.size(); ++i) {
      const MarkNPC& n = m.npcs[i];
      if (!MarkPlaced(n.x, n.y)) continue;
      const gfx::Point a = NpcAt(l, d, n.x, n.y);
      if (!AnchorShown(l, a)) continue;
      std::string key = n.name;
      // The focus key is compared with the lowered name, so it must itself be in lower case to
      // match. The unsigned char parameter matters: tolower is undefined for the negative values
      // that bytes of non-ASCII names can have as plain char.
      std::ranges::transform(key, key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      const bool focused = !s.npcFocus.empty() && s.npcFocus == key;
      const bool lit = s.hover == ViewMark{kMarkNPC, static_cast<int>(i)} || focused;
      // An NPC stands on its anchor: with a size of 40 its picture spans from 40 above the anchor
      // down to it, so the ring is centred 20 above.
      dc.Ring(a.x, a.y - d.npc / 2, d.npc / 2 + 2, std::max(d.npc / 10, 2), lit ? kMarkHighlight : kNPCRing);
      if (!WorldPicFit(dc, icons, n.picture, a.x - d.npc / 2, a.y - d.npc, d.npc)) {
        dc.Circle(a.x, a.y - d.npc / 2, d.npc / 4, kMarkInk);
      }
    }
  }
  if (!s.hidePortals && m.Marks(kUnplacedPortals)) {
    for (size_t i = 0; i < m.portals.size(); ++i) {
      const MarkPortal& p = m.portals[i];
      if (!MarkPlaced(p.x, p.y)) continue;
      const gfx::Point a = PortalAt(l, d, p.x, p.y);
      if (!AnchorShown(l, a)) continue;
      const int side = d.portal;
      if (s.hover == ViewMark{kMarkPortal, static_cast<int>(i)}) {
        // Painted before the portal itself and 8 larger, so 4 pixels of highlight show on each
        // side: a 12 pixel portal gets a 20 pixel square behind it.
        dc.Fill({a.x - (side + 8) / 2, a.y - (side + 8) / 2, side + 8, side + 8}, kMarkHighlight, 3, kMarkHighlight);
      }
      dc.Fill({a.x - side / 2, a.y - side / 2, side, side}, p.target.empty() ? kPortalUnknown : kPortalKnown, 2,
              kMarkInk);
    }
  }
}

void Star(const Dc& dc, Rect r, bool favourite) {
  if (r.w <= 0) return;
  const gfx::Theme& t = dc.theme();
  dc.Fill(r, t[gfx::kBg], 8, t[gfx::kLine]);
  dc.Text(favourite ? "\u2605" : "\u2606", r, favourite ? t[gfx::kYellow] : t[gfx::kDim], Font::kSymbol,
          gfx::kAlignCenter);
}

void Share(const Dc& dc, Rect r) {
  if (r.w <= 0) return;
  const gfx::Theme& t = dc.theme();
  dc.Fill(r, t[gfx::kBg], 8, t[gfx::kLine]);
  dc.Text("\u2197", r, t[gfx::kText], Font::kSymbol, gfx::kAlignCenter);
}

void Label(const Dc& dc, const MapViewScene& s) {
  const std::string text = MarkLabel(s.hover, s.panel->marks);
  if (text.empty()) return;
  const auto a = LabelAnchor(s.hover, s.layout, s.panel->marks);
  if (!a) return;
  const gfx::Theme& t = dc.theme();
  // The box adds 16 to the text's width, which the text call below gives back as 8 pixels of
  // padding at each side.
  const Rect box = LabelBox(s.stage, a->x, a->y, TextW(dc, text));
  dc.Fill(box, t[gfx::kBg], 6, t[gfx::kAccent]);
  dc.Text(text, {box.x + 8, box.y, box.w - 16, 22}, t[gfx::kText], kSmallFont, gfx::kAlignCenter);
}

}  // namespace

void MapCheck(const Dc& dc, Rect r, std::string_view label, bool on, Colour colour) {
  if (r.w <= 0) return;
  const gfx::Theme& t = dc.theme();
  const int cy = r.y + r.h / 2;
  const Rect box{r.x, cy - 7, 14, 14};
  if (on) {
    dc.Fill(box, t[gfx::kAccent], 4, t[gfx::kAccent]);
    dc.Text("\u2713", box, t[gfx::kOnAccent], Font::kSymbol, gfx::kAlignCenter);
  } else {
    dc.Fill(box, t[gfx::kBg], 4, t[gfx::kDim]);
  }
  // The parts sit at fixed offsets from the left: box 0 to 14, dot 18 to 26, label from 29. The
  // label gets whatever width remains.
  dc.Circle(r.x + 22, cy, 4, colour);
  dc.Text(label, {r.x + 29, r.y, r.w - 29, r.h}, t[gfx::kText], kSmallFont);
}

// In a stage from x 0, 300 wide, a text of 84 makes a box of 100; an anchor at 290 would start it
// at 240, so it is pulled back to 198. Capping the width at the stage's less 8 keeps the right
// limit from falling below the left one.
Rect LabelBox(Rect stage, int anchorX, int e, int textW) {
  const int w = std::min(textW + 16, stage.w - 8);
  const int x = std::max(stage.x + 2, std::min(anchorX - w / 2, stage.x + stage.w - w - 2));
  const int top = e - 26 < stage.y ? e + 4 : e - 26;
  return {x, top, w, 22};
}

// The point's y is the reference line that LabelBox takes as e. It is measured from the mark's top
// edge: an NPC of size 40 anchored at y 200 gives 156, while a portal, centred on its anchor,
// takes off only half its size. An index outside the list gives no anchor.
std::optional<gfx::Point> LabelAnchor(ViewMark m, const MapViewLayout& l, const MarkLists& marks) {
  const MarkDims d = MarkSizes(l);
  const auto i = static_cast<size_t>(m.i);
  switch (m.kind) {
    case kMarkPortal: {
      if (m.i < 0 || i >= marks.portals.size()) return std::nullopt;
      const gfx::Point a = PortalAt(l, d, marks.portals[i].x, marks.portals[i].y);
      return gfx::Point{a.x, a.y - d.portal / 2 - 4};
    }
    case kMarkNPC: {
      if (m.i < 0 || i >= marks.npcs.size()) return std::nullopt;
      const gfx::Point a = NpcAt(l, d, marks.npcs[i].x, marks.npcs[i].y);
      return gfx::Point{a.x, a.y - d.npc - 4};
    }
    case kMarkSpawn: {
      if (m.i < 0 || i >= marks.spawns.size()) return std::nullopt;
      const gfx::Point a = SpawnAt(l, d, marks.spawns[i].x, marks.spawns[i].y);
      return gfx::Point{a.x, a.y - d.spawn - 4};
    }
    default:
      return std::nullopt;
  }
}

void DrawMapView(const Dc& dc, const MapViewScene& s, ViewIcon& icon, ui::IconCache& icons,
                 std::vector<CrumbRect>& crumbs) {
  DrawMapViewRow(dc, s, crumbs);
  DrawMapViewBody(dc, s, icon, icons);
}

void DrawMapViewRow(const Dc& dc, const MapViewScene& s, std::vector<CrumbRect>& crumbs) {
  const gfx::Theme& t = dc.theme();
  const MapViewLayout& l = s.layout;
  // An empty panel takes the place of a null one, so the row is drawn in full even before there is
  // a map to show.
  static const ViewPanel kNone{};
  const ViewPanel& panel = s.panel ? *s.panel : kNone;
  dc.Fill(s.stage, t[gfx::kPanel], 8, t[gfx::kLine]);
  ControlBox(dc, l.island, "\u25c2 Island", t[gfx::kText]);
  ControlBox(dc, l.back, "\u25c2 Back", s.trail.empty() ? t[gfx::kDim] : t[gfx::kText]);
  MapCheck(dc, l.portals, "Portals", !s.hidePortals, kPortalKnown);
  MapCheck(dc, l.spawns, "Spawns", !s.hideSpawns, kSpawnRed);
  MapCheck(dc, l.npcs, "NPCs", !s.hideNPCs, kNPCRing);
  Crumbs(dc, l.crumbs, s.trail, CrumbName(panel.mapName), crumbs);
  Slider(dc, l);
}

void DrawMapViewBody(const Dc& dc, const MapViewScene& s, ViewIcon& icon, ui::IconCache& icons) {
  const gfx::Theme& t = dc.theme();
  const MapViewLayout& l = s.layout;
  static const ViewPanel kNone{};
  const ViewPanel& panel = s.panel ? *s.panel : kNone;
  const ViewPart part = ViewPicture(panel.picture, dc.Scale(), l, icon);
  // Without an icon the text is all that is drawn: no marks, bar buttons, share or star. A panel
  // still lacking its map name counts as loading; one with a name has no picture to show.
  if (!part.icon) {
    dc.Text(panel.mapName.empty() ? kLoadingMap : kNoMapPicture, l.pic, t[gfx::kDim], kBodyFont, gfx::kAlignCenter);
    return;
  }
  // The icon is already in device pixels, so only its position is converted here.
  gfx::Blit(dc, part.icon->bgra, part.icon->width, part.icon->height, dc.Device(part.v.x), dc.Device(part.v.y));
  // Marks and Label follow the scene's panel pointer, so they get a copy of the scene whose
  // pointer is never null.
  MapViewScene withPanel = s;
  withPanel.panel = &panel;
  Marks(dc, withPanel, part.v, icons);
  if (l.bar.w > 0 && l.nav.w > 0 && s.presenter != nullptr && s.navPix != nullptr) {
    // The Navigate button is the glowing picture the quests' cards show too.
    const int state = !s.nav.enabled ? cards::kNavDisabled : s.navHover ? cards::kNavHovered : cards::kNavEnabled;
    cards::DrawNavButton(dc, *s.presenter, *s.navPix, l.nav, state);
  }
  if (l.stats.w > 0 && s.presenter != nullptr) DrawStatsButton(dc, icons, *s.presenter, l.stats, s.hot, s.statsOn);
  // Drawn after the marks and the bar's buttons so that the label lies over them.
  Label(dc, withPanel);
  Share(dc, l.share);
  Star(dc, l.star, s.favourite);
}

// The counts cover the whole lists, including entries without a position that the picture leaves
// out.
std::string MapListHead(const ViewPanel& p) {
  return i18n::F("{map} \u00b7 {npcs} NPCs \u00b7 {portals} portals",
                 {"map", CrumbName(p.mapName), "npcs", std::to_string(p.marks.npcs.size()), "portals",
                  std::to_string(p.marks.portals.size())});
}

void DrawMapList(const Dc& dc, Rect r, const ViewPanel& p, ViewMark hover, int& npcScroll, int& portalScroll,
                 ui::IconCache& icons) {
  const gfx::Theme& t = dc.theme();
  dc.Fill(r, t[gfx::kPanel], 10, t[gfx::kLine]);
  const MapListGeom g = MapListLayout(r);
  dc.Text(MapListHead(p), g.head, t[gfx::kAccent], kSmallFont);
  const MapListRows rows = MapListLines(p.marks);
  auto column = [&](Rect c, const std::vector<MapListLine>& lines, int& scroll, std::string_view empty) {
    if (lines.empty()) {
      dc.Text(empty, {c.x + 4, c.y, c.w - 8, kListRowH}, t[gfx::kDim], kSmallFont);
      return;
    }
    const int L = static_cast<int>(lines.size());
    const int shown = std::max(0, std::min(g.rows, L));
    // The scroll is the caller's own variable, so the clamped value is stored back: 10 lines with
    // room for 4 allow 0 to 6. An empty column returns earlier and leaves its scroll as it was.
    scroll = std::clamp(scroll, 0, L - shown);
    for (int k = 0; k < shown; ++k) {
      const MapListLine& line = lines[static_cast<size_t>(scroll + k)];
      const int y = c.y + kListRowH * k;
      // Matched by the index in the mark list, not by the row, so a mark lit on the picture lights
      // its line wherever the column is scrolled.
      const bool lit = hover.kind == (line.npc ? kMarkNPC : kMarkPortal) && hover.i == line.index;
      if (lit) dc.Fill({c.x, y + 1, c.w, 22}, t[gfx::kHover], 6, t[gfx::kAccent]);
      if (line.npc) {
        if (!WorldPicFit(dc, icons, line.picture, c.x + 4, y + 2, 20)) dc.Circle(c.x + 14, y + 12, 4, kNPCRing);
        const i18n::Verbatim asIs;  // the NPC's own name
        dc.Text(line.name, {c.x + 30, y, c.w - 34, kListRowH}, t[gfx::kText], kSmallFont);
      } else {
        dc.Fill({c.x + 6, y + 8, 9, 9}, line.target.empty() ? kPortalUnknown : kPortalKnown, 2, kMarkInk);
        dc.Text(PortalLabel(line.name, line.to), {c.x + 20, y, c.w - 24, kListRowH},
                line.target.empty() ? t[gfx::kDim] : t[gfx::kAccent], kSmallFont);
      }
    }
  };
  column(g.npcs, rows.npcs, npcScroll, "No NPC on this map.");
  column(g.portals, rows.portals, portalScroll, "No portal known.");
}

}  // namespace bd::mapview
