#include "tooltips/itemwin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include <re2/re2.h>

#include "roi/roi.h"
#include "tooltips/tipfind.h"
#include "tooltips/tipname.h"

namespace bd::tooltips {
namespace {

// The inventory's and the equipment window's bars and depths, units.
constexpr double kInventoryBar = 201, kInventoryDepth = 248;
constexpr double kEquipBar = 168.2, kEquipDepth = 245;
// A bar's run may be this much narrower or wider than the bar.
constexpr double kTabbedSlack = 0.05;
// A bar with covered columns needs this share of its width in red.
constexpr double kTabbedRedShare = 0.35;
// The title probes above a bar's top and the panel probe under it, units.
constexpr double kTitleAbove[3] = {34, 36, 32};
constexpr double kBarHeight = 4, kUnderBar = 3.5;
// The window around a bar: 3 units beside it and 40 units above it.
constexpr double kBesideBar = 3, kAboveBar = 40;
// Rows are sampled every 1.75 units, at least every pixel.
constexpr double kItemRowStep = 3.5 * 0.5;

// The NPC shop: its bars, their gap, and the window around them, units.
constexpr double kVendorBar = 226.3, kVendorGap = 8;
constexpr double kVendorAbove = 115, kVendorBelow = 260;
// Its sell rows: row i's top is 40 i + 8.7 units under the bars' top.
constexpr double kSellFirst = 8.7, kSellStep = 40;
constexpr double kSellProbeDown = 5.7, kSellLeft = 42, kSellRight = 201;
constexpr double kNameTop = 2, kNameBottom = 20;
constexpr double kPriceLeft = 58, kPriceRight = 158, kPriceTop = 21, kPriceBottom = 37;

// The cash shop's reference points: units from the frame's centre and the
// colour the shop shows there.
struct CashPoint {
  double dx, dy;
  img::RGBA colour;
};
constexpr CashPoint kCashPoints[12] = {
    {-640, -270, {98, 53, 17, 255}},   {-590, -295, {139, 76, 19, 255}},  {-40, -370, {174, 94, 20, 255}},
    {535, -370, {155, 85, 20, 255}},   {610, 80, {102, 54, 15, 255}},     {635, 5, {118, 64, 16, 255}},
    {-465, -45, {168, 187, 207, 255}}, {-290, -45, {168, 187, 207, 255}}, {-440, 80, {168, 187, 207, 255}},
    {-290, 105, {168, 187, 207, 255}}, {-365, -220, {210, 224, 224, 255}}, {-265, -245, {68, 158, 252, 255}},
};
constexpr int kCashTolerance = 14, kCashLeast = 9;

int ItemRowStep(double s) { return std::max(1, UnitPx(kItemRowStep, s)); }

bool InAny(const std::vector<img::Rect>& rects, img::Point p) {
  for (const img::Rect& r : rects)
    if (r.Contains(p)) return true;
  return false;
}

// One search of a tabbed window: the grown covers, and the bar's size.
class Tabbed {
 public:
  Tabbed(const img::Image& frame, const std::vector<img::Rect>& grown, double s, double width, double depth)
      : frame_(frame), grown_(grown), s_(s), depth_(depth) {
    const double b = width * s;
    minRun_ = static_cast<int>(std::floor((1 - kTabbedSlack) * b));
    maxRun_ = static_cast<int>(std::ceil((1 + kTabbedSlack) * b));
    expected_ = static_cast<int>(std::floor(b));
  }

  // Spans are the longest runs of red or covered columns of a row. One
  // shorter than minRun is never a window, so probing one column in every
  // minRun meets each span worth judging; a hit is widened to its whole span.
  // That judges the same spans in the same order as a walk of every column.
  std::optional<img::Rect> Run() {
    const img::Rect b = frame_.Bounds();
    const int stride = std::max(1, minRun_);
    std::vector<uint8_t> covered(static_cast<std::size_t>(std::max(0, b.Dx())));
    for (int y = b.y0; y < b.y1; y += ItemRowStep(s_)) {
      // The row's cover mask, built once for the row.
      std::fill(covered.begin(), covered.end(), 0);
      for (const img::Rect& c : grown_) {
        if (y < c.y0 || y >= c.y1) continue;
        for (int x = std::max(c.x0, b.x0); x < std::min(c.x1, b.x1); ++x) covered[x - b.x0] = 1;
      }
      const uint8_t* row = frame_.Row(y);
      const auto red = [&](int x) {
        const uint8_t* p = row + 4 * static_cast<std::ptrdiff_t>(x - b.x0);
        return BarRed({p[0], p[1], p[2], p[3]});
      };
      const auto inSpan = [&](int x) { return covered[x - b.x0] != 0 || red(x); };
      for (int x = b.x0; x < b.x1;) {
        if (!inSpan(x)) {
          x += stride;
          continue;
        }
        int left = x, right = x + 1;
        while (left > b.x0 && inSpan(left - 1)) --left;
        while (right < b.x1 && inSpan(right)) ++right;
        int reds = 0;
        for (int i = left; i < right; ++i) reds += covered[i - b.x0] == 0 && red(i);
        if (reds > 0) {
          if (auto w = Judge(left, y, right - left, reds)) return w;
        }
        x = right + 1;
      }
    }
    return std::nullopt;
  }

 private:
  bool Covered(img::Point p) const { return InAny(grown_, p); }

  std::optional<img::Rect> Judge(int start, int y, int span, int red) const {
    if (span == red) {
      if (red < minRun_ || red > maxRun_) return std::nullopt;
      return Confirm(start, y, span);
    }
    if (red < static_cast<int>(std::floor(kTabbedRedShare * expected_)) || span < minRun_) return std::nullopt;
    if (!Covered({start, y})) return Confirm(start, y, expected_);
    if (!Covered({start + span - 1, y})) return Confirm(start + span - expected_, y, expected_);
    return std::nullopt;
  }

  std::optional<img::Rect> Confirm(int x, int y, int w) const {
    // The probe column: the middle, else the nearest uncovered column
    // around it, else the last one tried.
    const int mid = x + w / 2, k = std::max(1, w / 16);
    int g = mid;
    if (Covered({mid, y})) {
      for (int off = k; off < w / 2; off += k) {
        g = mid - off;
        if (!Covered({g, y})) break;
        g = mid + off;
        if (!Covered({g, y})) break;
      }
    }
    int top = y;
    while (BarRed(At(frame_, {g, top - 1}))) --top;

    int seen = 0, white = 0, visible = 0, grey = 0;
    for (int i = 1; i <= 5; ++i) {
      const int xi = x + w * i / 8;
      bool looked = false, isWhite = false;
      for (double above : kTitleAbove) {
        const img::Point p{xi, top - UnitPx(above, s_)};
        if (Covered(p)) continue;
        looked = true;
        if (TitleWhite(At(frame_, p))) {
          isWhite = true;
          break;
        }
      }
      seen += looked;
      white += isWhite;
      const img::Point under{xi, top + UnitPx(kBarHeight, s_) + UnitPx(kUnderBar, s_)};
      if (!Covered(under)) {
        ++visible;
        grey += PanelGrey(At(frame_, under));
      }
    }
    if (seen < 2 || visible < 2 || white < std::min(seen - 1, 3) || white < 2 || grey < std::min(visible - 1, 4) ||
        grey < 2) {
      return std::nullopt;
    }
    const img::Rect win{x - UnitPx(kBesideBar, s_), top - UnitPx(kAboveBar, s_), x + w + UnitPx(kBesideBar, s_),
                        top + UnitPx(depth_, s_)};
    const img::Rect clipped = win.Intersect(frame_.Bounds());
    if (clipped.Empty()) return std::nullopt;
    return clipped;
  }

  const img::Image& frame_;
  const std::vector<img::Rect>& grown_;
  double s_, depth_;
  int minRun_ = 0, maxRun_ = 0, expected_ = 0;
};

img::Rect SellLine(const Vendor& v, int row, double x0, double y0, double x1, double y1) {
  const double s = v.scale;
  const int r = v.barTop + UnitPx(kSellFirst + kSellStep * row, s);
  return {v.sellX + UnitPx(x0, s), r + UnitPx(y0, s), v.sellX + UnitPx(x1, s), r + UnitPx(y1, s)};
}

}  // namespace

bool BarRed(img::RGBA c) { return c.r >= 150 && c.g <= 30 && c.b <= 30; }
bool TitleWhite(img::RGBA c) { return c.r >= 245 && c.g >= 245 && c.b >= 245; }
bool PanelGrey(img::RGBA c) {
  const uint8_t lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
  return lo >= 195 && hi - lo <= 25;
}
bool SellHighlight(img::RGBA c) { return c.r >= 220 && c.g >= 140 && c.g <= 165 && c.b <= 60; }

int UnitPxUp(double k, double s) { return static_cast<int>(std::ceil(k * s)); }

std::vector<img::Rect> GrowCovers(const std::vector<img::Rect>& covers, double s) {
  const int g = UnitPxUp(3, s);
  std::vector<img::Rect> out;
  out.reserve(covers.size());
  for (const img::Rect& c : covers) {
    if (c.Empty()) continue;
    out.push_back({c.x0 - g, c.y0 - g, c.x1 + g, c.y1 + g});
  }
  return out;
}

std::optional<img::Rect> FindTabbed(const img::Image& frame, const std::vector<img::Rect>& grown, double s,
                                    double width, double depth) {
  if (!(s > 0)) return std::nullopt;
  return Tabbed(frame, grown, s, width, depth).Run();
}

std::optional<img::Rect> FindInventoryIn(const img::Image& frame, const std::vector<img::Rect>& covers, double s) {
  if (!(s > 0)) return std::nullopt;  // before growing the covers by a scale that is none
  return FindTabbed(frame, GrowCovers(covers, s), s, kInventoryBar, kInventoryDepth);
}

std::optional<img::Rect> FindEquipIn(const img::Image& frame, const std::vector<img::Rect>& covers, double s) {
  if (!(s > 0)) return std::nullopt;  // before growing the covers by a scale that is none
  return FindTabbed(frame, GrowCovers(covers, s), s, kEquipBar, kEquipDepth);
}

std::optional<Vendor> FindVendor(const img::Image& frame, double s) {
  if (!(s > 0)) return std::nullopt;
  const double w0 = kVendorBar * s;
  const int least = static_cast<int>(std::floor(0.97 * w0)), most = static_cast<int>(std::floor(1.03 * w0 + 1));
  const img::Rect b = frame.Bounds();
  // As for the tabbed windows: a bar is at least `least` pixels long, so one
  // probe in every `least` meets each, and a hit is widened to its run.
  const int stride = std::max(1, least);
  for (int y = b.y0; y < b.y1; y += ItemRowStep(s)) {
    const uint8_t* row = frame.Row(y);
    const auto red = [&](int x) {
      const uint8_t* p = row + 4 * static_cast<std::ptrdiff_t>(x - b.x0);
      return BarRed({p[0], p[1], p[2], p[3]});
    };
    std::optional<int> lastEnd;
    for (int x = b.x0; x < b.x1;) {
      if (!red(x)) {
        x += stride;
        continue;
      }
      int left = x, end = x + 1;
      while (left > b.x0 && red(left - 1)) --left;
      while (end < b.x1 && red(end)) ++end;
      x = end + 1;
      const int n = end - left;
      if (n < least || n > most) continue;
      if (!lastEnd || double(left - *lastEnd) > kVendorGap * s) {
        lastEnd = end;
        continue;
      }
      int top = y;
      while (BarRed(At(frame, {end - n / 2, top - 1}))) --top;
      const img::Rect area = img::Rect{*lastEnd - n - UnitPx(kBesideBar, s), top - UnitPx(kVendorAbove, s),
                                       end + UnitPx(kBesideBar, s), top + UnitPx(kVendorBelow, s)}
                                 .Intersect(b);
      return Vendor{area, left, top, s};
    }
  }
  return std::nullopt;
}

std::optional<int> Vendor::HoveredSell(const img::Image& frame) const {
  const double s = scale;
  if (!(s > 0)) return std::nullopt;
  const int step = std::max(1, static_cast<int>(s));
  for (int i = 0; i < 6; ++i) {
    const int y = barTop + UnitPx(kSellStep * i + kSellFirst, s) + UnitPx(kSellProbeDown, s);
    int probes = 0, lit = 0;
    for (int x = sellX + UnitPx(kSellLeft, s); x < sellX + UnitPx(kSellRight, s); x += step) {
      ++probes;
      lit += SellHighlight(At(frame, {x, y}));
    }
    if (probes > 0 && lit * 10 >= probes * 6) return i;
  }
  return std::nullopt;
}

Result<SellRow> ReadSellRow(const img::Image& frame, const Vendor& v, int row, ocr::Engine& engine) {
  if (row < 0 || row > 5) return Failf("shop: no sell row {}", row);
  if (!(v.scale > 0)) return Failf("shop: a shop found at scale {}", v.scale);
  const int e = std::max(1, static_cast<int>(std::floor(0.5 + 3 / v.scale)));
  SellRow out;
  out.name = BD_TRY(ReadLine(engine, frame, SellLine(v, row, kSellLeft, kNameTop, kSellRight, kNameBottom), e,
                             roi::PrepareDark));
  const img::Image price = Crop(frame, SellLine(v, row, kPriceLeft, kPriceTop, kPriceRight, kPriceBottom));
  const std::string line = BD_TRY(engine.Read(roi::PrepareDark(price, e), ocr::Mode::kLine));
  const std::string numbers = BD_TRY(engine.Read(roi::PrepareDark(price, e), ocr::Mode::kNumbers));
  const int64_t a = ParseMesos(line);
  if (a != 0 && a == ParseMesos(numbers)) out.price = a;
  return out;
}

int64_t ParseMesos(std::string_view text) {
  static const RE2 kNumber("([0-9][0-9,.]*)");
  std::string found;
  if (!RE2::PartialMatch(text, kNumber, &found)) return 0;
  std::string digits;
  for (char c : found)
    if (c != ',' && c != '.') digits += c;
  int64_t v = 0;
  const char* end = digits.data() + digits.size();
  auto [p, ec] = std::from_chars(digits.data(), end, v);
  if (ec != std::errc{} || p != end) return 0;
  return v;
}

bool FindCashShop(const img::Image& frame, double s) {
  if (!(s > 0)) return false;
  const img::Rect b = frame.Bounds();
  const img::Point centre{b.x0 + b.Dx() / 2, b.y0 + b.Dy() / 2};
  int matches = 0;
  for (const CashPoint& p : kCashPoints) {
    const img::RGBA c = At(frame, {centre.x + UnitPx(p.dx, s), centre.y + UnitPx(p.dy, s)});
    matches += std::abs(int(c.r) - int(p.colour.r)) <= kCashTolerance &&
               std::abs(int(c.g) - int(p.colour.g)) <= kCashTolerance &&
               std::abs(int(c.b) - int(p.colour.b)) <= kCashTolerance;
  }
  return matches >= kCashLeast;
}

Result<State> ReadOwner(const img::Image& frame, const Window& w, ocr::Engine& engine) {
  if (!w.upperOrange) return State::kOwnOpen;
  const img::Gray pic = roi::PrepareWhite(Crop(frame, w.CaptionArea()), TipUpScale(w.scale));
  const std::string words = BD_TRY(engine.Read(pic, ocr::Mode::kWords));
  return StateOf(words, true);
}

uint64_t OwnerHash(const img::Image& frame, const Window& w) { return Hash(frame, w.CaptionArea()); }

}  // namespace bd::tooltips
