#include "gfx/painter.h"

#include <pango/pangocairo.h>

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/fonts.h"

namespace bd::gfx {
namespace {

TEST(Painter, SizesRoundHalfAwayFromZero) {
  struct Case {
    double scale;
    Font font;
    int px;
  } cases[] = {
      {1, Font::kTiny, 10},   {1, Font::kScTiny, 12},  {1.25, Font::kTiny, 12}, {1.25, Font::kScTiny, 15},
      {1.5, Font::kTitle, 29}, {1.5, Font::kBody, 21}, {1.5, Font::kBig, 33},   {2, Font::kWordmark, 20},
      {0.75, Font::kBody, 11},  // 10.5 rounds up
      {0.75, Font::kTiny, 8},   // 7.35, held at the smallest body size
      {0.5, Font::kSmall, 8},
      {0.5, Font::kWordmark, 5},  // other faces are not held
  };
  for (const Case& c : cases) {
    auto p = Painter::New(c.scale);
    EXPECT_EQ(p->Pixels(c.font), c.px) << "scale " << c.scale << " font " << static_cast<int>(c.font);
  }
}

// At the smallest scales the tiny text still shows its word spaces: each
// space adds at least two pixels to a line (at 7 pixels the body face's
// space shrinks to one, and the words of a note ran together).
TEST(Painter, TinyTextKeepsItsWordSpacesAtSmallScales) {
  for (double s : {0.5, 0.75, 1.0}) {
    auto p = Painter::New(s);
    Canvas canvas(1, 1);
    const Dc dc(canvas, *p, ThemeOf(false));
    const int spaced = dc.TextWidth("could not be reached", Font::kTiny);
    const int joined = dc.TextWidth("couldnotbereached", Font::kTiny);
    EXPECT_GE(spaced - joined, 3 * 2) << "scale " << s;
  }
}

TEST(Painter, RolesUseTheEmbeddedFamilies) {
  auto p = Painter::New(1);
  EXPECT_EQ(p->Family(Font::kTitle), "Titan One");
  EXPECT_EQ(p->Family(Font::kScBody), "Sniglet");
  EXPECT_EQ(p->Family(Font::kBig), "Rounded Mplus 1c Bold");
  EXPECT_EQ(p->Family(Font::kWordmark), "Michroma");
  EXPECT_EQ(p->Family(Font::kSymbol), StandIn("Segoe UI Symbol"));
  EXPECT_EQ(p->Weight(Font::kScBodyBold), 700);
  EXPECT_EQ(p->Weight(Font::kBigLabel), 400);
}

// What Pango really draws with: the family of the font it picked for a text.
std::string DrawnFamily(PangoFontDescription* desc, const char* text) {
  Canvas canvas(10, 10);
  PangoLayout* layout = pango_cairo_create_layout(canvas.Context());
  pango_layout_set_font_description(layout, desc);
  pango_layout_set_text(layout, text, -1);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  auto* run = line != nullptr && line->runs != nullptr ? static_cast<PangoLayoutRun*>(line->runs->data) : nullptr;
  std::string family;
  if (run != nullptr) {
    PangoFontDescription* d = pango_font_describe(run->item->analysis.font);
    family = pango_font_description_get_family(d);
    pango_font_description_free(d);
  }
  g_object_unref(layout);
  return family;
}

TEST(Painter, EmbeddedFontsAreWhatPangoDrawsWith) {
  auto p = Painter::New(1);
  EXPECT_EQ(DrawnFamily(p->Description(Font::kTitle), "Brannockdale"), "Titan One");
  EXPECT_EQ(DrawnFamily(p->Description(Font::kBody), "Body text"), "Sniglet");
  EXPECT_EQ(DrawnFamily(p->Description(Font::kMeter), "12,345"), "Rounded Mplus 1c Bold");
  EXPECT_EQ(DrawnFamily(p->Description(Font::kWordmark), "BRANNOCKDALE"), "Michroma");
  EXPECT_EQ(StandIn("Segoe UI"), "Open Sans");
  EXPECT_EQ(StandIn("Segoe MDL2 Assets"), "Symbola");
  EXPECT_EQ(StandIn("Arial"), "Arial");
}

}  // namespace
}  // namespace bd::gfx
