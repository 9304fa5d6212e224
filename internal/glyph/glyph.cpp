// Cutting a line into glyphs, describing them and matching learnt shapes.
#include <glib.h>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "base/format.h"
#include "glyph/glyph.h"

namespace bd::glyph {
namespace {

// The characters of a label; a byte that starts no valid UTF-8 counts as one
// character (U+FFFD), as it would count as one glyph's worth of text.
std::u32string DecodeUTF8(std::string_view s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    gunichar c = g_utf8_get_char_validated(s.data() + i, gssize(s.size() - i));
    if (c == gunichar(-1) || c == gunichar(-2)) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += char32_t(c);
    i += std::size_t(g_utf8_next_char(s.data() + i) - (s.data() + i));
  }
  return out;
}

void AppendUTF8(std::string& out, char32_t c) {
  char buf[6];
  out.append(buf, std::size_t(g_unichar_to_utf8(gunichar(c), buf)));
}

// A character in single quotes, with the escapes of a quoted text.
std::string QuoteChar(char32_t c) {
  if (c == U'\'') return "'\\''";
  std::string utf8;
  AppendUTF8(utf8, c);
  std::string q = Quote(utf8);
  q = q.substr(1, q.size() - 2);
  if (q == "\\\"") q = "\"";
  return "'" + q + "'";
}

}  // namespace
namespace detail {
namespace {

constexpr int kGridCols = 5, kGridRows = 7;
constexpr int kProbes = 3;  // per cell and axis: 3 × 3 points
// A box lower than this share of the tallest box is short: a mark, or a
// speck when it also ends high in the line.
constexpr double kTallShare = 0.6;
// How much the box geometry weighs against the grid.
constexpr double kGeometryWeight = 4;

bool Ink(const uint8_t* row, int col) { return row[col] <= 127; }

double Sq(double v) { return v * v; }

Feature Describe(const img::Gray& pic, const Box& b, int lineTop, double lineH) {
  const int w = b.x1 - b.x0 + 1, h = b.y1 - b.y0 + 1;
  Feature f;
  f.w = w / lineH;
  f.top = (b.y0 - lineTop) / lineH;
  f.bottom = (b.y1 - lineTop + 1) / lineH;
  // The probe rows in picture coordinates, the probe columns from the
  // picture's left edge (as a row pointer indexes them).
  std::array<int, kGridRows * kProbes> rows;
  std::array<int, kGridCols * kProbes> cols;
  for (int i = 0; i < kGridRows; ++i) {
    for (int k = 0; k < kProbes; ++k) {
      rows[i * kProbes + k] = b.y0 + int(h * ((i + (k + 0.5) / kProbes) / kGridRows));
    }
  }
  const int x0 = b.x0 - pic.Bounds().x0;
  for (int j = 0; j < kGridCols; ++j) {
    for (int probe = 0; probe < kProbes; ++probe) {
      cols[j * kProbes + probe] = x0 + int(((j + (probe + 0.5) / kProbes) / kGridCols) * w);
    }
  }
  for (int i = 0; i < kGridRows; ++i) {
    for (int j = 0; j < kGridCols; ++j) {
      int n = 0;
      for (int k = 0; k < kProbes; ++k) {
        const uint8_t* row = pic.Row(rows[i * kProbes + k]);
        for (int probe = 0; probe < kProbes; ++probe) n += Ink(row, cols[j * kProbes + probe]);
      }
      f.grid[i * kGridCols + j] = n / double(kProbes * kProbes);
    }
  }
  return f;
}

}  // namespace

std::vector<Box> Cut(const img::Gray& pic) {
  std::vector<Box> boxes;
  const img::Rect b = pic.Bounds();
  bool open = false;
  Box cur;
  for (int x = b.x0; x < b.x1; ++x) {
    const int col = x - b.x0;
    int first = b.y0;
    while (first < b.y1 && !Ink(pic.Row(first), col)) ++first;
    if (first == b.y1) {  // no ink in this column
      if (open) boxes.push_back(cur);
      open = false;
      continue;
    }
    int last = b.y1 - 1;
    while (!Ink(pic.Row(last), col)) --last;
    if (!open) {
      cur = {x, x, first, last};
      open = true;
    } else {
      cur.x1 = x;
      cur.y0 = std::min(cur.y0, first);
      cur.y1 = std::max(cur.y1, last);
    }
  }
  if (open) boxes.push_back(cur);
  return boxes;
}

std::vector<Feature> Features(const img::Gray& pic) {
  const std::vector<Box> boxes = Cut(pic);
  std::vector<Feature> out;
  if (boxes.empty()) return out;
  auto height = [](const Box& b) { return b.y1 - b.y0 + 1; };
  int hmax = 0;
  for (const Box& b : boxes) hmax = std::max(hmax, height(b));
  auto tall = [&](const Box& b) { return height(b) >= kTallShare * hmax; };
  int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
  for (const Box& b : boxes) {
    if (!tall(b)) continue;
    top = std::min(top, b.y0);
    bottom = std::max(bottom, b.y1);
  }
  const double lineH = bottom - top + 1;
  out.reserve(boxes.size());
  for (const Box& b : boxes) {
    const bool isShort = !tall(b);
    if (isShort && b.y1 - top < kTallShare * lineH) continue;  // a speck or a high mark
    Feature f = Describe(pic, b, top, lineH);
    f.mark = isShort;
    out.push_back(f);
  }
  return out;
}

double Dist(const Feature& a, const Feature& b) {
  if (a.mark != b.mark) return std::numeric_limits<double>::infinity();
  const double g = Sq(a.w - b.w) + Sq(a.top - b.top) + Sq(a.bottom - b.bottom);
  // A mark is a few pixels: its grid says little, its place in the line
  // tells "." from ",".
  if (a.mark) return kGeometryWeight * g;
  double sum = 0;
  for (std::size_t i = 0; i < a.grid.size(); ++i) sum += Sq(a.grid[i] - b.grid[i]);
  return sum / double(a.grid.size()) + kGeometryWeight * g / 3;
}

}  // namespace detail

std::optional<std::string> Reader::Read(const img::Gray& pic) const {
  std::string text;
  for (const Feature& f : detail::Features(pic)) {
    double best = std::numeric_limits<double>::infinity();
    const Shape* nearest = nullptr;
    for (const Shape& s : shapes_) {
      double d = detail::Dist(f, s.f);
      if (d < best) {
        best = d;
        nearest = &s;
      }
    }
    if (nearest == nullptr || best > kMaxDistance) return std::nullopt;
    AppendUTF8(text, nearest->ch);
  }
  if (text.empty()) return std::nullopt;
  return text;
}

Result<Reader> Learn(std::span<const Sample> samples) {
  struct Sum {
    std::string group;
    char32_t ch;
    Feature f;  // summed
    bool mark;
    int n = 0;
  };
  std::vector<Sum> sums;
  std::map<std::pair<std::string, char32_t>, std::size_t> index;
  for (const Sample& s : samples) {
    const std::vector<Feature> feats = detail::Features(s.img);
    const std::u32string chars = DecodeUTF8(s.text);
    if (feats.size() != chars.size()) {
      return Failf("glyph: {} has {} glyphs, want {}", Q{s.text}, feats.size(), chars.size());
    }
    for (std::size_t j = 0; j < feats.size(); ++j) {
      const Feature& f = feats[j];
      auto [it, added] = index.try_emplace({s.group, chars[j]}, sums.size());
      if (added) sums.push_back({s.group, chars[j], Feature{}, f.mark, 0});
      Sum& sum = sums[it->second];
      if (sum.mark != f.mark) {
        return Failf("glyph: {} of {} is a mark in one sample only", QuoteChar(chars[j]),
                     Q{s.text});
      }
      for (std::size_t i = 0; i < f.grid.size(); ++i) sum.f.grid[i] += f.grid[i];
      sum.f.w += f.w;
      sum.f.top += f.top;
      sum.f.bottom += f.bottom;
      ++sum.n;
    }
  }
  std::vector<Shape> shapes;
  shapes.reserve(sums.size());
  for (Sum& s : sums) {
    Feature f = s.f;
    for (double& v : f.grid) v /= s.n;
    f.w /= s.n;
    f.top /= s.n;
    f.bottom /= s.n;
    f.mark = s.mark;
    shapes.push_back({std::move(s.group), s.ch, f});
  }
  return Reader(std::move(shapes));
}

}  // namespace bd::glyph
