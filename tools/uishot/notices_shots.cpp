/*
 * Paints the notification inbox, the Notices tab and that tab with a shaking bell off screen, and
 * saves each picture as a PNG. NoticesShots drives it: the painting functions each build their own
 * painter and canvas, size the canvas as logical units times the scale, call the feature's own
 * drawing code and return the writer's result. The inbox pictures share one set of sample notices,
 * whose times hang on a fixed clock. Results are or-ed together, so one failed picture neither
 * stops the later ones nor gets lost.
 */
#include "iconbar/keys.h"
#include "notices_shots.h"

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <set>

#include "base/clock.h"
#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "iconbar/bell.h"
#include "notices/inbox_paint.h"
#include "notices/tab.h"
#include "settingsfile/settings.h"
#include "write.h"
#include "run_language.h"

namespace {

using namespace bd;
using namespace bd::gfx;

constexpr double kScale = 1.5;

int Write(const Canvas& canvas, const std::filesystem::path& out) {
  return bd::uishot::WriteShot(canvas, out);
}

// A fixed moment, so the ages in the picture never change.
const WallTime kNow = FromUnixMillis(1'800'000'000'000);

// Gives Unix milliseconds counted back from kNow: Ago(40) is 1'800'000'000'000 - 40'000 =
// 1'799'999'960'000.
int64_t Ago(int64_t seconds) { return UnixMillis(kNow) - seconds * 1000; }

notices::BellInfo Sample() {
  using notices::Notice;
  notices::BellInfo b;
  b.items = {
      Notice{.id = 11,
             .kind = "map-share",
             .title = "Ann shared a map: Ant Tunnel Park",
             .text = "\"Good spot for level 30s\"",
             .mapId = "105050100",
             .from = "Ann",
             .at = Ago(40)},
      Notice{.id = 12,
             .kind = "quest-share",
             .title = "Bo shared a quest",
             .text = "The Lost Mushroom Cap",
             .questId = "3141",
             .at = Ago(25 * 60)},
      Notice{.id = 13,
             .kind = "server",
             .title = "Server maintenance tonight at 22:00",
             .at = Ago(5 * 3600),
             .readAt = Ago(3600)},
      Notice{.id = 14,
             .kind = "map-share",
             .title = "Cy shared a map with a very long name that will not fit",
             .mapId = "100000000",
             .at = Ago(3 * 86400),
             .readAt = Ago(86400)},
  };
  // Set by hand, not counted: it matches notices 11 and 12, the two without a readAt, so change it
  // along with the items.
  b.unread = 2;
  b.loaded = true;
  return b;
}

// The height follows the number of notices, so an empty inbox is sized by InboxHeight(0). The
// painter gets info and sel by address; both must outlive the PaintInbox call. Passing kNow as the
// present, the moment Ago counts from, keeps the painted ages fixed.
int Inbox(bool light, const notices::BellInfo& info, const std::set<int64_t>& sel, notices::InboxHit hover,
          const std::filesystem::path& out, double scale = kScale) {
  auto painter = Painter::New(scale);
  const int n = static_cast<int>(info.items.size());
  Canvas canvas(Round(notices::kInboxWidth * scale), Round(notices::InboxHeight(n) * scale));
  const Dc dc(canvas, *painter, ThemeOf(light), bd::uishot::RunMirrored());
  notices::PaintInbox(dc, {.info = &info, .first = 0, .selected = &sel, .hover = hover, .muted = false, .now = kNow});
  return Write(canvas, out);
}

int Tab(const std::filesystem::path& out) {
  auto painter = Painter::New(kScale);
  const Theme& t = ThemeOf(false);
  // The picture starts under the widget's tab row (logical y 110), as the
  // shake's does: above it the page has nothing of its own.
  constexpr int kTop = 110;
  Canvas canvas(Round(400 * kScale), Round((500 - kTop) * kScale));
  // The shift is in device pixels, 110 * 1.5 = 165 upwards, and must come before the drawing. The
  // tab can then keep its usual widget coordinates, while whatever lies above logical y 110 falls
  // outside the 600 by 585 canvas.
  cairo_translate(canvas.Context(), 0, -Round(kTop * kScale));
  const Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  dc.Fill({0, 0, 400, 500}, t[kBg], 16, t[kLine]);
  bd::uishot::PageHeading(dc, "Notices");
  settingsfile::Settings s;
  s.Set(iconbar::kBellShake, "every");
  s.Set(iconbar::kBellShakeSec, 45);
  s.Set(iconbar::kBellDir, "right");
  s.Set(iconbar::kBellGlowUnread, true);
  s.Set(iconbar::kBellSize, 125);
  notices::TabControls c;
  // Fills in the controls' layout, so it has to run before DrawNoticesSection is handed c.
  notices::NoticesTabLayout(c);
  notices::DrawNoticesSection(dc, c, s, {.hover = notices::kInboxToggle, .inboxOpen = false});
  return Write(canvas, out);
}

// ShakeTab is the Notices tab the moment after "On arrival" was clicked,
// over a game-like backdrop, with the bell beside the widget swinging
// sideways in its sample shake (shakeLeft into its 0.6 s): the dark shot
// swings right, the light one left.
int ShakeTab(bool light, std::chrono::nanoseconds shakeLeft, const std::filesystem::path& out) {
  using namespace std::chrono_literals;
  auto painter = Painter::New(kScale);
  const Theme& t = ThemeOf(light);
  const int side = iconbar::BellSide(kScale);
  // The picture starts under the widget's tab row (logical y 110).
  constexpr int kTop = 110;
  // Device pixels, for painting outside the tab's shift: x is 408 * 1.5 = 612, just right of the
  // 400-wide widget, and y is (200 - 110) * 1.5 = 135, with the cut-off top already taken away.
  const int bellX = Round(408 * kScale), bellY = Round((200 - kTop) * kScale);
  Canvas canvas(bellX + side + Round(24 * kScale), Round((500 - kTop) * kScale));
  cairo_t* cr = canvas.Context();
  cairo_pattern_t* backdrop = cairo_pattern_create_linear(0, 0, canvas.Width(), canvas.Height());
  cairo_pattern_add_color_stop_rgb(backdrop, 0, 0.20, 0.32, 0.42);
  cairo_pattern_add_color_stop_rgb(backdrop, 1, 0.55, 0.62, 0.45);
  cairo_set_source(cr, backdrop);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so this only drops ours.
  cairo_pattern_destroy(backdrop);

  cairo_save(cr);
  cairo_translate(cr, 0, -Round(kTop * kScale));
  const Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  dc.Fill({0, 0, 400, 500}, t[kBg], 16, t[kLine]);
  bd::uishot::PageHeading(dc, "Notices");
  settingsfile::Settings s;
  s.Set(iconbar::kBellShake, "arrive");
  s.Set(iconbar::kBellShakeSec, 30);
  s.light = light;
  notices::TabControls c;
  notices::NoticesTabLayout(c);
  notices::DrawNoticesSection(dc, c, s, {.hover = notices::kShakeFirst + 1, .inboxOpen = false});
  // Ends the upward shift before the bell is painted; bellY already allows for it, and the bell
  // would otherwise land 165 pixels too high.
  cairo_restore(cr);

  // The alert supplies both parts of the bell's look: glow goes into its pixels, dx into its
  // sideways offset. The 30s agrees with the kBellShakeSec setting above.
  const iconbar::Alert a =
      iconbar::AlertAt(3, false, false, false, 0ns, shakeLeft, 30s, false, 0ns, iconbar::BellPad(kScale));
  Pixels px = iconbar::BellPixels(3, false, a.glow, kScale);
  // Without pixels there is nothing to wrap in a surface, so this picture is given up unwritten
  // and counted as failed.
  if (px.empty()) {
    std::fprintf(stderr, "uishot: no bell picture\n");
    return 1;
  }
  // Cairo uses px in place without copying it, so px must stay alive and unresized until the paint
  // is done. Its size must also fit side by side pixels, which is why BellSide and BellPixels get
  // the same scale.
  cairo_surface_t* bell = cairo_image_surface_create_for_data(
      px.data(), CAIRO_FORMAT_ARGB32, side, side, cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, side));
  // dx is in logical units and is scaled here; only x moves, so the bell swings level.
  cairo_set_source_surface(cr, bell, bellX + Round(kScale * a.dx), bellY);
  cairo_paint(cr);
  cairo_surface_destroy(bell);
  return Write(canvas, out);
}

}  // namespace

int NoticesShots(const std::filesystem::path& folder) {
  int failed = 0;
  const auto sample = Sample();
  // Selects notice 12 but hovers row 0, notice 11, so the two highlights show on separate rows.
  failed |= Inbox(false, sample, {12}, {notices::HitKind::kRowBody, 0}, folder / "notices-inbox-dark.png");
  failed |= Inbox(true, sample, {}, {}, folder / "notices-inbox-light.png");
  notices::BellInfo empty{.loaded = true};
  failed |= Inbox(false, empty, {}, {}, folder / "notices-inbox-empty.png");
  // A copy, so the note stays out of the shared sample; the notices remain listed beneath the
  // failure.
  auto failedList = sample;
  failedList.note = "Notifications could not be reached: try again in a moment.";
  failed |= Inbox(false, failedList, {}, {}, folder / "notices-inbox-failed.png");
  // A 1080-line screen draws the widget's windows at 0.75: the note in the
  // smallest text still reads word by word.
  failed |= Inbox(false, failedList, {}, {}, folder / "notices-inbox-failed-0.75x.png", 0.75);
  failed |= Tab(folder / "notices-tab.png");
  failed |= ShakeTab(false, std::chrono::milliseconds(580), folder / "notices-shake-dark.png");
  failed |= ShakeTab(true, std::chrono::milliseconds(540), folder / "notices-shake-light.png");
  return failed;
}
