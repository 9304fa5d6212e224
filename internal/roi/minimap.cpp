/*
 * Finds a small round yellow dot near the picture's top-left corner and the bright frame around
 * it. MinimapPlaceIn asks MinimapPlaceShaped for no particular shape, and that runs a single
 * Search. Run scans the region for yellow, Fill gathers the connected area, Round judges it, and
 * FrameAround builds the frame from the border crossings that Edges reports in four directions.
 * The first dot that has a frame ends the scan. Lengths are given in units and multiplied by
 * scale, so scale has to fit the picture.
 */
#include "roi/minimap.h"

#include <cmath>
#include <limits>
#include <vector>

namespace bd::roi {
namespace {

// How far from the game's corner the minimap may reach, in units.
constexpr double kReach = 330;
constexpr double kMinFrame = 40;
// Compared with a difference of natural logarithms of width / height: e^0.14 is about 1.15, so a
// shape may be off by some 15 percent.
constexpr double kShapeSlack = 0.14;

int Trunc(double v) { return static_cast<int>(v); }

bool Yellow(img::RGBA c) { return c.r >= 220 && c.g >= 190 && c.b <= 100; }
// Yellow needs blue of at most 100 and Bright at least 225, so no pixel is both and the dot cannot
// pass for a border.
bool Bright(img::RGBA c) { return c.r >= 225 && c.g >= 225 && c.b >= 225; }

struct Blob {
  img::Rect box;
  int count = 0;
};

class Search {
 public:
  Search(const img::Image& frame, double scale)
      : frame_(frame),
        scale_(scale),
        region_(img::Rect{frame.Bounds().x0, frame.Bounds().y0, frame.Bounds().x0 + Trunc(kReach * scale),
                          frame.Bounds().y0 + Trunc(kReach * scale)}
                    .Intersect(frame.Bounds())),
        visited_(static_cast<std::size_t>(std::max(0, region_.Dx())) * static_cast<std::size_t>(std::max(0, region_.Dy())),
                 false) {}

  std::optional<MinimapPlace> Run(int wantW, int wantH) {
    for (int y = region_.y0; y < region_.y1; ++y) {
      for (int x = region_.x0; x < region_.x1; ++x) {
        if (Seen(x, y) || !Yellow(frame_.At(x, y))) continue;
        const Blob b = Fill(x, y);
        if (!Round(b)) continue;
        const img::Point centre{(b.box.x0 + b.box.x1) / 2, (b.box.y0 + b.box.y1) / 2};
        const std::optional<img::Rect> f = FrameAround(centre, wantW, wantH);
        if (!f) continue;
        return MinimapPlace{*f, static_cast<double>(centre.x - f->x0) / f->Dx(),
                            static_cast<double>(centre.y - f->y0) / f->Dy()};
      }
    }
    return std::nullopt;
  }

 private:
  std::vector<bool>::reference Visit(int x, int y) {
    return visited_[static_cast<std::size_t>((y - region_.y0) * region_.Dx() + (x - region_.x0))];
  }
  bool Seen(int x, int y) { return Visit(x, y); }
  bool BrightAt(int x, int y) const { return region_.Contains({x, y}) && Bright(frame_.At(x, y)); }

  // Flood fill over the four direct neighbours. Pixels are marked when pushed, so none enters the
  // stack twice, and a rejected area stays marked, so Run does not fill it again.
  Blob Fill(int x0, int y0) {
    Blob b;
    b.box = {x0, y0, x0 + 1, y0 + 1};
    std::vector<img::Point> stack{{x0, y0}};
    Visit(x0, y0) = true;
    while (!stack.empty()) {
      const img::Point p = stack.back();
      stack.pop_back();
      ++b.count;
      b.box = {std::min(b.box.x0, p.x), std::min(b.box.y0, p.y), std::max(b.box.x1, p.x + 1), std::max(b.box.y1, p.y + 1)};
      for (img::Point n : {img::Point{p.x + 1, p.y}, img::Point{p.x - 1, p.y}, img::Point{p.x, p.y + 1}, img::Point{p.x, p.y - 1}}) {
        // The region test must come first, because Visit computes its index without a check.
        if (!region_.Contains(n) || Seen(n.x, n.y) || !Yellow(frame_.At(n.x, n.y))) continue;
        Visit(n.x, n.y) = true;
        stack.push_back(n);
      }
    }
    return b;
  }

  bool Round(const Blob& b) const {
    const int w = b.box.Dx(), h = b.box.Dy();
    const int least = Trunc(2.5 * scale_), most = Trunc(9 * scale_);
    if (w < least || w > most || h < least || h > most) return false;
    // A box of 5 × 4 passes, as 5 is not below 4; 5 × 3 fails, as 5 is below 8.
    if (std::max(w, h) < 4 * std::abs(w - h)) return false;
    // At least half the box must be yellow. An 8 × 8 ring one pixel thick has 28 of 64 pixels and
    // fails.
    return int64_t{b.count} * 10 >= int64_t{w} * h * 5;
  }

  // Up to four thin bright borders crossed walking from the centre one way.
  std::vector<int> Edges(img::Point c, int dx, int dy) const {
    const int half = Trunc(4 * scale_), far = Trunc(6 * scale_);
    std::vector<int> out;
    int x = c.x + dx, y = c.y + dy;
    while (region_.Contains({x, y}) && out.size() < 4) {
      bool edge = false;
      if (BrightAt(x, y)) {
        int bright = 0;
        for (int k = -half; k <= half; ++k) bright += dx != 0 ? BrightAt(x, y + k) : BrightAt(x + k, y);
        // More than nine tenths of the 2 · half + 1 pixels across must be bright: at scale 1 that
        // is all 9, since 80 is not above 81. A pixel still bright far steps on means a bright
        // area, not a thin border.
        edge = 10 * bright > 18 * half + 9 && !BrightAt(x + dx * far, y + dy * far);
      }
      if (edge) {
        out.push_back(dx != 0 ? x : y);
        // Jump past the border's own thickness, so that it is not counted twice.
        x += dx * far;
        y += dy * far;
        continue;
      }
      x += dx;
      y += dy;
    }
    return out;
  }

  std::optional<img::Rect> FrameAround(img::Point c, int wantW, int wantH) const {
    const std::vector<int> left = Edges(c, -1, 0), right = Edges(c, 1, 0), up = Edges(c, 0, -1), down = Edges(c, 0, 1);
    if (left.empty() || right.empty() || up.empty() || down.empty()) return std::nullopt;
    auto frameOf = [](int l, int r, int u, int d) {
      // The left and upper values are border pixels, so the inside starts one further; the right
      // and lower ones already serve as exclusive ends. Borders at 9 and 210 give 10 to 210.
      return img::Rect{std::min(l + 1, r), std::min(u + 1, d), std::max(l + 1, r), std::max(u + 1, d)};
    };
    const int least = Trunc(kMinFrame * scale_);
    img::Rect f = frameOf(left[0], right[0], up[0], down[0]);
    if (wantW > 0 && wantH > 0) {
      const double want = std::log(static_cast<double>(wantW) / wantH);
      auto misfit = [&](const img::Rect& r) {
        if (r.Dx() < least || r.Dy() < least) return std::numeric_limits<double>::infinity();
        return std::abs(std::log(static_cast<double>(r.Dx()) / r.Dy()) - want);
      };
      double best = misfit(f);
      // The nearest borders are kept if they fit well enough. Otherwise up to 4 × 4 × 4 × 4
      // combinations are tried; a frame that is too small has an infinite misfit and so starts
      // this search too.
      if (best > kShapeSlack) {
        for (int l : left)
          for (int r : right)
            for (int u : up)
              for (int d : down) {
                const img::Rect g = frameOf(l, r, u, d);
                if (const double m = misfit(g); m < best) best = m, f = g;
              }
      }
    }
    if (f.Dx() < least || f.Dy() < least) return std::nullopt;
    return f;
  }

  const img::Image& frame_;
  double scale_;
  // Must stay declared before visited_, whose size is computed from it.
  img::Rect region_;
  std::vector<bool> visited_;
};

}  // namespace

std::optional<MinimapPlace> MinimapPlaceShaped(const img::Image& frame, int wantWidth, int wantHeight, double scale) {
  // Written as a negation so that a NaN scale is turned away as well.
  if (frame.Empty() || !(scale > 0)) return std::nullopt;
  return Search(frame, scale).Run(wantWidth, wantHeight);
}

std::optional<MinimapPlace> MinimapPlaceIn(const img::Image& frame, double scale) {
  return MinimapPlaceShaped(frame, 0, 0, scale);
}

}  // namespace bd::roi
