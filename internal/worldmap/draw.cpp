/*
 * Paints the world map window from a WorldScene: the frame, the island tabs and buttons, the stage
 * with the island or a single map's view, and the foot row. DrawWorldMap sets the order, and later
 * steps paint over earlier ones. The layout decides what exists, as a rectangle of width 0 stands
 * for a part that is not there. The scaled island is kept between paints in the caller's
 * WorldIcons, so a repaint with nothing moved reuses it. DrawHereBlink and DrawWorldFoot paint
 * their own parts alone.
 */
#include "worldmap/draw.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <cairo.h>
#include <fmt/format.h>

#include "gfx/blit.h"
#include "gfx/palette.h"
#include "gfx/pictures.h"
#include "i18n/i18n.h"
#include "mapkit/picfit.h"
#include "mapstats/mapstats.h"
#include "ui/controls.h"
#include "ui/icons.h"
#include "ui/window_helpers.h"

namespace bd::worldmap {

using mapkit::WorldPicFit;
using mapstats::DrawAllStatsButton;

namespace {

using gfx::Colour;
using gfx::Dc;
using gfx::Font;
using gfx::Round;
using mapkit::WorldPicFit;

// The painter's faces the window writes in.
constexpr Font kLargeTitle = Font::kScTitle;
constexpr Font kLargeBody = Font::kScBody;
constexpr Font kLargeSmall = Font::kScSmall;
constexpr Font kLargeTiny = Font::kScTiny;

constexpr std::string_view kTitle = "World Map";
constexpr std::string_view kCredit = "World map: Velmadex";
constexpr std::string_view kHint = "Hover a point for its maps \u00b7 a click keeps it \u00b7 drag to move the island \u00b7 Esc closes";

// The side the panel buttons pull out to.
enum PullDir { kPullLeft = 0, kPullRight = 1, kPullBelow = 2 };

// Null means the picture is not at hand, which is no error: Markers then draws a plain circle and
// DrawWorldMap a loading note.
std::shared_ptr<const img::Image> PictureOf(const WorldMapInfo& info, const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = info.pictures.find(name);
  return it == info.pictures.end() ? nullptr : it->second;
}

// PullArrow is the small triangle of a panel button: where the panel goes
// when pressed.
void PullArrow(const Dc& dc, int cx, int cy, int dir, bool out, Colour c) {
  // Pointing the way the panel moves: out to its side, or back.
  int dx = 0, dy = 0;
  // A left panel that is in gives -1, an arrow to the left. Once the panel is out the sign turns,
  // as a press then takes it back.
  if (dir == kPullLeft) dx = out ? 1 : -1;
  if (dir == kPullRight) dx = out ? -1 : 1;
  if (dir == kPullBelow) dy = out ? -1 : 1;
  std::vector<gfx::Point> tri;
  if (dx != 0) {
    // The tip lies 3 pixels from the centre towards dx and the base 3 pixels the other way, so one
    // formula serves both directions.
    tri = {{cx - 3 * dx, cy - 4}, {cx + 3 * dx, cy}, {cx - 3 * dx, cy + 4}};
  } else {
    tri = {{cx - 4, cy - 3 * dy}, {cx, cy + 3 * dy}, {cx + 4, cy - 3 * dy}};
  }
  dc.Poly(tri, c);
}

// PullButton is a side panel's button: its label, an arrow for the way the
// panel goes, and a picture or a glyph in a slot before the label.
void PullButton(const Dc& dc, ui::IconCache& icons, Rect r, std::string_view label, int dir, bool out, bool enabled,
                const std::shared_ptr<const img::Image>& picture, std::string_view glyph = {},
                Colour glyphColour = {}) {
  // Lets the callers pass a button the layout left out without testing for it first.
  if (r.w <= 0) return;
  const gfx::Theme& t = dc.theme();
  // Being disabled wins over being out, so a button that cannot act never shows the accent ink.
  const Colour ink = !enabled ? t[gfx::kDim] : out ? t[gfx::kAccent] : t[gfx::kText];
  dc.Fill(r, out ? t[gfx::kHover] : t[gfx::kPanel], 8, out && enabled ? t[gfx::kAccent] : t[gfx::kLine]);
  const int arrowW = kPullArrowW;
  const int slot = picture ? 22 : !glyph.empty() ? 22 : 0;
  // A button shrunk to its picture shows no label.
  if (slot > 0 && r.w <= kPullCompact) label = {};
  // The label is centred between the button's edge and its arrow, a pad
  // from each: a label as wide as that room never touches the arrow.
  const int room = r.w - arrowW - 2 * kPullPad;
  // The width is cut to the room left after the slot, so a long translated label cannot push the
  // arrow out of its place.
  const int textW = label.empty() ? 0 : std::min(ui::TextW(dc, label, kLargeSmall), room - slot);
  // With a room of 70, a slot of 22 and a text of 30, the content starts (70 - 22 - 30) / 2 = 9
  // pixels after the pad. The max keeps the start at the pad when nothing is left over.
  const int x = r.x + kPullPad + std::max(0, (room - slot - textW) / 2);
  if (picture) ui::DrawIconAt(dc, icons.Monster(picture, 20), x, r.y + (r.h - 20) / 2, 20);
  if (!glyph.empty()) dc.Text(glyph, {x, r.y, 22, r.h}, glyphColour, Font::kIcon, gfx::kAlignCenter);
  if (!label.empty()) dc.Text(label, {x + slot, r.y, textW + 2, r.h}, ink, kLargeSmall);
  PullArrow(dc, r.x + r.w - arrowW / 2 - 3, r.y + r.h / 2, dir, out, ink);
}

void Frame(const Dc& dc, const WorldScene& s, ui::IconCache& icons) {
  const gfx::Theme& t = dc.theme();
  const WorldLayout& l = s.layout;
  // A bare window has no title strip and takes the background's colour for its border, so no edge
  // line shows. The close button below is drawn in both forms.
  if (l.bare) {
    dc.Fill({0, 0, l.w, l.h}, t[gfx::kBg], 12, t[gfx::kBg]);
  } else {
    dc.Fill({0, 0, l.w, l.h}, t[gfx::kBg], 12, t[gfx::kLine]);
    dc.Fill({1, 1, l.w - 2, kTitleStrip - 1}, t[gfx::kPanel], 0, t[gfx::kPanel]);
    const int tw = ui::TextW(dc, kTitle, kLargeTitle);
    dc.Text(kTitle, {10, 0, tw + 2, kTitleStrip}, t[gfx::kAccent], kLargeTitle);
    ui::DrawHeaderPicture(dc, icons, gfx::HeaderPicture("menu_world_map"), tw + 18, kTitleStrip, 40);
    const int cw = ui::TextW(dc, kCredit, kLargeSmall);
    // Placed from the close button leftwards, so the credit ends 8 pixels before it whatever the
    // text's width.
    dc.Text(kCredit, {l.close.x - cw - 10, 0, cw + 2, kTitleStrip}, t[gfx::kDim], kLargeSmall, gfx::kAlignRight);
  }
  dc.Fill(l.close, t[gfx::kPanel], 8, t[gfx::kLine]);
  dc.Text("\u00d7", l.close, t[gfx::kText], Font::kSymbol, gfx::kAlignCenter);
}

void Tabs(const Dc& dc, const WorldScene& s) {
  const gfx::Theme& t = dc.theme();
  const WorldLayout& l = s.layout;
  const int here = HereIsland(*s.info);
  // Stops at the shorter of the two lists, so a layout made for another count of islands cannot
  // read past the end.
  for (size_t i = 0; i < l.tabs.size() && i < s.info->regions.size(); ++i) {
    const Rect r = l.tabs[i];
    const bool shown = static_cast<int>(i) == l.region;
    dc.Fill(r, shown ? t[gfx::kAccent] : t[gfx::kPanel], 8, shown ? t[gfx::kAccent] : t[gfx::kLine]);
    // The tabs share the row: in a narrow window an island's name ends in
    // "…" (its tip names it whole).
    dc.Text(s.info->regions[i].label, {r.x + 6, r.y, r.w - 12, r.h}, shown ? t[gfx::kOnAccent] : t[gfx::kText],
            kLargeSmall, gfx::kAlignCenter | gfx::kAlignCut);
    // The two dots sit 7 and 15 pixels from the right edge. With a radius of 3 that leaves 2
    // pixels between them, so a tab can show both.
    if (static_cast<int>(i) == here) dc.Circle(r.x + r.w - 7, r.y + 5, 3, kHereRed);
    if (!s.target.empty()) {
      const bool lists = std::ranges::any_of(s.info->regions[i].spots, [&](const protocol::WorldSpot& spot) {
        return std::ranges::any_of(spot.maps, [&](const protocol::WorldEntry& e) { return e.id == s.target; });
      });
      if (lists) dc.Circle(r.x + r.w - 15, r.y + 5, 3, kTargetViolet);
    }
  }
}

void Buttons(const Dc& dc, const WorldScene& s, ui::IconCache& icons) {
  const gfx::Theme& t = dc.theme();
  const WorldLayout& l = s.layout;
  // Search and Favourites share the left side, and favsOn tells which of them is out there, so at
  // most one of the two buttons is lit.
  PullButton(dc, icons, l.search, "Search", kPullLeft, s.leftOut && !s.favsOn, true, gfx::HeaderPicture("menu_search"));
  // All maps' EXP statistics: a picture button.
  if (l.allStats.w > 0 && s.presenter != nullptr) {
    // Without a presenter the branch below draws a plain button with the same picture, but with no
    // hover and no sign that the statistics are on.
    DrawAllStatsButton(dc, icons, *s.presenter, l.allStats, s.hot, s.allOn);
  } else if (l.allStats.w > 0) {
    dc.Fill(l.allStats, t[gfx::kPanel], 8, t[gfx::kLine]);
    ui::DrawIconAt(dc, icons.Monster(gfx::HeaderPicture("menu_exp_stats"), 22), l.allStats.x + (l.allStats.w - 22) / 2,
                   l.allStats.y + (l.allStats.h - 22) / 2, 22);
  }
  PullButton(dc, icons, l.favs, "Favourites", kPullLeft, s.leftOut && s.favsOn, true, nullptr, "\u2605",
             t[gfx::kYellow]);
  // The only pull button here that can be disabled: its lists belong to a chosen map.
  PullButton(dc, icons, l.lists, "Lists", kPullRight, s.rightOut, !s.chosen.empty(), nullptr);
}

void HereButton(const Dc& dc, const WorldScene& s) {
  const gfx::Theme& t = dc.theme();
  const Rect r = s.layout.here;
  if (r.w <= 0) return;
  // Without a known map the button stays in its place but is dim and does not blink.
  const bool known = !s.info->here.empty();
  const Colour fill = known ? t[gfx::kPanel] : t[gfx::kBg];
  const Colour line = known ? t[gfx::kAccent] : t[gfx::kLine];
  const Colour ink = known ? t[gfx::kAccent] : t[gfx::kDim];
  dc.Fill(r, fill, 8, line);
  constexpr std::string_view label = "Current map";
  // Shrunk to its picture, the button keeps only the blinking dot.
  const int tw = r.w <= kHereCompact ? -16 : ui::TextW(dc, label, kLargeSmall);
  const int z = r.x + (r.w - tw - 16) / 2 + (tw < 0 ? 3 : 0), cy = r.y + r.h / 2;
  // Hands back the square around the ring, with centre z + 5 and radius 5, so the caller knows
  // where the blinking happens. A null pointer means nobody asked.
  if (s.hereDot) *s.hereDot = Rect{z - 1, cy - 6, 12, 12};
  dc.Ring(z + 5, cy, 5, 1, ink);
  // Lit for half a second and dark for the next: 1200 / 500 is 2, even and lit, while 1700 / 500
  // is 3 and dark.
  if (known && (s.nowMs / 500) % 2 == 0) dc.Circle(z + 5, cy, 4, t[gfx::kBad]);
  if (tw >= 0) dc.Text(label, {z + 16, r.y, r.x + r.w - z - 16, r.h}, ink, kLargeSmall);
}

void Markers(const Dc& dc, const WorldScene& s, ui::IconCache& icons, int cardSpot) {
  const gfx::Theme& t = dc.theme();
  const WorldLayout& l = s.layout;
  const std::vector<protocol::WorldSpot>& spots = s.info->regions[l.region].spots;
  for (size_t i = 0; i < spots.size(); ++i) {
    const gfx::Point c = l.SpotCenter(spots[i]);
    // Judged by the centre alone: a marker whose centre has left the stage is dropped whole, and
    // its arrows go with it below.
    if (!Inside(l.stage, c.x, c.y)) continue;
    const SpotMarker& m = MarkerOf(spots[i].type);
    // Drawn at least 6 pixels; hit over a larger square (WorldLayout::SpotRect).
    const int d = std::max(kMarkerDrawMin, Round(m.size * l.scale * l.zoom));
    const int index = static_cast<int>(i);
    // Drawn before the marker and 3 pixels wider, so that just a ring of it shows around the
    // picture.
    if (index == cardSpot || index == s.previewSpot) dc.Circle(c.x, c.y, d / 2 + 3, t[gfx::kAccent]);
    // The circle stands in while the marker's picture cannot be drawn, so the spot can still be
    // seen.
    if (!WorldPicFit(dc, icons, PictureOf(*s.info, std::string(m.name)), c.x - d / 2, c.y - d / 2, d)) {
      dc.Circle(c.x, c.y, d / 2, t[gfx::kYellow]);
    }
  }
  // A second pass, so that the arrows lie over the markers of neighbouring spots too.
  for (const protocol::WorldSpot& spot : spots) {
    const gfx::Point c = l.SpotCenter(spot);
    if (!Inside(l.stage, c.x, c.y)) continue;
    const ArrowXs a = PointArrows(c.x, s.info->here, s.target, spot);
    // The tip ends 2 pixels above the marker's upper edge: a size of 24 at scale 1 and zoom 1.5
    // has a half height of 18, so the tip is 20 above the centre.
    const int tip = c.y - static_cast<int>(MarkerOf(spot.type).size * l.scale * l.zoom * 0.5) - 2;
    if (a.hasHere) DrawArrowIn(dc, a.here, tip, kHereRed, kHereEdge);
    if (a.hasTarget) DrawArrowIn(dc, a.target, tip, kTargetViolet, kTargetEdge);
  }
}

// InStage draws the stage's content: in a mirrored window upright, at the
// stage's mirrored place (StageShift), so that the map reads as it is.
void InStage(const Dc& dc, const WorldLayout& l, const std::function<void(const Dc&)>& draw) {
  if (!dc.Rtl()) {
    draw(dc);
    return;
  }
  // The shift is made in device pixels on the shared cairo context, and a second Dc without
  // mirroring draws through it. The save and restore keep the shift from reaching what is painted
  // after the stage.
  cairo_t* cr = dc.Context();
  cairo_save(cr);
  cairo_translate(cr, dc.Device(StageShift(l)), 0);
  const Dc upright(cr, dc.DeviceWidth(), dc.painter(), dc.theme(), false);
  draw(upright);
  cairo_restore(cr);
}

}  // namespace

// The spot whose card shows: the one under the pointer before the pinned one, and -1 for none. The
// spot with the preview is passed over, so it never gets a card as well. Indices are tested
// against the shown island's count, so one left from a larger island cannot read past the end.
int CardSpot(const WorldScene& s) {
  const WorldLayout& l = s.layout;
  if (l.region < 0 || l.region >= static_cast<int>(s.info->regions.size())) return -1;
  const int n = static_cast<int>(s.info->regions[l.region].spots.size());
  auto valid = [&](int i) { return i >= 0 && i < n && i != s.previewSpot; };
  if (valid(s.hover)) return s.hover;
  if (valid(s.pinned)) return s.pinned;
  return -1;
}

// Goes through the same code as a full paint, so the button painted alone cannot come to differ
// from it.
void DrawHereBlink(const Dc& dc, const WorldScene& s) { HereButton(dc, s); }

void DrawWorldMap(const Dc& dc, const WorldScene& s, WorldIcons& icons) {
  const gfx::Theme& t = dc.theme();
  const WorldLayout& l = s.layout;
  // A local that lives until the return, so the hold lasts over every step of this paint.
  auto hold = icons.cache.HoldForPaint();
  Frame(dc, s, icons.cache);
  const int top = l.bare ? 0 : kTitleStrip;
  // Markers and the code below index the regions by l.region without a test of their own, so this
  // return must stay ahead of them.
  if (s.info->regions.empty() || l.region < 0 || l.region >= static_cast<int>(s.info->regions.size())) {
    const std::string_view note = s.info->note.empty() ? kLoadingWorld : std::string_view(s.info->note);
    dc.Text(note, {8, top + 30, l.w - 16, 80}, t[gfx::kDim], Font::kBody, gfx::kAlignCenter);
    return;
  }
  Tabs(dc, s);
  Buttons(dc, s, icons.cache);
  HereButton(dc, s);
  const protocol::WorldRegion& island = s.info->regions[l.region];
  // While a single map's view is shown the island is not scaled at all, and the kept one stays
  // ready for the way back.
  const IslandPart part =
      s.view ? IslandPart{} : IslandView(PictureOf(*s.info, island.picture), dc.Scale(), l, icons.isle);
  // Drawn outside InStage, so this row is mirrored with the window while the view itself stays
  // upright.
  if (s.view && s.viewRow) s.viewRow(dc);
  InStage(dc, l, [&](const Dc& sd) {
    if (s.view) {
      s.view(sd);
    } else if (!part.icon) {
      sd.Fill(l.stage, t[gfx::kPanel], 8, t[gfx::kLine]);
      sd.Text(kLoadingIsland, l.stage, t[gfx::kDim], Font::kBody, gfx::kAlignCenter);
    } else {
      {
        // The bitmap is cut at whole picture pixels and may reach a little past the stage. The
        // clip trims it and ends with this block, so the markers and the card are not clipped by
        // it.
        auto clip = sd.Clip(part.clip);
        gfx::Blit(sd, part.icon->bgra, part.icon->width, part.icon->height, part.devX, part.devY);
      }
      const int cardSpot = CardSpot(s);
      Markers(sd, s, icons.cache, cardSpot);
      if (cardSpot >= 0 && s.card.w > 0) {
        const protocol::WorldSpot& spot = island.spots[static_cast<size_t>(cardSpot)];
        const gfx::Point c = l.SpotCenter(spot);
        // A pinned spot can be dragged out of the stage, and its card then goes away with its
        // marker.
        if (Inside(l.stage, c.x, c.y)) {
          DrawWorldCard(sd, s.card, WorldCardLinesFor(s.info->here, s.target, spot), cardSpot == s.pinned);
        }
      }
    }
  });
  // Comes after the stage, so the foot row lies over whatever the stage painted there.
  DrawWorldFoot(dc, s);
  if (l.bottom.w > 0) PullButton(dc, icons.cache, l.bottom, "NPCs & portals", kPullBelow, s.belowOut, true, nullptr);
}

void DrawWorldFoot(const Dc& dc, const WorldScene& s) {
  const gfx::Theme& t = dc.theme();
  const WorldLayout& l = s.layout;
  // The layout gives the zoom, opacity and size controls together, so the track's width answers
  // for the whole group.
  if (l.zoomTrack.w > 0) {
    for (auto [r, glyph] : {std::pair{l.zoomMinus, "\u2212"}, {l.zoomPlus, "+"}}) {
      dc.Fill(r, t[gfx::kPanel], 6, t[gfx::kLine]);
      dc.Text(glyph, r, t[gfx::kText], Font::kSymbol, gfx::kAlignCenter);
    }
    const Rect track = l.zoomTrack;
    const int cy = track.y + track.h / 2;
    dc.Fill({track.x, cy - 2, track.w, 4}, t[gfx::kLine], 2, t[gfx::kLine]);
    // The track runs from 50% to 300%: at a zoom of 1 the knob stands at (100 - 50) / 250, a fifth
    // of the way. At 50% m is 0 and the accent part is left out.
    const int m = Round(track.w * (100 * l.zoom - 50) / 250);
    if (m > 0) dc.Fill({track.x, cy - 2, m, 4}, t[gfx::kAccent], 2, t[gfx::kAccent]);
    dc.Circle(track.x + m, cy, 6, t[gfx::kAccent]);
    dc.Text(fmt::format("{}%", Round(l.zoom * 100)), l.zoomLabel, t[gfx::kText], kLargeSmall, gfx::kAlignCenter);
    dc.Text("\u21ba", l.zoomReset, t[gfx::kDim], Font::kIcon, gfx::kAlignCenter);
    ui::AlphaSlider(dc, l.alphaIcon, s.opacity, kLargeSmall, l.alphaTrack, l.alphaLabel);
    dc.Fill(l.sizeReset, t[gfx::kPanel], 6, t[gfx::kLine]);
    dc.Text("Fit size", l.sizeReset, t[gfx::kText], kLargeSmall, gfx::kAlignCenter);
    for (int j = 0; j < 3; ++j) {
      // Three dots in the bottom row, then two, then one, set from the corner inwards, which gives
      // the grip its triangle.
      for (int k = 0; k <= 2 - j; ++k) {
        dc.Circle(l.grip.x + l.grip.w - 4 * k - 3, l.grip.y + l.grip.h - 4 * j - 3, 1, t[gfx::kDim]);
      }
    }
  }
  // The hint takes the free stretch of the row; where the list button
  // stands there, or no stretch is free, there is none.
  const bool listInRow = l.bottom.w > 0 && l.bottom.y >= l.h - 30;
  if (listInRow || l.hint.w <= 0) return;
  // The hint's parts that fit, whole, in the order given: a part never
  // shows cut.
  const std::string full = l.bare ? fmt::format("{} \u00b7 {}", kCredit, kHint) : std::string(kHint);
  constexpr std::string_view kDot = " \u00b7 ";
  std::string shown;
  // Adds one part at a time and stops at the first that makes the text too wide. After the last
  // part, end is the text's size, so at passes it and the loop ends. If even the first part is too
  // wide, shown stays empty and nothing is drawn.
  for (size_t at = 0; at <= full.size();) {
    const size_t end = std::min(full.find(kDot, at), full.size());
    const std::string next = shown.empty() ? full.substr(at, end - at) : shown + std::string(kDot) + full.substr(at, end - at);
    if (ui::TextW(dc, next, kLargeTiny) > l.hint.w) break;
    shown = next;
    at = end + kDot.size();
  }
  if (!shown.empty()) dc.Text(shown, l.hint, t[gfx::kDim], kLargeTiny);
}

// The part of the picture that the visible rectangle v shows when the whole picture fills r. With
// 1000 pixels drawn 400 wide from x = -100 and v from 0 to 300, that is 100 * 1000 / 400 = 250 up
// to 1000.
img::Rect IslandSource(img::Rect b, Rect r, Rect v) {
  // The products of a screen distance and a picture size are taken in 64 bits, as a large picture
  // at a high zoom could overflow an int.
  const int64_t W = b.Dx(), H = b.Dy();
  const int64_t rw = std::max(1, r.w), rh = std::max(1, r.h);
  // Whole picture pixels: the first one the view starts in, through the
  // last one it ends in.
  const auto from = [](int64_t num, int64_t den) { return static_cast<int>(num / den); };
  // Rounds up, so a pixel seen in part is still included: 2 * 1000 / 300 is 6.67 and gives 7.
  // Rounding down would leave a gap at the far edge.
  const auto upTo = [](int64_t num, int64_t den) { return static_cast<int>((num + den - 1) / den); };
  img::Rect s{b.x0 + from(int64_t{v.x - r.x} * W, rw), b.y0 + from(int64_t{v.y - r.y} * H, rh),
              b.x0 + upTo(int64_t{v.x + v.w - r.x} * W, rw), b.y0 + upTo(int64_t{v.y + v.h - r.y} * H, rh)};
  if (s.x1 < s.x0) std::swap(s.x0, s.x1);
  if (s.y1 < s.y0) std::swap(s.y0, s.y1);
  return s.Intersect(b);
}

// Scales just the part of the island that can be seen, so the cost follows the stage and not the
// zoom. An empty result means there is nothing to draw, which DrawWorldMap shows as loading.
IslandPart IslandView(const std::shared_ptr<const img::Image>& picture, double scale, const WorldLayout& l,
                      IslandIcon& isle) {
  if (!picture || picture->Empty() || l.stage.w <= 0 || l.stage.h <= 0) return {};
  const Rect r = l.IslandRect();
  const int vx0 = std::max(r.x, l.stage.x), vy0 = std::max(r.y, l.stage.y);
  const int vx1 = std::min(r.x + r.w, l.stage.x + l.stage.w), vy1 = std::min(r.y + r.h, l.stage.y + l.stage.h);
  if (vx1 <= vx0 || vy1 <= vy0) return {};
  const Rect v{vx0, vy0, vx1 - vx0, vy1 - vy0};
  const img::Rect b = picture->Bounds();
  const img::Rect src = IslandSource(b, r, v);
  if (src.Empty()) return {};
  // Logical pixels per picture pixel, and where the cut part lies.
  const double kx = static_cast<double>(std::max(1, r.w)) / b.Dx(), ky = static_cast<double>(std::max(1, r.h)) / b.Dy();
  // In device pixels: 750 picture pixels at 0.4 logical pixels each and a screen scale of 1.5 make
  // 450. At least 1, so a very thin part still gives a bitmap.
  const int w = std::max(1, Round(src.Dx() * kx * scale)), h = std::max(1, Round(src.Dy() * ky * scale));
  // The kept bitmap serves until the picture, the cut or the size in device pixels changes.
  // Pictures are compared by pointer, so an equal picture in a new object is scaled again.
  if (isle.picture != picture || isle.src != src || isle.w != w || isle.h != h) {
    const img::Image part = src == b ? *picture : picture->View(src);
    isle.picture = picture;
    isle.src = src;
    isle.w = w;
    isle.h = h;
    // Cleared before the new one is made, so a failure cannot leave the old bitmap under the new
    // key. The key is already set by then, so a failed bitmap is not tried again until the key
    // changes.
    isle.icon = nullptr;
    if (auto made = ui::IconFromBGRAWH(ui::ScaledBGRA(part, w, h), w, h)) {
      isle.icon = std::make_shared<const platform::Bitmap>(std::move(*made));
    }
    // Counts the attempts, including those that gave no bitmap, and so tells a reuse from a new
    // scaling.
    ++isle.made;
  }
  if (!isle.icon) return {};
  // The place of the cut part's first whole pixel, which can lie a little before v. With r.x 10, 3
  // pixels cut off, 0.3 per pixel and a scale of 2 it is 10.9 * 2, rounded to 22.
  return {isle.icon, Round((r.x + (src.x0 - b.x0) * kx) * scale), Round((r.y + (src.y0 - b.y0) * ky) * scale), v};
}

std::vector<gfx::Point> ArrowPoints(int x, int y, double k) {
  // A shaft and a head pointing down, tip at (12, 31) of a 24 × 32 box.
  static constexpr gfx::Point kShape[] = {{7, 1}, {17, 1}, {17, 16}, {23, 16}, {12, 31}, {1, 16}, {7, 16}};
  std::vector<gfx::Point> out;
  // Measured from the tip, so the tip lands exactly on (x, y) at every k. At k = 1 the corner (1,
  // 16) comes to (-8, -11) from the tip.
  for (const gfx::Point p : kShape) out.push_back({x + Round((p.x - 12) * 0.75 * k), y + Round((p.y - 31) * 0.75 * k)});
  return out;
}

void DrawArrowIn(const Dc& dc, int x, int y, Colour fill, Colour edge) {
  // The larger arrow goes first and shares its tip with the smaller one, so the edge colour is
  // left as a rim around the shaft and the head.
  dc.Poly(ArrowPoints(x, y, 1.15), edge);
  dc.Poly(ArrowPoints(x, y, 1), fill);
}

ArrowXs PointArrows(int cx, std::string_view here, std::string_view target, const protocol::WorldSpot& spot) {
  auto lists = [&](std::string_view id) {
    // An empty id counts as not listed, so an unknown current map or an unset target brings no
    // arrow.
    return !id.empty() && std::ranges::any_of(spot.maps, [&](const protocol::WorldEntry& e) { return e.id == id; });
  };
  ArrowXs a;
  a.hasHere = lists(here);
  // When the target is the map the player is on, the red arrow alone is shown.
  a.hasTarget = target != here && lists(target);
  a.here = a.target = cx;
  // Both arrows at one spot move 8 pixels apart from the centre, for example to 92 and 108 for a
  // centre at 100, so neither hides the other.
  if (a.hasHere && a.hasTarget) a.here = cx - 8, a.target = cx + 8;
  return a;
}

void DrawWorldCard(const Dc& dc, Rect card, const std::vector<CardLine>& lines, bool pinned) {
  const gfx::Theme& t = dc.theme();
  // Names, and texts made in the player's language (WorldCardLinesFor).
  const i18n::Verbatim asIs;
  dc.Fill(card, t[gfx::kBg], 10, pinned ? t[gfx::kAccent] : t[gfx::kLine]);
  int y = card.y + 8;
  for (const CardLine& line : lines) {
    // Rows are 20 pixels high from 8 below the card's top, so the third starts at 48. They are not
    // tested against the card's height, so the card must be laid out for the same lines.
    const Rect row{card.x + 8, y, card.w - 16, 20};
    switch (line.kind) {
      case kCardTitle:
        dc.Text(line.text, row, t[gfx::kText], kLargeBody);
        break;
      case kCardLevel:
      case kCardMore:
        dc.Text(line.text, row, t[gfx::kDim], kLargeSmall);
        break;
      // What is neither title, level nor "more" is a map's line. Its text starts at 22 with or
      // without a triangle, so the names stay in one column.
      default: {
        Colour ink = line.ghost ? t[gfx::kDim] : t[gfx::kText];
        const gfx::Point tri[] = {{card.x + 8, y + 5}, {card.x + 17, y + 10}, {card.x + 8, y + 15}};
        if (line.here) {
          dc.Poly(tri, kHereRed);
          ink = t[gfx::kAccent];
        }
        // Comes after the test for here, so on a line with both marks the violet triangle and ink
        // are the ones left showing.
        if (line.target) {
          dc.Poly(tri, kTargetViolet);
          ink = t[gfx::kPurple];
        }
        dc.Text(line.text, {card.x + 22, y, card.w - 30, 20}, ink, kLargeSmall);
      }
    }
    y += 20;
  }
}

}  // namespace bd::worldmap
