/*
 * Draws the world map's favourites panel, its floating button, the control widget's Travel tab and
 * the preview card, each from data made up here. TravelShots calls one function per picture, and
 * each of them sizes a canvas, draws on it through a gfx::Dc, flushes it and hands it to
 * WriteShot. The button and the card stand on a painted game background, while the tab picture
 * joins two separately rendered pages. Setting the tab's layout is the one step that reaches
 * beyond a picture's own locals, so TabPage undoes it before it returns.
 */
#include "travel_shots.h"

#include <cairo.h>

#include <cmath>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "mapnav/nav_keys.h"
#include "widget/render.h"
#include "widget/view.h"
#include "winbuttons/button.h"
#include "worldmap/favpanel.h"
#include "worldmap/look.h"
#include "worldmap/travel.h"
#include "worldmap/travel_keys.h"
#include "worldmap/travelbutton.h"
#include "capture_line.h"
#include "write.h"
#include "run_language.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;
using worldmap::FavUI;
using worldmap::WorldFavourites;

// Drawing coordinates stay unscaled and the painter applies this factor, so each canvas has to be
// made larger by the same amount: the 300 by 420 panel needs 450 by 630 pixels.
constexpr double kShotScale = 1.5;

// GameBehind stands in for the game: a dusk sky over a field.
void GameBehind(cairo_t* cr, int w, int h) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.10, 0.13, 0.24);
  // This stop and the next lie 0.01 apart, which makes the horizon nearly a hard edge: at a height
  // of 200 the sky turns to field between 124 and 126.
  cairo_pattern_add_color_stop_rgb(sky, 0.62, 0.30, 0.28, 0.40);
  cairo_pattern_add_color_stop_rgb(sky, 0.63, 0.16, 0.26, 0.14);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.08, 0.15, 0.07);
  cairo_set_source(cr, sky);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
}

// Fills the panel's list in code. Three of the seven maps have an alias and four have none, so
// both kinds of row are drawn. TravelShots picks maps out of this list by id, so 104000000 and
// 230000000 have to stay in it.
WorldFavourites SomeFavourites() {
  WorldFavourites f;
  f.loaded = true;
  f.max = 25;
  // Maps of the stand-in's world, as its favourites answer names them.
  const char* names[][3] = {
      {"100000000", "", "Henesys"},
      {"100020000", "Mushroom farm", "Bramble Fields : Mushroom Meadow"},
      {"104000000", "", "Saltmarsh Harbor"},
      {"101020000", "Moths", "Lantern Woods : Deep Lantern Woods"},
      {"211020000", "", "Icefall Path : Icefall Path II"},
      {"230020000", "", "Kelp Forest : Kelp Forest Depths"},
      {"230000000", "Beach", "Coral Bay"},
  };
  for (const auto& n : names) f.maps.push_back({.mapId = n[0], .alias = n[1], .addedAt = 0, .name = n[2]});
  return f;
}

// FavsShot draws the panel as the left side window shows it.
int FavsShot(const fs::path& out, const FavUI& ui, bool light) {
  constexpr int kW = 300, kH = 420;
  auto painter = gfx::Painter::New(kShotScale);
  gfx::Canvas canvas(static_cast<int>(kW * kShotScale), static_cast<int>(kH * kShotScale));
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(light), bd::uishot::RunMirrored());
  worldmap::DrawWorldFavs(dc, {0, 0, kW, kH}, SomeFavourites(), ui, true);
  canvas.Flush();
  return WriteShot(canvas, out);
}

// Renders the button into a pixel buffer at the shot scale, paints that buffer centred on the
// background and writes the caption under it.
int ButtonShot(const fs::path& out, bool hover, const char* caption) {
  settingsfile::Settings s;
  const img::Point px = worldmap::TravelSize(s, kShotScale);
  gfx::Pixels pixels = winbuttons::ButtonPixels(worldmap::kMapButton, s, kShotScale, hover, px);
  // The height leaves 24 above the button, 20 between it and the caption, 24 for the caption and
  // 22 below. The minimum width keeps room for the caption beside a small button.
  const int W = std::max(300, px.x + 80), H = px.y + 90;
  gfx::Canvas canvas(W, H);
  GameBehind(canvas.Context(), W, H);
  // The surface borrows the button's pixels instead of copying them, so the buffer has to outlive
  // it. A row is px.x * 4 bytes, four for each ARGB32 pixel.
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, px.x, px.y, px.x * 4);
  cairo_set_source_surface(canvas.Context(), surface, (W - px.x) / 2, 24);
  cairo_paint(canvas.Context());
  cairo_surface_destroy(surface);
  // The button was already rendered in pixels, so the caption is drawn at scale 1 to match the
  // canvas.
  auto painter = gfx::Painter::New(1);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false), bd::uishot::RunMirrored());
  dc.Text(caption, {0, 24 + px.y + 20, W, 24}, gfx::Colour{235, 235, 235}, gfx::Font::kBody, gfx::kAlignCenter);
  canvas.Flush();
  return WriteShot(canvas, out);
}

// TabPage draws the whole control widget on one page of the Travel tab into
// a canvas of its own.
std::unique_ptr<gfx::Canvas> TabPage(bool light, bool nav) {
  widget::Plugs plugs;
  // The layout is registered under the tab's id and not in plugs, so it would stay in force after
  // this function. Each call sets its own for the page that nav picks.
  widget::SetSectionLayout(worldmap::kTabTravel,
                           [nav](const widget::View&, widget::Controls& m) { worldmap::TravelLayout(nav, m); });
  widget::Section section = worldmap::TravelSection();
  settingsfile::Settings s;
  s.light = light;
  s.tab = worldmap::kTabTravel;
  s.Set(worldmap::kTravelNav, nav);
  s.Set(worldmap::kTravelButton, true);
  // Numbers and text are given as int64_t and std::string outright, so that the type stored is not
  // a plain int or a char pointer.
  s.Set(worldmap::kTravelSize, int64_t{125});
  s.Set(worldmap::kMapKey, settingsfile::Hotkey{settingsfile::kModCtrl, 'M'});
  s.Set(worldmap::kPreviewColor, std::string("#2d4a43"));
  s.Set(worldmap::kPreviewOpacity, int64_t{80});
  s.Set(mapnav::kNavTranslucent, true);
  s.Set(mapnav::kNavOpacity, int64_t{60});
  const worldmap::TravelLook look{
      .capturing = false, .note = "", .mapOpen = false, .routed = true, .target = "Coral Bay", .hover = 0};
  // The section is moved into plugs and painted later, so the callback keeps its own copies of the
  // settings and the look. A setting changed after this point would not reach the section's
  // drawing.
  section.paint = [s, look](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    worldmap::DrawTravelSection(dc, widget::Layout(v), s, look);
  };
  (void)plugs.AddSection(std::move(section));
  widget::Frame f;
  widget::ViewFlags flags;
  f.data.settings = s;
  f.data.server = {.local = true, .seen = true, .reachable = true, .map = "Henesys"};
  f.data.client.active = true;
  f.data.client.capture = bd::uishot::CaptureLine();
  f.data.client.link = "connected";
  f.version = "1.4.2";
  f.plugs = &plugs;
  // The order counts here: the view comes from the data, the plugged-in sections then fill its
  // tabs, and only after that can the shown height be measured and the canvas made to fit it.
  f.view = widget::ViewOf(f.data.settings, f.data.server, f.data.client, flags);
  widget::FillTabs(f.view, plugs);
  const int height = widget::ShownHeight(f.view, flags);
  auto painter = gfx::Painter::New(kShotScale);
  auto canvas = std::make_unique<gfx::Canvas>(static_cast<int>(std::lround(400 * kShotScale)),
                                              static_cast<int>(std::lround(height * kShotScale)));
  const gfx::Dc dc(*canvas, *painter, gfx::ThemeOf(light), bd::uishot::RunMirrored());
  widget::Render(dc, f, height);
  canvas->Flush();
  // Takes the layout out again, so that this page's choice of nav does not carry over into later
  // drawing.
  widget::SetSectionLayout(worldmap::kTabTravel, nullptr);
  return canvas;
}

// TabShot puts the two pages side by side.
int TabShot(const fs::path& out, bool light) {
  auto map = TabPage(light, false);
  auto nav = TabPage(light, true);
  constexpr int kGap = 16;
  const int W = map->Width() + kGap + nav->Width();
  // The pages can differ in height, so the taller one sets the canvas; the grey fill shows in the
  // gap and under the shorter page.
  const int H = std::max(map->Height(), nav->Height());
  gfx::Canvas canvas(W, H);
  cairo_t* cr = canvas.Context();
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
  cairo_paint(cr);
  // cairo_get_target lends the page's surface without passing on a reference, so there is nothing
  // to release here, but the page's canvas must stay alive while it is painted.
  cairo_set_source_surface(cr, cairo_get_target(map->Context()), 0, 0);
  cairo_paint(cr);
  cairo_set_source_surface(cr, cairo_get_target(nav->Context()), map->Width() + kGap, 0);
  cairo_paint(cr);
  canvas.Flush();
  return WriteShot(canvas, out);
}

// CardShot draws the preview card's look on a background: the card filled
// with it, outlined in the accent colour, its lines in the two inks.
int CardShot(const fs::path& out, const std::string& colour, bool light) {
  constexpr int kW = 280, kH = 190;
  settingsfile::Settings s;
  s.light = light;
  s.Set(worldmap::kPreviewColor, colour);
  const gfx::Theme& t = gfx::ThemeOf(light);
  const worldmap::PreviewColours c = worldmap::PreviewColoursOf(s, t);
  auto painter = gfx::Painter::New(kShotScale);
  // The extra 40 leaves 20 of background on each side of the card, giving 480 by 345 pixels.
  const int W = static_cast<int>((kW + 40) * kShotScale), H = static_cast<int>((kH + 40) * kShotScale);
  gfx::Canvas canvas(W, H);
  GameBehind(canvas.Context(), W, H);
  const gfx::Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  const gfx::Rect card{20, 20, kW, kH};
  dc.Fill(card, c.bg, 12, t[gfx::kAccent]);
  // On the theme's own background the accent is taken to be readable. On a chosen colour it has to
  // reach the kReadable contrast; otherwise the middle row below falls back to the plain ink.
  const bool accentReads = !c.custom || worldmap::ColourContrast(t[gfx::kAccent], c.bg) >= worldmap::kReadable;
  dc.Text("Bramble Fields", {card.x + 14, card.y + 10, kW - 28, 26}, c.ink.ink, gfx::Font::kScBody);
  dc.Text("Lv 8–22 · 3 maps", {card.x + 14, card.y + 36, kW - 28, 20}, c.ink.muted, gfx::Font::kSmall);
  const char* rows[] = {"Bramble Hill", "Mushroom Meadow", "Foxtail Field"};
  for (int i = 0; i < 3; ++i) {
    // The rows start at 84, 108 and 132, and each dot sits 12 lower, at the middle of its 24-high
    // row.
    const int y = card.y + 64 + 24 * i;
    dc.Text(rows[i], {card.x + 30, y, kW - 44, 24}, i == 1 && accentReads ? t[gfx::kAccent] : c.ink.ink,
            gfx::Font::kBody);
    dc.Circle(card.x + 18, y + 12, 3, c.ink.muted);
  }
  dc.Text(c.custom ? "background " + colour : "the theme's background", {card.x + 14, card.y + kH - 26, kW - 28, 20},
          c.ink.muted, gfx::Font::kSmall);
  canvas.Flush();
  return WriteShot(canvas, out);
}

}  // namespace

// Draws the pictures in turn and goes on after a failure, since |= still calls the next function;
// one non-zero result is enough to make the whole result non-zero.
int TravelShots(const fs::path& folder) {
  int failed = 0;
  FavUI alias;
  // The panel finds the row by map id, so this must be one of SomeFavourites' maps; here it is the
  // third.
  alias.edit = "104000000";
  alias.text = "Harbour é";
  alias.hover = 1;
  failed |= FavsShot(folder / "worldmap-favs-alias.png", alias, false);
  FavUI share;
  share.share = "230000000";
  share.shareName = "Coral Bay";
  share.shareText = "Aveline, Brisk";
  failed |= FavsShot(folder / "worldmap-favs-share.png", share, false);
  failed |= ButtonShot(folder / "travel-button-plain.png", false, "World map button");
  failed |= ButtonShot(folder / "travel-button-hover.png", true, "under the pointer");
  failed |= TabShot(folder / "travel-tab-light.png", true);
  failed |= TabShot(folder / "travel-tab-dark.png", false);
  failed |= CardShot(folder / "preview-card-light.png", "#f4efe2", true);
  failed |= CardShot(folder / "preview-card-grey.png", "#808080", false);
  failed |= CardShot(folder / "preview-card-dark.png", "", false);
  return failed;
}

}  // namespace bd::uishot
