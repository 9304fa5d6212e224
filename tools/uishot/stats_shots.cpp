/*
 * Draws two pieces of the statistics straight onto canvases, without a window: a sortable table in
 * the middle of a column drag and the goal's month calendar. The table's sort and drag go into
 * local settings that are not saved. CalendarShot changes the program's language for its drawing
 * and sets the run's language again before it writes the picture. Dates and rates are fixed, so
 * the clock plays no part.
 */
#include "stats_shots.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "base/zone.h"
#include "widget/goalcal.h"
#include "widget/statstable.h"
#include "write.h"
#include "run_language.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;

constexpr double kScale = 1.5;

// Unix ms of a UTC date.
int64_t Utc(int y, unsigned m, unsigned d, int h) {
  using namespace std::chrono;
  // Midnight UTC of the date plus whole hours: Utc(2025, 6, 10, 9) is 1749513600000 + 32400000 =
  // 1749546000000.
  const sys_days date{year{y} / month{m} / day{d}};
  return duration_cast<milliseconds>(date.time_since_epoch()).count() + h * 3'600'000LL;
}

// A trend table by EXP per hour, its middle edge held 30 pixels into a drag.
int TableShot(const fs::path& out, double scale) {
  const gfx::Theme& t = gfx::ThemeOf(true);
  auto painter = gfx::Painter::New(scale);
  // Room for the 8 units above the table, a header and six rows of 22, and 16 below: 178 units, or
  // 267 pixels at scale 1.5.
  const int w = 460, h = 8 + 22 + 6 * 22 + 16;
  gfx::Canvas canvas(static_cast<int>(std::lround(w * scale)), static_cast<int>(std::lround(h * scale)));
  const gfx::Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  dc.Fill({0, 0, w, h}, t[gfx::kBg], 0, t[gfx::kBg]);
  widget::SortTable table{.name = "stats.trend",
                          .cols = {{"when", "Day", 150}, {"runs", "Runs", 70}, {"exp", "EXP", 110},
                                   {"perHour", "EXP / hour", 130}},
                          .rows = {}};
  const char* days[] = {"Mon 2 June", "Tue 3 June", "Wed 4 June", "Thu 5 June", "Fri 6 June", "Sat 7 June"};
  const double rates[] = {4.1e6, 5.35e6, widget::kNoValue, 3.9e6, 6.02e6, 4.75e6};
  // Cells hold the text shown and vals the numbers to sort by, column for column. The day without
  // a rate keeps a NaN among the values and shows a dash; 4.1e6 shows as 4.10M.
  for (int i = 0; i < 6; ++i) {
    const double rate = rates[i];
    table.rows.push_back({.cells = {days[i], std::to_string(2 + i % 3), fmt::format("{}.4M", 12 + i),
                                    std::isnan(rate) ? "\u2014" : fmt::format("{:.2f}M", rate / 1e6)},
                          .vals = {static_cast<double>(i), 2.0 + i % 3, 12e6 + i * 1e6, rate},
                          .ref = i});
  }
  settingsfile::Settings s;
  // A sort kept in the settings for this table, by perHour, differs from the default by "when"
  // passed below.
  widget::SetTableSort(s, "stats.trend", {"perHour", false});
  // The table's changes land in the local settings s, and save does nothing, so the drag leaves no
  // trace outside this function.
  const widget::TableStore store{.update = [&s](const auto& f) { f(s); }, .save = [] {}};
  const widget::TableDefaults defaults{{"stats.trend", {"when", true}}};
  widget::TableDrag drag;
  widget::NewFrame(drag);
  (void)widget::DrawSortTable(dc, {0, 8, w, h}, 8, drag, {}, table, s, defaults);
  // The edge between EXP and EXP / hour, held and dragged 30 to the left.
  widget::TablePress(drag, store, "stats.trend|2", 330, {});
  // Column 2 is EXP, counted from 0, and its right edge lies at 150 + 70 + 110 = 330 units from
  // the table's left. Moving to 300 takes 30 off.
  widget::TableDragTo(drag, store, 300);
  // The second pass draws on the same canvas, so the first one is painted over before the table is
  // drawn with the moved edge.
  dc.Fill({0, 0, w, h}, t[gfx::kBg], 0, t[gfx::kBg]);
  widget::NewFrame(drag);
  (void)widget::DrawSortTable(dc, {0, 8, w, h}, 8, drag, {}, table, s, defaults);
  return WriteShot(canvas, out);
}

// June 2025 seen on 10 June, the goal on 20 June, the pointer on the 24th.
int CalendarShot(const fs::path& out, bool light, bool arabic, double scale) {
  const gfx::Theme& t = gfx::ThemeOf(light);
  auto painter = gfx::Painter::New(scale);
  i18n::Set(arabic ? "ar" : bd::uishot::RunLanguage());
  const int w = 260, h = 280;
  gfx::Canvas canvas(static_cast<int>(std::lround(w * scale)), static_cast<int>(std::lround(h * scale)));
  {
    // The Dc takes its direction from the language, so it is made after i18n::Set. The block ends
    // its life before the canvas is written.
    const gfx::Dc dc(canvas, *painter, t, i18n::RTL());
    dc.Fill({0, 0, w, h}, t[gfx::kBg], 0, t[gfx::kBg]);
    const gfx::Rect box{70, 10, 120, 26};  // the goal's date box the calendar hangs from
    dc.Fill(box, t[gfx::kHover], 6, t[gfx::kLine]);
    dc.Text("20 June 2025", box, t[gfx::kText], gfx::Font::kSmall, gfx::kAlignCenter);
    const std::unique_ptr<Zone> zone = LoadZone("Europe/Berlin");
    // 09:00 UTC is 11:00 in Berlin in June. CalTime is given a bare pointer, so zone must live
    // until the drawing is done.
    const widget::CalTime now{Utc(2025, 6, 10, 9), zone.get()};
    widget::GoalCal cal;
    widget::OpenAt(cal, now);
    widget::Shift(cal, 0, now);
    const widget::CalLayout l = widget::CalLayoutAt(box, {0, 0, w, h});
    const widget::CalTime goal{Utc(2025, 6, 20, 21), zone.get()};
    // The last argument is the cell under the pointer. In a grid that starts on Monday, 1 June
    // 2025, a Sunday, is cell 6 counted from 0, so the 24th is cell 29.
    widget::DrawGoalCal(dc, l, cal, now, goal, 29);
  }
  i18n::Set(bd::uishot::RunLanguage());
  return WriteShot(canvas, out);
}

}  // namespace

int StatsShots(const fs::path& folder) {
  int failed = 0;
  failed |= TableShot(folder / "statstable-drag.png", kScale);
  failed |= TableShot(folder / "statstable-drag-1x.png", 1);
  failed |= CalendarShot(folder / "goalcal-light.png", true, false, kScale);
  failed |= CalendarShot(folder / "goalcal-light-1x.png", true, false, 1);
  failed |= CalendarShot(folder / "goalcal-dark.png", false, false, kScale);
  failed |= CalendarShot(folder / "goalcal-ar.png", true, true, kScale);
  return failed;
}

}  // namespace bd::uishot
