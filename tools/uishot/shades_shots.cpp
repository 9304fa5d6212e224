#include "shades/keys.h"
#include "shades_shots.h"

#include <cairo.h>

#include <cstdio>
#include <string>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "gfx/pictures.h"
#include "shades/darkness.h"
#include "shades/drawer.h"
#include "shades/key.h"
#include "shades/page.h"
#include "widget/layout.h"
#include "widget/render.h"
#include "widget/view.h"
#include "vistrel/button.h"
#include "winbuttons/exp_button.h"
#include "winbuttons/winbuttons.h"
#include "capture_line.h"
#include "write.h"
#include "run_language.h"

namespace {

using namespace bd;

constexpr double kScale = 1.5;

int Write(const gfx::Canvas& canvas, const std::filesystem::path& out) {
  return bd::uishot::WriteShot(canvas, out);
}

// Backdrop stands in for the game under the veil: a bright scene, darkened
// at the given darkness as the veil darkens it.
void Backdrop(cairo_t* cr, int h, int64_t darkness) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.45, 0.72, 0.95);
  cairo_pattern_add_color_stop_rgb(sky, 0.7, 0.78, 0.9, 0.98);
  cairo_pattern_add_color_stop_rgb(sky, 0.71, 0.35, 0.62, 0.25);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.25, 0.45, 0.18);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  cairo_set_source_rgba(cr, 17 / 255.0, 17 / 255.0, 17 / 255.0, shades::VeilAlpha(darkness) / 255.0);
  cairo_paint(cr);
}

// Blit draws premultiplied pixels at (x, y).
void Blit(cairo_t* cr, const gfx::Pixels& px, int w, int h, int x, int y) {
  if (px.empty()) return;
  cairo_surface_t* s = cairo_image_surface_create_for_data(const_cast<uint8_t*>(px.data()), CAIRO_FORMAT_ARGB32, w,
                                                           h, w * 4);
  cairo_set_source_surface(cr, s, x, y);
  cairo_paint(cr);
  cairo_surface_destroy(s);
}

// Button draws the Shades button glowing as under the pointer.
img::Point Button(cairo_t* cr, int x, int y, bool on) {
  auto size = shades::ButtonSize(0, kScale);
  double r = shades::ButtonFactor(0, kScale);
  gfx::GlowLook glow{.r = 255, .g = 255, .b = 255, .blur = static_cast<int>(7 * r), .strength = 0.95};
  if (!on) glow = {.r = 150, .g = 70, .b = 235, .blur = static_cast<int>(7 * r), .strength = 0.95, .r2 = 12,
                   .g2 = 8, .b2 = 20, .gradient = true};
  auto picture = gfx::HeaderPicture("menu_shades");
  auto px = gfx::GlowPicture(picture.get(), size.x, size.y, static_cast<int>(7 * r), false, glow);
  Blit(cr, px, size.x, size.y, x, y);
  return size;
}

// Drawer paints the drawer beside a button at (bx, by) on the canvas.
void Drawer(const gfx::Canvas& canvas, const gfx::Painter& painter, const gfx::Theme& theme, img::Rect button,
            const char* slide, bool left, int64_t darkness) {
  img::Rect at = shades::DrawerRect(button, slide, left, kScale);
  int w = static_cast<int>(at.Dx() / kScale), h = static_cast<int>(at.Dy() / kScale);
  gfx::Canvas drawer(at.Dx(), at.Dy());
  gfx::Dc dc(drawer, painter, theme, bd::uishot::RunMirrored());
  shades::DrawDrawer(dc, w, h, slide, left, darkness);
  drawer.Flush();
  cairo_t* cr = canvas.Context();
  cairo_set_source_surface(cr, cairo_get_target(drawer.Context()), at.x0, at.y0);
  cairo_paint(cr);
}

int DrawerShot(const std::filesystem::path& out) {
  auto painter = gfx::Painter::New(kScale);
  gfx::Canvas canvas(900, 600);
  cairo_t* cr = canvas.Context();
  Backdrop(cr, 600, 55);
  // Dark theme, sliding sideways to the right at the default darkness.
  auto size = Button(cr, 60, 250, true);
  Drawer(canvas, *painter, gfx::ThemeOf(false), img::Rect::XYWH(60, 250, size.x, size.y), "", false, 0);
  // Light theme, sliding up at 80 %, Shades still off (purple glow).
  Button(cr, 620, 420, false);
  Drawer(canvas, *painter, gfx::ThemeOf(true), img::Rect::XYWH(620, 420, size.x, size.y), "up", false, 80);
  // Sideways to the left at 30 %.
  Button(cr, 620, 60, true);
  Drawer(canvas, *painter, gfx::ThemeOf(false), img::Rect::XYWH(620, 60, size.x, size.y), "", true, 30);
  return Write(canvas, out);
}

int WindowButtonsShot(const std::filesystem::path& out) {
  gfx::Canvas canvas(520, 220);
  cairo_t* cr = canvas.Context();
  Backdrop(cr, 220, 30);
  int x = 30;
  for (auto [which, hover] : {std::pair{&winbuttons::kExpMeterLook, false}, {&winbuttons::kExpMeterLook, true},
                              {&vistrel::kButtonLook, false}}) {
    const winbuttons::PictureLook& look = *which;
    auto picture = gfx::HeaderPicture(look.picture);
    if (!picture) return 1;
    auto size = winbuttons::PictureButtonSize(picture->Bounds().Dx(), picture->Bounds().Dy(), look.pictureHeight,
                                              look.buttonHeight, 100, kScale);
    int radius = winbuttons::GlowRadius(100, kScale);
    double strength = hover ? 0.95 : 0.6;
    gfx::GlowLook glow{.r = static_cast<uint8_t>(look.glow >> 16), .g = static_cast<uint8_t>(look.glow >> 8),
                       .b = static_cast<uint8_t>(look.glow), .blur = radius, .strength = strength};
    if (look.glow2 != 0) {
      glow.r2 = static_cast<uint8_t>(look.glow2 >> 16), glow.g2 = static_cast<uint8_t>(look.glow2 >> 8),
      glow.b2 = static_cast<uint8_t>(look.glow2), glow.gradient = true;
    }
    auto px = gfx::GlowPicture(picture.get(), size.x, size.y, radius, false, glow);
    Blit(cr, px, size.x, size.y, x, 40);
    x += size.x + 40;
  }
  return Write(canvas, out);
}

// PageShot draws the Shades settings page while a new shortcut is refused.
int PageShot(const std::filesystem::path& out) {
  auto painter = gfx::Painter::New(kScale);
  const gfx::Theme& t = gfx::ThemeOf(false);
  // The picture starts under the widget's tab row (logical y 110): above
  // it the page has nothing of its own.
  constexpr int kTop = 110;
  gfx::Canvas canvas(gfx::Round(400 * kScale), gfx::Round((480 - kTop) * kScale));
  cairo_translate(canvas.Context(), 0, -gfx::Round(kTop * kScale));
  gfx::Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  dc.Fill({0, 0, 400, 480}, t[gfx::kBg], 16, t[gfx::kLine]);
  bd::uishot::PageHeading(dc, "Shades");
  settingsfile::Settings s;
  s.Set(shades::kShadesOn, true);
  s.Set(shades::kShadesOpacity, 65);
  s.Set(shades::kShadesSize, 125);
  s.Set(shades::kShadesSlide, "up");
  // The key the box shows is the key the warning names.
  s.Set(shades::kShadesKey, {2, 'D'});
  // The note as the page's key makes it, in the run's language: written out
  // here in English it stayed English in every language.
  shades::DrawPage(dc, s, false, shades::RefusedNote(s.Get(shades::kShadesKey)), shades::kPageSlideDown, nullptr);
  return Write(canvas, out);
}

// TabShot draws the whole control widget on its Shades tab, the page
// painted by the section Shades plugs into the widget.
int TabShot(bool light, const std::filesystem::path& out) {
  // The page's layout and its reach, as the feature installs them when it
  // plugs in: without them the widget stands at its plain height and the
  // page runs over the footer.
  widget::SetSectionLayout(
      shades::kTabShades,
      [](const widget::View&, widget::Controls& m) {
        for (const auto& [id, r] : shades::PageLayout()) m[id] = r;
      },
      shades::kPageReach);
  widget::Plugs plugs;
  widget::Section section = shades::PageSection();
  section.paint = [](const gfx::Dc& dc, widget::Rect, const widget::View&) {
    settingsfile::Settings s;
    s.Set(shades::kShadesOn, true);
    s.Set(shades::kShadesOpacity, 45);
    s.Set(shades::kShadesKey, {2, 'B'});
    shades::DrawPage(dc, s, false, "", 0, nullptr);
  };
  (void)plugs.AddSection(std::move(section));
  widget::Frame f;
  widget::ViewFlags flags;
  f.data.settings.light = light;
  f.data.settings.tab = shades::kTabShades;
  f.data.server = {.local = true, .seen = true, .reachable = true, .map = "Henesys"};
  f.data.client.active = true;
  f.data.client.capture = bd::uishot::CaptureLine();
  f.data.client.link = "connected";
  f.version = "1.4.2";
  f.plugs = &plugs;
  f.view = widget::ViewOf(f.data.settings, f.data.server, f.data.client, flags);
  widget::FillTabs(f.view, plugs);
  const int height = widget::ShownHeight(f.view, flags);
  auto painter = gfx::Painter::New(kScale);
  gfx::Canvas canvas(gfx::Round(400 * kScale), gfx::Round(height * kScale));
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(light), bd::uishot::RunMirrored());
  widget::Render(dc, f, height);
  widget::SetSectionLayout(shades::kTabShades, nullptr);
  return Write(canvas, out);
}

}  // namespace

int ShadesShots(const std::filesystem::path& folder) {
  int failed = DrawerShot(folder / "shades-drawer.png");
  failed |= WindowButtonsShot(folder / "window-buttons.png");
  failed |= PageShot(folder / "shades-page.png");
  failed |= TabShot(false, folder / "shades-tab-dark.png");
  failed |= TabShot(true, folder / "shades-tab-light.png");
  return failed;
}
