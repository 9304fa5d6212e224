// The reader: finding the game's quest window in a frame and reading it.
#include "questwin/questwin.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "base/ascii.h"
#include "base/space.h"
#include "ocr/ocr.h"
#include "roi/roi.h"

namespace bd::questwin {
namespace {

// The three roundings the window's geometry is given in.
int Trunc(double v) { return static_cast<int>(std::trunc(v)); }
int Ceil(double v) { return static_cast<int>(std::ceil(v)); }
// Halves go away from zero, so 2.5 becomes 3; Trunc goes toward zero, so it moves negative values
// up.
int Round(double v) { return static_cast<int>(std::lround(v)); }

bool In(const img::Image& f, int x, int y) { return f.Bounds().Contains({x, y}); }

// A pixel outside the frame reads as black with zero alpha.
img::RGBA Px(const img::Image& f, int x, int y) {
  // Black fails FrameBlue and White, so Confirm may probe past the edge. It would pass Dark, so
  // dark pixels must not be counted through here.
  if (!In(f, x, y)) return {0, 0, 0, 0};
  return f.At(x, y);
}

// Find repeats these ranges on raw bytes; the two must stay equal.
bool FrameBlue(img::RGBA c) {
  return c.r >= 62 && c.r <= 74 && c.g >= 130 && c.g <= 142 && c.b >= 181 && c.b <= 193;
}
bool White(img::RGBA c) { return c.r >= 235 && c.g >= 235 && c.b >= 235; }
bool SelBlue(img::RGBA c) {
  return c.r >= 47 && c.r <= 55 && c.g >= 98 && c.g <= 106 && c.b >= 149 && c.b <= 157;
}
bool NearWhite(img::RGBA c) { return c.r >= 244 && c.g >= 244 && c.b >= 244; }
// Red must exceed blue by at least 3, which keeps neutral greys out.
bool Beige(img::RGBA c) {
  return !NearWhite(c) && c.r >= 185 && c.g >= 180 && c.b >= 165 && c.r - c.b >= 3;
}
bool Dark(img::RGBA c) { return c.r < 110 && c.g < 110 && c.b < 110; }

// Crop copies r, clipped to the frame, into a picture of its own whose
// bounds start at 0.
img::Image Crop(const img::Image& f, img::Rect r) {
  const img::Image v = f.View(r);
  if (v.Empty()) return {};
  return v.Clone().WithOrigin({0, 0});
}

// Small windows are enlarged more: scale 1 gives 4, scale 2 gives 2, and large scales stay at 1.
// The scale must be above zero.
int Upscale(double s) { return std::max(1, Round(4 / s)); }

bool Confirm(const img::Image& f, int x0, int y, double s, Box& box) {
  const int tx = std::max(x0 + Trunc(4 * s), x0 + 2);
  // Find skips rows, so y may lie below the band's upper edge; climbing to it gives the same top
  // whichever row was hit. The two probes below are measured from that top.
  int top = y;
  while (In(f, tx, top - 1) && FrameBlue(f.At(tx, top - 1))) --top;
  if (!FrameBlue(Px(f, tx, top + Trunc(66 * s)))) return false;
  if (!White(Px(f, tx, top + Trunc(77 * s)))) return false;
  box = Box{x0, top, s};
  return true;
}

bool InAny(std::span<const img::Rect> rects, int x, int y) {
  for (const img::Rect& r : rects) {
    if (r.Contains({x, y})) return true;
  }
  return false;
}

Result<std::string> ReadPrepared(ocr::Engine& engine, const img::Gray& pic) {
  auto text = engine.Read(pic, ocr::Mode::kLine);
  if (!text) return Fail(text.error());
  return std::string(TrimSpace(*text));
}

}  // namespace

img::Rect Box::Rect(double rx, double ry, double w, double h) const {
  // The near corner is cut down and the far one rounded up, so for offsets of zero or more a
  // scaled area loses no pixel. At scale 1.5, rx 3 and w 4 run from x + 4 to x + 11.
  int ax = x + Trunc(rx * s), ay = y + Trunc(ry * s);
  int bx = x + Ceil((rx + w) * s), by = y + Ceil((ry + h) * s);
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  return {ax, ay, bx, by};
}

uint64_t Box::HashRect(const img::Image& frame, img::Rect r) const {
  // An empty view hashes to the offset basis, as an empty rectangle should.
  return roi::Hash(frame.View(r));
}

uint64_t Box::Hash(const img::Image& frame) const { return HashRect(frame, TitleRect()); }

bool Find(const img::Image& frame, double s, Box& box) {
  // Written as a negation, the test also refuses a NaN scale.
  if (frame.Empty() || !(s > 0)) return false;
  // Looks for a horizontal run of frame blue of a plausible width and lets Confirm check what lies
  // below it. The first confirmed run wins, from the top down and left to right.
  const int shortest = Trunc(140 * s), longest = Ceil(300 * s);
  const int step = std::max(1, Trunc(2 * s));
  const img::Rect b = frame.Bounds();
  for (int y = b.y0; y < b.y1; y += step) {
    const uint8_t* row = frame.Row(y);
    int run = 0;
    // One column past the end counts as not blue, which closes a run that touches the right edge.
    for (int x = b.x0; x <= b.x1; ++x) {
      bool blue = false;
      if (x < b.x1) {
        // Row data starts at the image's left bound, so x is taken relative to it, four bytes a
        // pixel.
        const uint8_t* p = row + 4 * (x - b.x0);
        blue = p[0] >= 62 && p[0] <= 74 && p[1] >= 130 && p[1] <= 142 && p[2] >= 181 && p[2] <= 193;
      }
      if (blue) {
        ++run;
        continue;
      }
      if (run >= shortest && run <= longest && Confirm(frame, x - run, y, s, box)) return true;
      run = 0;
    }
  }
  return false;
}

int ParseLevel(std::string_view text) {
  // A slash marks a progress count such as "3/10", whose digits are no level; 0 means none was
  // read.
  if (text.find('/') != std::string_view::npos) return 0;
  // Leaving off the first letter lets "Complete" be recognized even when its C is misread.
  if (LowerAscii(text).find("omplet") != std::string::npos) return 0;
  static const std::regex kDigits("([0-9]{1,3})");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_search(text.begin(), text.end(), m, kDigits)) return 0;
  // At most three digits are captured, so stoi cannot overflow.
  return std::stoi(m[1].str());
}

Result<Title> Read(const img::Image& frame, const Box& box, ocr::Engine& engine) {
  const int up = Upscale(box.s);
  const img::Image title = Crop(frame, box.TitleRect());
  // A title that is missing or fails to read is an error, while a failed level only leaves 0.
  if (title.Empty()) return Failf("questwin: the title lies outside the frame");
  auto text = ReadPrepared(engine, roi::PrepareWhite(title, up));
  if (!text) return Fail(text.error());
  Title out{std::move(*text), 0};
  const img::Image level = Crop(frame, box.LevelRect());
  if (!level.Empty()) {
    if (auto lv = ReadPrepared(engine, roi::PrepareWhite(level, up))) out.level = ParseLevel(*lv);
  }
  return out;
}

img::Rect CursorBox(img::Point p, double s) {
  // At scale 1 a pointer at (100, 100) covers (94, 94) to (132, 136), mostly right and below.
  return {p.x - Round(6 * s), p.y - Round(6 * s), p.x + Round(32 * s), p.y + Round(36 * s)};
}

bool Box::SelectedBeside(const img::Image& f, std::span<const img::Rect> leaveOut,
                         img::Rect& out) const {
  // l0 and r0 are the expected edges of a row in the list left of the window, d is how far the
  // real edges may stray, and h is the least height of a selected row. The probes start d left of
  // l0, so a list past the frame's left side is refused.
  const int l0 = x - Round(216 * s), r0 = x - Round(38 * s);
  const int d = Trunc(3 * s), m = std::max(1, Trunc(0.7 * s)), h = Trunc(8 * s);
  if (l0 - d < f.Bounds().x0) return false;
  const auto blue = [&](int px, int py) { return In(f, px, py) && SelBlue(f.At(px, py)); };
  // Searches from the outside in for two neighbouring blue pixels, so a single stray one does not
  // count. If a left-out area covers the place, the expected edge is used instead.
  const auto left = [&](int y0) {
    for (int row = y0; row < y0 + h; ++row) {
      if (InAny(leaveOut, l0 - d, row) || InAny(leaveOut, l0 + d, row)) return l0;
      for (int px = l0 - d; px <= l0 + d; ++px) {
        if (blue(px, row) && blue(px + 1, row)) return px;
      }
    }
    return l0;
  };
  const auto right = [&](int y0) {
    for (int row = y0; row < y0 + h; ++row) {
      if (InAny(leaveOut, r0 + d, row) || InAny(leaveOut, r0 - d, row)) return r0;
      for (int px = r0 + d; px >= r0 - d; --px) {
        // The right edge is exclusive, hence the one added.
        if (blue(px, row) && blue(px - 1, row)) return px + 1;
      }
    }
    return r0;
  };
  const int a = l0 + d, bEnd = r0 - d;
  const int stop = this->y + Trunc(360 * s);
  int yy = this->y + Trunc(20 * s);
  while (yy < stop && yy < f.Bounds().y1) {
    if (yy < f.Bounds().y0) {
      ++yy;
      continue;
    }
    int hits = 0;
    for (int i = 0; i <= 8; ++i) {
      // Nine points spread evenly across the row are tested, and three blue ones are enough
      // because text or a left-out area may hide others.
      const int px = a + (bEnd - a) * i / 8;
      if (InAny(leaveOut, px, yy)) continue;
      if (blue(px, yy)) ++hits;
    }
    if (hits < 3) {
      ++yy;
      continue;
    }
    const int y0 = yy;
    const int lft = left(y0), rgt = right(y0);
    int xl = lft + m, xr = rgt - m - 1;
    // Moves the two probe columns out of the left-out areas. Leaving one area may lead into
    // another, so the pass is repeated once per area.
    for (size_t n = 0; n < leaveOut.size(); ++n) {
      for (const img::Rect& r : leaveOut) {
        if (r.y1 <= y0 || r.y0 > y0 + h - 1) continue;
        if (xr >= r.x0 && xr < r.x1) xr = r.x0 - m - 1;
        if (xl >= r.x0 && xl < r.x1) xl = r.x1 + m;
      }
    }
    int y1 = y0;
    while (blue(xl, y1 + 1) || blue(std::max(xl, xr), y1 + 1)) ++y1;
    // A blue strip that is too low is skipped, and the search goes on below it.
    if (y1 - y0 + 1 >= h) {
      out = {std::min(lft, rgt), y0, std::max(lft, rgt), y1 + 1};
      return true;
    }
    yy = y1 + 1;
  }
  return false;
}

Result<std::string> ReadRow(const img::Image& frame, const Box& box, img::Rect row,
                            ocr::Engine& engine) {
  // The right side loses far more than the left, 26 units against 3.
  const img::Rect r{row.x0 + Trunc(3 * box.s), row.y0, row.x1 - Trunc(26 * box.s), row.y1};
  const img::Image crop = Crop(frame, r);
  if (crop.Empty()) return std::string();
  auto text = ReadPrepared(engine, roi::PrepareWhite(crop, Upscale(box.s)));
  if (!text) return Fail(text.error());
  // Cutting off any dots that were read first makes the result end in exactly one ellipsis. A row
  // with no text stays empty.
  const Cut c = CutText(*text);
  if (c.text.empty()) return std::string();
  return c.text + "\u2026";
}

// Finds the beige panel under the title, follows it down to the near-white below, and takes the
// line at a fixed distance beneath. Without beige, OwnNoSummary searches by ink instead. The
// rectangle may be written even when the result is false.
bool Box::OwnName(const img::Image& f, img::Rect& line) const {
  const int tx = x + Trunc(2 * s);
  int top = -1;
  for (int yy = y + Trunc(76 * s); yy < y + Trunc(110 * s) && yy < f.Bounds().y1; ++yy) {
    if (In(f, tx, yy) && Beige(f.At(tx, yy))) {
      top = yy;
      break;
    }
  }
  if (top < 0) return OwnNoSummary(f, line);
  int last = top;
  while (In(f, tx, last + 1) && !NearWhite(f.At(tx, last + 1))) {
    // Bounds the walk when no near-white ends it; a panel that is too short is refused after it.
    if (last - top + 1 > Trunc(700 * s)) return false;
    ++last;
  }
  if (last - top < Trunc(30 * s)) return false;
  const img::Rect r{tx, last + Trunc(14 * s), tx + Trunc(270 * s), last + Trunc(36 * s)};
  // The line must lie wholly inside the frame, as the loop below reads pixels without a bounds
  // check.
  if (!r.Empty() && r.Intersect(f.Bounds()) != r) return false;
  int dark = 0;
  for (int yy = r.y0; yy < r.y1; ++yy) {
    for (int px = r.x0; px < r.x1; ++px) {
      if (Dark(f.At(px, yy))) ++dark;
    }
  }
  line = r;
  return dark >= Trunc(20 * s);
}

bool Box::OwnNoSummary(const img::Image& f, img::Rect& line) const {
  const int x0 = x + Trunc(2 * s), x1 = x0 + Trunc(250 * s);
  const int start = y + Trunc(79 * s);
  const img::Rect b = f.Bounds();
  // These checks cover the columns and first row read below, and the limit covers the last.
  if (x1 < b.x0 || x1 >= b.x1 || start < b.y0 || start >= b.y1) return false;
  if (x0 < b.x0) return false;
  const int limit = std::min(y + Trunc(200 * s), b.y1);
  const int gap = std::max(1, Trunc(3 * s));
  bool open = false;
  int top = 0, lastInk = 0;
  long bluish = 0, greyish = 0, dark = 0;
  // The extra pass at the limit reads no pixels; it only closes a line that is still open.
  for (int yy = start; yy <= limit; ++yy) {
    bool ink = false;
    long rb = 0, rg = 0, rd = 0;
    if (yy < limit) {
      for (int px = x0; px < x1; ++px) {
        const img::RGBA c = f.At(px, yy);
        const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        // Strong blue and dull grey are counted apart, and dark is the part of the grey below 110.
        if (c.b - c.r > 60 && c.b - c.g > 60) {
          ++rb;
        } else if (hi - lo < 30 && hi < 170) {
          ++rg;
          if (c.r < 110) ++rd;
        }
      }
      ink = rb > 0 || rg > 0;
    }
    if (ink) {
      if (!open) {
        open = true;
        top = yy;
        bluish = greyish = dark = 0;
      }
      lastInk = yy;
      bluish += rb;
      greyish += rg;
      dark += rd;
      continue;
    }
    if (!open) continue;
    // Short blank stretches stay within a line. With gap 3 and ink last on row 100, rows 101 and
    // 102 are bridged and 103 ends it.
    if (yy - lastInk < gap && yy < limit) continue;
    open = false;
    // A line almost wholly blue is passed over and the search goes on. The first almost wholly
    // grey one is taken as the name, and a mixed one ends the search.
    if (bluish > 20 * greyish) {
      bluish = greyish = dark = 0;
      continue;
    }
    if (greyish > 20 * bluish) {
      line = {x0, top - Trunc(4 * s), x + Trunc(2 * s) + Trunc(270 * s), lastInk + Trunc(4 * s) + 1};
      return dark >= Trunc(20 * s);
    }
    return false;
  }
  return false;
}

Result<std::string> ReadOwn(const img::Image& frame, const Box& box, ocr::Engine& engine) {
  img::Rect line;
  // Finding no name line gives an empty string; only a failing engine gives an error.
  if (!box.OwnName(frame, line)) return std::string();
  const img::Image crop = Crop(frame, line);
  if (crop.Empty()) return std::string();
  // This line is dark ink, so it is prepared with PrepareDark where the title and rows use
  // PrepareWhite.
  return ReadPrepared(engine, roi::PrepareDark(crop, Upscale(box.s)));
}

}  // namespace bd::questwin
