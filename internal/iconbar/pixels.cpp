/*
 * Works on the painted bar's bytes in device pixels: lays in the logo, dims it for the paused look
 * and blends pictures over the bar. LogoPost and PausedPost find the square through LogoSquareOn,
 * and PausedPost has to come second, since it dims what is already there. Pictures go from
 * DrawWide through the cache to FittedPixels, and LayOver blends the result in, clipped to the
 * surface.
 */
#include "iconbar/pixels.h"

#include <algorithm>
#include <cmath>

namespace bd::iconbar {

namespace {
int Round(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

DeviceSquare LogoSquareOn(const Geometry& g, int width, int height, double x) {
  // The rounded side can exceed a truncated surface: at scale 1.26 it is 66 and the surface 65, so
  // the smaller is taken and no write leaves the buffer.
  const int n = std::min({Round(kLogoSide * x), width, height});
  return {g.Leftwards() ? width - n : 0, g.Up() ? height - n : 0, n};
}

void LogoPost(Surface s, int out, const gfx::Pixels& logo, double x, int logoSide, const Geometry& g) {
  const DeviceSquare sq = LogoSquareOn(g, s.width, s.height, x);
  const int half = std::min(sq.side, static_cast<int>(26 * x));
  for (int row = 0; row < sq.side; ++row) {
    for (int col = 0; col < sq.side; ++col) {
      if (out > 0) {
        // Only the half of the square the pill leaves uncovered.
        bool open;
        if (g.Up()) {
          open = row >= half;
        } else if (g.Down()) {
          open = row < half;
        } else if (g.left) {
          open = col >= half;
        } else {
          open = col < half;
        }
        // Clearing the covered half would erase the pill painted there.
        if (!open) continue;
      }
      uint8_t* p = &s.bgra[(static_cast<size_t>(sq.y + row) * s.width + sq.x + col) * 4];
      // Black at alpha 1 is all but invisible, yet not fully transparent, so the square can still
      // take clicks.
      p[0] = p[1] = p[2] = 0;
      p[3] = 1;
    }
  }
  // A logo of the wrong size is not drawn, but the square is already cleared by then.
  if (logoSide <= 0 || logo.size() != static_cast<size_t>(logoSide) * logoSide * 4) return;
  const int offset = Round(4 * x);
  // The logo is drawn as stored whichever way the strip opens: the bar's
  // layout turns, the letter in the logo must not read backwards.
  for (int row = 0; row < logoSide; ++row) {
    const int y = sq.y + offset + row;
    if (y < 0 || y >= s.height) continue;
    for (int col = 0; col < logoSide; ++col) {
      const int xx = sq.x + offset + col;
      if (xx < 0 || xx >= s.width) continue;
      const uint8_t* l = &logo[(static_cast<size_t>(row) * logoSide + col) * 4];
      const int a = l[3];
      if (a == 0) continue;
      uint8_t* p = &s.bgra[(static_cast<size_t>(y) * s.width + xx) * 4];
      // The source colour is multiplied by its alpha here, so it must not come premultiplied. With
      // alpha 128, 200 over 100 gives 150.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((l[c] * a + (255 - a) * p[c] + 127) / 255);
      p[3] = static_cast<uint8_t>(a + (p[3] * (255 - a) + 127) / 255);
    }
  }
}

void PausedPost(Surface s, double x, const Geometry& g) {
  const DeviceSquare sq = LogoSquareOn(g, s.width, s.height, x);
  auto at = [&](int col, int row) { return &s.bgra[(static_cast<size_t>(sq.y + row) * s.width + sq.x + col) * 4]; };
  for (int row = 0; row < sq.side; ++row) {
    for (int col = 0; col < sq.side; ++col) {
      uint8_t* p = at(col, row);
      // Scaling colour and alpha alike keeps the pixel premultiplied.
      for (int c = 0; c < 4; ++c) p[c] = static_cast<uint8_t>((p[c] * 115 + 127) / 255);
      // Alpha 1 dims to (115 + 127) / 255 = 0, so it is raised back to 1 to keep the square
      // clickable.
      if (p[3] == 0) p[3] = 1;
    }
  }
  // Coordinates count from the square's corner, the ends are exclusive, and whatever falls outside
  // the square is cut off.
  auto fill = [&](int x0, int y0, int x1, int y1, uint8_t r, uint8_t gr, uint8_t b) {
    for (int row = std::max(y0, 0); row < std::min(y1, sq.side); ++row) {
      for (int col = std::max(x0, 0); col < std::min(x1, sq.side); ++col) {
        uint8_t* p = at(col, row);
        p[0] = b, p[1] = gr, p[2] = r, p[3] = 255;
      }
    }
  };
  const int bars[2] = {42, 47};
  // Both dark outlines go down before the amber bars, so no outline can cover a bar at a small
  // scale.
  for (bool inner : {false, true}) {
    for (int bx : bars) {
      int x0 = Round(bx * x), y0 = Round(40 * x), x1 = Round((bx + 3) * x), y1 = Round(50 * x);
      if (inner) {
        fill(x0, y0, x1, y1, kPauseAmber[0], kPauseAmber[1], kPauseAmber[2]);
      } else {
        fill(x0 - 1, y0 - 1, x1 + 1, y1 + 1, 20, 20, 20);
      }
    }
  }
}

void LayOver(Surface s, const gfx::Pixels& src, int w, int h, int x, int y) {
  if (src.size() != static_cast<size_t>(w) * h * 4) return;
  for (int row = 0; row < h; ++row) {
    const int yy = y + row;
    if (yy < 0 || yy >= s.height) continue;
    for (int col = 0; col < w; ++col) {
      const int xx = x + col;
      if (xx < 0 || xx >= s.width) continue;
      const uint8_t* l = &src[(static_cast<size_t>(row) * w + col) * 4];
      const int a = l[3];
      if (a == 0) continue;
      uint8_t* p = &s.bgra[(static_cast<size_t>(yy) * s.width + xx) * 4];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((l[c] * a + (255 - a) * p[c] + 127) / 255);
      p[3] = static_cast<uint8_t>(a + (p[3] * (255 - a) + 127) / 255);
    }
  }
}

gfx::Pixels FittedPixels(const img::Image* picture, int w, int h, bool grey) {
  // Negative sizes count as 0, and without a picture the caller gets this transparent buffer.
  gfx::Pixels out(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0) * 4, 0);
  if (!picture || picture->Empty() || w < 1 || h < 1) return out;
  const int64_t pw = picture->Width(), ph = picture->Height();
  int fw, fh;
  // Cross-multiplying compares the shapes without fractions. A 100 × 50 picture in a 40 × 40 box
  // gives 2000 < 4000, so it becomes 40 × 20 and is centred 10 down.
  if (ph * w < pw * h) {
    fw = w;
    fh = std::max<int64_t>(1, ph * w / pw);
  } else {
    fh = h;
    fw = std::max<int64_t>(1, pw * h / ph);
  }
  gfx::Pixels scaled = gfx::ScaledPicture(*picture, fw, fh);
  const int ox = (w - fw) / 2, oy = (h - fh) / 2;
  for (int row = 0; row < fh; ++row) {
    for (int col = 0; col < fw; ++col) {
      const uint8_t* sp = &scaled[(static_cast<size_t>(row) * fw + col) * 4];
      uint8_t* dp = &out[(static_cast<size_t>(row + oy) * w + col + ox) * 4];
      if (grey) {
        const auto v = static_cast<uint8_t>(0.3 * sp[2] + 0.59 * sp[1] + 0.11 * sp[0]);
        dp[0] = dp[1] = dp[2] = v;
        // Grey pictures also fade: alpha 255 becomes 140.
        dp[3] = static_cast<uint8_t>(sp[3] * 0.55);
      } else {
        std::copy(sp, sp + 4, dp);
      }
    }
  }
  return out;
}

// The key holds the name, size and greyness but not the picture, so one name must mean one
// picture. The reference lasts until a later call clears the cache.
const gfx::Pixels& WideCache::Get(const std::string& name, const img::Image* picture, int w, int h, bool grey) {
  auto key = std::make_tuple(name, w, h, grey);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  // A full cache is emptied whole, which keeps it at kMost entries or fewer.
  if (cache_.size() > kMost - 1) cache_.clear();
  ++made_;
  return cache_.emplace(key, FittedPixels(picture, w, h, grey)).first->second;
}

void DrawWide(Surface s, WideCache& cache, const std::string& name, gfx::Rect box, bool grey, double x) {
  auto picture = gfx::HeaderPicture(name);
  if (!picture) return;
  const int pw = Round(box.w * x), ph = Round(box.h * x);
  if (pw < 1 || ph < 1) return;
  LayOver(s, cache.Get(name, picture.get(), pw, ph, grey), pw, ph, Round(box.x * x), Round(box.y * x));
}

}  // namespace bd::iconbar
