// uishot: writes pictures of the drawing toolkit at the scales the program
// draws at: the shapes and glyphs, text in every font of the painter, both
// themes' colours, and a right-to-left sample. The pictures are how a person
// checks that text is not cut, colours are right, nothing is blurred and
// nothing is mirrored that should not be.
//
//   uishot [-o folder]   (default testdata/ui) writes toolkit-1x.png,
//                         toolkit-1.5x.png and toolkit-2x.png, and the
//                         whole control widget as the program draws it
//                         (landing-*.png, tooltip-*.png, widget-*.png, the
//                         connection editor among them), and the
//                         notifications' notices-*.png
//                         drop-down lists, icons and item cards
//                         (dropdown-*.png, icons-*.png, itemcard-*.png), and a
//                         first start on the try-out's desktop (first-start*.png)
//   uishot -cuts          also checks every text drawn: a line cut by its
//                         box where the layout did not ask for "…", or a
//                         wrapped text whose lines run past its box, is
//                         printed (before its picture's name) and fails
//                         the run; so does a title, tab, button or chip
//                         cut in English even where its layout allows "…"
//   uishot -fit FILE      writes every text cut, with its picture, language
//                         and role, one JSON line each
//   uishot -lang CODE     draws every state that is in English in CODE's
//                         table instead (the Arabic and Hebrew states stay
//                         theirs), under the same names: with -cuts a title,
//                         tab, button or chip cut in CODE fails; CODE's other
//                         cuts are only listed (-fit), for shorter texts
//   uishot -texts FILE    writes every text looked up for translation while
//                         the pictures are drawn, one JSON line each
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "shots.h"
#include "skill_shots.h"
#include "notices_shots.h"
#include "shades_shots.h"
#include "iconbar_shots.h"
#include "store_shots.h"
#include "storewin_shots.h"
#include "monsters_shots.h"
#include "hold_shots.h"
#include "general_shots.h"
#include "widget_shots.h"
#include "controls2_shots.h"
#include "winbutton_shots.h"
#include "first_start_shots.h"
#include "chart_shots.h"
#include "worldmap_shots.h"
#include "nav_shots.h"
#include "mapmarks_shots.h"
#include "mapview_shots.h"
#include "mappanel_shots.h"
#include "worldsearch_shots.h"
#include "market_shots.h"
#include "market_controls_shots.h"
#include "travel_shots.h"
#include "prices_shots.h"
#include "stats_shots.h"
#include "statspanel_shots.h"
#include "quests_shots.h"
#include "trends_shots.h"
#include "market_sides_shots.h"
#include "expmeter_shots.h"
#include "news_shots.h"
#include "write.h"
#include "record.h"
#include "rtl_runs_shots.h"
#include "run_language.h"

namespace {

using namespace bd::gfx;

constexpr int kWidth = 640;
constexpr int kHeight = 600;

// A panel: its frame and a caption.
void Panel(const Dc& dc, Rect r, std::string_view caption) {
  const Theme& t = dc.theme();
  dc.Fill(r, t[kBg], 12, t[kLine]);
  dc.Fill({r.x + 1, r.y + 1, r.w - 2, 24}, t[kPanel], 0, t[kPanel]);
  dc.Text(caption, {r.x + 10, r.y + 1, r.w - 20, 24}, t[kAccent], Font::kBody);
}

void Shapes(const Dc& dc, Rect r) {
  const Theme& t = dc.theme();
  Panel(dc, r, "Shapes and glyphs");
  const int x = r.x + 12;
  const int y = r.y + 34;
  dc.Fill({x, y, 60, 30}, t[kAccent], 0, t[kLine]);
  dc.Fill({x + 70, y, 60, 30}, t[kPanel], 8, t[kAccent]);
  dc.Fill({x + 140, y, 60, 30}, t[kBad], 16, t[kWarn]);
  dc.Outline({x + 210, y, 60, 30}, 10, t[kText]);
  dc.Circle(x + 15, y + 55, 10, t[kGreen]);
  dc.Ring(x + 50, y + 55, 10, 2, t[kBlue]);
  dc.Oval(x + 85, y + 55, 16, 8, 1, t[kPurple]);
  dc.Globe(x + 125, y + 55, 12, 1, t[kTeal]);
  const Point triangle[] = {{x + 150, y + 66}, {x + 165, y + 42}, {x + 180, y + 66}};
  dc.Poly(triangle, t[kOrange]);
  const Point zigzag[] = {{x + 190, y + 64}, {x + 205, y + 44}, {x + 220, y + 64}, {x + 235, y + 44}, {x + 250, y + 64}};
  dc.Polyline(zigzag, 2, t[kPink]);
  for (int kind = 0; kind <= 4; ++kind) dc.DrawIcon(kind, x + kind * 24, y + 80, t[kText]);
  dc.ThemeIcon({x + 130, y + 76, 24, 24}, true, t[kBg]);
  dc.ThemeIcon({x + 160, y + 76, 24, 24}, false, t[kBg]);
  {
    auto clip = dc.Clip({x + 200, y + 78, 50, 20});
    dc.Fill({x + 190, y + 70, 80, 40}, t[kSeries1], 0, t[kSeries1]);
    dc.Text("clipped to its box", {x + 200, y + 78, 200, 20}, t[kOnAccent], Font::kSmall);
  }
  dc.BalloonTitle("Brannockdale", x, y + 104, 40);
  dc.VersionRun("1.12.3", {x + 200, y + 112, 80, 24}, t[kDim], Font::kSmall, true);
  dc.Text("A line that is too long for its box is cut", {x, y + 148, 200, 22}, t[kText], Font::kBody,
          kAlignLeft | kAlignCut);
  dc.Outline({x, y + 148, 200, 22}, 0, t[kLine]);
  dc.Wrapped("Wrapped text breaks at word boundaries and runs on below.", {x, y + 174, 200, 40}, t[kDim],
             Font::kSmall);
  const std::vector<Seg> meter = {{"Lv ", kSegDim}, {"120", kSegLevel}, {" · ", kSegDim}, {"45.20%", kSegPercent}};
  const std::vector<Seg> rate = {{"1.2M", kSegExp}, {" /min", kSegDim}};
  dc.Line(meter, rate, Font::kMeter, {x, y + 212, 284, 24}, Font::kMeter);
}

void Fonts(const Dc& dc, Rect r) {
  const Theme& t = dc.theme();
  Panel(dc, r, "Fonts of the painter");
  struct Row {
    Font font;
    const char* name;
    const char* sample;
  } rows[] = {
      {Font::kTitle, "title", "Titan One"},
      {Font::kScTitle, "scTitle", "Henesys"},
      {Font::kBody, "body", "Sniglet: the quick brown fox"},
      {Font::kScBody, "scBody", "Ellinia · Magic Library"},
      {Font::kScBodyBold, "scBodyBold", "Ludibrium"},
      {Font::kSmall, "small", "Price graph & drops strip"},
      {Font::kScSmall, "scSmall", "Hold to show · Stay 3 s"},
      {Font::kScTiny, "scTiny", "Mushroom Forest Field"},
      {Font::kTiny, "tiny", "tiny: 0123456789"},
      {Font::kBig, "big", "12,345,678"},
      {Font::kMeter, "meter", "45.20% · 1:23:45"},
      {Font::kBigLabel, "bigLabel", "EXP /min"},
      {Font::kMeterLabel, "meterLabel", "Lv per hour"},
      {Font::kWordmark, "wordmark", "BRANNOCKDALE"},
      {Font::kSymbol, "symbol", "\u2605 \u2713 \u2699 \u25B2 \u2190 \u2192"},
      {Font::kIcon, "icon", "\u2039 \u203A \u2715 \u2630"},
      {Font::kBody, "emoji", "\U0001F514 \U0001F5FA \U0001F344 \u2694"},
  };
  int y = r.y + 30;
  for (const Row& row : rows) {
    dc.Text(row.name, {r.x + 10, y, 80, 22}, t[kDim], Font::kSmall);
    dc.Text(row.sample, {r.x + 90, y, r.w - 100, 22}, t[kText], row.font);
    y += 22;
  }
}

void Swatches(const Dc& dc, Rect r, const Theme& theme, std::string_view caption) {
  dc.Fill(r, theme[kBg], 12, theme[kLine]);
  dc.Text(caption, {r.x + 10, r.y + 2, r.w - 20, 22}, theme[kText], Font::kBody);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const int col = slot % 6;
    const int row = slot / 6;
    const Rect cell{r.x + 10 + col * 23, r.y + 28 + row * 29, 19, 15};
    dc.Fill(cell, theme.colours[static_cast<size_t>(slot)], 4, theme[kLine]);
    dc.Text(std::to_string(slot), {cell.x - 2, cell.y + 15, 23, 13}, theme[kDim], Font::kTiny, kAlignCenter);
  }
}

void RightToLeft(const Painter& painter, const Theme& t, cairo_t* sheet, Rect at, double s) {
  // A mirrored context on a canvas of its own: coordinates run from the
  // right, glyphs stay as they are.
  Canvas canvas(Round(at.w * s), Round(at.h * s));
  const Dc dc(canvas, painter, t, /*rtl=*/true);
  const Rect r{0, 0, at.w, at.h};
  Panel(dc, r, "Right to left: mirrored places, upright glyphs");
  bd::i18n::Set("he");
  dc.Text("\u05E9\u05DC\u05D5\u05DD \u05DC\u05DB\u05D5\u05DC\u05DD", {10, 32, 300, 26}, t[kText], Font::kScBody);
  dc.Text("Market (left-aligned, so on the right)", {10, 60, 300, 22}, t[kDim], Font::kSmall);
  const std::vector<Seg> runs = {{"\u05E8\u05DE\u05D4 ", kSegDim}, {"120", kSegLevel}, {" \u00B7 ", kSegDim},
                                 {"45.2%", kSegPercent}};
  dc.DrawRuns(runs, {10, 84, 300, 24}, Font::kMeter, false);
  dc.Fill({10, 114, 40, 24}, t[kAccent], 8, t[kAccent]);
  dc.Text("1", {10, 114, 40, 24}, t[kOnAccent], Font::kBody, kAlignCenter);
  dc.DrawIcon(static_cast<int>(Icon::kSend), 60, 119, t[kText]);
  dc.VersionRun("1.12.3", {90, 114, 100, 24}, t[kDim], Font::kSmall, true);
  bd::i18n::Set(bd::uishot::RunLanguage());
  canvas.Flush();
  cairo_save(sheet);
  cairo_set_source_surface(sheet, cairo_get_target(canvas.Context()), Round(at.x * s), Round(at.y * s));
  cairo_paint(sheet);
  cairo_restore(sheet);
}

int Shot(double s, const std::filesystem::path& out) {
  auto painter = Painter::New(s);
  const Theme& dark = ThemeOf(false);
  Canvas canvas(Round(kWidth * s), Round(kHeight * s));
  const Dc dc(canvas, *painter, dark);
  dc.Fill({0, 0, kWidth, kHeight}, Rgb(0x202020), 0, Rgb(0x202020));
  Shapes(dc, {4, 4, 308, 274});
  Fonts(dc, {316, 4, 320, 408});
  Swatches(dc, {4, 282, 152, 272}, dark, "Dark");
  Swatches(dc, {160, 282, 152, 272}, ThemeOf(true), "Light");
  dc.Text(fmt::format("scale {}", s), {4, 558, 308, 38}, ThemeOf(true)[kBg], Font::kScTitle, kAlignCenter);
  RightToLeft(*painter, dark, canvas.Context(), {316, 416, 320, 180}, s);
  return bd::uishot::WriteShot(canvas, out);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder = "testdata/ui";
  bd::uishot::RecordOptions record;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "-o" || arg == "--o") && i + 1 < argc) {
      folder = argv[++i];
    } else if (arg == "-cuts" || arg == "--cuts") {
      record.cuts = true;
    } else if ((arg == "-fit" || arg == "--fit") && i + 1 < argc) {
      record.fit = argv[++i];
    } else if ((arg == "-texts" || arg == "--texts") && i + 1 < argc) {
      record.texts = argv[++i];
    } else if ((arg == "-lang" || arg == "--lang") && i + 1 < argc && bd::i18n::Supported(argv[i + 1])) {
      bd::uishot::SetRunLanguage(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: uishot [-o folder] [-cuts] [-fit file] [-texts file] [-lang ar|he|de|fr|es|it|ru]\n");
      return 2;
    }
  }
  // With -cuts every text a picture cuts where its layout did not ask for
  // "…" (a line too wide, wrapped lines too many) is printed before the
  // picture's name, and the run fails.
  if (record.cuts) std::setvbuf(stdout, nullptr, _IOLBF, 0);
  bd::uishot::StartRecording(record);
  bd::i18n::Set(bd::uishot::RunLanguage());
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  int failed = 0;
  for (auto [s, name] : {std::pair{1.0, "toolkit-1x.png"}, {1.5, "toolkit-1.5x.png"}, {2.0, "toolkit-2x.png"}}) {
    failed |= Shot(s, folder / name);
  }
  // Each group of states starts in the run's language: a group that runs the
  // whole widget resolves its own ("en" without a setting).
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::MoreShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= WidgetShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= NoticesShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= ShadesShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= IconbarShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::StoreShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::StoreWinShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::ControlsTwoShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= MonstersShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= GeneralShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= HoldShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= WinButtonShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= FirstStartShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::ChartShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= WorldMapShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= NavShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= MapMarksShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= MapPanelShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= WorldSearchShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= MapViewShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::MarketShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::MarketControlsShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::PricesShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::StatsShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::StatsPanelShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::QuestsShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::TrendsShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::MarketSidesShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::TravelShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::SkillShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::ExpMeterShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::NewsShots(folder);
  bd::i18n::Set(bd::uishot::RunLanguage());
  failed |= bd::uishot::RtlRunsShots(folder);
  failed |= bd::uishot::FinishRecording();
  return failed;
}
