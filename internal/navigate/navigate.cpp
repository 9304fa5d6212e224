/*
 * Finds which stretch of a map picture the minimap shows, by sliding the scaled picture along the
 * axis where it overhangs and correlating brightness at sampled points. FitBandScored settles the
 * cases that need no search, then scans offsets coarsely, refines around the best and measures its
 * lead over distant rivals. Scaled pictures come from a small cache shared by all callers under
 * one mutex. Direction stands apart, keeps no state and only compares two points.
 */
#include "navigate/navigate.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <mutex>
#include <numbers>
#include <optional>
#include <vector>

#include "img/scale.h"

namespace bd::navigate {
namespace {

// A fit is trusted only with a clear, strong best offset.
constexpr double kMinCorr = 0.35, kMinMargin = 0.04;
// At most this share of the sampled points may be markers or blank.
constexpr double kMinUsable = 0.3;
// Sets both the sample spacing and the coarse offset stride, so a change shifts speed and
// precision in both.
constexpr int kSteps = 120;
constexpr size_t kCacheSize = 4;

double Brightness(img::RGBA p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; }

// The minimap's own marks (players, portals, NPCs) and blank areas.
bool Marker(img::RGBA p) {
  if (p.r >= 220 && p.g >= 190 && p.b <= 100) return true;  // yellow
  if (p.r >= 190 && p.g <= 80 && p.b <= 80) return true;    // red
  if (p.g >= 160 && p.r <= 110 && p.b <= 110) return true;  // green
  if (p.b >= 170 && p.r <= 110) return true;                // blue
  return p.r >= 225 && p.g >= 225 && p.b >= 225;            // near white
}

struct Sample {
  int x, y;
  double v;
};

struct ScaledKey {
  const uint8_t* pixels;
  img::Rect bounds;
  int w, h;
  bool operator==(const ScaledKey&) const = default;
};

struct ScaledEntry {
  ScaledKey key;
  img::Image source;  // held so the key's pixels stay those of this picture
  img::Image img;
};

std::mutex cacheMu;
std::deque<ScaledEntry> cache;  // oldest first

img::Image ScaledPicture(const img::Image& pic, int w, int h) {
  const ScaledKey key{pic.Empty() ? nullptr : pic.PixelAt(pic.Bounds().x0, pic.Bounds().y0),
                      pic.Bounds(), w, h};
  // Held during the scaling too, so two callers cannot scale the same picture twice at once. A hit
  // does not move its entry: the oldest insertion goes first.
  std::lock_guard lock(cacheMu);
  for (const ScaledEntry& e : cache) {
    if (e.key == key) return e.img;
  }
  img::Image scaled = img::ScaleBilinear(pic, w, h);
  cache.push_back({key, pic, scaled});
  if (cache.size() > kCacheSize) cache.pop_front();
  return scaled;
}

FitResult Whole(bool ok, double corr, double margin) { return {Band{}, BandFit{ok, corr, margin}}; }

}  // namespace

FitResult FitBandScored(const img::Image& frame, img::Rect area, const img::Image* picture) {
  area = area.Intersect(frame.Bounds());
  const int w = area.Dx(), h = area.Dy();
  if (picture == nullptr || w < 1 || h < 1 || picture->Width() <= 0 || picture->Height() <= 0) {
    return Whole(false, 0, 0);
  }
  const int pw = picture->Width(), ph = picture->Height();
  // The larger ratio makes the picture cover the area, with overhang on one axis at most. A 700 ×
  // 100 picture over 140 × 40 gives m = 0.4, U = 280, V = 40, so sx = 140 and sy = 0.
  const double m = std::max(double(w) / pw, double(h) / ph);
  const int U = int(std::lround(pw * m)), V = int(std::lround(ph * m));
  const int sx = U - w, sy = V - h;
  if (sx <= 2 && sy <= 2) return Whole(true, 1, 1);
  const img::Image scaled = ScaledPicture(*picture, U, V);

  const int step = std::max(1, std::max(w, h) / kSteps);
  int n = 0;
  std::vector<Sample> samples;
  for (int y = step / 2; y < h; y += step) {
    for (int x = step / 2; x < w; x += step) {
      ++n;
      img::RGBA p = frame.At(area.x0 + x, area.y0 + y);
      if (!Marker(p)) samples.push_back({x, y, Brightness(p)});
    }
  }
  if (n == 0 || double(samples.size()) < kMinUsable * n) return Whole(false, 0, 0);

  const bool across = sx > sy;
  const int M = std::max(sx, sy);
  const img::Rect sb = scaled.Bounds();
  // Pearson correlation at offset o, unmoved by overall brightness or contrast. Sums are rebuilt
  // per offset because the skipped points differ; sb2 is the plain sum of picture brightness, sbb
  // that of its squares.
  auto score = [&](int o) -> std::optional<double> {
    double c = 0, sa = 0, sb2 = 0, sab = 0, saa = 0, sbb = 0;
    for (const Sample& s : samples) {
      const int x = sb.x0 + s.x + (across ? o : 0), y = sb.y0 + s.y + (across ? 0 : o);
      if (!sb.Contains({x, y})) continue;
      img::RGBA p = scaled.At(x, y);
      if (p.a < 128) continue;
      const double b = Brightness(p);
      c += 1, sa += s.v, sb2 += b, sab += s.v * b, saa += s.v * s.v, sbb += b * b;
    }
    if (c < kMinUsable * n) return std::nullopt;
    // Zero when either side is one flat brightness, where no correlation exists; the negated test
    // also stops NaN.
    const double den = (c * saa - sa * sa) * (c * sbb - sb2 * sb2);
    if (!(den > 0)) return std::nullopt;
    return (c * sab - sa * sb2) / std::sqrt(den);
  };

  constexpr double kNone = -std::numeric_limits<double>::infinity();
  std::vector<double> scores(size_t(M) + 1, kNone);
  std::vector<bool> scored(size_t(M) + 1, false);
  // Failed offsets are remembered too, as kNone, so they are not scored again.
  auto at = [&](int o) {
    if (!scored[size_t(o)]) {
      scored[size_t(o)] = true;
      if (std::optional<double> s = score(o)) scores[size_t(o)] = *s;
    }
    return scores[size_t(o)];
  };
  const int E = std::max(1, M / kSteps);
  int best = -1;
  for (int o = 0; o <= M; o += E) {
    if (at(o) > kNone && (best < 0 || at(o) > at(best))) best = o;
  }
  if (best < 0) return Whole(false, 0, 0);
  const int coarse = best;
  // The coarse scan can step over the peak or end before M: with M = 604 and E = 5 it stops at
  // 600, and this pass can still reach 604.
  for (int o = std::max(0, coarse - E); o <= std::min(coarse + E, M); ++o) {
    if (at(o) > at(best)) best = o;
  }
  // Offsets close to the best one score nearly as well, so only those farther away count as
  // rivals.
  const int away = std::max(8, M / 10);
  double runnerUp = kNone;
  for (int o = 0; o <= M; ++o) {
    if (scored[size_t(o)] && std::abs(o - best) > away) runnerUp = std::max(runnerUp, scores[size_t(o)]);
  }
  const double corr = at(best);
  const double margin = runnerUp > kNone ? corr - runnerUp : 1;
  if (corr < kMinCorr || margin < kMinMargin) return Whole(false, corr, margin);
  Band band;
  if (across) {
    band.x = double(best) / U;
  } else {
    band.y = double(best) / V;
  }
  band.w = double(w) / U;
  band.h = double(h) / V;
  return {band, BandFit{true, corr, margin}};
}

Way Direction(double w, double h, double fx, double fy, double tx, double ty) {
  const double dx = (tx - fx) * w, dy = (ty - fy) * h;
  if (std::sqrt(dx * dx + dy * dy) <= 0.035 * std::max(1.0, w)) return {-1, true};
  // Screen y grows downward, hence -dy: 0 is up and angles run clockwise. Straight left gives -2,
  // which wraps to 6.
  const double eighths = std::atan2(dx, -dy) / (std::numbers::pi / 4);
  int d = int(std::lround(eighths)) % 8;
  if (d < 0) d += 8;
  return {d, false};
}

}  // namespace bd::navigate
