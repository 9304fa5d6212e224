#include "expmeter/expwin_draw.h"

#include <algorithm>
#include <cmath>

#include "expmeter/controls.h"
#include "gfx/blit.h"
#include "gfx/pictures.h"
#include "i18n/i18n.h"
#include "ui/controls.h"
#include "widget/controls.h"
#include "widget/meter.h"

namespace bd::expmeter {
namespace {

using gfx::Font;

constexpr int kFullMeterTop = 186;

}  // namespace

void DrawExpSection(const gfx::Dc& dc, const ExpFrame& f) {
  const gfx::Theme& t = dc.theme();
  const Controls m = widget::Layout(f.view);
  if (f.view.minimal) {
    widget::DrawMeter(dc, f.meter, 44);
    widget::DrawExpButtons(dc, f.meter, m, true);
    return;
  }
  const feature::ClientInfo& c = f.meter.client;
  const gfx::Slot dot = f.meter.paused ? gfx::kWarn : c.active ? gfx::kGood : gfx::kDim;
  dc.Circle(18, 169, 4, t[dot]);
  widget::DrawStatusLine(dc, c, f.linkW);
  widget::DrawMeter(dc, f.meter, kFullMeterTop);
  const widget::Rect mapLine{14, kFullMeterTop + 172 - widget::NoPartyLift(f.view), 372, 18};
  if (!c.note.Empty()) {
    // Translated with its values filled in, then drawn as it is.
    const std::string note = c.note.Shown();
    const i18n::Verbatim asIs;
    dc.Text(note, mapLine, t[gfx::kAccent], Font::kSmall, gfx::kAlignLeft | gfx::kAlignCut);
  } else {
    std::vector<gfx::Seg> runs = {{c.map, gfx::kSegDim}};
    if (f.server.mapRuns > 0) {
      runs.push_back({i18n::F("  ·  saved {rate}/h ({runs})", {"rate", widget::Compact(f.server.mapPerHour), "runs",
                                                               std::to_string(f.server.mapRuns)}),
                      gfx::kSegDim});
    }
    dc.DrawRuns(runs, mapLine, Font::kSmall, false);
  }
  widget::DrawExpButtons(dc, f.meter, m, false);
  if (auto it = m.find(widget::kExpInTowns); it != m.end()) {
    ui::ToggleRow(dc, it->second, "EXP in towns", c.expInTowns, f.meter.hover == widget::kExpInTowns);
  }
}

void DrawExpWin(const gfx::Dc& dc, const ExpWinFrame& f) {
  const gfx::Theme& t = dc.theme();
  const int w = f.win.size.x, h = f.win.size.y;
  if (f.bare) {
    dc.Fill({0, 0, w, h}, t[gfx::kBg], 10, t[gfx::kBg]);
  } else {
    dc.Fill({0, 0, w, h}, t[gfx::kBg], 10, t[gfx::kLine]);
    dc.Fill({1, 1, w - 2, 44}, t[gfx::kPanel], 9, t[gfx::kPanel]);
    const std::string title = i18n::T("EXP Meter");
    const int titleW = static_cast<int>(std::ceil(dc.TextWidth(dc.Dir(title), Font::kTitle) / dc.Scale()));
    dc.Text("EXP Meter", {14, 0, titleW + 2, 46}, t[gfx::kAccent], Font::kTitle, gfx::kAlignLeft);
    if (const auto picture = gfx::HeaderPicture("menu_exp"); picture && !picture->Empty()) {
      const int ph = std::max(1, picture->Bounds().Dy());
      const int pw = std::min(picture->Bounds().Dx() * 42 / ph, w - titleW - 66);
      if (pw > 0) gfx::DrawPictureFit(dc, picture.get(), titleW + 22, 2, std::min(pw, 42));
    }
  }
  {
    const auto up = dc.Down(-f.win.shift);
    DrawExpSection(dc, f.section);
  }
  if (auto it = f.win.controls.find(kClose); it != f.win.controls.end()) {
    if (f.hot == kClose) dc.Fill(it->second, t[gfx::kBad], 6, t[gfx::kBad]);
    dc.Text("✕", it->second, t[gfx::kText], Font::kSymbol, gfx::kAlignCenter);
  }
}

Rect ExpTickingPart(const View& v, const WinLayout& l) {
  // The rows under the level line, as DrawMeter lays them out at the
  // section's meter top.
  const int top = v.minimal ? 44 : kFullMeterTop;
  const int rows = (v.minimal ? 3 : 4) + (v.party ? 1 : 0);
  int x0 = 10, y0 = top + 44, x1 = 390, y1 = top + 44 + 24 * rows;
  const Controls m = widget::Layout(v);
  if (auto it = m.find(widget::kSendMode); it != m.end()) {
    const Rect& r = it->second;
    x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
  }
  return {x0, y0 - l.shift, x1 - x0, y1 - y0};
}

std::optional<std::vector<Rect>> ExpTickingParts(const View& v, const WinLayout& l, const feature::ClientInfo& was,
                                                 const feature::ClientInfo& now) {
  const widget::MeterLines a = widget::ExpMeter(v.minimal, was), b = widget::ExpMeter(v.minimal, now);
  if (a.level != b.level || a.total != b.total) return std::nullopt;
  // The rows as DrawMeter places them: the label in its column at 14, the
  // runs in the box from 74 to 352.
  const int top = (v.minimal ? 44 : kFullMeterTop) + 44 - l.shift;
  std::vector<Rect> parts;
  const std::vector<widget::MeterRow> rows = widget::ShownRows(v.minimal, v.party);
  for (size_t i = 0; i < rows.size(); ++i) {
    const widget::MeterCell& x = a.cells[static_cast<size_t>(rows[i])];
    const widget::MeterCell& y = b.cells[static_cast<size_t>(rows[i])];
    if (x == y) continue;
    const int at = top + 24 * static_cast<int>(i);
    parts.push_back(x.label == y.label ? Rect{74, at, 278, 24} : Rect{14, at, 338, 24});
  }
  if (widget::SendSegs(was) != widget::SendSegs(now)) {
    const Controls m = widget::Layout(v);
    if (auto it = m.find(widget::kSendMode); it != m.end()) {
      parts.push_back({it->second.x, it->second.y - l.shift, it->second.w, it->second.h});
    }
  }
  return parts;
}

}  // namespace bd::expmeter
