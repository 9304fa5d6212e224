/*
 * Paints a store window onto a canvas: frame, heading, owner plate, item rows, and optionally a
 * title, a mesos box and a panel of sales. The window's anchor is rounded to a whole pixel once,
 * and the other offsets are scaled, rounded and added to it. Painting runs from back to front,
 * since later fills cover earlier ones. Text goes through small helpers that clip it to its box
 * and pass errors up, while the quantity digits are filled cell by cell from bitmaps and need no
 * font.
 */
#include "testkit/frame_store.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace bd::testkit {
namespace {

constexpr img::RGBA kFrameColour{58, 66, 92, 255};
constexpr img::RGBA kSetupOrange{226, 132, 48, 255};
constexpr img::RGBA kHeadingPlate{34, 38, 56, 255};
constexpr img::RGBA kWhite{255, 255, 255, 255};
constexpr img::RGBA kInk{24, 24, 30, 255};
constexpr img::RGBA kTitlePaper{246, 244, 232, 255};
constexpr img::RGBA kRowBlue{198, 218, 236, 255};
constexpr img::RGBA kRowOrange{244, 138, 44, 255};
constexpr img::RGBA kRowSold{246, 246, 246, 255};
constexpr img::RGBA kIconColour{176, 96, 64, 255};
constexpr img::RGBA kMesoPaper{236, 236, 226, 255};
constexpr img::RGBA kPlate{22, 20, 26, 255};
// The colours the window finder confirms a store window by.
constexpr img::RGBA kCaptionBand{168, 196, 70, 255};
constexpr img::RGBA kUpperGrey{184, 186, 180, 255};
constexpr img::RGBA kLightFrame{226, 222, 208, 255};

// The icon digit font: bitmap digits 8.6 units high, each as wide as the
// middle of the widths the game's digits take, snapped to whole pixels as
// the game's nearest-pixel scaling does, one unit (at least a pixel) apart:
// four wide digits then fit the reader's search area.
constexpr double kDigitHeight = 8.6;
// Units the dark plate reaches past the digits on each side, drawn as at least one pixel.
constexpr double kPlateMargin = 1.2;

// The drawn width is separate from the bitmap's column count: the columns are stretched or
// squeezed to fill the width. Each row string must hold at least that many characters.
struct QtyGlyph {
  double width;  // units
  int columns;
  const char* rows[7];
};

// Indexed by the digit's value, so the order 0 to 9 matters.
constexpr QtyGlyph kQtyGlyphs[10] = {
    {5.87, 5, {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {1.78, 2, {"##", ".#", ".#", ".#", ".#", ".#", ".#"}},
    {6.05, 5, {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {5.5, 5, {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {5.87, 5, {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {5.87, 5, {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {5.87, 5, {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {3.9, 3, {"###", "..#", "..#", ".#.", ".#.", "#..", "#.."}},
    {5.69, 5, {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {5.87, 5, {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
};

// The frame pixel of an offset, as the store readers compute it.
img::Point At(img::Point anchor, double scale, double a, double b) {
  // The offset is rounded before the anchor is added, so moving the anchor moves every point by
  // the same whole pixels. At scale 1.5 an offset of 15.7 gives 23.55, hence 24.
  return {anchor.x + RoundHalfAway(a * scale), anchor.y + RoundHalfAway(b * scale)};
}
// Both corners are rounded, not the size, so two areas that share an offset meet without a gap or
// overlap.
img::Rect Area(img::Point anchor, double scale, double x0, double y0, double x1, double y1) {
  const img::Point p = At(anchor, scale, x0, y0), q = At(anchor, scale, x1, y1);
  return {p.x, p.y, q.x, q.y};
}

std::string Grouped(int64_t v) {
  std::string digits = std::to_string(v);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 38810 gets one at i = 2 and
    // becomes "38,810". The i > 0 test keeps 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

img::RGBA ShadeColour(StoreShade s) {
  switch (s) {
    case StoreShade::kHovered: return kRowOrange;
    case StoreShade::kSold: return kRowSold;
    case StoreShade::kNormal: break;
  }
  return kRowBlue;
}

Result<void> Line(Canvas& c, img::Rect clip, int x, int y, std::string_view text, double px, img::RGBA colour,
                  bool bold = false) {
  if (text.empty()) return {};
  TextStyle style;
  style.pixelSize = px;
  style.bold = bold;
  style.colour = colour;
  BD_TRY(c.Text(text, x, y, style, clip));
  return {};
}

// The heading's words on the caption band. They keep off the band's top rows,
// so that a search every 3 units meets a whole band row above them, and off
// the band's middle pixel, which the finder probes to see the window still
// there: the words before the middle blank end left of it, the rest start
// right of it.
Result<void> BandWords(Canvas& c, img::Rect band, img::Point a, double s, std::string_view words) {
  TextStyle style;
  style.pixelSize = 10 * s;
  style.bold = true;
  style.colour = kWhite;
  const int y = At(a, s, 0, 3.2).y;
  // Truncated, not rounded: at scale 1 the middle is 39.15 units, so pixel 39, and the words keep
  // clear of 37 to 41.
  const int mid = a.x + static_cast<int>(78.3 * 0.5 * s);
  const int gap = std::max(2, RoundHalfAway(2 * s));
  std::size_t split = std::string_view::npos;
  // Picks the blank nearest the middle of the string. The strict comparison keeps the earlier one
  // on a tie: in "ab c d" the blanks at 2 and 4 are equally near 3, and 2 wins.
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] != ' ') continue;
    if (split == std::string_view::npos || std::abs(double(i) - words.size() / 2.0) <
                                               std::abs(double(split) - words.size() / 2.0)) {
      split = i;
    }
  }
  // A heading without a blank cannot be parted, so it starts at the left and is clipped before the
  // middle.
  if (split == std::string_view::npos) {
    BD_TRY(c.Text(words, At(a, s, 3, 0).x, y, style, {band.x0, band.y0, mid - gap, band.y1}));
    return {};
  }
  const std::string_view left = words.substr(0, split), right = words.substr(split + 1);
  const TextBox l = BD_TRY(c.Measure(left, style));
  // Placed by measured ink rather than advance, so the last inked column, not the trailing space,
  // ends at the gap. The right half does the same with its first column.
  BD_TRY(c.Text(left, mid - gap - l.ink.x1, y, style, band));
  const TextBox r = BD_TRY(c.Measure(right, style));
  BD_TRY(c.Text(right, mid + gap - r.ink.x0, y, style, band));
  return {};
}

}  // namespace

// (u, v) is the bottom-left corner of the digits in units from the anchor. subX and subY are in
// pixels, added before rounding, so they can tip an edge to the next pixel. Characters other than
// digits are skipped, and the plate's rectangle is returned.
img::Rect DrawQtyDigits(Canvas& canvas, img::Point anchor, double scale, double u, double v, std::string_view digits,
                        double subX, double subY) {
  const int left = anchor.x + RoundHalfAway(u * scale + subX);
  const int bottom = anchor.y + RoundHalfAway(v * scale + subY);
  // At least seven pixels, so that each of the seven bitmap rows gets one. Scale 1 gives 9.
  const int height = std::max(7, RoundHalfAway(kDigitHeight * scale));
  const int top = bottom - height;
  const int gap = std::max(1, RoundHalfAway(scale));
  const int margin = std::max(1, RoundHalfAway(kPlateMargin * scale));
  // The width is summed first because the plate must be painted before the digits. This loop and
  // the drawing loop must skip the same characters and round widths alike, or the digits would
  // drift off their plate. At scale 1, "10" takes 2 + 1 + 6 = 9 pixels.
  int width = 0;
  for (char d : digits) {
    if (d < '0' || d > '9') continue;
    if (width > 0) width += gap;
    width += std::max(1, RoundHalfAway(kQtyGlyphs[d - '0'].width * scale));
  }
  const img::Rect plate{left - margin, top - margin, left + width + margin, bottom + margin};
  canvas.Fill(plate, kPlate);
  int x = left;
  for (char d : digits) {
    if (d < '0' || d > '9') continue;
    const QtyGlyph& g = kQtyGlyphs[d - '0'];
    const int w = std::max(1, RoundHalfAway(g.width * scale));
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < g.columns; ++col) {
        if (g.rows[row][col] != '#') continue;
        // Cell edges come from multiplying before dividing, so neighbouring cells share an edge
        // and the glyph fills its height exactly. With a height of 9, row 3 covers pixels 3 to 5
        // and row 4 pixel 5 to 6.
        canvas.Fill(img::Rect{x + col * w / g.columns, top + row * height / 7, x + (col + 1) * w / g.columns,
                              top + (row + 1) * height / 7},
                    kWhite);
      }
    }
    x += w + gap;
  }
  return plate;
}

Result<StoreWindowGeometry> DrawStoreWindow(Canvas& c, const VirtualScreen& vs, const StoreWindowLook& scene) {
  // Checked before anything is painted, so a refused scene leaves the canvas untouched.
  if (scene.rows.size() > 6) return Failf("testkit: a store window shows at most 6 rows, not {}", scene.rows.size());
  const double s = vs.scale;
  StoreWindowGeometry g;
  g.scale = s;
  g.anchor = {vs.game.x0 + RoundHalfAway(scene.x * s), vs.game.y0 + RoundHalfAway(scene.y * s)};
  const img::Point a = g.anchor;
  auto area = [&](double x0, double y0, double x1, double y1) { return Area(a, s, x0, y0, x1, y1); };

  g.window = area(-146, -36, 392, 345);
  c.Fill(g.window, kFrameColour);
  // Must come before the heading, which lies inside this area.
  if (scene.setup) c.Fill(area(-146, -36, 392, 60), kSetupOrange);

  // The heading label: white words on a dark plate, or on the caption band.
  const img::Rect heading = area(0, 0, 78.3, 15.7);
  // The findable look adds coloured strips below and beside the heading; the other look has a
  // plain plate and no strips.
  if (scene.findable) {
    c.Fill(heading, kCaptionBand);
    BD_TRY(BandWords(c, heading, a, s, scene.heading));
    c.Fill(area(0, 33, 70, 46), scene.setup ? kSetupOrange : kUpperGrey);
    c.Fill(area(0, 53, 70, 66), kSetupOrange);
    c.Fill(area(-60, 18, -4, 34), kLightFrame);
  } else {
    c.Fill(heading, kHeadingPlate);
    BD_TRY(Line(c, heading, At(a, s, 3, 0).x, At(a, s, 0, 1.5).y, scene.heading, 10.5 * s, kWhite, true));
  }

  if (!scene.title.empty()) {
    // This strip ends at -40.2, above the window's top at -36, so the returned window rectangle
    // does not include it.
    const img::Rect strip = area(-127, -52.6, 371, -40.2);
    c.Fill(strip, kTitlePaper);
    BD_TRY(Line(c, strip, At(a, s, -120, 0).x, At(a, s, 0, -52.3).y, scene.title, 9.5 * s, kInk));
  }

  const img::Rect owner = area(-130.6, 72.6, -45.2, 88.9);
  c.Fill(owner, kHeadingPlate);
  BD_TRY(Line(c, owner, At(a, s, -128, 0).x, At(a, s, 0, 73.5).y, scene.owner, 11 * s, kWhite));

  for (std::size_t i = 0; i < scene.rows.size(); ++i) {
    // Rows are 39.84 units apart and 34.9 high. The sixth starts at 294.9 and ends at 329.8,
    // inside the window's bottom of 345.
    const double y = 95.7 + 39.84 * double(i);
    const std::optional<StoreRowLook>& row = scene.rows[i];
    const img::RGBA shade = row ? ShadeColour(row->shade) : kRowBlue;
    c.Fill(area(-102.8, y, 60.8, y + 34.9), shade);
    // An empty entry keeps its place in the list as a bare blue row, without icon, quantity or
    // text.
    if (!row) continue;
    c.Fill(area(-138.4, y, -102.8, y + 34.9), kIconColour);
    // Drawn after the icon so that the plate lies on top of it. A quantity of zero or less shows
    // no digits.
    if (row->qty > 0) DrawQtyDigits(c, a, s, -140.4, y + 31, std::to_string(row->qty));
    const img::Rect name = area(-101.4, y + 3, 60.8, y + 17);
    const img::Rect price = area(-101.4, y + 19, 60.8, y + 33);
    BD_TRY(Line(c, name, At(a, s, -97, 0).x, At(a, s, 0, y + 3.5).y, row->name, 11 * s, kInk));
    BD_TRY(Line(c, price, At(a, s, -97, 0).x, At(a, s, 0, y + 19.5).y,
                fmt::format("{} for {} mesos", row->bundle, Grouped(row->price)), 11 * s, kInk));
  }

  // Tests whether an amount is set, not its value, so a balance of 0 still draws the box.
  if (scene.mesos) {
    const img::Rect box = area(-11, 73.6, 76, 87.8);
    c.Fill(box, kMesoPaper);
    BD_TRY(Line(c, box, At(a, s, -8, 0).x, At(a, s, 0, 74.2).y, Grouped(*scene.mesos), 11 * s, kInk));
  }

  if (scene.soldPanel) {
    const SoldPanelLook& p = *scene.soldPanel;
    // The panel stands 30 units right of the window's edge at 392 and is not part of the returned
    // rectangle either.
    c.Fill(area(422, -36, 592, 208), kFrameColour);
    for (int block = 0; block < 4; ++block) {
      // Blocks start at -30.9, 27.4, 85.7 and 144, so the last one ends at 198, above the panel's
      // bottom of 208.
      const double y = 58.3 * block - 30.9;
      c.Fill(area(428, y, 586, y + 54), kRowBlue);
      // A totalsBlock outside 0 to 3 matches no block, and all four then show fixed sample sales.
      const bool totals = block == p.totalsBlock;
      const std::string lines[3] = {
          totals ? "Total sales" : fmt::format("Sale {}", block + 1),
          totals ? Grouped(p.sales) + " mesos" : "Red Potion",
          totals ? Grouped(p.received) + " mesos" : "1 for 50 mesos",
      };
      for (int k = 0; k < 3; ++k) {
        const img::Rect line = area(428, y + 18 * k, 585, y + 18 * k + 16.4);
        BD_TRY(Line(c, line, At(a, s, 432, 0).x, At(a, s, 0, y + 18 * k + 1.5).y, lines[k], 11 * s, kInk));
      }
    }
  }
  return g;
}

}  // namespace bd::testkit
