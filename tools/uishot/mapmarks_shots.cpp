/*
 * Draws two sheets for checking by eye: a map view with its marks at six settings of zoom, pan and
 * mark size, and a small badge enlarged by three scalers on dark and light grounds. For the first,
 * each panel's layout is computed once and then passed to the functions that draw the controls,
 * the picture and the marks, so all of them agree on where things lie. The second turns each
 * scaler's result into BGRA bytes and blits it unchanged, so the differences seen come from the
 * scalers.
 */
#include "mapmarks_shots.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/clock.h"
#include "gfx/blit.h"
#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "gfx/pictures.h"
#include "img/scale.h"
#include "img/smooth.h"
#include "mapstats/mapstats.h"
#include "mapview/mapview.h"
#include "mapview/marks.h"
#include "platform/sim/sim_platform.h"
#include "standin_world.h"
#include "ui/icon_cache.h"
#include "ui/icons.h"
#include "ui/present.h"
#include "ui/window_helpers.h"
#include "write.h"
#include "run_language.h"

namespace {

namespace fs = std::filesystem;
using namespace bd;
using gfx::Font;
using gfx::Rect;
using mapview::MapViewLayout;

// InventedMap is a map's picture as the server sends it: the stand-in's
// Bramble Hill; without it, sky, a few platforms and a rope over grass,
// 400 × 240.
img::Image InventedMap() {
  if (auto pic = bd::uishot::StandinPicture("/maps/100010000.png")) return *pic;
  constexpr int w = 400, h = 240;
  img::Image m(img::Rect::XYWH(0, 0, w, h));
  for (int y = 0; y < h; ++y) {
    // Runs from 0 in the top row to 239 * 90 / 240 = 89 in the last, so red ends at 209 and green
    // at 214, both within a byte.
    const uint8_t t = static_cast<uint8_t>(y * 90 / h);
    m.Fill(img::Rect::XYWH(0, y, w, 1), {static_cast<uint8_t>(120 + t), static_cast<uint8_t>(170 + t / 2), 225, 255});
  }
  for (int i = 0; i < 6; ++i) {
    const int cx = 30 + i * 70, cy = 40 + (i % 2) * 16;
    // The test below is the ellipse (x / 26)² + (y / 10)² <= 1 multiplied by 67600, which keeps it
    // in whole numbers: at x = 26, y = 0 it is 676 * 100 = 67600, just inside.
    for (int y = -10; y <= 10; ++y)
      for (int x = -26; x <= 26; ++x)
        if (x * x * 100 + y * y * 676 <= 67600) m.Set(cx + x, cy + y, {246, 248, 252, 255});
  }
  m.Fill(img::Rect::XYWH(0, 196, w, 44), {92, 150, 64, 255});
  m.Fill(img::Rect::XYWH(0, 196, w, 4), {120, 186, 80, 255});
  const img::Rect platforms[] = {img::Rect::XYWH(30, 150, 110, 8), img::Rect::XYWH(190, 120, 120, 8),
                                 img::Rect::XYWH(300, 80, 80, 8), img::Rect::XYWH(60, 90, 90, 8)};
  for (const img::Rect& p : platforms) {
    m.Fill(p, {150, 104, 62, 255});
    m.Fill(img::Rect::XYWH(p.x0, p.y0, p.Dx(), 2), {110, 170, 70, 255});
  }
  // The rope hangs from the underside of the second platform (120 + 8) and is 68 long, so it ends
  // at the grass at 196.
  m.Fill(img::Rect::XYWH(250, 128, 2, 68), {170, 130, 80, 255});
  return m;
}

// MapMarkLists puts marks on every corner and edge and one of each in the
// middle; one portal has no known target, one NPC a picture, and one portal
// lies past the picture's right edge (never drawn).
mapview::MarkLists MapMarkLists() {
  // Positions are fractions of the picture, 0 to 1 from its left and top edges. The hovers in
  // MapMarksSheet name marks by index, so a new first portal or NPC changes which one is lit.
  mapview::MarkLists m;
  m.portals = {{.name = "Top left", .target = "1", .toName = "Road : North Field", .x = 0, .y = 0},
               {.name = "Top right", .target = "2", .toName = "East Cliff", .x = 1, .y = 0},
               {.name = "Bottom right", .x = 1, .y = 1},
               {.name = "Bottom left", .target = "3", .toName = "Harbour", .x = 0, .y = 1},
               {.name = "Middle", .target = "4", .toName = "Town : Square", .x = 0.62, .y = 0.45},
               {.name = "Past the edge", .target = "5", .x = 1.2, .y = 0.5}};
  m.spawns = {{.monster = "Snail", .x = 0.5, .y = 1},
              {.x = 0, .y = 0.5},
              {.monster = "Stump", .x = 0.25, .y = 0.6},
              {.monster = "Slime", .x = 1, .y = 0.75}};
  m.npcs = {{.name = "Mai", .x = 0.5, .y = 0},
            {.name = "Rain", .x = 0, .y = 1},
            {.name = "Lucas", .x = 1, .y = 0.35},
            {.name = "Chief", .x = 0.4, .y = 0.5}};
  // Index 3 is Chief; the others keep no picture and show the plain dot of DrawMarks.
  m.npcs[3].picture = gfx::HeaderPicture("menu_quests");
  return m;
}

// DrawViewPicture draws the visible part of picture as the view does: cut
// at whole picture pixels, scaled to device pixels and put over the body.
void DrawViewPicture(const gfx::Dc& dc, const img::Image& picture, const MapViewLayout& l) {
  const Rect v = mapview::Visible(l);
  if (v.w <= 0 || l.pic.w <= 0 || l.pic.h <= 0) return;
  const img::Rect b = picture.Bounds();
  const int64_t bw = b.Dx(), bh = b.Dy();
  // Maps the visible part back from view to picture pixels, dropping fractions: with a 400 wide
  // picture shown 800 wide from 0, a visible part starting at 100 starts at picture pixel 50. The
  // products are 64-bit, so a large zoom does not overflow them.
  const img::Rect src{b.x0 + static_cast<int>((v.x - l.pic.x) * bw / l.pic.w),
                      b.y0 + static_cast<int>((v.y - l.pic.y) * bh / l.pic.h),
                      b.x0 + static_cast<int>((v.x + v.w - l.pic.x) * bw / l.pic.w),
                      b.y0 + static_cast<int>((v.y + v.h - l.pic.y) * bh / l.pic.h)};
  const int W = dc.Device(v.w), H = dc.Device(v.h);
  // A visible sliver narrower than a picture pixel can have both its edges fall on the same one,
  // which leaves nothing to scale.
  if (src.Empty() || W < 1 || H < 1) return;
  if (auto icon = ui::IconFromBGRAWH(ui::ScaledBGRA(picture.View(src), W, H), W, H)) {
    gfx::Blit(dc, icon->bgra, W, H, dc.Device(v.x), dc.Device(v.y));
  }
}

// DrawMarks draws the marks whose anchor is shown: spawn points, then NPCs,
// then portals, the hovered one lit, and its label last.
void DrawMarks(const gfx::Dc& dc, const MapViewLayout& l, const mapview::MarkLists& m, mapview::ViewMark hover,
               Rect stage) {
  using namespace mapview;
  const gfx::Theme& t = dc.theme();
  const MarkDims d = MarkSizes(l);
  gfx::Point lit{};
  // The top of the lit mark with its highlight, from which the label is placed; 0 means that no
  // mark was lit.
  int litTop = 0;
  // A mark whose anchor is shown may stand past the body (an NPC stands
  // above its foot): it is cut at the body, never drawn over the controls.
  {
    const auto clip = dc.Clip(l.body);
    for (size_t i = 0; i < m.spawns.size(); ++i) {
      const MarkSpawn& s = m.spawns[i];
      if (!MarkPlaced(s.x, s.y)) continue;
      const gfx::Point a = SpawnAt(l, d, s.x, s.y);
      // Only the anchor counts: a mark whose anchor is out of view is skipped whole, even where
      // its edge would reach in.
      if (!AnchorShown(l, a)) continue;
      if (hover == ViewMark{kMarkSpawn, static_cast<int>(i)}) {
        // Drawn first and covered by the two discs below, so only a rim of 3 pixels stays: with a
        // radius of 6 the discs are 10, 7 and 6.
        dc.Circle(a.x, a.y, d.spawn + 4, kMarkHighlight);
        lit = a, litTop = a.y - d.spawn - 4;
      }
      dc.Circle(a.x, a.y, d.spawn + 1, kMarkInk);
      dc.Circle(a.x, a.y, d.spawn, kSpawnRed);
    }
    for (size_t i = 0; i < m.npcs.size(); ++i) {
      const MarkNPC& n = m.npcs[i];
      if (!MarkPlaced(n.x, n.y)) continue;
      const gfx::Point a = NpcAt(l, d, n.x, n.y);
      if (!AnchorShown(l, a)) continue;
      const bool lit1 = hover == ViewMark{kMarkNPC, static_cast<int>(i)};
      if (lit1) lit = a, litTop = a.y - d.npc - 4;
      // The anchor is the NPC's foot, so the ring's centre is half a size above it. At size 40 the
      // ring has radius 22 and thickness 4; below size 30 the thickness stays at 2.
      dc.Ring(a.x, a.y - d.npc / 2, d.npc / 2 + 2, std::max(d.npc / 10, 2), lit1 ? kMarkHighlight : kNPCRing);
      if (n.picture) {
        gfx::DrawPictureFit(dc, n.picture.get(), a.x - d.npc / 2, a.y - d.npc, d.npc);
      } else {
        dc.Circle(a.x, a.y - d.npc / 2, d.npc / 4, kMarkInk);
      }
    }
    for (size_t i = 0; i < m.portals.size(); ++i) {
      const MarkPortal& p = m.portals[i];
      if (!MarkPlaced(p.x, p.y)) continue;
      const gfx::Point a = PortalAt(l, d, p.x, p.y);
      if (!AnchorShown(l, a)) continue;
      const int s = d.portal;
      if (hover == ViewMark{kMarkPortal, static_cast<int>(i)}) {
        // The square is 8 larger than the portal and has the same centre, so 4 pixels show on each
        // side once the portal is drawn over it.
        dc.Fill({a.x - (s + 8) / 2, a.y - (s + 8) / 2, s + 8, s + 8}, kMarkHighlight, 3, kMarkHighlight);
        lit = a, litTop = a.y - s / 2 - 4;
      }
      // The fill tells whether the target is known; of the marks here, Bottom right is the shown
      // portal without one.
      dc.Fill({a.x - s / 2, a.y - s / 2, s, s}, p.target.empty() ? kPortalUnknown : kPortalKnown, 2, kMarkInk);
    }
  }
  // The label comes after the clip has ended, so it may reach past the body into the rest of the
  // stage. A hovered mark that was skipped above leaves litTop at 0 and gets no label.
  const std::string label = MarkLabel(hover, m);
  if (label.empty() || litTop == 0) return;
  // 8 pixels of padding on each side. The upper limit also keeps the clamp below valid, since its
  // low bound must not pass its high one: in a stage 640 wide, w is at most 632 and x may run from
  // 2 to 6 past the stage's left edge.
  const int w = std::min(ui::TextW(dc, label, Font::kSmall) + 16, stage.w - 8);
  const int x = std::clamp(lit.x - w / 2, stage.x + 2, stage.x + stage.w - w - 2);
  // The label is 22 tall with a gap of 4 above the mark. Where that would leave the stage it goes
  // over the mark instead: with the stage at 36 and litTop at 50, 24 is too high and the label
  // starts at 54.
  const int top = litTop - 26 < stage.y ? litTop + 4 : litTop - 26;
  dc.Fill({x, top, w, 22}, t[gfx::kBg], 6, t[gfx::kAccent]);
  dc.Text(label, {x + 8, top, w - 16, 22}, t[gfx::kText], Font::kSmall, gfx::kAlignCenter);
}

// Controls outlines the row above the picture and the slider at its value,
// so that the marks can be seen against the view's geometry.
void Controls(const gfx::Dc& dc, const MapViewLayout& l) {
  const gfx::Theme& t = dc.theme();
  const std::pair<Rect, std::string_view> boxes[] = {
      {l.island, "\u25C2 Island"}, {l.back, "\u25C2 Back"}, {l.portals, "Portals"},
      {l.spawns, "Spawns"},        {l.npcs, "NPCs"},        {l.crumbs, "Road \u203A Field"}};
  for (const auto& [r, text] : boxes) {
    // A control that the layout gives no width is left out.
    if (r.w <= 0) continue;
    dc.Fill(r, t[gfx::kBg], 8, t[gfx::kLine]);
    // The trail takes what room is left and is cut to it.
    const int cut = r == l.crumbs ? gfx::kAlignCut : 0;
    dc.Text(text, r, t[gfx::kText], Font::kSmall, gfx::kAlignCenter | cut);
  }
  const int cy = l.marksTrack.y + l.marksTrack.h / 2;
  dc.Circle(l.marksIcon.x + 8, cy, 4, mapview::kPortalKnown);
  dc.Fill({l.marksTrack.x, cy - 2, l.marksTrack.w, 4}, t[gfx::kLine], 2, t[gfx::kLine]);
  const int knob = mapview::MarksX(l, l.marks);
  // With the knob at the start of the track the filled part would have no width, so it is not
  // drawn.
  if (knob > l.marksTrack.x)
    dc.Fill({l.marksTrack.x, cy - 2, knob - l.marksTrack.x, 4}, t[gfx::kAccent], 2, t[gfx::kAccent]);
  dc.Circle(knob, cy, 6, t[gfx::kAccent]);
  dc.Text(fmt::format("{}%", mapview::MarkPct(l.marks)), l.marksLabel, t[gfx::kText], Font::kSmall, gfx::kAlignRight);
}

// One view on the sheet. The table in MapMarksSheet fills it by position, so the order of the
// fields matters, and values left out there take the defaults given here.
struct Panel {
  std::string caption;
  int64_t marks = 0;
  double zoom = 1;
  // Passed on to WithZoom; the panels use positive values for the top left and negative ones for
  // the bottom right.
  int panX = 0, panY = 0;
  bool bar = false;
  mapview::ViewMark hover{};
};

// The clock and the platform are declared before the presenter and the icon cache, so they outlive
// both.
int MapMarksSheet(const fs::path& out) {
  FakeClock clock;
  ScopedClock clockScope(clock);
  platform::sim::SimPlatform sim;
  ui::Presenter presenter(sim, nullptr);
  constexpr int kStageW = 640, kStageH = 360, kGap = 12, kCaption = 24;
  const Panel panels[] = {
      {"zoom 1 \u00B7 marks 40 %", 40},
      {"zoom 1 \u00B7 marks 100 % \u00B7 an NPC hovered", 0, 1, 0, 0, false, {mapview::kMarkNPC, 0}},
      {"zoom 1 \u00B7 marks 250 %", 250},
      {"zoom 2, top left \u00B7 a portal hovered", 0, 2, 5000, 5000, false, {mapview::kMarkPortal, 0}},
      {"zoom 3, centred", 0, 3},
      {"zoom 2 with the bar, bottom right", 0, 2, -5000, -5000, true},
  };
  const int cols = 3, rows = 2;
  // Comes to 12 + 3 * 652 = 1968 by 12 + 2 * 396 = 804.
  const int W = kGap + cols * (kStageW + kGap), H = kGap + rows * (kCaption + kStageH + kGap);
  auto painter = gfx::Painter::New(1);
  const gfx::Theme& t = gfx::ThemeOf(false);
  gfx::Canvas canvas(W, H);
  const gfx::Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  dc.Fill({0, 0, W, H}, t[gfx::kBg], 0, t[gfx::kBg]);
  ui::IconCache icons(1);
  const img::Image picture = InventedMap();
  const mapview::MarkLists marks = MapMarkLists();
  // The count must match both the table above and cols * rows. Panel 4, for example, is in column
  // 1 of row 1, at x = 664 and y = 408.
  for (int i = 0; i < 6; ++i) {
    const Panel& p = panels[i];
    const int x = kGap + (i % cols) * (kStageW + kGap), y = kGap + (i / cols) * (kCaption + kStageH + kGap);
    dc.Text(p.caption, {x, y, kStageW, kCaption - 4}, t[gfx::kAccent], Font::kBody);
    const Rect stage{x, y + kCaption, kStageW, kStageH};
    const MapViewLayout base = p.bar ? mapview::LayoutMapViewBar(stage.x, stage.y, stage.w, stage.h, 400, 240)
                                     : mapview::LayoutMapView(stage.x, stage.y, stage.w, stage.h, 400, 240);
    // Zoom and pan come first because WithZoom returns a new layout; the mark size, the star and
    // the bar's buttons are then set on that one.
    MapViewLayout l = mapview::WithZoom(base, p.panX, p.panY, p.zoom).layout;
    l.marks = p.marks;
    l.star = mapview::ViewStarAt(l);
    if (p.bar) {
      l.nav = mapview::ViewNavAt(l);
      l.stats = mapview::ViewStatsAt(l);
    }
    // From here on the order is back to front: the picture covers the body's fill, the marks cover
    // the picture, and the star and the bar's buttons are drawn over them.
    dc.Fill(stage, t[gfx::kPanel], 8, t[gfx::kLine]);
    Controls(dc, l);
    dc.Fill(l.body, t[gfx::kBg], 0, t[gfx::kBg]);
    DrawViewPicture(dc, picture, l);
    DrawMarks(dc, l, marks, p.hover, stage);
    dc.Text("\u2606", l.star, t[gfx::kText], Font::kSymbol, gfx::kAlignCenter);
    if (p.bar) {
      dc.Fill(l.bar, t[gfx::kHover], 8, t[gfx::kLine]);
      mapstats::DrawStatsButton(dc, icons, presenter, l.stats, {}, false);
      dc.Fill(l.nav, t[gfx::kAccent], 10, t[gfx::kAccent]);
      dc.Text("Navigate", l.nav, t[gfx::kOnAccent], Font::kBody, gfx::kAlignCenter);
    }
  }
  canvas.Flush();
  return bd::uishot::WriteShot(canvas, out);
}

// SmallPicture is a 24 × 24 round badge with a dark rim on clear pixels
// whose hidden colour is bright green: a scaler that lets clear pixels lend
// colour shows a green fringe.
img::Image SmallPicture() {
  img::Image p(img::Rect::XYWH(0, 0, 24, 24));
  p.Fill(p.Bounds(), {0, 255, 0, 0});
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      // Measured from the middle of the pixel to the middle of the badge, which makes the shape
      // symmetric about 12.
      const double dx = x + 0.5 - 12, dy = y + 0.5 - 12, r = std::sqrt(dx * dx + dy * dy);
      if (r > 11) continue;
      // Fades the outermost pixel of the rim: opaque up to r = 10, 127 at r = 10.5 and 0 at r =
      // 11.
      const uint8_t edge = r > 10 ? static_cast<uint8_t>(255 * (11 - r)) : 255;
      if (r > 8.5) {
        p.Set(x, y, {60, 30, 20, edge});
      } else if ((dx + 3) * (dx + 3) + (dy + 3) * (dy + 3) < 6) {
        p.Set(x, y, {255, 255, 255, 255});
      } else {
        // Green grows down the badge, which makes a flipped result easy to see; even row 23 would
        // give only 209.
        p.Set(x, y, {250, static_cast<uint8_t>(140 + y * 3), 40, 255});
      }
    }
  }
  return p;
}

// ToBGRA turns straight RGBA into straight BGRA.
std::vector<uint8_t> ToBGRA(const img::Image& im) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(im.Width()) * im.Height() * 4);
  // Walks the image's own bounds, so one that does not start at (0, 0) is read correctly too.
  for (int y = im.Bounds().y0; y < im.Bounds().y1; ++y) {
    for (int x = im.Bounds().x0; x < im.Bounds().x1; ++x) {
      const img::RGBA c = im.At(x, y);
      out.insert(out.end(), {c.b, c.g, c.r, c.a});
    }
  }
  return out;
}

int SmoothSheet(const fs::path& out) {
  // A cell holds the badge at three times its size, 72, and 24 more for the ground around it and
  // the gap to the next.
  constexpr int kCell = 72 + 24, kLeft = 110, kTop = 34;
  auto painter = gfx::Painter::New(1);
  const gfx::Theme& dark = gfx::ThemeOf(false);
  const int W = kLeft + 3 * kCell + 10, H = kTop + 2 * kCell + 10;
  gfx::Canvas canvas(W, H);
  const gfx::Dc dc(canvas, *painter, dark, bd::uishot::RunMirrored());
  dc.Fill({0, 0, W, H}, dark[gfx::kBg], 0, dark[gfx::kBg]);
  const img::Image small = SmallPicture();
  const std::vector<uint8_t> original = ToBGRA(img::ScaleNearest(small, 72, 72));
  const std::vector<uint8_t> smooth = img::SmoothBGRA(small, 72, 72);
  const std::vector<uint8_t> bilinear = ToBGRA(img::ScaleBilinear(small, 72, 72));
  // Holds pointers to the vectors above, which must stay alive and unmoved until the last blit.
  const std::pair<std::string_view, const std::vector<uint8_t>*> columns[] = {
      {"nearest", &original}, {"SmoothBGRA", &smooth}, {"bilinear", &bilinear}};
  const gfx::Colour grounds[] = {dark[gfx::kBg], gfx::Colour{236, 238, 242}};
  const std::string_view rowNames[] = {"on dark", "on light"};
  for (int c = 0; c < 3; ++c) {
    dc.Text(columns[c].first, {kLeft + c * kCell, 6, kCell, 22}, dark[gfx::kAccent], Font::kSmall, gfx::kAlignCenter);
  }
  for (int r = 0; r < 2; ++r) {
    const int y = kTop + r * kCell;
    dc.Text(rowNames[r], {6, y, kLeft - 12, kCell}, dark[gfx::kText], Font::kSmall);
    for (int c = 0; c < 3; ++c) {
      const int x = kLeft + c * kCell;
      // The ground is 90 square and the badge is put 9 in, so the same margin shows on all sides:
      // 9 + 72 + 9.
      dc.Fill({x, y, kCell - 6, kCell - 6}, grounds[r], 0, grounds[r]);
      if (auto icon = ui::IconFromBGRAWH(*columns[c].second, 72, 72)) {
        gfx::Blit(dc, icon->bgra, 72, 72, x + 9, y + 9);
      }
    }
  }
  canvas.Flush();
  return bd::uishot::WriteShot(canvas, out);
}

}  // namespace

// Draws the second sheet even when the first fails, and returns nonzero if either did.
int MapMarksShots(const std::filesystem::path& folder) {
  int failed = MapMarksSheet(folder / "mapmarks.png");
  failed |= SmoothSheet(folder / "mapmarks-smooth.png");
  return failed;
}
