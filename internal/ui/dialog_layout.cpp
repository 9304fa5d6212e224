/*
 * Turns caption widths into button widths, these into the dialog's width, and lays the button row
 * out inside it from the right margin. The arithmetic is in logical pixels, except for DialogPos,
 * which works in device pixels. Only the two measuring functions need a drawing context.
 */
#include "ui/dialog_layout.h"

#include <algorithm>
#include <numeric>

#include "i18n/i18n.h"

namespace bd::ui {

int ButtonWidth(int captionWidth) { return std::max(kDialogButtonMin, captionWidth + 24); }

int DialogWidth(std::span<const int> widths) {
  const int sum = std::accumulate(widths.begin(), widths.end(), 0);
  // The empty case is separate because size() - 1 is unsigned and would wrap round.
  const int gaps = widths.empty() ? 0 : 8 * static_cast<int>(widths.size() - 1);
  return std::max(kDialogMinWidth, 32 + sum + gaps);
}

int DialogButtonX(std::span<const int> widths, int i, bool rtl) {
  const int w = DialogWidth(widths);
  const int n = static_cast<int>(widths.size());
  int after = 0;
  for (int k = i; k < n; ++k) after += widths[k];
  // after includes button i itself. For {96, 96}, button 0 gets 300 - 16 - 192 - 8 = 84, and
  // mirrored 300 - 84 - 96 = 120.
  const int x = w - 16 - after - 8 * (n - 1 - i);
  return rtl ? w - x - widths[i] : x;
}

gfx::Rect DialogButtonRect(std::span<const int> widths, int textH, int i, bool rtl) {
  return {DialogButtonX(widths, i, rtl), textH + 68, widths[i], kDialogButtonH};
}

std::vector<DialogPara> DialogParas(std::string_view text, std::string_view mark) {
  std::vector<DialogPara> out;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    const std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    // Pushed before the end is tested, so empty text still gives one paragraph.
    out.push_back({std::string(line), !mark.empty() && line == mark});
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

platform::Point DialogPos(platform::Rect owner, int width, int height, double scale, platform::Rect work) {
  int x = owner.x0 + (owner.Dx() - width) / 2;
  int y = owner.y0 + std::min(static_cast<int>(120 * scale), (owner.Dy() - height) / 2);
  if (!work.Empty()) {
    // max comes last, so the left edge wins over the right.
    x = std::max(work.x0, std::min(x, work.x1 - width));
    y = std::max(work.y0, std::min(y, work.y1 - height));
  }
  return {x, y};
}

int MeasureLine(const gfx::Dc& dc, std::string_view caption) {
  const std::string shown = dc.Dir(i18n::T(caption));
  // The cast truncates, and the added 1 keeps the caption from being measured too narrow.
  return static_cast<int>(dc.TextWidth(shown, gfx::Font::kBody) / dc.Scale()) + 1;
}

int MeasureWrapped(const gfx::Dc& dc, std::string_view text, int width) {
  return std::max(18, dc.WrapH(text, width, gfx::Font::kBody) + 1);
}

}  // namespace bd::ui
