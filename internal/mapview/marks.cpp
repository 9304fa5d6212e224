/*
 * Turns a picture layout and lists of marks into mark sizes, anchor points, hits and labels. The
 * sizes follow from the shown picture's width and the mark setting; they set the pads that MarkIn
 * uses to keep an anchor inside the picture. MarkAt works out the same sizes and anchors again for
 * its hit tests, so a caller that draws from these functions agrees with it. A hit, on the picture
 * or in the list, is a kind and an index into MarkLists, which MarkLabel then looks up, so both
 * calls need the same lists. No state is kept between calls.
 */
#include "mapview/marks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "i18n/i18n.h"

namespace bd::mapview {
namespace {

using gfx::Round;

// KeepWithin clamps v to lo..hi, or leaves it when the range is empty.
int KeepWithin(int v, int lo, int hi) { return lo <= hi ? std::clamp(v, lo, hi) : v; }

// ListColumnRow is the row of a column of length rows under y, counted
// from the first row shown; −1 outside the rows shown.
int ListColumnRow(Rect column, int rows, size_t length, int scroll, int x, int y) {
  if (!Inside(column, x, y)) return -1;
  const int L = static_cast<int>(length);
  // Capping shown at the length keeps the clamp's upper bound at 0 or more. With 7 entries, 5 rows
  // and scroll 9, first is 2, so the top row gives entry 2; an empty column shows 0 rows and gives
  // −1.
  const int shown = std::max(0, std::min(rows, L));
  const int first = std::clamp(scroll, 0, L - shown);
  const int row = (y - column.y) / kListRowH;
  if (row >= shown || first + row >= L) return -1;
  return first + row;
}

}  // namespace

// A NaN fails these comparisons and so counts as not placed.
bool MarkPlaced(double x, double y) { return x >= 0 && x <= 1 && y >= 0 && y <= 1; }

int MarkPct(int64_t setting) {
  if (setting == 0) return 100;
  // Clamped while still 64 bits wide, so a huge setting cannot wrap when narrowed to int.
  return static_cast<int>(std::clamp<int64_t>(setting, kMarksMin, kMarksMax));
}

double MarkUnit(Rect pic) { return std::clamp(pic.w / 300.0, 1.0, 5.0); }

MarkDims MarkSizes(const MapViewLayout& l) {
  // For a picture 900 wide and setting 0, k is 100 · 3 / 100 · 0.6 = 1.8, giving sizes 14, 8 and
  // 32.
  const double k = MarkPct(l.marks) * MarkUnit(l.pic) / 100 * 0.6;
  return {std::max(3, Round(8 * k)), std::max(2, Round(4.5 * k)), std::max(6, Round(17.6 * k))};
}

gfx::Point MarkIn(const MapViewLayout& l, int padX, int padTop, int padBottom, double fx, double fy) {
  const gfx::Point p = Mark(l, fx, fy);
  return {KeepWithin(p.x, l.pic.x + padX, l.pic.x + l.pic.w - padX),
          KeepWithin(p.y, l.pic.y + padTop, l.pic.y + l.pic.h - padBottom)};
}

gfx::Point PortalAt(const MapViewLayout& l, MarkDims d, double fx, double fy) {
  const int half = d.portal / 2;
  return MarkIn(l, half, half, half, fx, fy);
}

gfx::Point SpawnAt(const MapViewLayout& l, MarkDims d, double fx, double fy) {
  const int pad = d.spawn + 1;
  return MarkIn(l, pad, pad, pad, fx, fy);
}

gfx::Point NpcAt(const MapViewLayout& l, MarkDims d, double fx, double fy) {
  // The foot may touch the bottom edge, but the full height is kept free above it: 32 high in a
  // picture whose top is 50, the foot is never above 82.
  return MarkIn(l, d.npc / 2, d.npc, 0, fx, fy);
}

bool AnchorShown(const MapViewLayout& l, gfx::Point a) {
  const Rect v = Visible(l);
  // The width test rejects an empty visible part, which the inclusive edges alone would let match
  // a point at its corner.
  return v.w > 0 && a.x >= v.x && a.x <= v.x + v.w && a.y >= v.y && a.y <= v.y + v.h;
}

int MarksAt(const MapViewLayout& l, int x) {
  const Rect& t = l.marksTrack;
  const double f = std::clamp(static_cast<double>(x - t.x) / std::max(t.w, 1), 0.0, 1.0);
  const int v = Round((kMarksMax - kMarksMin) * f);
  // The 45 is the minimum of 40 plus 5 for rounding to the nearest ten. A quarter along the track,
  // v is 53 and 98 / 10 · 10 gives 90.
  return (v + 45) / 10 * 10;
}

int MarksX(const MapViewLayout& l, int64_t setting) {
  const Rect& t = l.marksTrack;
  // Multiplies before dividing, or the integer division would drop the fraction to 0 for all but
  // the maximum.
  return t.x + (MarkPct(setting) - kMarksMin) * t.w / (kMarksMax - kMarksMin);
}

ViewMark MarkAt(bool showPortals, bool showSpawns, bool showNPCs, int x, int y, const MapViewLayout& l,
                const MarkLists& marks) {
  // Nothing is hit that is not drawn: not outside the shown part of the
  // picture, not a mark whose anchor lies outside it.
  if (!Inside(Visible(l), x, y)) return {};
  // The buttons over the picture hide what lies under them.
  for (const Rect& r : {l.star, l.share, l.nav, l.stats}) {
    if (Inside(r, x, y)) return {};
  }
  const MarkDims d = MarkSizes(l);
  if (showPortals && marks.Marks(kUnplacedPortals)) {
    const int reach = d.portal / 2 + 3;
    for (int i = static_cast<int>(marks.portals.size()) - 1; i >= 0; --i) {
      const MarkPortal& p = marks.portals[static_cast<size_t>(i)];
      if (!MarkPlaced(p.x, p.y)) continue;
      const gfx::Point a = PortalAt(l, d, p.x, p.y);
      // The anchor test comes on top of the distance test because a mark's square can reach into
      // view while its anchor, and so the mark, is not shown.
      if (AnchorShown(l, a) && std::abs(x - a.x) <= reach && std::abs(y - a.y) <= reach) return {kMarkPortal, i};
    }
  }
  if (showNPCs && marks.Marks(kUnplacedNPCs)) {
    for (int i = static_cast<int>(marks.npcs.size()) - 1; i >= 0; --i) {
      const MarkNPC& n = marks.npcs[static_cast<size_t>(i)];
      if (!MarkPlaced(n.x, n.y)) continue;
      const gfx::Point a = NpcAt(l, d, n.x, n.y);
      // The box runs upward from the foot and, unlike the other two kinds, has no extra 3 pixels
      // of reach.
      if (AnchorShown(l, a) && std::abs(x - a.x) <= d.npc / 2 && y >= a.y - d.npc && y <= a.y) return {kMarkNPC, i};
    }
  }
  if (showSpawns && marks.Marks(kUnplacedSpawns)) {
    const int reach = d.spawn + 3;
    for (int i = static_cast<int>(marks.spawns.size()) - 1; i >= 0; --i) {
      const MarkSpawn& s = marks.spawns[static_cast<size_t>(i)];
      if (!MarkPlaced(s.x, s.y)) continue;
      const gfx::Point a = SpawnAt(l, d, s.x, s.y);
      const int dx = x - a.x, dy = y - a.y;
      if (AnchorShown(l, a) && dx * dx + dy * dy <= reach * reach) return {kMarkSpawn, i};
    }
  }
  return {};
}

std::optional<int> NpcMarkAt(bool showNPCs, int x, int y, const MapViewLayout& l, const MarkLists& marks) {
  if (!showNPCs) return std::nullopt;
  // Portals are switched off here, so an NPC is found even where a portal lies over it.
  const ViewMark m = MarkAt(false, false, true, x, y, l, marks);
  if (m.kind != kMarkNPC || m.i < 0 || m.i >= static_cast<int>(marks.npcs.size())) return std::nullopt;
  return m.i;
}

ViewMark ListMark(Rect list, int npcScroll, int portalScroll, int x, int y, const MarkLists& marks) {
  const MapListGeom g = MapListLayout(list);
  const MapListRows rows = MapListLines(marks);
  if (const int r = ListColumnRow(g.npcs, g.rows, rows.npcs.size(), npcScroll, x, y); r >= 0) {
    return {kMarkNPC, rows.npcs[static_cast<size_t>(r)].index};
  }
  if (const int r = ListColumnRow(g.portals, g.rows, rows.portals.size(), portalScroll, x, y); r >= 0) {
    // The list puts portals with a known target first, so the row number is not the portal's place
    // in marks; index leads back to it.
    return {kMarkPortal, rows.portals[static_cast<size_t>(r)].index};
  }
  return {};
}

std::string MarkLabel(ViewMark m, const MarkLists& marks) {
  if (m.i < 0) return {};
  const size_t i = static_cast<size_t>(m.i);
  switch (m.kind) {
    case kMarkPortal:
      if (i < marks.portals.size()) return PortalLabel(marks.portals[i].name, marks.portals[i].toName);
      break;
    case kMarkNPC:
      if (i < marks.npcs.size()) return marks.npcs[i].name;
      break;
    case kMarkSpawn:
      if (i < marks.spawns.size()) {
        const std::string& monster = marks.spawns[i].monster;
        return monster.empty() ? std::string("Spawn point") : i18n::F("Spawn: {monster}", {"monster", monster});
      }
      break;
    default:
      break;
  }
  return {};
}

std::string PortalLabel(std::string_view name, std::string_view toName) {
  return std::string(name) + " \u2192 " + (toName.empty() ? i18n::T("unknown map") : CrumbName(toName));
}

}  // namespace bd::mapview
