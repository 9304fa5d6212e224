/*
 * Paints the Market's floating button, its control tab and the item price popup off screen, each
 * picture on its own canvas that goes to WriteShot. The shot functions fill settings or prices
 * with fixed values, measure the part whose size isn't fixed, draw, and return WriteShot's result,
 * which the exported function joins into one. They share no canvas and no settings. The tab shot
 * does register a section layout outside itself, and has to take it back before it returns.
 */
#include "market_controls_shots.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "market/button.h"
#include "market/keys.h"
#include "market/tab.h"
#include "prices/draw.h"
#include "prices/hover.h"
#include "ui/icon_cache.h"
#include "widget/render.h"
#include "widget/view.h"
#include "winbuttons/button.h"
#include "capture_line.h"
#include "write.h"
#include "run_language.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;

// Backdrop stands in for the game: a dusk sky over a field.
void Backdrop(cairo_t* cr, int w, int h) {
  // The stops at 0.62 and 0.63 lie so close together that the sky meets the field in a sharp line:
  // on a height of 200, between rows 124 and 126. Cairo's context holds its own reference to the
  // pattern, so ours can be dropped once the fill is done.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.10, 0.13, 0.24);
  cairo_pattern_add_color_stop_rgb(sky, 0.62, 0.30, 0.28, 0.40);
  cairo_pattern_add_color_stop_rgb(sky, 0.63, 0.16, 0.26, 0.14);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.08, 0.15, 0.07);
  cairo_set_source(cr, sky);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
}

// ButtonShot draws the button as the player sees it over the game, with
// the tab's words under it.
int ButtonShot(const fs::path& out, int64_t size, bool hover, const char* caption) {
  settingsfile::Settings s;
  s.Set(market::kMarketSize, size);
  const double scale = 1.5;
  const img::Point px = market::kButton.size(s, scale);
  gfx::Pixels pixels = winbuttons::ButtonPixels(market::kButton, s, scale, hover, px);
  // A wide button gets 40 pixels on either side, and the canvas is at least 260 wide to leave room
  // for the caption: a button 100 wide gives 260, one 200 wide gives 280. Of the 90 extra rows, 24
  // lie above the button, 20 are the gap, 24 hold the caption and 22 stay free below.
  const int W = std::max(260, px.x + 80), H = px.y + 90;
  gfx::Canvas canvas(W, H);
  Backdrop(canvas.Context(), W, H);
  // Cairo reads this memory in place and makes no copy, so pixels must stay alive and keep its
  // size until the surface is destroyed. The stride is four bytes a pixel, without padding.
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, px.x, px.y, px.x * 4);
  cairo_set_source_surface(canvas.Context(), surface, (W - px.x) / 2, 24);
  cairo_paint(canvas.Context());
  cairo_surface_destroy(surface);
  // The button's pixels were already made at 1.5, so the caption's painter works at 1 and its
  // rectangle counts plain canvas pixels.
  auto painter = gfx::Painter::New(1);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false), bd::uishot::RunMirrored());
  dc.Text(caption, {0, 24 + px.y + 20, W, 24}, gfx::Colour{235, 235, 235}, gfx::Font::kBody, gfx::kAlignCenter);
  canvas.Flush();
  return WriteShot(canvas, out);
}

// TabShot draws the whole control widget on its Market tab.
int TabShot(const fs::path& out, bool light, bool insights) {
  constexpr double kScale = 1.5;
  widget::Plugs plugs;
  // The layout is registered before the view is built, measured and rendered. The flag is captured
  // by value and picks the page that is laid out.
  widget::SetSectionLayout(market::kTabMarket,
                           [insights](const widget::View&, widget::Controls& m) { market::TabLayout(insights, m); });
  widget::Section section = market::TabSection();
  settingsfile::Settings s;
  s.light = light;
  s.tab = market::kTabMarket;
  s.Set(market::kMarketInsights, insights);
  s.Set(market::kMarketOpacity, int64_t{85});
  s.Set(market::kMarketWinSize, int64_t{125});
  s.Set(market::kMarketCardSize, int64_t{150});
  s.Set(market::kMarketButton, true);
  s.Set(market::kMarketSize, int64_t{75});
  s.Set(market::kMarketKey, settingsfile::Hotkey{settingsfile::kModShift, 'M'});
  s.Set(market::kMarketWatchW, int64_t{600});
  s.Set(market::kMarketItemPin, true);
  // The painter takes a copy of s here, so a setting changed below this line would reach the frame
  // but not the tab's own drawing.
  section.paint = [s](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    market::DrawTab(dc, widget::Layout(v), s, {.capturing = false, .note = "", .marketOpen = false, .hover = 0});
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
  // The frame holds only a pointer, so plugs must outlive it.
  f.plugs = &plugs;
  f.view = widget::ViewOf(f.data.settings, f.data.server, f.data.client, flags);
  widget::FillTabs(f.view, plugs);
  // The height is asked only after FillTabs has completed the view. It is in unscaled units: 333
  // becomes 499.5 and rounds to a canvas of 500 pixels.
  const int height = widget::ShownHeight(f.view, flags);
  auto painter = gfx::Painter::New(kScale);
  gfx::Canvas canvas(static_cast<int>(std::lround(400 * kScale)), static_cast<int>(std::lround(height * kScale)));
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(light), bd::uishot::RunMirrored());
  widget::Render(dc, f, height);
  // The result is kept rather than returned at once, so that the layout is taken back after a
  // failed write too.
  const int failed = WriteShot(canvas, out);
  widget::SetSectionLayout(market::kTabMarket, nullptr);
  return failed;
}

// HoverShot draws a hovered Market row (its listing card stands to its
// right) with the item's prices beside the card, placed as the popup places
// itself, at 150 %.
int HoverShot(const fs::path& out, bool light) {
  constexpr double kScale = 1.5;
  const gfx::Theme& t = gfx::ThemeOf(light);
  prices::PriceInfo p;
  p.show = true;
  p.item = "Work Gloves (+3)";
  p.found = true;
  p.vendor = 1'500;
  // The change is worked out from the two prices, so it agrees with them: 100 * 5,000 / 84,000 is
  // about 5.95. Starting from 100.0 keeps the division from being a whole-number one.
  p.velmadex = {.known = true, .day = 89'000, .fortnight = 82'000, .week = 86'000, .prevDay = 84'000, .low = 78'000,
                .high = 96'000, .changePct = 100.0 * (89'000 - 84'000) / 84'000, .lowestOffer = 87'000,
                .bestBuy = 72'000, .forSale = 14, .sold = 37};
  const prices::Look look{};
  auto popupPainter = gfx::Painter::New(kScale);
  // Text can only be measured through a Dc, and a Dc needs a canvas, but the popup's size isn't
  // known yet; one pixel is enough for that. The same painter later draws the popup, so measuring
  // and drawing agree.
  const gfx::Canvas probe(1, 1);
  const gfx::Dc measure(probe, *popupPainter, t, bd::uishot::RunMirrored());
  const prices::Size size = prices::PricesSize(look, p, &measure);
  const int W = static_cast<int>(size.w * kScale), H = static_cast<int>(size.h * kScale);
  constexpr int kCanvasW = 1300, kCanvasH = 620;
  gfx::Canvas canvas(kCanvasW, kCanvasH);
  Backdrop(canvas.Context(), kCanvasW, kCanvasH);
  auto painter = gfx::Painter::New(1);
  const gfx::Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  // The Market's list with its hovered row, and the listing card beside it.
  dc.Fill({20, 40, 420, 340}, t[gfx::kBg], 10, t[gfx::kLine]);
  const char* rows[] = {"Red Cape · 180,000", "Work Gloves (+3) · 87,000", "Ilbi Throwing-Stars · 12,400,000",
                        "Steely Throwing-Knives · 400,000", "Brown Work Gloves · 250,000"};
  for (int i = 0; i < 5; ++i) {
    // Rows stand 40 apart, so the hovered one, at index 1, starts at y 100, level with the top of
    // the listing card.
    const gfx::Rect r{28, 60 + 40 * i, 404, 36};
    if (i == 1) dc.Fill(r, t[gfx::kHover], 6, t[gfx::kAccent]);
    dc.Text(rows[i], {r.x + 10, r.y, r.w - 20, r.h}, t[gfx::kText], gfx::Font::kBody);
  }
  const img::Rect card = img::Rect::XYWH(448, 100, 240, 160);
  dc.Fill({card.x0, card.y0, card.Dx(), card.Dy()}, t[gfx::kPanel], 10, t[gfx::kLine]);
  dc.Text("Work Gloves (+3)", {card.x0 + 12, card.y0 + 8, 216, 24}, t[gfx::kText], gfx::Font::kBody);
  dc.Text("the listing's card", {card.x0 + 12, card.y0 + 36, 216, 24}, t[gfx::kDim], gfx::Font::kSmall);
  // The popup is placed against the card within the canvas bounds; the gap of 8 is scaled like the
  // popup itself, to 12 pixels.
  const img::Point at = prices::HoverPlace(card, {0, 0, kCanvasW, kCanvasH}, W, H, static_cast<int>(8 * kScale));
  gfx::Canvas popup(W, H);
  const gfx::Dc pdc(popup, *popupPainter, t, bd::uishot::RunMirrored());
  ui::IconCache icons(kScale);
  prices::DrawPrices(pdc, icons, look, p);
  // The popup's drawing must be finished before its surface serves as the source for the larger
  // canvas, and popup must live until that paint is done.
  popup.Flush();
  cairo_set_source_surface(canvas.Context(), cairo_get_target(popup.Context()), at.x, at.y);
  cairo_paint(canvas.Context());
  canvas.Flush();
  return WriteShot(canvas, out);
}

}  // namespace

int MarketControlsShots(const fs::path& folder) {
  // Results are joined with a bitwise or, so a failed picture doesn't stop the ones after it. The
  // hoverprice-market pictures are written here as well.
  int failed = 0;
  failed |= ButtonShot(folder / "market-button-plain.png", 0, false, "Market button");
  failed |= ButtonShot(folder / "market-button-hover.png", 0, true, "under the pointer");
  // A pinned button looks as any other: the pin only keeps it in place.
  failed |= ButtonShot(folder / "market-button-pinned.png", 0, false, "pinned (it looks the same)");
  failed |= ButtonShot(folder / "market-button-200.png", 200, true, "at 200 %, under the pointer");
  failed |= TabShot(folder / "market-tab-listing-light.png", true, false);
  failed |= TabShot(folder / "market-tab-listing-dark.png", false, false);
  failed |= TabShot(folder / "market-tab-insights.png", false, true);
  failed |= HoverShot(folder / "hoverprice-market-light.png", true);
  failed |= HoverShot(folder / "hoverprice-market-dark.png", false);
  return failed;
}

}  // namespace bd::uishot
