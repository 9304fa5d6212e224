/*
 * Draws the same three lines of coloured runs twice in a right-to-left context, so that two ways
 * of mirroring can be compared in one picture. The upper half places each run by itself; the lower
 * half hands the whole line to DrawRuns. Each scale gets its own canvas and PNG.
 */
#include "rtl_runs_shots.h"

#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"
#include "write.h"
#include "run_language.h"

namespace bd::uishot {
namespace {

using namespace gfx;

// RunByRun draws runs the way each was once mirrored alone: every run at
// its own mirrored place, so a line of several reads backwards.
void RunByRun(const Dc& dc, const std::vector<Seg>& runs, Rect r, Font font) {
  // x grows from left to right and the context mirrors each box: with runs 30 and 20 wide, the
  // second starts at r.x + 30 and so lands left of the first.
  int x = r.x;
  for (const Seg& run : runs) {
    const int w = dc.SegsW(std::span(&run, 1), font);
    dc.Text(run.text, {x, r.y, w + 2, r.h}, SegColour(dc.theme(), run.kind), font);
    x += w;
  }
}

int Shot(double s, const std::filesystem::path& out) {
  auto painter = Painter::New(s);
  const Theme& t = ThemeOf(false);
  constexpr int kW = 420, kH = 250;
  Canvas canvas(Round(kW * s), Round(kH * s));
  const Dc dc(canvas, *painter, t, /*rtl=*/true);
  dc.Fill({0, 0, kW, kH}, t[kBg], 0, t[kBg]);
  const std::vector<std::vector<Seg>> lines = {
      {{"Lv. ", kSegDim}, {"87", kSegLevel}, {" ", kSegDim}, {"41.27%", kSegPercent}},
      {{"123,088", kSegExp}, {" /min", kSegDim}},
      {{"\u05E8\u05DE\u05D4 ", kSegDim}, {"120", kSegLevel}, {" \u00B7 ", kSegDim}, {"45.2%", kSegPercent}},
  };
  dc.Text("Mirrored: each run alone (before)", {10, 6, 400, 22}, t[kAccent], Font::kBody);
  dc.Text("Mirrored: one text (now)", {10, 128, 400, 22}, t[kAccent], Font::kBody);
  int y = 30;
  for (size_t i = 0; i < lines.size(); ++i) {
    i18n::Set(i == 2 ? "he" : "en");
    RunByRun(dc, lines[i], {10, y, 400, 28}, Font::kMeter);
    // The lower copy sits 122 below the upper, as the headings do (6 and 128): lines at 30, 60 and
    // 90 repeat at 152, 182 and 212.
    dc.DrawRuns(lines[i], {10, y + 122, 400, 28}, Font::kMeter, false);
    y += 30;
  }
  i18n::Set(bd::uishot::RunLanguage());
  return WriteShot(canvas, out);
}

}  // namespace

int RtlRunsShots(const std::filesystem::path& folder) {
  int failed = 0;
  for (auto [s, name] : {std::pair{1.0, "rtl-runs-1x.png"}, {1.5, "rtl-runs-1.5x.png"}}) failed |= Shot(s, folder / name);
  return failed;
}

}  // namespace bd::uishot
