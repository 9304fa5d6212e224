/*
 * Paints the meter, its buttons and the status line at fixed offsets. DrawMeter takes its texts
 * from ExpMeter and its row order from ShownRows, while MeterHeight counts the same rows on its
 * own; the two must agree, because the lower rule and the frozen frame are placed from that
 * height. DrawExpButtons skips controls that have no rectangle in the layout map.
 */
#include "widget/meter_draw.h"

#include <string>
#include <tuple>

#include "i18n/i18n.h"
#include "ui/controls.h"
#include "widget/controls.h"
#include "widget/meter.h"

namespace bd::widget {
namespace {

using gfx::Dc;
using gfx::Font;
using gfx::Seg;

gfx::Colour Ink(const Dc& dc, gfx::Slot s) { return dc.theme()[s]; }

// Null means the layout has not placed the control. Otherwise the pointer refers into the map
// itself, so it must not outlive the map.
const Rect* Placed(const Controls& m, Control c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace

// Only a party has a party row: without one the meter ends under its last
// row, in either form.
int MeterHeight(bool minimal, bool party) { return 44 + 24 * ((minimal ? 3 : 4) + (party ? 1 : 0)); }

void DrawMeter(const Dc& dc, const MeterFrame& f, int top) {
  const feature::ClientInfo& c = f.client;
  // The first row starts 44 below the top and each row takes 24: the full meter with a party is 44
  // + 24 * 5 = 164 high, the minimal one without a party 116.
  const int d = MeterHeight(f.minimal, f.party);
  // The timer's summary holds the sent figures: the meter says so by its frame.
  if (c.frozen) dc.Fill({10, top - 2, 380, d + 4}, Ink(dc, gfx::kHover), 10, Ink(dc, gfx::kAccent));

  const MeterLines lines = ExpMeter(f.minimal, c);
  std::vector<Seg> total = lines.total;
  // Either pause replaces the EXP total or its note; the level line and the cells keep their
  // figures.
  if (f.paused || c.meterPaused) total = {{"paused", kMeterPlain}};
  dc.Line(lines.level, total, Font::kBig, {14, top, 338, 34}, Font::kMeter);
  dc.Fill({14, top + 38, 372, 1}, Ink(dc, gfx::kLine), 0, Ink(dc, gfx::kLine));

  const std::vector<MeterRow> rows = ShownRows(f.minimal, f.party);
  for (size_t i = 0; i < rows.size(); ++i) {
    const MeterCell& cell = lines.cells[static_cast<size_t>(rows[i])];
    // The position comes from the place in the shown list, not from the enum. In the minimal meter
    // Party (4) is the fourth row, i = 3, and so lands at top + 116 with no gap for Lv↑.
    const int y = top + 44 + 24 * static_cast<int>(i);
    dc.Text(cell.label, {14, y, 60, 24}, Ink(dc, gfx::kDim), Font::kMeterLabel, gfx::kAlignLeft);
    dc.Line(cell.value, cell.side, Font::kMeter, {74, y, 278, 24}, Font::kMeter);
  }
  dc.Fill({14, top + d + 3, 372, 1}, Ink(dc, gfx::kLine), 0, Ink(dc, gfx::kLine));
}

void DrawExpButtons(const Dc& dc, const MeterFrame& f, const Controls& m, bool compact) {
  const feature::ClientInfo& c = f.client;
  if (const Rect* r = Placed(m, kMeterPause)) {
    // Only the meter's own pause turns the button into resume; f.paused does not change it.
    const bool resume = c.meterPaused;
    ui::IconButton(dc, *r, resume ? 1 : 0, Ink(dc, resume ? gfx::kResume : gfx::kPause),
                   compact ? "" : (resume ? "Resume" : "Pause"), false, f.hover == kMeterPause);
  }
  if (const Rect* r = Placed(m, kSendNow)) {
    ui::IconButton(dc, *r, 2, Ink(dc, gfx::kSend), compact ? "" : "Send", !f.sendEnabled, f.hover == kSendNow);
  }
  if (const Rect* r = Placed(m, kMeterReset)) {
    if (f.hover == kMeterReset) dc.Fill(*r, Ink(dc, gfx::kHover), r->w, Ink(dc, gfx::kHover));
    dc.Text("↻", *r, Ink(dc, gfx::kText), Font::kIcon, gfx::kAlignCenter);
  }
  if (const Rect* r = Placed(m, kSendMode)) {
    if (f.hover == kSendMode) dc.Fill(*r, Ink(dc, gfx::kHover), 8, Ink(dc, gfx::kHover));
    dc.DrawRuns(SendSegs(c), {r->x + 8, r->y, r->w - 16, r->h}, Font::kMeterLabel, false);
  }
  const Rect* fewer = Placed(m, kSendFewer);
  const Rect* more = Placed(m, kSendMore);
  // Both ends are needed because the minutes are centred in the gap between them. With "−" ending
  // at x = 124 and "+" starting at 200, the text gets 76 in width.
  if (fewer != nullptr && more != nullptr) {
    for (const auto& [id, r, glyph] : {std::tuple{kSendFewer, fewer, "−"}, std::tuple{kSendMore, more, "+"}}) {
      if (f.hover == id) dc.Fill(*r, Ink(dc, gfx::kHover), 8, Ink(dc, gfx::kHover));
      dc.Text(glyph, *r, Ink(dc, gfx::kText), Font::kSymbol, gfx::kAlignCenter);
    }
    const int left = fewer->x + fewer->w;
    dc.Text(i18n::N("{n} min", "{n} min", c.sendMinutes, std::to_string(c.sendMinutes)),
            {left, fewer->y, more->x - left, fewer->h}, Ink(dc, gfx::kText), Font::kMeterLabel, gfx::kAlignCenter);
  }
}

void DrawStatusLine(const Dc& dc, const feature::ClientInfo& c, int linkW) {
  {
    // Shown() runs before the Verbatim object exists, so the capture line is translated first and
    // then drawn as it is. The block ends that object's life before the link below is drawn.
    const std::string shown = c.capture.Shown();
    const i18n::Verbatim asIs;
    dc.Text(shown, {28, 160, 226, 18}, Ink(dc, gfx::kText), Font::kSmall, gfx::kAlignLeft);
  }
  dc.Text(c.link, {258, 160, linkW, 18}, Ink(dc, gfx::kDim), Font::kSmall, gfx::kAlignRight);
}

}  // namespace bd::widget
