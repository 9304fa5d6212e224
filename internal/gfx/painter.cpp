/*
 * Turns each Font value into a Pango font description for one scale. A row of kLooks gives the
 * face, logical size and weight; Painter::New resolves the face to a family through RegisterFonts
 * and stores the finished description in fonts_ at the same index. The accessors read back from
 * those descriptions, and the destructor frees them.
 */
#include "gfx/painter.h"

#include <algorithm>
#include <cmath>

#include <pango/pango.h>

#include "gfx/fonts.h"

namespace bd::gfx {
namespace {

enum class Face { kTitle, kBody, kNumber, kWordmark, kSymbol };

struct FontLook {
  Face face;
  double px;
  int weight;
};

// By Font, in its order.
constexpr FontLook kLooks[] = {
    {Face::kTitle, 19, 400},    {Face::kBody, 14, 400},     {Face::kBody, 13, 400},  {Face::kTitle, 23, 400},
    {Face::kBody, 17, 400},     {Face::kBody, 16, 400},     {Face::kBody, 11.76, 400}, {Face::kBody, 17, 700},
    {Face::kNumber, 22, 700},   {Face::kBody, 22, 400},     {Face::kNumber, 16, 700}, {Face::kBody, 15, 400},
    {Face::kSymbol, 20, 700},   {Face::kSymbol, 15, 400},   {Face::kWordmark, 10, 700}, {Face::kBody, 9.8, 400},
    {Face::kSymbol, 14, 400},   {Face::kSymbol, 14, 700},   {Face::kSymbol, 12, 400}, {Face::kSymbol, 10, 400},
    {Face::kSymbol, 12, 400},
};
// This checks the number of rows only; a row out of order would still compile and give the wrong
// font.
static_assert(std::size(kLooks) == static_cast<size_t>(Font::kCount));

const std::string& FamilyOf(const Faces& faces, Face f) {
  switch (f) {
    case Face::kTitle: return faces.title;
    case Face::kBody: return faces.body;
    case Face::kNumber: return faces.number;
    case Face::kWordmark: return faces.wordmark;
    case Face::kSymbol: return faces.symbol;
  }
  return faces.ui;
}

}  // namespace

// For example, 19 px at scale 1.5 is 28.5 and becomes 29. The body face's minimum is applied in
// Painter::New, not here.
int FontPixels(double px, double s) { return static_cast<int>(std::lround(px * s)); }

std::unique_ptr<Painter> Painter::New(double s) {
  const Faces& faces = RegisterFonts();
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<Painter> p(new Painter(s));
  for (size_t i = 0; i < p->fonts_.size(); ++i) {
    const FontLook& look = kLooks[i];
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, FamilyOf(faces, look.face).c_str());
    pango_font_description_set_weight(d, static_cast<PangoWeight>(look.weight));
    int px = FontPixels(look.px, s);
    // Below 8 pixels the body face's word spaces shrink to nothing and a
    // line reads as one word: small scales keep it at 8.
    if (look.face == Face::kBody) px = std::max(px, kSmallestBodyPixels);
    // An absolute size is in device units times PANGO_SCALE, not points, so the screen's
    // resolution does not alter it. Pixels divides the factor out again.
    pango_font_description_set_absolute_size(d, px * static_cast<double>(PANGO_SCALE));
    p->fonts_[i] = d;
  }
  return p;
}

Painter::~Painter() {
  for (PangoFontDescription* d : fonts_) {
    if (d != nullptr) pango_font_description_free(d);
  }
}

int Painter::Pixels(Font f) const {
  return static_cast<int>(pango_font_description_get_size(Description(f)) / PANGO_SCALE);
}

std::string Painter::Family(Font f) const { return pango_font_description_get_family(Description(f)); }

int Painter::Weight(Font f) const { return static_cast<int>(pango_font_description_get_weight(Description(f))); }

}  // namespace bd::gfx
