/*
 * Measures and paints a tip box. A caller asks TipSize for the width and height, places the box,
 * and passes that rectangle to DrawTipBox. Both split lines in the same way, use the same fonts
 * and count 18 pixels a line, so a change to one must be made in the other or texts are cut.
 */
#include "statswin/tipbox.h"

#include <algorithm>

#include "ui/window_helpers.h"

namespace bd::statswin {
namespace {

// TipParts splits a tip line at its first tab: (left, right, has right).
struct TipParts {
  std::string_view left, right;
  bool split = false;
};
TipParts TipSplit(std::string_view line) {
  const size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return {line, {}, false};
  return {line.substr(0, tab), line.substr(tab + 1), true};
}

}  // namespace

std::pair<int, int> TipSize(const gfx::Dc& dc, std::string_view title, std::span<const std::string> lines, int limit) {
  int w = std::max(190, ui::TextW(dc, title, gfx::Font::kScTiny) + 20);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TipParts p = TipSplit(lines[i]);
    const int left = ui::TextW(dc, p.left, i == 0 ? gfx::Font::kScSmall : gfx::Font::kScTiny);
    // The 50 covers the margins, the gap and the 2 spare pixels of the right text: drawing then
    // leaves the left text its width plus 6.
    w = std::max(w, p.split ? left + ui::TextW(dc, p.right, gfx::Font::kScTiny) + 50 : left + 34);
  }
  return {std::min(w, limit), 18 * static_cast<int>(lines.size()) + 22};
}

void DrawTipBox(const gfx::Dc& dc, gfx::Rect r, std::string_view title, std::span<const std::string> lines) {
  const gfx::Theme& t = dc.theme();
  dc.Fill(r, t[gfx::kPanel], 6, t[gfx::kLine]);
  dc.Text(title, {r.x + 8, r.y + 3, r.w - 16, 18}, t[gfx::kDim], gfx::Font::kScTiny, gfx::kAlignLeft | gfx::kAlignCut);
  if (!lines.empty()) dc.Fill({r.x + 8, r.y + 25, 10, 10}, t[gfx::kSeries1], 2, t[gfx::kSeries1]);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TipParts p = TipSplit(lines[i]);
    const int y = r.y + 20 + 18 * static_cast<int>(i);
    const gfx::Font font = i == 0 ? gfx::Font::kScSmall : gfx::Font::kScTiny;
    int leftW = r.w - 30;
    if (p.split) {
      const int box = std::min(r.w - 30, ui::TextW(dc, p.right, gfx::Font::kScTiny) + 2);
      dc.Text(p.right, {r.x + r.w - 8 - box, y, box, 18}, t[gfx::kDim], gfx::Font::kScTiny,
              gfx::kAlignRight | gfx::kAlignCut);
      // In a narrow box the right text can use up the room; the left width then stops at 0 instead
      // of going negative.
      leftW = std::max(r.w - box - 42, 0);
    }
    dc.Text(p.left, {r.x + 22, y, leftW, 18}, t[gfx::kText], font, gfx::kAlignLeft | gfx::kAlignCut);
  }
}

}  // namespace bd::statswin
