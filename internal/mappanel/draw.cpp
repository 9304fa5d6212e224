/*
 * Turns the panel's view into pixels in two stages. SceneOf reads the settings and the view once
 * into a PanelScene of finished labels, arrows and rows, and DrawWorldPanel paints that scene into
 * the rectangles of a PanelLayout without asking the view again. Each list goes through
 * DrawPanelList, which limits the scroll, paints the visible rows by way of DrawLine, then lays
 * the scroll bar and the group rings over them. The scroll offsets belong to the caller and are
 * corrected during drawing, so a list that became shorter mends its offset at its next non-empty
 * drawing.
 */
#include "mappanel/draw.h"

#include <algorithm>

#include "cards/board.h"
#include "cards/cardtext.h"
#include "i18n/i18n.h"
#include "mappanel/keys.h"
#include "ui/controls.h"

namespace bd::mappanel {
namespace {

using gfx::Font;
using gfx::Rect;

constexpr std::string_view kOpenArrow = "\u25BE", kFoldedArrow = "\u25B8";

// Picture draws a line's picture fitted into a size square; false for none.
bool Picture(const cards::Board& b, const Pic& pic, int x, int y, int size) {
  // The tests run left to right: the bounds are read only after the null test, and the board draws
  // only a picture that has an area.
  return pic && !pic->Bounds().Empty() && b.Picture(*pic, x, y, size, false);
}

// Draws one detail line under an opened row. The first matching case wins, so a row with both a
// search and a link shows the search button, and a row matching none is a label with its value at
// the right.
void DrawDetail(const cards::Board& b, const PanelRow& r, Rect box, int t) {
  const gfx::Dc& dc = b.dc;
  const int X = box.x, W = box.w;
  dc.Fill({X + 4, t, W - 12, kLineH}, b[gfx::kHover], 0, b[gfx::kHover]);
  if (!r.search.empty()) {
    const int sw = b.Width("Search", Font::kScSmall);
    dc.Fill({X + 14, t + 3, sw + 50, 24}, b[gfx::kAccent], 12, b[gfx::kAccent]);
    dc.Text("Search", {X + 26, t + 3, sw + 2, 24}, b[gfx::kOnAccent], Font::kScSmall);
    b.Header("menu_search", X + sw + 32, t + 5, 20);
  } else if (r.summary) {
    DrawPanelSegs(dc, r.segs, {X + 14, t, W - 28, kLineH});
  } else if (!r.link.empty() || !r.more.empty()) {
    // A link gets a bullet before its label; a row that has only more to show gets the bare label.
    const std::string label = r.link.empty() ? i18n::T(r.label) : "\u2022 " + i18n::T(r.label);
    dc.Text(label, {X + 14, t, W - 28, kLineH}, b[gfx::kAccent], Font::kScSmall);
  } else if (r.trait) {
    b.Emoji(r.pic, X + 14, t + 5, 20);
    dc.Text(r.label, {X + 38, t, W - 52, kLineH}, b[gfx::kText], Font::kScSmall);
  } else if (r.text) {
    dc.Text(r.label, {X + 14, t, W - 28, kLineH}, gfx::SegColour(b.t, r.kind), Font::kScSmall);
  } else {
    // The value may take two thirds of the inner width W - 28, and the label gets the rest. At W =
    // 300 the limit is 544 / 3 = 181; a value 60 wide takes 64, leaving the label 300 - 64 - 34 =
    // 202 and a gap of 6 between them.
    const int vmax = (2 * W - 56) / 3;
    int vw = 0;
    if (!r.segs.empty()) {
      vw = std::min(vmax, b.dc.SegsW(r.segs, Font::kScSmall) + 4);
      dc.Text(r.label, {X + 14, t, W - vw - 34, kLineH}, b[gfx::kDim], Font::kScSmall);
      dc.DrawSegsRight(r.segs, {X + W - vw - 14, t, vw, kLineH}, Font::kScSmall);
      return;
    }
    // Without a label the value has the whole inner width, so a long one is not held to two
    // thirds.
    vw = r.label.empty() ? W - 28 : std::min(vmax, b.Width(r.value, Font::kScSmall) + 4);
    dc.Text(r.label, {X + 14, t, W - vw - 34, kLineH}, b[gfx::kDim], Font::kScSmall);
    dc.Text(r.value, {X + W - vw - 14, t, vw, kLineH}, gfx::SegColour(b.t, r.kind), Font::kScSmall, gfx::kAlignRight);
  }
}

// Draws one row at top t. Details, headings and phase headings each finish with their own return;
// what is left is an item or a monster, which share the picture, the name's left edge and the
// choice of colour.
void DrawLine(const cards::Board& b, const PanelRow& r, Rect box, int t, int64_t level) {
  const gfx::Dc& dc = b.dc;
  const int X = box.x, W = box.w;
  if (r.detail) {
    DrawDetail(b, r, box, t);
    return;
  }
  // The highlight of an open row comes first because the later fills and texts paint over it.
  if (r.open) dc.Fill({X + 4, t + 1, W - 12, 28}, b[gfx::kHover], 6, b[gfx::kAccent]);
  if (r.head) {
    dc.Fill({X + 4, t + 3, W - 12, 24}, b[gfx::kBg], 6, b[gfx::kBg]);
    dc.Text(r.folded ? kFoldedArrow : kOpenArrow, {X + 6, t, 14, kLineH}, b[gfx::kAccent], Font::kSymbol,
            gfx::kAlignCenter);
    Picture(b, r.picture, X + 22, t + 5, 20);
    dc.Text(r.name + "  (" + r.sub + ")", {X + 46, t, W - 56, kLineH}, b[gfx::kAccent], Font::kScSmall);
    return;
  }
  if (r.phaseHead) {
    dc.Text(r.folded ? kFoldedArrow : kOpenArrow, {X + 6, t, 14, kLineH}, b[gfx::kAccent], Font::kSymbol,
            gfx::kAlignCenter);
    Picture(b, r.picture, X + 22, t + 5, 20);
    // The right text is measured first, so the name can end 4 pixels before it: the name stops at
    // W - sw - 20 and the text begins at W - sw - 16.
    const int sw = b.Width(r.sub, Font::kScSmall);
    cards::DrawMonsterName(b, {X + 46, t, W - sw - 66, kLineH}, level, Font::kScSmall, r.mon);
    dc.Text(r.sub, {X + W - sw - 16, t, sw + 4, kLineH}, gfx::SegColour(b.t, gfx::kSegInfo), Font::kScSmall,
            gfx::kAlignRight);
    return;
  }
  // The failed drawing is what asks for the empty box, so names stay aligned whether or not a
  // picture has arrived.
  if (!Picture(b, r.picture, X + 8, t + 3, 24)) dc.Fill({X + 8, t + 3, 24, 24}, b[gfx::kBg], 6, b[gfx::kLine]);
  const std::string sub = PanelRowSub(r);
  const int sw = b.Width(sub, Font::kScSmall);
  // The seen colour goes before the item colours. An item is dimmed when its own sub is empty,
  // even if PanelRowSub supplies a text to show.
  gfx::Colour subColour = gfx::SegColour(b.t, gfx::kSegLevel);
  if (r.seen) {
    subColour = gfx::SegColour(b.t, gfx::kSegInfo);
  } else if (r.item) {
    subColour = r.sub.empty() ? b[gfx::kDim] : gfx::SegColour(b.t, gfx::kSegPercent);
  }
  if (r.item) {
    {
      // The guard lives for this block alone, so the text at the right is drawn after it has
      // ended.
      const i18n::Verbatim asIs;  // the item's own name
      dc.Text(r.name, {X + 40, t, W - sw - 60, kLineH}, b[gfx::kText], Font::kScSmall);
    }
    dc.Text(sub, {X + W - sw - 16, t, sw + 4, kLineH}, subColour, Font::kScSmall, gfx::kAlignRight);
    return;
  }
  // Room for a two-digit count is kept even when the row has no spawns, and the level column is at
  // least as wide as "Lv 200", so the columns line up from row to row. A longer sub widens its own
  // column and narrows the name.
  const int cw = b.Width("\u00D788", Font::kScSmall);
  const int lw = std::max(b.Width("Lv 200", Font::kScSmall) + 4, sw + 4);
  const Rect name{X + 40, t, W - cw - lw - 76, kLineH};
  if (!r.mon.name.empty()) {
    cards::DrawMonsterName(b, name, level, Font::kScSmall, r.mon);
  } else {
    const i18n::Verbatim asIs;  // the monster's own name
    dc.Text(r.name, name, b[gfx::kText], Font::kScSmall);
  }
  dc.Text(sub, {X + W - cw - lw - 30, t, lw, kLineH}, subColour, Font::kScSmall, gfx::kAlignRight);
  if (r.spawns > 0) {
    dc.Text("\u00D7" + std::to_string(r.spawns), {X + W - cw - 16, t, cw + 4, kLineH},
            gfx::SegColour(b.t, gfx::kSegInfo), Font::kScSmall, gfx::kAlignRight);
  }
}

}  // namespace

PanelScene SceneOf(const PanelView& v, const WorldPanel& p) {
  const settingsfile::Settings s = v.Settings();
  PanelScene scene;
  scene.mapName = p.mapName;
  scene.note = p.note;
  scene.lines = v.Lines(p);
  const std::string monKey = s.Get(kMapMonSort);
  scene.monSort = PanelSortLabel(monKey);
  scene.monArrow = MonsterDescending(monKey, s.Get(kMapMonFlip)) ? "\u2193" : "\u2191";
  scene.itemShow = PanelShowLabel(PanelShowOf(s.Get(kMapItemShow), p), p);
  const std::string itemKey = s.Get(kMapItemSort);
  // An empty key means no order was stored, and the label then shown is that of "rate".
  scene.itemSort = PanelSortLabel(itemKey.empty() ? "rate" : itemKey);
  scene.itemArrow = std::string(ItemSortArrow(s.Get(kMapItemFlip)));
  scene.pinned = s.Get(kMapRightPin);
  scene.level = v.Level();
  return scene;
}

// The lower limit comes last because lines - n is negative for a short list. With 10 lines showing
// 4, a scroll of 9 becomes 6; with 3 lines showing 4, the -1 becomes 0.
int ClampScroll(int scroll, int lines, int n) {
  scroll = std::min(scroll, lines - n);
  return scroll < 1 ? 0 : scroll;
}

// The track is the visible height less 2 pixels at each end, and the thumb takes the visible share
// of it, at least 8 pixels. With 16 lines showing 4 it is a quarter of the track, and the last
// scroll, 12, gives 2 + track - length, so the thumb ends exactly at the track's end.
std::optional<Thumb> ScrollThumb(int lines, int n, int scroll) {
  if (n <= 0 || n >= lines) return std::nullopt;
  const int track = kLineH * n - 4;
  const int length = std::max(8, track * n / lines);
  const int d = lines - n < 2 ? 1 : lines - n;
  return Thumb{2 + scroll * (track - length) / d, length};
}

// The room ends 4 pixels before the first button. If end does not lie right of the text's start, a
// third of the bar is used instead.
void DrawPanelHead(const gfx::Dc& dc, std::string_view label, int n, gfx::Rect r, int end) {
  // The head takes the bar up to its first button: a longer word for the
  // list ("Предметы") keeps its count in view.
  // A head still too long for that is drawn in the smaller face, never cut.
  const int room = end > r.x + 8 ? end - 4 - (r.x + 8) : r.w / 3;
  const std::string head = i18n::T(std::string(label)) + "  " + std::to_string(n);
  // The measured width is compared with the room converted by Device, so both sides are in the
  // same unit at any scale.
  const bool fits = dc.TextWidth(dc.Dir(head), Font::kScSmall) <= dc.Device(room);
  const i18n::Verbatim asIs;  // translated above, with its count
  dc.Text(head, {r.x + 8, r.y, room, r.h}, dc.theme()[gfx::kAccent], fits ? Font::kScSmall : Font::kScTiny);
}

void DrawPanelOption(const gfx::Dc& dc, gfx::Rect r, std::string_view label) {
  const gfx::Theme& t = dc.theme();
  dc.Fill(r, t[gfx::kBg], 6, t[gfx::kLine]);
  dc.Text(label, {r.x + 3, r.y, r.w - 6, r.h}, t[gfx::kText], Font::kScTiny, gfx::kAlignCenter);
}

void DrawPanelList(const gfx::Dc& dc, const PanelRows& rows, int n, int& scroll, gfx::Rect r, std::string_view note,
                   int64_t level) {
  const gfx::Theme& t = dc.theme();
  const int lines = static_cast<int>(rows.size());
  if (lines == 0) {
    dc.Text(note.empty() ? kNoneKnown : note, {r.x + 8, r.y, r.w - 16, kLineH}, t[gfx::kDim], Font::kScSmall);
    return;
  }
  // Capping n at the row count and limiting the scroll before the loop keep scroll + k a valid
  // index. An empty list has returned above and leaves the caller's scroll as it was.
  n = std::min(n, lines);
  if (n < 1) n = 0;
  scroll = ClampScroll(scroll, lines, n);
  const cards::Board b(dc, dc.Context());
  for (int k = 0; k < n; ++k) DrawLine(b, rows[static_cast<size_t>(scroll + k)], r, r.y + kLineH * k, level);
  if (const std::optional<Thumb> thumb = ScrollThumb(lines, n, scroll)) {
    dc.Fill({r.x + r.w - 5, r.y + 2, 3, kLineH * n - 4}, t[gfx::kLine], 1, t[gfx::kLine]);
    dc.Fill({r.x + r.w - 5, r.y + thumb->top, 3, thumb->length}, t[gfx::kDim], 1, t[gfx::kDim]);
  }
  // Last, so the backgrounds of the rows do not cover the rings.
  DrawPanelGroupRings(dc, rows, r, scroll, n, level);
}

// Walks the visible rows in runs that share a group key: a phase heading gives its id, the rows
// after it carry that id in grouped. When the heading is scrolled away, the first visible member
// gives the key, so the ring closes around the part in view.
void DrawPanelGroupRings(const gfx::Dc& dc, const PanelRows& rows, gfx::Rect r, int start, int n, int64_t level) {
  const int end = std::min(start + n, static_cast<int>(rows.size()));
  const cards::Board b(dc, dc.Context());
  for (int i = start; i < end;) {
    const PanelRow& first = rows[static_cast<size_t>(i)];
    const std::string key = first.phaseHead ? first.id : first.grouped;
    if (key.empty()) {
      ++i;
      continue;
    }
    int j = i + 1;
    while (j < end && rows[static_cast<size_t>(j)].grouped == key) ++j;
    // The ring takes its colour from the first monster in the run that has a name; the last row's
    // monster serves if none has.
    const protocol::VistrelMonster* m = &rows[static_cast<size_t>(j - 1)].mon;
    for (int k = i; k < j; ++k) {
      if (!rows[static_cast<size_t>(k)].mon.name.empty()) {
        m = &rows[static_cast<size_t>(k)].mon;
        break;
      }
    }
    const gfx::Colour c = b[cards::LevelSlot(*m, level)];
    // Offsets count from the first visible line. With start 5 and a group on rows 7 to 9, the ring
    // begins two lines down and is three lines high.
    const int top = r.y + kLineH * (i - start), h = kLineH * (j - i);
    // Two outlines, one inside the other, make a ring 2 pixels thick. Its right edge, at r.w - 6,
    // stays clear of the scroll bar at r.w - 5.
    dc.Outline({r.x + 2, top, r.w - 8, h}, 8, c);
    dc.Outline({r.x + 3, top + 1, r.w - 10, h - 2}, 7, c);
    i = j;
  }
}

void DrawWorldPanel(const gfx::Dc& dc, const PanelScene& scene, const PanelLayout& l, int& monScroll, int& itemScroll) {
  const gfx::Theme& t = dc.theme();
  dc.Fill(l.panel, t[gfx::kPanel], 10, t[gfx::kLine]);
  dc.Text(scene.mapName.empty() ? "\u2026" : scene.mapName, l.title, t[gfx::kText], Font::kScBody);
  ui::SideButton(dc, l.pin, "pin", scene.pinned, false);
  dc.Fill(l.close, t[gfx::kBg], 8, t[gfx::kLine]);
  dc.Text("\u00D7", l.close, t[gfx::kText], Font::kSymbol, gfx::kAlignCenter);
  DrawPanelHead(dc, "Monsters", static_cast<int>(scene.lines.monsters.size()), l.monBar, l.monSort.x);
  DrawPanelOption(dc, l.monSort, scene.monSort);
  DrawPanelOption(dc, l.monDir, scene.monArrow);
  int items = 0;
  // Headings are rows of the item list too, so they are left out of the count: six rows with two
  // headings count as 4.
  for (const PanelRow& r : scene.lines.items) items += r.head ? 0 : 1;
  DrawPanelHead(dc, "Items", items, l.itemBar, l.itemShow.x);
  ui::DropButton(dc, l.itemShow, scene.itemShow);
  DrawPanelOption(dc, l.itemSort, scene.itemSort);
  DrawPanelOption(dc, l.itemDir, scene.itemArrow);
  DrawPanelList(dc, scene.lines.monsters, l.monLines, monScroll, l.monList, scene.note, scene.level);
  DrawPanelList(dc, scene.lines.items, l.itemLines, itemScroll, l.itemList, scene.note, scene.level);
}

}  // namespace bd::mappanel
