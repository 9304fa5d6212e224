/*
 * Paints the control widget onto canvases and writes them as PNG files, with fixed data in place
 * of a running program. Tooltip draws the General tab through DrawGeneralWidget and lays a painted
 * hint and a pointer over it; DrawWhole fills a Frame, builds its view and renders that, once for
 * each entry of WholeShots. Both switch the i18n language, which is shared state, and set the
 * run's language again after writing, so the pictures must be made one after another. Results are
 * joined with |=, so a failed picture gives a non-zero result without stopping the later ones.
 */
#include "widget_shots.h"

#include <cairo.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <cstdio>
#include <optional>
#include <string>

#include "follow/general.h"
#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "settingsfile/settings.h"
#include "ui/tooltip.h"
#include "widget/controls.h"
#include "widget/hints.h"
#include "widget/landing.h"
#include "widget/language.h"
#include "widget/layout.h"
#include "widget/render.h"
#include "widget/view.h"
#include "general_shots.h"
#include "capture_line.h"
#include "write.h"
#include "run_language.h"

namespace {

using namespace bd;
using namespace bd::gfx;

// Pixels per layout unit for the tooltip pictures: the widget's 400 units become 600 pixels.
constexpr double kScale = 1.5;

int Write(const Canvas& canvas, const std::filesystem::path& out) {
  return bd::uishot::WriteShot(canvas, out);
}

// Tooltip is the whole widget on its General tab, as the program draws it,
// with the pointer resting on the language picker and its hint below.
int Tooltip(std::string_view code, const std::filesystem::path& out) {
  // The same resolved language goes to i18n and to the settings, so the drawn text and the
  // picker's label agree.
  const std::string lang = bd::uishot::StateLanguage(code);
  i18n::SetSource({});
  i18n::Set(lang);
  const bool rtl = widget::Mirrored(i18n::Lang(), false);
  follow::GeneralLook look;
  look.settings.tab = follow::kTabGeneral;
  look.settings.language = lang;
  look.hideLabel = "Hide other windows";
  // The same id is looked up in the layout below, so the control drawn under the pointer is the
  // one whose hint is shown.
  look.hover = widget::kLanguagePick;
  look.languageLabel = widget::LanguageLabel({}, look.settings);
  // The height depends on the look, so the look must be filled in before this call; the canvas is
  // then sized from it.
  const int height = bd::uishot::GeneralWidgetHeight(look);
  auto painter = Painter::New(kScale);
  const Theme& t = ThemeOf(false);
  Canvas canvas(Round(400 * kScale), Round(height * kScale));
  const Dc dc(canvas, *painter, t, rtl);
  Rect pick;
  std::string text;
  // The view exists only inside DrawGeneralWidget, so the callback copies out what is needed
  // later. The hint is matched to the picker by an exactly equal rectangle; without a match the
  // text stays empty.
  bd::uishot::DrawGeneralWidget(dc, look, [&](const widget::Frame& f, const widget::Plugs& plugs) {
    pick = widget::Layout(f.view).at(widget::kLanguagePick);
    for (const ui::Hint& h : widget::Hints(f.view, plugs)) {
      if (h.rect == pick) text = i18n::T(h.text);
    }
  });

  // The pointer rests on the picker; the tip shows 20 pixels below it, as
  // the tooltip control places it.
  const platform::Bitmap tip = ui::PaintHint(text, kScale, t, i18n::RTL());
  const platform::Rect tool = ui::ToolRect(pick, kScale, rtl ? 400 : 0);
  // The pointer stands 40 units in from the edge where reading starts, the right one when
  // mirrored, and 12 units down. These are pixels already: 60 and 18 at scale 1.5.
  const int px = rtl ? tool.x1 - Round(40 * kScale) : tool.x0 + Round(40 * kScale);
  const int py = tool.y0 + Round(12 * kScale);
  // Kept on the screen, as the tooltip control keeps it.
  const int tx = std::clamp(rtl ? px - tip.width : px, 4, canvas.Width() - tip.width - 4);
  // Cairo borrows the tip's bytes and does not copy them, so the bitmap must outlive the surface.
  // The cast is there because cairo takes a non-const pointer; the surface serves only as a source
  // and is not drawn on. Rows are packed, four bytes a pixel.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      const_cast<unsigned char*>(tip.bgra.data()), CAIRO_FORMAT_ARGB32, tip.width, tip.height, tip.width * 4);
  cairo_t* cr = canvas.Context();
  cairo_save(cr);
  cairo_set_source_surface(cr, surface, tx, py + Round(20 * kScale));
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
  // The pointer is the desktop's, never mirrored: drawn on a context of
  // its own in screen order.
  const Dc screen(canvas, *painter, t, bd::uishot::RunMirrored());
  // The arrow's outline in layout units, its point at 0,0. Dividing px and py by the scale turns
  // the pixel position back into units, since the Dc scales again when it draws.
  const Point arrow[] = {{0, 0}, {0, 16}, {4, 12}, {8, 18}, {10, 17}, {6, 11}, {11, 11}};
  std::vector<Point> at;
  for (Point p : arrow) at.push_back({static_cast<int>(px / kScale) + p.x, static_cast<int>(py / kScale) + p.y});
  // The fill goes first so that it does not cover the inner half of the black outline.
  screen.Poly(at, Rgb(0xFFFFFF));
  screen.Polyline(at, 1, Rgb(0x000000));
  const int r = Write(canvas, out);
  i18n::Set(bd::uishot::RunLanguage());
  i18n::SetSource({});
  // The General tab's section layout is reset along with the language, so that it does not carry
  // over into the pictures drawn next.
  widget::SetSectionLayout(follow::kTabGeneral, nullptr);
  return r;
}

// Whole is the whole widget as the program draws it, from a snapshot.
struct Whole {
  // The file name without its ending; WholeShots adds ".png".
  std::string name;
  double scale = 1;
  bool light = false;
  std::string lang = "en";
  // Changes the frame and the flags before the view is built. It may be empty, and then
  // DrawWhole's defaults are drawn: the Exp tab with a running meter.
  std::function<void(bd::widget::Frame&, bd::widget::ViewFlags&)> state;
};

// Invented figures that roughly agree: 2841220 gained in 1385 seconds is about 2051 a second, or
// some 7.385 million an hour. Change the gain, the duration and the rates together, or the picture
// contradicts itself.
bd::feature::ClientInfo RunningMeter() {
  bd::feature::ClientInfo c;
  c.active = true;
  c.capture = bd::uishot::CaptureLine();
  c.link = "connected";
  c.level = 87;
  c.exp = 48213377;
  c.percent = 41.27;
  c.expOK = true;
  c.measuring = true;
  c.durationSeconds = 1385;
  c.gain = 2841220;
  c.percentGain = 3.18;
  c.perHour = 7385300;
  c.averagePerMinute = 123088;
  c.etaOK = true;
  c.etaSeconds = 29880;
  c.etaClock = "22:41";
  c.sendMode = "auto";
  c.sendMinutes = 10;
  c.sendLeftSeconds = 312;
  return c;
}

int DrawWhole(const Whole& w, const std::filesystem::path& out) {
  const std::string lang = bd::uishot::StateLanguage(w.lang);
  i18n::SetSource({});
  i18n::Set(lang);
  widget::Frame f;
  widget::ViewFlags flags;
  f.data.settings.light = w.light;
  f.data.settings.tab = widget::kTabExp;
  f.data.settings.language = lang;
  f.data.server = {.local = true, .seen = true, .reachable = true, .map = "Henesys", .uptimeSec = 11130,
                   .captureMs = 500, .uiRefreshMs = 1000};
  f.data.client = RunningMeter();
  f.version = "1.4.2";
  f.serverURL = "http://192.168.1.20:8765";
  f.typedAddress = f.serverURL;
  f.typedToken = true;
  // Runs after the defaults, so a state sets just what differs, and before ViewOf, because the
  // view is made from the settings, the data and the flags. A change made later would miss the
  // view and the height.
  if (w.state) w.state(f, flags);
  f.view = widget::ViewOf(f.data.settings, f.data.server, f.data.client, flags);
  const int height = widget::ShownHeight(f.view, flags);
  auto painter = Painter::New(w.scale);
  const Theme& t = ThemeOf(w.light);
  // The cast cuts fractions off: a height of 301 units at scale 1.5 gives 451 pixels, not 452.
  Canvas canvas(static_cast<int>(400 * w.scale), static_cast<int>(height * w.scale));
  // Minimal is read from the frame, not from the shot, because the state may have just switched it
  // on.
  const Dc dc(canvas, *painter, t, widget::Mirrored(lang, f.data.settings.minimal));
  widget::Render(dc, f, height);
  const int r = Write(canvas, out);
  i18n::Set(bd::uishot::RunLanguage());
  i18n::SetSource({});
  return r;
}

int WholeShots(const std::filesystem::path& folder) {
  using bd::widget::Frame;
  using bd::widget::ViewFlags;
  // Replaces the whole client record, so none of RunningMeter's figures are left, and then sets
  // the two texts. Three pictures share it.
  const auto signedOut = [](Frame& f, ViewFlags& v) {
    v.signIn = true;
    v.signedOut = true;
    f.data.client = {};
    f.data.client.capture = bd::feature::Text("Signed out · sign in to start");
    f.data.client.link = "not signed in";  // what the sender says while nobody is
  };
  const std::vector<Whole> shots = {
      {"widget-exp-dark-1x", 1, false, "en", {}},
      {"widget-exp-light-1.5x", 1.5, true, "en", {}},
      {"widget-signed-out", 1, false, "en", signedOut},
      // The landing screen larger, in both themes: the same window.
      {"landing-dark", 1.5, false, "en", signedOut},
      {"landing-light", 1.5, true, "en", signedOut},
      {"widget-minimal", 1, false, "en", [](Frame& f, ViewFlags&) { f.data.settings.minimal = true; }},
      {"widget-server", 1, false, "en", [](Frame& f, ViewFlags&) { f.data.settings.tab = bd::widget::kTabServer; }},
      {"widget-server-ar", 1, false, "ar", [](Frame& f, ViewFlags&) { f.data.settings.tab = bd::widget::kTabServer; }},
      {"widget-connection-light", 1, true, "en",
       [](Frame& f, ViewFlags& v) {
         v.connOpen = true;
         v.signIn = true;
         f.data.client.user = "ann";
         // The note the updater hands over, as its key and value.
         f.note = bd::widget::UpdateNote{
             bd::feature::Text("Brannockdale {version} is available", {{"version", "1.4.3"}}), 1, {}};
       }},
      // Plain http to a server beyond the local network: refused under the
      // field (and by Save).
      {"widget-connection-public-http", 1, false, "en",
       [](Frame& f, ViewFlags& v) {
         // The typed address differs from the server URL on purpose: the field holds an entry that
         // is not yet the address in use.
         v.connOpen = true;
         f.serverURL = "http://192.168.1.20:8765";
         f.typedAddress = "http://bd.example.com:8765";
       }},
      {"widget-connection-ar", 1, false, "ar", [](Frame&, ViewFlags& v) { v.connOpen = true; }},
  };
  int failed = 0;
  for (const Whole& w : shots) failed |= DrawWhole(w, folder / (w.name + ".png"));
  return failed;
}

}  // namespace

int WidgetShots(const std::filesystem::path& folder) {
  int failed = 0;
  failed |= Tooltip("en", folder / "tooltip-en.png");
  failed |= Tooltip("ar", folder / "tooltip-ar.png");
  failed |= WholeShots(folder);
  return failed;
}
