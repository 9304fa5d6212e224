/*
 * Draws the EXP Meter's window, the widget's EXP tab and the clock into PNG files from fixed data.
 * The window and the tab share the invented run from Measuring, while the clock works from a fixed
 * moment and two time zones. Each shot fills in the state the drawing code expects, asks the
 * layout code for the size, makes a canvas of that size times the scale and paints once. The
 * language and the tab's section layout outlive a single shot, so the shots that change them put
 * them back.
 */
#include "expmeter_shots.h"

#include <chrono>
#include <memory>

#include "base/zone.h"
#include "expmeter/clock.h"
#include "expmeter/clock_window.h"
#include "expmeter/controls.h"
#include "expmeter/expwin_draw.h"
#include "expmeter/keys.h"
#include "expmeter/tab.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"
#include "widget/controls.h"
#include "widget/render.h"
#include "widget/view.h"
#include "capture_line.h"
#include "write.h"
#include "run_language.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;
using settingsfile::Settings;

// Measuring is the meter of a run twenty-three minutes in, in a party of
// four with two on the map.
feature::ClientInfo Measuring() {
  // Set by hand, not computed: a field changed here doesn't update those that depend on it.
  feature::ClientInfo c;
  c.active = true;
  c.level = 87;
  c.exp = 48213377;
  c.percent = 41.27;
  c.expOK = true;
  c.measuring = true;
  c.durationSeconds = 1385;
  c.gain = 2841220;
  c.percentGain = 3.18;
  // In keeping with the gain: 2841220 over 1385 seconds is about 123085 a minute, and 3.18 percent
  // about 0.138.
  c.averagePerMinute = 123088;
  c.percentPerMinute = 0.1377;
  c.etaOK = true;
  c.etaSeconds = 29880;
  c.etaClock = "22:41";
  c.partyOnMap = 2;
  c.partyTotal = 4;
  c.capture = bd::uishot::CaptureLine();
  c.link = "connected";
  c.map = "Henesys Hunting Ground I";
  c.sendMode = "auto";
  c.sendMinutes = 10;
  c.sendLeftSeconds = 452;  // the next send in 7:32
  c.readAccuracy = 3;
  return c;
}

// The choices for one window picture; the defaults give the full window in the dark theme, in a
// party, at scale 1.
struct WinLook {
  bool full = true;
  bool bare = false;
  bool party = true;
  bool light = false;
  double scale = 1;
  bool rtl = false;
  // Goes to both the frame and the meter section, so the two agree on which control is under the
  // pointer.
  expmeter::Control hot = 0;
};

// WindowShot builds the frame from the inside out: the section's view comes first, because the
// window's layout, and from it the canvas size, is worked out from that view.
int WindowShot(const fs::path& out, const WinLook& look) {
  auto painter = gfx::Painter::New(look.scale);
  const gfx::Theme& t = gfx::ThemeOf(look.light);
  // Set before the layout and the drawing, so that both run under the same language.
  i18n::Set(look.rtl ? "ar" : bd::uishot::RunLanguage());
  widget::View w;
  w.party = look.party;
  expmeter::ExpWinFrame f;
  f.section.view = expmeter::ExpView(w, look.full);
  feature::ClientInfo c = Measuring();
  // Measuring reports two of four members on the map, so a picture without a party has to clear
  // both counts.
  if (!look.party) c.partyTotal = c.partyOnMap = 0;
  f.section.meter = {.client = c, .minimal = !look.full, .party = look.party, .hover = look.hot};
  f.section.server.mapRuns = 12;
  f.section.server.mapPerHour = 7385300;
  f.section.linkW = expmeter::ExpLinkW(look.bare);
  f.win = expmeter::ExpWinLayout(look.bare, f.section.view);
  f.bare = look.bare;
  f.hot = look.hot;
  gfx::Canvas canvas(gfx::Round(f.win.size.x * look.scale), gfx::Round(f.win.size.y * look.scale));
  expmeter::DrawExpWin(gfx::Dc(canvas, *painter, t, look.rtl || bd::uishot::RunMirrored()), f);
  const int r = WriteShot(canvas, out);
  // The language is shared by the whole run; without this the pictures after the Arabic one would
  // be in Arabic too.
  i18n::Set(bd::uishot::RunLanguage());
  return r;
}

// TabShot is the widget's EXP tab with the meter's settings on it, as the
// client shows it with the EXP Meter's window built.
int TabShot(const fs::path& out, double scale) {
  auto painter = gfx::Painter::New(scale);
  const gfx::Theme& t = gfx::ThemeOf(false);
  Settings s;
  s.expWinAuto = true;
  s.expWinFull = true;
  s.Set(expmeter::kExpKey, {settingsfile::kModCtrl, 'E'});
  const feature::ClientInfo client = Measuring();
  widget::Plugs plugs;
  widget::ExpRows rows;
  rows.name = "EXP meter";
  rows.layout = [](const widget::View&, widget::Controls& m) { expmeter::ExpTabLayout(m); };
  rows.bottom = expmeter::kKeyLine.y + expmeter::kKeyLine.h;
  // Captures s and client by reference, so both must live until Render has returned.
  rows.paint = [&](const gfx::Dc& dc, const widget::View& v) {
    expmeter::TabLook look;
    look.client = client;
    expmeter::DrawExpTab(dc, widget::Layout(v), s, look);
  };
  // Refused rows end the shot before anything is drawn or the canvas is made.
  if (!plugs.SetExpRows(std::move(rows))) return 1;
  widget::Frame f;
  f.view.tabStrip = true;
  f.view.tab = widget::kTabExp;
  f.view.tabs = {{189, 0, "General", 9}, {63, 1, "EXP", widget::kTabExp}, {94, 11, "Clock", 7}};
  f.data.settings = s;
  f.data.client = client;
  f.version = "0.1.123";
  f.serverURL = "http://127.0.0.1:8765";
  f.plugs = &plugs;
  // The height follows from the view, so the tab strip and the chosen tab must be set before this.
  const int height = widget::ShownHeight(f.view, widget::ViewFlags{});
  gfx::Canvas canvas(gfx::Round(400 * scale), gfx::Round(height * scale));
  widget::Render(gfx::Dc(canvas, *painter, t), f, height);
  // The rows' layout belongs to this picture alone.
  widget::SetSectionLayout(widget::kTabExp, {});
  return WriteShot(canvas, out);
}

// The defaults give the dark 24-hour column, unfolded, at scale 1.5.
struct ClockLook {
  bool row = false;
  bool h12 = false;
  bool folded = false;
  bool colour = false;
  bool light = false;
  double scale = 1.5;
};

// ClockShot takes the look through the clock's own settings keys, so ClockFaces, ClockFoldable and
// DrawClock all read the same choices from s.
int ClockShot(const fs::path& out, const ClockLook& look) {
  auto painter = gfx::Painter::New(look.scale);
  const gfx::Theme& t = gfx::ThemeOf(look.light);
  const std::unique_ptr<Zone> ny = LoadZone("America/New_York");
  const std::unique_ptr<Zone> tokyo = LoadZone("Asia/Tokyo");
  // Holds plain pointers; ny and tokyo keep ownership and must outlive every use of zones.
  const expmeter::Zones zones{ny.get(), tokyo.get()};
  Settings s;
  s.light = look.light;
  s.Set(expmeter::kClockWide, look.row);
  s.Set(expmeter::kClock12, look.h12);
  s.Set(expmeter::kClockFolded, look.folded);
  s.Set(expmeter::kClockColour, look.colour);
  // A summer afternoon in UTC: EDT in the morning, Tokyo at night.
  const WallTime now = std::chrono::sys_days{std::chrono::year{2026} / 7 / 5} + std::chrono::hours(14) +
                       std::chrono::minutes(5);
  // The fixed moment, 14:05 UTC, is 10:05 in New York and 23:05 in Tokyo.
  const std::vector<expmeter::ClockFace> faces = expmeter::ClockFaces(now, zones, s);
  const bool foldable = expmeter::ClockFoldable(now, zones, s);
  // The time column as the window measures it, at the UI scale.
  int widest = 0;
  {
    // Nothing is painted here: the one pixel canvas only gives the Dc something to measure text
    // with, as the real size isn't known until the time column's width is.
    gfx::Canvas scratch(1, 1);
    widest = expmeter::ClockWidest(gfx::Dc(scratch, *painter, t), look.h12);
  }
  const int timeW = expmeter::ClockTimeFit(look.h12, widest);
  // The size depends on the number of faces, the fitted time column and whether they stand in a
  // row, so it comes after all three.
  const img::Point size = expmeter::ClockSizeW(static_cast<int>(faces.size()), timeW, look.row);
  gfx::Canvas canvas(gfx::Round(size.x * look.scale), gfx::Round(size.y * look.scale));
  expmeter::DrawClock(gfx::Dc(canvas, *painter, t), faces, foldable, size.x, size.y, timeW, s);
  return WriteShot(canvas, out);
}

}  // namespace

// Runs every shot even after a failure and returns non-zero if one or more failed.
int ExpMeterShots(const fs::path& folder) {
  int failed = 0;
  failed |= WindowShot(folder / "expmeter-full-dark.png", {.full = true, .party = true});
  failed |= WindowShot(folder / "expmeter-compact-party-light.png", {.full = false, .party = true, .light = true});
  failed |= WindowShot(folder / "expmeter-1.5x.png", {.full = true, .party = false, .scale = 1.5,
                                                      .hot = expmeter::kClose});
  failed |= WindowShot(folder / "expmeter-ar.png", {.full = true, .party = true, .rtl = true});
  failed |= TabShot(folder / "exp-tab.png", 1);
  failed |= ClockShot(folder / "clock-column.png", {});
  failed |= ClockShot(folder / "clock-row-12h.png", {.row = true, .h12 = true, .colour = true, .light = true});
  failed |= ClockShot(folder / "clock-folded.png", {.folded = true});
  return failed;
}

}  // namespace bd::uishot
