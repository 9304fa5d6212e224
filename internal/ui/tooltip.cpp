/*
 * Turns lists of hints into tools of one tooltip control and paints the tips. SyncWindow compares
 * a key of the list with the last one and calls Install when they differ; Install translates each
 * text, marks its direction and keeps a copy in texts_. Theme gives the control a painter that
 * calls PaintHint, which measures the text first and then draws it into a bitmap. Theme should run
 * before ButtonHint, which divides by the scale it stores.
 */
#include "ui/tooltip.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"

namespace bd::ui {
namespace {

using namespace std::chrono_literals;

// Splits without copying: the views point into text, which must outlive them. An empty text gives
// one empty line, and a text ending in a newline gives an empty last line.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

// RightToLeft tells whether a code point is a right-to-left letter: Hebrew,
// Arabic and their neighbours, and their presentation forms.
bool RightToLeft(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Bidi marks a translated text for a right-to-left interface: a text with
// right-to-left letters is embedded right to left.
std::string Bidi(std::string text) {
  if (!i18n::RTL()) return text;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length of the UTF-8 sequence. For D7 90, n is 2, D7 leaves 0x17, and
    // adding the low six bits of 90 makes 0x5D0, a Hebrew letter.
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < n && i + k < text.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (RightToLeft(c)) return "\u202B" + text + "\u202C";
    i += static_cast<size_t>(n);
  }
  return text;
}

}  // namespace

HintMargins HintMarginsAt(double s) {
  const int m = static_cast<int>(5 * s);
  return {m, m / 2};
}

int HintMaxWidth(double s) { return static_cast<int>(320 * s); }

platform::Rect ToolRect(const gfx::Rect& r, double s, int mirrorWidth) {
  // Mirrored in logical pixels before scaling: x 10 and width 30 in a window 200 wide give x 160,
  // and at scale 1.25 the edges 200 and 237.
  const int x = mirrorWidth > 0 ? mirrorWidth - r.x - r.w : r.x;
  return platform::Rect{static_cast<int>(x * s), static_cast<int>(r.y * s), static_cast<int>((x + r.w) * s),
                        static_cast<int>((r.y + r.h) * s)};
}

platform::Bitmap PaintHint(std::string_view text, double s, const gfx::Theme& theme, bool rtl) {
  auto painter = gfx::Painter::New(s);
  const HintMargins m = HintMarginsAt(s);
  // Logical width left for text: at scale 1.5, 480 pixels less two margins of 7 is 466, which
  // makes 310 once truncated.
  const double maxText = (HintMaxWidth(s) - 2 * m.x) / s;
  const std::vector<std::string_view> lines = Lines(text);
  const std::vector<std::string> labels = rtl ? std::vector<std::string>{} : HintLineLabels(text);

  // Measure on a scratch canvas: the widest line (up to the wrap width) and
  // the height of every line wrapped.
  int width = 1, height = 0;
  {
    gfx::Canvas scratch(1, 1);
    const gfx::Dc dc(scratch, *painter, theme, rtl);
    const int blank = dc.WrapH(" ", static_cast<int>(maxText), gfx::Font::kSmall);
    for (std::string_view line : lines) {
      if (line.empty()) {
        height += blank;
        continue;
      }
      // The added 1 makes up for the truncation, which could leave the line a fraction too narrow
      // and wrap it.
      const int w = static_cast<int>(dc.TextWidth(dc.Dir(line), gfx::Font::kSmall) / s) + 1;
      width = std::max(width, std::min(w, static_cast<int>(maxText)));
      height += dc.WrapH(line, static_cast<int>(maxText), gfx::Font::kSmall);
    }
  }
  const int mx = static_cast<int>(std::ceil(m.x / s)), my = static_cast<int>(std::ceil(m.y / s));
  const int w = width + 2 * mx, h = height + 2 * my;
  gfx::Canvas canvas(gfx::Round(w * s), gfx::Round(h * s));
  const gfx::Dc dc(canvas, *painter, theme, rtl);
  dc.Fill({0, 0, w, h}, theme[gfx::kPanel], 0, theme[gfx::kLine]);
  int y = my;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) {
      y += dc.WrapH(" ", width, gfx::Font::kSmall);
      continue;
    }
    const gfx::Rect r{mx, y, width, h};
    dc.Wrapped(line, r, theme[gfx::kText], gfx::Font::kSmall);
    if (i < labels.size() && !labels[i].empty()) {
      // The label is exactly the line's start: painting it over the line in
      // its own colour on the panel colour leaves the rest as it was.
      const int lw = static_cast<int>(std::ceil(dc.TextWidth(dc.Dir(labels[i]), gfx::Font::kSmall) / s));
      const int lh = dc.WrapH(labels[i], width, gfx::Font::kSmall);
      dc.Fill({mx, y, lw, lh}, theme[gfx::kPanel], 0, theme[gfx::kPanel]);
      // The colour goes by line number, so a label on a later line is blue even when the first
      // line has none. The extra 2 in the width leaves room so that the label does not wrap.
      dc.Wrapped(labels[i], {mx, y, lw + 2, lh}, i == 0 ? theme[gfx::kGood] : theme[gfx::kBlue], gfx::Font::kSmall);
    }
    // width is either maxText or enough for the widest line, so lines break here as they did when
    // measured and the height adds up.
    y += dc.WrapH(line, width, gfx::Font::kSmall);
  }
  canvas.Flush();
  platform::Bitmap b{canvas.Width(), canvas.Height(),
                     std::vector<uint8_t>(static_cast<size_t>(canvas.Width()) * canvas.Height() * 4)};
  for (int row = 0; row < canvas.Height(); ++row) {
    // Copied row by row, because the canvas's Stride may be larger than the bitmap's packed row.
    std::memcpy(&b.bgra[static_cast<size_t>(row) * canvas.Width() * 4], canvas.Data() + row * canvas.Stride(),
                static_cast<size_t>(canvas.Width()) * 4);
  }
  return b;
}

Result<std::unique_ptr<Tips>> Tips::Make(platform::Platform& p) {
  auto tip = BD_TRY(platform::controls::Tooltip::Make(p));
  tip->SetDelays(450ms, 15000ms);
  return std::unique_ptr<Tips>(new Tips(std::move(tip)));
}

void Tips::Theme(double widgetScale, const gfx::Theme& theme) {
  widgetScale_ = widgetScale;
  tip_->SetMaxWidth(HintMaxWidth(widgetScale));
  // The painter holds a reference to theme, which must outlive it, and a copy of the scale, so a
  // change of either needs another call. The reading direction is asked at each painting.
  tip_->SetPainter([widgetScale, &theme](const std::string& text) -> std::optional<platform::Bitmap> {
    return PaintHint(text, widgetScale, theme, i18n::RTL());
  });
}

void Tips::Install(platform::Handle window, int& tools, const std::vector<Hint>& hints, double s, int mirrorWidth) {
  for (int id = 1; id <= tools; ++id) tip_->DelTool(window, static_cast<uint32_t>(id));
  for (size_t i = hints.size(); i-- > 0;) {
    const uint32_t id = static_cast<uint32_t>(i + 1);
    std::string text = Bidi(i18n::T(hints[i].text));
    texts_[{window, id}] = text;
    tip_->AddTool(window, id, ToolRect(hints[i].rect, s, mirrorWidth), std::move(text));
  }
  // Ids up to the new count were overwritten above; with 5 old and 3 new tools this erases the
  // texts of 4 and 5.
  for (int id = static_cast<int>(hints.size()) + 1; id <= tools; ++id) {
    texts_.erase({window, static_cast<uint32_t>(id)});
  }
  tools = static_cast<int>(hints.size());
}

void Tips::SyncWindow(WindowHints& rec, platform::Handle window, const std::vector<Hint>& hints, double s) {
  if (window == platform::Handle::kNone) return;
  std::string key;
  for (const Hint& h : hints) key += fmt::format("{},{},{},{}:{}\n", h.rect.x, h.rect.y, h.rect.w, h.rect.h, h.text);
  key += fmt::format("{} {}", s, i18n::Lang());
  // The key does not hold the window, so a new window needs a fresh rec; with the old one its
  // hints would be skipped as unchanged.
  if (key == rec.key) return;
  Install(window, rec.tools, hints, s, 0);
  rec.key = std::move(key);
}

void Tips::ButtonHint(WindowHints& rec, platform::Handle button, int width, int height, std::string text) {
  const gfx::Rect r{0, 0, static_cast<int>(width / widgetScale_), static_cast<int>(height / widgetScale_)};
  SyncWindow(rec, button, {{r, std::move(text)}}, widgetScale_);
}

void Tips::Forget(platform::Handle window) {
  // Drops the kept texts alone; the control's tools and the window's WindowHints are not touched
  // here.
  std::erase_if(texts_, [&](const auto& e) { return e.first.first == window; });
}

std::string Tips::Text(platform::Handle window, uint32_t id) const {
  auto it = texts_.find({window, id});
  return it == texts_.end() ? "" : it->second;
}

}  // namespace bd::ui
