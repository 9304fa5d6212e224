// Canvas: an opaque drawing surface for synthetic game frames, in screen
// coordinates (its bounds need not start at (0,0)). Rectangles are filled on
// whole pixels; sans text goes through pango and cairo with grey
// anti-aliasing, so that no colour fringes reach the recognition's colour
// tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "img/image.h"

namespace bd::testkit {

// How a sans text is set.
struct TextStyle {
  double pixelSize = 11;  // the font's em size in screen pixels
  bool bold = false;
  img::RGBA colour{255, 255, 255, 255};
};

// Where a text landed: its ink (the pixels it touches) and the size of its
// logical box (advance and line height), all in screen pixels.
struct TextBox {
  img::Rect ink;
  int advance = 0;
  int height = 0;
};

class Canvas {
 public:
  // A canvas over bounds, filled with opaque black. Fails for an empty
  // bounds or one that cairo cannot allocate.
  static Result<Canvas> Make(img::Rect bounds);

  Canvas(Canvas&&) noexcept;
  Canvas& operator=(Canvas&&) noexcept;
  ~Canvas();

  const img::Rect& Bounds() const { return bounds_; }

  // Fills r (clipped to the bounds) with c.
  void Fill(img::Rect r, img::RGBA c);
  // Fills r with rows blending from top to bottom, one colour per row.
  void FillRows(img::Rect r, img::RGBA top, img::RGBA bottom);
  // Fills the ellipse inscribed in r, with anti-aliased edges.
  void FillEllipse(img::Rect r, img::RGBA c);

  // Measures a line of sans text without drawing it; the ink is relative to
  // the text's top-left corner.
  Result<TextBox> Measure(std::string_view text, const TextStyle& style);
  // Draws a line of sans text with the top-left corner of its logical box at
  // (x, y), clipped to clip; returns where it landed.
  Result<TextBox> Text(std::string_view text, int x, int y, const TextStyle& style,
                       img::Rect clip);
  // The logical line height of the style's font, in pixels.
  Result<int> LineHeight(const TextStyle& style);

  // The picture drawn so far, as straight (not premultiplied) RGBA with the
  // canvas's bounds.
  img::Image ToImage();

 private:
  struct Surface;
  explicit Canvas(std::unique_ptr<Surface> s, img::Rect bounds);
  Result<TextBox> Typeset(std::string_view text, const TextStyle& style, bool draw, int x, int y,
                         img::Rect clip);

  std::unique_ptr<Surface> s_;
  img::Rect bounds_;
};

// ImageFromARGB32 converts cairo's premultiplied 32-bit pixels (one native
// uint32 per pixel: alpha in the top byte, then red, green, blue) into a
// straight RGBA picture with the given bounds.
img::Image ImageFromARGB32(const uint8_t* data, int stride, img::Rect bounds);

// SansFamily is the one font family the frames use for names and titles.
inline constexpr std::string_view kSansFamily = "DejaVu Sans";

// CheckSansFont reports an error when fontconfig does not resolve the sans
// family to itself (a substitute font would change every text's pixels).
Result<void> CheckSansFont();

}  // namespace bd::testkit
