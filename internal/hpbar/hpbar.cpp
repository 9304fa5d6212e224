/*
 * Reads the HP and MP bars from a captured frame in two independent ways: the printed numbers
 * through the glyph reader, and the fill of the gauge by counting coloured pixels along one row.
 * Either may fail alone, so a Watch carries a separate flag for each. Step then merges a new
 * reading into the kept one and tells whether the value fell. HP and MP share this path and differ
 * only in their regions and colour test.
 */
#include "hpbar/hpbar.h"

#include <charconv>

#include "glyph/glyph.h"
#include "roi/roi.h"

namespace bd::hpbar {
namespace {

// The numbers regions' height in virtual units: crops taller than this are
// scaled down to keep the glyph size the matcher learnt.
constexpr int kNumbersHeight = 10;

// Place puts a region's screen rectangle into the frame's coordinates and
// clips it to the frame.
img::Rect Place(const img::Image& frame, img::Rect client, const roi::Layout& layout,
                const roi::Region& r) {
  const img::Rect b = frame.Bounds();
  // With the client at (100, 50) and a frame starting at (0, 0), a region at (110, 60) on the
  // screen lands at (10, 10). A region wholly outside the frame comes out empty, which callers
  // check.
  return r.At(layout).Translate(b.x0 - client.x0, b.y0 - client.y0).Intersect(b);
}

bool ParseNumber(std::string_view s, int64_t& out) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  // The digit check above matters because from_chars would accept a minus sign. A number too large
  // for int64_t sets ec and is refused.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc{} && p == s.data() + s.size();
}

std::optional<Points> ReadNumbers(const img::Image& frame, img::Rect rect, int ocrScale) {
  const Result<glyph::Reader>& hud = glyph::HUD();
  if (!hud) return std::nullopt;
  const img::Image copy = frame.View(rect).Clone();
  const int f = detail::GlyphScale(ocrScale, copy.Height());
  // The second preparation counts only when the first gives no text or text that Parse rejects.
  for (const img::Gray& pic : {roi::DropLines(roi::Prepare(copy, f)),
                               roi::DropLines(roi::PrepareWhite(copy, f))}) {
    if (std::optional<std::string> text = hud->Read(pic)) {
      if (std::optional<Points> p = Parse(*text)) return p;
    }
  }
  return std::nullopt;
}

Watch ReadBar(const img::Image& frame, img::Rect client, int ocrScale, bool (*colour)(img::RGBA),
              const roi::Layout& layout, const roi::Region& numbers, const roi::Region& gauge) {
  Watch w;
  if (frame.Empty()) return w;
  if (img::Rect n = Place(frame, client, layout, numbers); !n.Empty()) {
    if (std::optional<Points> p = ReadNumbers(frame, n, ocrScale)) {
      w.cur = p->cur;
      w.most = p->most;
      w.known = true;
    }
  }
  if (img::Rect g = Place(frame, client, layout, gauge); !g.Empty()) {
    if (std::optional<double> fill = detail::GaugeFill(frame, g, colour)) {
      w.fill = *fill;
      w.fillSet = true;
    }
  }
  return w;
}

bool CoveredRegions(const img::Image& frame, img::Rect client, std::span<const img::Rect> covers,
                    const roi::Layout& layout, const roi::Region& a, const roi::Region& b) {
  if (frame.Empty()) return false;
  for (const roi::Region* r : {&a, &b}) {
    img::Rect placed = Place(frame, client, layout, *r);
    // A region outside the frame cannot be covered; the other one still decides.
    if (placed.Empty()) continue;
    for (img::Rect c : covers) {
      if (!c.Empty() && c.Overlaps(placed)) return true;
    }
  }
  return false;
}

}  // namespace

namespace detail {

bool IsRed(img::RGBA p) { return p.r >= 120 && 2 * p.g < p.r && 2 * p.b < p.r; }
bool IsBlue(img::RGBA p) { return p.b >= 120 && 2 * p.r < p.b && p.g + 30 < p.b; }

int GlyphScale(int ocrScale, int h) {
  int f = ocrScale > 0 ? ocrScale : 1;
  // Rounds to the nearest whole scale, never below 1: scale 4 at height 20 gives (40 + 10) / 20 =
  // 2, and at height 100 it gives 0, raised to 1.
  if (h > kNumbersHeight) f = std::max((f * kNumbersHeight + h / 2) / h, 1);
  return f;
}

std::optional<double> GaugeFill(const img::Image& frame, img::Rect rect,
                                bool (*colour)(img::RGBA)) {
  rect = rect.Intersect(frame.Bounds());
  if (rect.Empty()) return std::nullopt;
  const int y = rect.y0 + rect.Dy() / 2;
  const int x0 = rect.x0;
  auto has = [&](int x) { return x < rect.x1 && colour(frame.At(x, y)); };
  // Either of the first two pixels may miss the colour, as long as the other has it. With neither,
  // the result is no reading, not a fill of 0.
  if (!has(x0) && !has(x0 + 1)) return std::nullopt;
  int stop = x0 + 2;
  while (stop < rect.x1 && has(stop)) ++stop;
  // A rectangle one pixel wide would leave stop past its right edge; the clamp keeps the fill at 1
  // or less.
  stop = std::min(stop, rect.x1);
  // In a bar 100 pixels wide whose colour runs through x0 + 39, stop is x0 + 40 and the fill is
  // 0.4.
  return double(stop - x0) / double(rect.x1 - x0);
}

}  // namespace detail

bool Watch::Step(const Watch& r) {
  bool dropped = false;
  if (r.known) {
    // Numbers outrank the gauge when they were read. A changed maximum is no drop: 900/1000
    // followed by 800/900 returns false, and so does the first reading.
    dropped = known && r.most == most && r.cur < cur;
  } else {
    // The margin absorbs small jitter in the gauge: from 0.500, a fill of 0.490 is no drop but
    // 0.480 is.
    dropped = r.fillSet && fillSet && r.fill < fill - 0.012;
  }
  if (r.known) {
    cur = r.cur;
    most = r.most;
    known = true;
  }
  // A part that was not read keeps its earlier value, so one failed frame does not lose the base
  // for the next comparison.
  if (r.fillSet) {
    fill = r.fill;
    fillSet = true;
  }
  return dropped;
}

std::optional<Points> Parse(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  size_t a = text.find_first_not_of(kBlanks);
  if (a == std::string_view::npos) return std::nullopt;
  text = text.substr(a, text.find_last_not_of(kBlanks) - a + 1);
  // The shortest text accepted is five characters, as in [1/2].
  if (text.size() <= 4 || text.front() != '[' || text.back() != ']') return std::nullopt;
  std::string_view inside = text.substr(1, text.size() - 2);
  size_t slash = inside.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  Points p;
  if (!ParseNumber(inside.substr(0, slash), p.cur) ||
      !ParseNumber(inside.substr(slash + 1), p.most)) {
    return std::nullopt;
  }
  // Rejects misread pairs such as 120/100, which would otherwise become the base for later drops.
  if (p.most <= 0 || p.cur < 0 || p.most < p.cur) return std::nullopt;
  return p;
}

Watch Read(const img::Image& frame, img::Rect client, int ocrScale, const roi::Layout& layout) {
  return ReadBar(frame, client, ocrScale, detail::IsRed, layout, regions::kHPNumbers,
                 regions::kHPGauge);
}

Watch ReadMP(const img::Image& frame, img::Rect client, int ocrScale, const roi::Layout& layout) {
  return ReadBar(frame, client, ocrScale, detail::IsBlue, layout, regions::kMPNumbers,
                 regions::kMPGauge);
}

bool Covered(const img::Image& frame, img::Rect client, std::span<const img::Rect> covers,
             const roi::Layout& layout) {
  return CoveredRegions(frame, client, covers, layout, regions::kHPNumbers, regions::kHPGauge);
}

bool CoveredMP(const img::Image& frame, img::Rect client, std::span<const img::Rect> covers,
               const roi::Layout& layout) {
  return CoveredRegions(frame, client, covers, layout, regions::kMPNumbers, regions::kMPGauge);
}

}  // namespace bd::hpbar
