/*
 * Counts party members by finding the HP bars of the party window in an RGBA frame. FindBars turns
 * pixel rows into red and grey bars, BestColumn links bars of one column at the row pitch, and
 * Verify and Uniform reject chains that do not look like the window. Count takes the longest chain
 * as the party and its slots with red as the members on the map. Stable then compares two
 * successive counts, so that a single odd frame does not change a found result. Pixel measures are
 * given for scale 1 and multiplied by the scale.
 */
#include "party/party.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bd::party {
namespace {

// Pixel classes of the party window's HP bars.
enum class Class { kNone, kRed, kGrey };

// Red needs a gap of 100 over green besides its limits: red 170 with green 80 fails, with green 70
// it passes. Grey compares all three pairs, since 200, 212, 224 has neighbours within 12 but ends
// 24 apart. The gap rules keep the two classes apart.
Class Classify(uint8_t r, uint8_t g, uint8_t b) {
  if (r >= 170 && g <= 90 && b <= 100 && r - g >= 100) return Class::kRed;
  if (r >= 140 && r <= 235 && std::abs(r - g) <= 12 && std::abs(g - b) <= 12 &&
      std::abs(r - b) <= 12) {
    return Class::kGrey;
  }
  return Class::kNone;
}

// One horizontal run of a single class: its left end, its topmost row and its width there.
struct Bar {
  int x = 0, y = 0, w = 0;
  bool red = false;
};

// The last accepted run that began in a bucket of columns; it tells FindBars whether a run
// continues the bar above.
struct Run {
  int lastY = 0;
  bool seen = false;
  bool red = false;
};

// Rounds down for negative a too, as a frame's bounds may start below zero: -1 by 3 gives -1,
// where plain division gives 0. b must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

std::vector<Bar> FindBars(const img::Image& frame, double s) {
  const int longest = int(70 * s) + 2;
  const int shortestRed = std::max(int(4 * s), 3);
  const int shortestGrey = int(30 * s);
  const int bucketW = std::max(int(3 * s), 2);
  const img::Rect b = frame.Bounds();
  const int firstBucket = FloorDiv(b.x0, bucketW);
  std::vector<Run> buckets(size_t(FloorDiv(b.x1 - 1, bucketW) - firstBucket + 1));
  std::vector<Bar> bars;
  for (int y = b.y0; y < b.y1; ++y) {
    const uint8_t* row = frame.Row(y);
    int x = b.x0;
    while (x < b.x1) {
      x = b.x0 + detail::SkipNeither(row, x - b.x0, b.x1 - b.x0);
      if (x >= b.x1) break;
      const uint8_t* p = row + 4 * (x - b.x0);
      Class c = Classify(p[0], p[1], p[2]);
      if (c == Class::kNone) {
        ++x;
        continue;
      }
      int end = x + 1;
      while (end < b.x1) {
        const uint8_t* q = row + 4 * (end - b.x0);
        if (Classify(q[0], q[1], q[2]) != c) break;
        ++end;
      }
      const int len = end - x;
      const bool red = c == Class::kRed;
      if (len <= longest && len >= (red ? shortestRed : shortestGrey)) {
        Run& run = buckets[size_t(FloorDiv(x, bucketW) - firstBucket)];
        // A run directly below one of the same colour and bucket belongs to the same bar, so a bar
        // several rows high is listed once, by its top row. A gap or a change of colour starts a
        // new one.
        if (!(run.seen && run.lastY == y - 1 && run.red == red)) bars.push_back({x, y, len, red});
        run = {y, true, red};
      }
      x = end;
    }
  }
  return bars;
}

// Looks for red up to 12.75 rows below the link at scale 1, short of the next slot, which starts
// at least 15 rows down.
bool SlotHasRed(const Bar& link, const std::vector<Bar>& all, double s) {
  if (link.red) return true;
  const double tol = std::max(6 * s, 4.0);
  return std::any_of(all.begin(), all.end(), [&](const Bar& b) {
    return b.red && std::abs(b.x - link.x) <= tol && b.y >= link.y && b.y - link.y < 12.75 * s;
  });
}

// Tells a slot without red by a second grey bar close below, at least 80% as wide: under a link of
// 64 it needs 52.
bool SlotGreyed(const Bar& link, const std::vector<Bar>& all, double s) {
  const double tol = std::max(6 * s, 4.0);
  return std::any_of(all.begin(), all.end(), [&](const Bar& b) {
    return !b.red && std::abs(b.x - link.x) <= tol && b.y > link.y && b.y - link.y < 7.99 * s &&
           10 * b.w >= 8 * link.w;
  });
}

// Verify cuts the bad links off both ends of a chain; empty when rejected.
std::vector<Bar> Verify(const std::vector<Bar>& chain, const std::vector<Bar>& all, double s) {
  std::vector<bool> red(chain.size()), good(chain.size());
  for (size_t i = 0; i < chain.size(); ++i) {
    red[i] = SlotHasRed(chain[i], all, s);
    good[i] = red[i] || SlotGreyed(chain[i], all, s);
  }
  auto first = std::find(good.begin(), good.end(), true);
  if (first == good.end()) return {};
  size_t lo = size_t(first - good.begin());
  size_t hi = chain.size() - 1;
  while (!good[hi]) --hi;
  bool anyRed = false;
  int bad = 0;
  for (size_t i = lo; i <= hi; ++i) {
    anyRed = anyRed || red[i];
    if (!good[i]) ++bad;
  }
  // One bad link is tolerated between good ones. With good links at 1, 2 and 4 of 0 to 5, the
  // chain is cut to 1..4 and kept if one of them has red.
  if (!anyRed || bad > 1 || hi - lo + 1 < 2) return {};
  return {chain.begin() + std::ptrdiff_t(lo), chain.begin() + std::ptrdiff_t(hi) + 1};
}

bool Uniform(const std::vector<Bar>& chain, double s) {
  std::vector<int> widths;
  for (const Bar& b : chain) {
    if (!b.red) widths.push_back(b.w);
  }
  if (widths.size() < 2 || 2 * widths.size() < chain.size()) return false;
  std::sort(widths.begin(), widths.end());
  const int median = widths[widths.size() / 2];
  if (median < 58 * s) return false;
  // Only grey widths are compared, as red ones may be of any length. A median of 64 gives a
  // tolerance of 5, so 59 to 69 pass.
  const int tol = std::max(median * 8 / 100, 3);
  return widths.front() >= median - tol && widths.back() <= median + tol;
}

std::vector<Bar> BestColumn(std::vector<Bar> bars, double s) {
  const double colTol = std::max(3 * s, 2.0);
  const double pitch = 17 * s;
  const double pitchTol = std::max(1.5 * s, 2.0);
  // Verify searches all bars, because a slot's red or second grey bar may lie outside the column's
  // narrow tolerance.
  const std::vector<Bar> all = bars;
  std::stable_sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.x < b.x; });
  std::vector<Bar> best;
  for (size_t start = 0; start < bars.size();) {
    size_t end = start + 1;
    while (end < bars.size() && bars[end].x - bars[start].x <= colTol) ++end;
    std::vector<Bar> col(bars.begin() + std::ptrdiff_t(start), bars.begin() + std::ptrdiff_t(end));
    start = end;
    std::stable_sort(col.begin(), col.end(), [](const Bar& a, const Bar& b) { return a.y < b.y; });
    for (size_t i = 0; i < col.size(); ++i) {
      std::vector<Bar> chain{col[i]};
      for (;;) {
        const Bar& last = chain.back();
        const Bar* next = nullptr;
        for (size_t j = i + 1; j < col.size(); ++j) {
          const Bar& b = col[j];
          // At scale 1 the next link lies 15 to 19 rows below the last. Among several, the width
          // nearest the chain's first bar wins.
          if (b.y < last.y + pitch - pitchTol || b.y > last.y + pitch + pitchTol) continue;
          if (next == nullptr ||
              std::abs(b.w - chain.front().w) < std::abs(next->w - chain.front().w)) {
            next = &b;
          }
        }
        if (next == nullptr) break;
        chain.push_back(*next);
      }
      std::vector<Bar> tested = Verify(chain, all, s);
      // Only a longer chain replaces the best, so on a tie the leftmost column stays.
      if (tested.size() > best.size() && Uniform(tested, s)) best = std::move(tested);
    }
  }
  if (best.size() > size_t(kMaxMembers)) best.resize(size_t(kMaxMembers));
  return best;
}

double Normal(double s) { return s > 0 ? s : 1; }

}  // namespace

namespace detail {

// SkipNeither returns the first column from x on (of n RGBA pixels) that
// Classify may take for a bar: red from 170 with green up to 90 and blue up
// to 100, or red 140..235 with its three channels within 12 of each other;
// n when there is none. Four pixels are tested at once where the processor
// can: most of a frame is neither.
int SkipNeither(const uint8_t* row, int x, int n) {
#if defined(__SSE2__)
  auto bytes = [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return _mm_set1_epi32(static_cast<int>(uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24));
  };
  // One bit a byte: v >= lo and v <= hi, unsigned.
  auto within = [](__m128i v, __m128i lo, __m128i hi) {
    // SSE2 compares bytes only as signed, so the range test uses unsigned minimum and maximum: v
    // is in range when neither changes it.
    return _mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, lo), v), _mm_cmpeq_epi8(_mm_min_epu8(v, hi), v)));
  };
  auto near = [](__m128i a, __m128i b) {
    // Saturating subtraction leaves 0 in one direction, so the OR of both is the absolute
    // difference.
    const __m128i d = _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(12)), d));
  };
  const __m128i redLo = bytes(170, 0, 0, 0), redHi = bytes(255, 90, 100, 255);
  const __m128i greyLo = bytes(140, 0, 0, 0), greyHi = bytes(235, 255, 255, 255);
  for (; x + 4 <= n; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
    // A pixel's bytes are red, green, blue, alpha; its bit group starts at red.
    const int red = within(v, redLo, redHi);
    // Folds green and blue onto the red bit. The gap between red and green is not tested here, so
    // a stop may still be Class::kNone; FindBars classifies again and steps on.
    const int redBar = red & red >> 1 & red >> 2;
    // Shifted by one and two bytes within each pixel: red meets green and
    // blue, green meets blue.
    const int next = near(v, _mm_srli_epi32(v, 8));    // |r − g| at red, |g − b| at green
    const int second = near(v, _mm_srli_epi32(v, 16));  // |r − b| at red
    const int greyBar = within(v, greyLo, greyHi) & next & next >> 1 & second;
    const int maybe = (redBar | greyBar) & 0x1111;
    // Four mask bits make a pixel: a lowest bit at 8 means the third pixel, x + 2.
    if (maybe != 0) return x + __builtin_ctz(static_cast<unsigned>(maybe)) / 4;
  }
#endif
  for (; x < n; ++x) {
    const uint8_t* p = row + 4 * x;
    if (Classify(p[0], p[1], p[2]) != Class::kNone) return x;
  }
  return x;
}

bool BarColour(uint8_t r, uint8_t g, uint8_t b) { return Classify(r, g, b) != Class::kNone; }

}  // namespace detail

Result NoParty() { return Result{1, 1, false, {}}; }

Result Count(const img::Image& frame, double s) {
  s = Normal(s);
  if (frame.Empty()) return NoParty();
  const std::vector<Bar> bars = FindBars(frame, s);
  const std::vector<Bar> rows = BestColumn(bars, s);
  if (rows.size() < 2) return NoParty();
  Result r;
  r.found = true;
  r.total = int(rows.size());
  for (const Bar& b : rows) {
    r.rows.push_back({b.x, b.y, b.x + b.w, b.y + 1});
    if (SlotHasRed(b, bars, s)) ++r.onMap;
  }
  // Verify ensured a red slot, but the cut to kMaxMembers may have dropped it.
  r.onMap = std::max(r.onMap, 1);
  return r;
}

// A lost party is passed on at once, a found one only when total and row positions match the
// previous raw count; until then the previous answer stays. The tolerance is 2 pixels at scale 1
// and 3 at 1.25. onMap is not compared, so a member leaving the map shows on the next count if the
// rows stay put.
Result Stable(const Result& prevRaw, double s, const Result& raw, const Result& prevStable) {
  s = Normal(s);
  if (!raw.found) return raw;
  if (prevRaw.found && prevRaw.total == raw.total && prevRaw.rows.size() == raw.rows.size()) {
    const int tol = std::max(int(2 * s + 0.5), 2);
    bool same = true;
    for (size_t i = 0; i < raw.rows.size(); ++i) {
      if (std::abs(raw.rows[i].x0 - prevRaw.rows[i].x0) > tol ||
          std::abs(raw.rows[i].y0 - prevRaw.rows[i].y0) > tol) {
        same = false;
      }
    }
    if (same) return raw;
  }
  if (prevStable.found || prevStable.total > 0) return prevStable;
  return NoParty();
}

}  // namespace bd::party
