/*
 * Measures a skill's lines and paints them as a framed panel. PopupLines wraps with the same font
 * and measuring that the drawing uses later, so both agree on widths as long as they get a context
 * of the same scale. DrawSkill works from back to front: frame, header, band, then the rows, whose
 * coloured runs it hands to DrawSegsLeft. Nothing is kept between calls.
 */
#include "skilldetail/draw.h"

#include <cmath>

#include "i18n/i18n.h"

namespace bd::skilldetail {
namespace {

using gfx::Font;
using gfx::Rect;

// Rounds up so that a text gets no less room than it needs: at scale 1.5, 31 device pixels are
// 20.67 and become 21. Taking off 1e-9 keeps a whole quotient with a tiny floating-point excess
// from gaining a pixel.
int LogicalUp(const gfx::Dc& dc, int device) {
  return static_cast<int>(std::ceil(static_cast<double>(device) / dc.Scale() - 1e-9));
}

}  // namespace

Measure MeasureIn(const gfx::Dc& dc) {
  // The returned function holds dc by reference and must not outlive it.
  return [&dc](std::string_view text) {
    if (text.empty()) return 0;
    const Seg run{std::string(text), gfx::kSegText};
    return LogicalUp(dc, dc.Width(std::span<const Seg>(&run, 1), kLineFont));
  };
}

std::vector<SkillLine> PopupLines(const gfx::Dc& dc, const SkillInfo& info, int64_t shift, const std::string& credit) {
  return WithSPLine(SkillLinesAt(info.level, shift, kTextW, MeasureIn(dc), info.skill, credit), info);
}

void DrawSegsLeft(const gfx::Dc& dc, const Line& runs, Rect r, gfx::Colour base, Font font) {
  const gfx::Theme& t = dc.theme();
  const Measure measure = MeasureIn(dc);
  std::vector<int> widths;
  // The sum is needed before the first run is placed, because a mirrored layout counts back from
  // it: widths 30 and 20 in a wide enough r with r.x = 12 land at 32 and 12.
  int total = 0;
  for (const Seg& s : runs) {
    widths.push_back(measure(s.text));
    total += widths.back();
  }
  const int right = r.x + r.w;
  int x = r.x;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (x >= right) break;
    const Seg& s = runs[i];
    const int w = widths[i];
    const int room = x + w <= right ? w + 2 : right - x;
    if (room >= 1) {
      // A skill text reads left to right in every language: in a mirrored
      // layout the line keeps its runs' order and only its place turns, so
      // each run goes where its mirror image lands in that order.
      const int at = dc.Rtl() ? r.x + std::min(total, r.w) - (x - r.x) - std::min(w, room) : x;
      const gfx::Colour c = s.kind == gfx::kSegText ? base : gfx::SegColour(t, s.kind);
      if (x + w <= right) {
        dc.Text(s.text, {at, r.y, room, r.h}, c, font);
      } else {
        // The run the room ends in: cut, as the layout means it to be.
        dc.Text(s.text, {at, r.y, room, r.h}, c, font, gfx::kAlignLeft | gfx::kAlignCut);
      }
    }
    x += w;
  }
}

void DrawSkill(const gfx::Dc& dc, const std::vector<SkillLine>& lines, int w, int h, bool pinned, const SkillInfo& info) {
  const gfx::Theme& t = dc.theme();
  dc.Fill({0, 0, w, h}, t[gfx::kBg], 10, t[gfx::kAccent]);
  const int c = w - 24;
  // d is the header's right limit. With w = 300, unpinned, and a level 40 wide it goes from 276 to
  // 236: the name is cut at 236 and the level's box runs from 244 to 288. Pinned, it starts 28
  // further left to clear the close button.
  int d = pinned ? w - 52 : c;
  if (pinned) {
    const Rect close{w - 34, 12, 22, 26};
    dc.Fill(close, t[gfx::kHover], 6, t[gfx::kLine]);
    dc.Text("\u2715", close, t[gfx::kText], Font::kSmall, gfx::kAlignCenter);
  }
  std::string level;
  if (info.level > 0) {
    level = info.skill.maxLevel > 0 ? i18n::F("Lv {level} / {max}", {"level", std::to_string(info.level), "max",
                                                                    std::to_string(info.skill.maxLevel)})
                                    : i18n::F("Lv {level}", {"level", std::to_string(info.level)});
  } else {
    level = i18n::T("not learnt");
  }
  const Seg levelRun{level, gfx::kSegText};
  const int e = LogicalUp(dc, dc.Width(std::span<const Seg>(&levelRun, 1), Font::kSmall));
  d -= e;
  {
    const i18n::Verbatim asIs;  // the skill's own name
    dc.Text(info.skill.name, {12, 12, d - 12, 26}, t[gfx::kAccent], Font::kBody, gfx::kAlignLeft | gfx::kAlignCut);
  }
  dc.Text(level, {d + 8, 12, e + 4, 26}, t[gfx::kOrange], Font::kSmall, gfx::kAlignRight);

  int firstLit = -1, lit = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].lit) continue;
    if (firstLit < 0) firstLit = static_cast<int>(i);
    ++lit;
  }
  if (lit > 0) dc.Fill({8, kTopStrip + kLineH * firstLit, w - 16, kLineH * lit}, t[gfx::kPanel], 4, t[gfx::kAccent]);

  int y = kTopStrip;
  for (const SkillLine& l : lines) {
    if (l.rule) {
      dc.Fill({12, y + 9, c, 1}, t[gfx::kLine], 0, t[gfx::kLine]);
    } else if (l.inLevel) {
      // A row with level 0 gets no label but keeps the indent, so its text lines up with the
      // labelled rows.
      if (l.level > 0) {
        dc.Text(i18n::F("Lv {level}", {"level", std::to_string(l.level)}), {12, y, 38, kLineH}, t[gfx::kOrange],
                kLineFont);
      }
      const Line runs = l.segs.empty() ? SkillSegs(l.text, gfx::kSegText) : l.segs;
      DrawSegsLeft(dc, runs, {56, y, w - 68, kLineH}, l.lit ? t[gfx::kAccent] : t[gfx::kText], kLineFont);
    } else if (l.kind == 1) {
      const Line runs = l.segs.empty() ? SkillSegs(l.text, gfx::kSegText) : l.segs;
      DrawSegsLeft(dc, runs, {12, y, c, kLineH}, t[gfx::kText], kLineFont);
    } else {
      dc.Text(l.text, {12, y, c, kLineH}, t[gfx::kDim], kLineFont, gfx::kAlignLeft | gfx::kAlignCut);
    }
    y += kLineH;
  }
}

}  // namespace bd::skilldetail
