// Canvas: a 32-bit premultiplied bitmap to draw into (cairo's ARGB32, the
// bytes B, G, R, A on this machine, as layered windows take them).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "base/error.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace bd::gfx {

// Pixel is one pixel with its colour taken back out of the premultiplied
// form.
struct Pixel {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

class Canvas {
 public:
  // A canvas of width × height transparent pixels (at least 1 × 1).
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  cairo_t* Context() const { return cr_; }

  // Data is the pixels, Stride bytes per row; call Flush after drawing and
  // before reading them. Null when cairo could make no pixels (a side past
  // 32,767 or no memory): drawing then does nothing.
  const uint8_t* Data() const;
  int Stride() const;
  void Flush() const;

  // At reads one pixel (transparent outside the canvas).
  Pixel At(int x, int y) const;

  // WritePng writes the canvas to a PNG file.
  Result<void> WritePng(const std::filesystem::path& path) const;
  // SetPngWatch has every picture WritePng wrote told to watch (the tools
  // that check pictures file what they heard under it); null stops.
  static void SetPngWatch(std::function<void(const std::filesystem::path&)> watch);

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace bd::gfx
