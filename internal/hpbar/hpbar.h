// The status bar's HP and MP: the "[current/max]" numbers read with the glyph
// matcher, and how far the coloured gauge below them is filled, which decides
// only when the numbers cannot be read. A Watch keeps the last reading of one
// bar and tells when the value dropped, so callers notice a fight.
//
// Nothing here reads on its own schedule; callers decide when. Called on the
// capture loop's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "img/image.h"
#include "roi/layout.h"

namespace bd::hpbar {

// The four places of the bars, in virtual units from the bottom-left corner.
namespace regions {
inline const roi::Region kHPNumbers{"bl", 518, -30, 90, 10, 0};
inline const roi::Region kHPGauge{"bl", 503, -17, 105, 14, 0};
inline const roi::Region kMPNumbers{"bl", 630, -30, 90, 10, 0};
inline const roi::Region kMPGauge{"bl", 611, -17, 105, 14, 0};
}  // namespace regions

// Watch is the last reading of one bar, and also the form of one reading.
struct Watch {
  int64_t cur = 0;       // current value read from the numbers
  int64_t most = 0;      // maximum read from the numbers
  bool known = false;    // the numbers were read
  double fill = 0;       // filled share of the gauge, 0 to 1
  bool fillSet = false;  // the gauge was read

  // Step tells whether reading r shows a drop against the watch, then takes
  // it. A change of the maximum (a level-up, a buff) is never a drop; a gauge
  // must lose more than 1.2 % of its width to count.
  bool Step(const Watch& r);
  // Reset forgets everything, so the next reading is not compared.
  void Reset() { *this = Watch{}; }

  friend bool operator==(const Watch&, const Watch&) = default;
};

// Points is a parsed "[current/max]" pair.
struct Points {
  int64_t cur = 0;
  int64_t most = 0;
  friend bool operator==(Points, Points) = default;
};

// Parse reads "[current/max]" (blanks around it allowed); nothing unless both
// are plain decimal numbers with max > 0 and current ≤ max.
std::optional<Points> Parse(std::string_view text);

// Read gives the HP reading (red gauge) from frame, a picture of (part of)
// the screen whose client area is client, at the OCR scale setting
// ("ocrScale"; 0 or less counts as 1) under layout. An empty frame gives an
// empty reading.
Watch Read(const img::Image& frame, img::Rect client, int ocrScale, const roi::Layout& layout);
// ReadMP is Read for MP (blue gauge).
Watch ReadMP(const img::Image& frame, img::Rect client, int ocrScale, const roi::Layout& layout);

// Covered tells whether one of covers (screen rectangles of windows over the
// game) overlaps the HP numbers or gauge; false for an empty frame.
bool Covered(const img::Image& frame, img::Rect client, std::span<const img::Rect> covers,
             const roi::Layout& layout);
// CoveredMP is Covered for the MP regions.
bool CoveredMP(const img::Image& frame, img::Rect client, std::span<const img::Rect> covers,
               const roi::Layout& layout);

namespace detail {
// GaugeFill measures the fill of the gauge in rect of frame along its middle
// row with the given colour test; nothing when the bar's first two pixels
// lack the colour (the bar hidden, or a menu over it).
std::optional<double> GaugeFill(const img::Image& frame, img::Rect rect,
                                bool (*colour)(img::RGBA));
bool IsRed(img::RGBA p);
bool IsBlue(img::RGBA p);
// GlyphScale is the up-scale factor of a numbers crop h pixels high at the
// OCR scale setting, so the glyphs keep the size they have at scale 1.
int GlyphScale(int ocrScale, int h);
}  // namespace detail

}  // namespace bd::hpbar
