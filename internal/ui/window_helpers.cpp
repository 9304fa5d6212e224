/*
 * Fits text to a width, breaks lines, turns pictures, draws segments and opens links and folders
 * for the windows. The text functions know no font: they take widths from the caller's measure, or
 * from the sizes already in the pieces. FollowWidget is the one that changes window state, through
 * the platform and the shared stacking.
 */
#include "ui/window_helpers.h"

#include <algorithm>
#include <cmath>

#include "base/utf8.h"

namespace bd::ui {
namespace {

// Bytes of a multi-byte UTF-8 character never match, so trimming and wrapping cannot split one.
bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Space(s.front())) s.remove_prefix(1);
  while (!s.empty() && Space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

TextMeasure MeasureOr(TextMeasure measure) {
  if (measure) return measure;
  // Calling an empty std::function throws, hence the stand-by measure; "Größe" is 5 code points,
  // so 35.
  return [](std::string_view s) { return 7 * static_cast<int>(CodePoints(s)); };
}

int WheelScroll(int scroll, int lines, int visible, int delta) {
  // With 10 lines and 4 visible the last scroll is 6; a list that fits gives 0. The clamp also
  // pulls back a scroll left too far by a list that shrank.
  const int most = std::max(0, lines - std::min(visible, lines));
  return std::clamp(scroll + (delta < 0 ? 1 : -1), 0, most);
}

std::vector<std::string> WrapWords(std::string_view text, int width, const TextMeasure& measure) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && Space(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !Space(text[end])) ++end;
    if (end == i) break;
    const std::string_view word = text.substr(i, end - i);
    i = end;
    // The first word of a line is taken unmeasured, so a too wide word still gets its line and the
    // loop moves on.
    if (line.empty()) {
      line = word;
    } else if (std::string joined = line + " " + std::string(word); measure(joined) <= width) {
      line = std::move(joined);
    } else {
      lines.push_back(std::move(line));
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::vector<WrapLine> BreakLines(const std::vector<WrapPiece>& pieces, int width) {
  std::vector<WrapLine> lines;
  WrapLine line;
  // Kept apart from used, because pieces of no width leave used at 0 on a line that holds
  // something.
  bool holds = false;
  int used = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const WrapPiece& p = pieces[i];
    if (p.lineBreak) {
      line.end = i;
      lines.push_back(line);
      line = {i + 1, i + 1};
      holds = false;
      used = 0;
      continue;
    }
    // For width 10 and pieces of lead 1, fit 4 and advance 4, the second reaches 9 and stays; the
    // third would reach 14 and starts a new line.
    if (holds && used + p.lead + p.fit > width) {
      lines.push_back(line);
      line = {i, i};
      holds = false;
      used = 0;
    }
    if (holds) used += p.lead;
    used += p.advance;
    line.end = i + 1;
    holds = true;
  }
  if (holds) lines.push_back(line);
  return lines;
}

std::string EllipsisFit(std::string_view text, int width, const TextMeasure& measure) {
  if (measure(text) <= width) return std::string(text);
  // Whole characters: cut only before a byte that starts one.
  size_t end = text.size();
  while (end > 0) {
    do {
      --end;
    } while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
    const std::string_view prefix = text.substr(0, end);
    // The space is measured but then trimmed: "ab cd" in 4 units of one per character fits as "ab
    // …" and returns "ab…".
    if (measure(std::string(prefix) + "…") <= width) return std::string(Trim(prefix)) + "…";
  }
  return "…";
}

int TextW(const gfx::Dc& dc, std::string_view text, gfx::Font font) {
  const gfx::Seg run{std::string(text), 1};
  return static_cast<int>(std::ceil(dc.Width(std::span(&run, 1), font) / dc.Scale()));
}

img::Image Mirror(const img::Image& picture) {
  const int w = picture.Width(), h = picture.Height();
  img::Image out(img::Rect::XYWH(0, 0, w, h));
  const img::Rect& b = picture.Bounds();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out.Set(w - 1 - x, y, picture.At(b.x0 + x, b.y0 + y));
  }
  return out;
}

std::vector<gfx::Point> SegmentCorners(int x1, int y1, int x2, int y2) {
  // Coinciding points have no direction, and the division by length below would be by zero.
  const double length = std::hypot(x2 - x1, y2 - y1);
  if (length == 0) return {};
  const double nx = -(y2 - y1) / length, ny = (x2 - x1) / length;
  auto at = [](double x, double y) { return gfx::Point{static_cast<int>(x), static_cast<int>(y)}; };
  return {at(x1 + nx, y1 + ny), at(x2 + nx, y2 + ny), at(x2 - nx, y2 - ny), at(x1 - nx, y1 - ny)};
}

void Segment(const gfx::Dc& dc, int x1, int y1, int x2, int y2, gfx::Colour c) {
  const std::vector<gfx::Point> corners = SegmentCorners(x1, y1, x2, y2);
  if (!corners.empty()) dc.Poly(corners, c);
}

void OpenURL(platform::Platform& p, std::string_view address) {
  if (!address.starts_with("http://") && !address.starts_with("https://")) return;
  (void)p.System().OpenUrl(address);
}

void OpenFolder(platform::Platform& p, const std::filesystem::path& dir) {
  std::error_code ec;
  // The error_code form returns false on a failure where the other would throw.
  if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return;
  (void)p.System().OpenFolder(dir);
}

void FollowWidget(platform::Platform& p, Stacking& stacking, platform::Handle window, bool clickable, bool onTop) {
  if (auto info = p.Desktop().Window(window)) {
    platform::ExStyle style = info->style;
    style.transparent = !clickable;
    if (style != info->style) (void)p.Windows().SetStyle(window, style);
  }
  // Call this before showing the window: once it is on screen, its group is not marked as opened
  // again.
  if (window != platform::Handle::kNone && stacking.HeadsGroup(window) && !stacking.OnScreen(window)) {
    stacking.Opened(window);
  }
  // Placing raises the dialog and, unless this is the tooltip, the tooltip.
  stacking.Place(window, onTop);
}

}  // namespace bd::ui
