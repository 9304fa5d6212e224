// Painter: the drawing resources of one scale, the interface's fonts at
// their pixel sizes. Windows of one scale share one painter (ui keeps them
// per scale); a painter is made, used and dropped on the UI thread.
#pragma once

#include <array>
#include <memory>
#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace bd::gfx {

// The painter's fonts. Sizes are logical pixels (the em height), times the
// scale, rounded half away from zero; the sc* set is 1.2 times the normal
// one for the larger windows.
enum class Font : int {
  kTitle,       // title face 19 px
  kBody,        // body face 14 px
  kSmall,       // body face 13 px
  kScTitle,     // title face 23 px
  kScBody,      // body face 17 px
  kScSmall,     // body face 16 px
  kScTiny,      // body face 11.76 px
  kScBodyBold,  // body face 17 px bold
  kBig,         // number face 22 px bold
  kBigLabel,    // body face 22 px: the label face beside kBig
  kMeter,       // number face 16 px bold
  kMeterLabel,  // body face 15 px: the label face beside kMeter
  kIcon,        // symbol face 20 px bold
  kSymbol,      // symbol face 15 px
  kWordmark,    // wordmark face 10 px bold
  kTiny,        // body face 9.8 px
  kEyeGlyph,    // glyph face 14 px
  kEyeGlyphBold,
  kPinGlyph,    // glyph face 12 px
  kCloseGlyph,  // glyph face 10 px
  kPlusGlyph,   // symbol face 12 px
  kCount,
};

class Painter {
 public:
  // New builds the painter of scale s, registering the embedded fonts on
  // first use.
  static std::unique_ptr<Painter> New(double s);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  double Scale() const { return scale_; }
  // Description is the Pango description of f; owned by the painter.
  PangoFontDescription* Description(Font f) const { return fonts_[static_cast<size_t>(f)]; }
  // Pixels is f's em height in device pixels; Family and Weight its face.
  int Pixels(Font f) const;
  std::string Family(Font f) const;
  int Weight(Font f) const;

 private:
  explicit Painter(double s) : scale_(s) {}
  double scale_;
  std::array<PangoFontDescription*, static_cast<size_t>(Font::kCount)> fonts_{};
};

// The body face is never made smaller than this, whatever the scale.
inline constexpr int kSmallestBodyPixels = 8;

// FontPixels is round(px × s), half away from zero: the em height of a font
// of px logical pixels at scale s (for the body face at least
// kSmallestBodyPixels).
int FontPixels(double px, double s);

}  // namespace bd::gfx
