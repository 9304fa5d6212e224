#include "gfx/dc.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include "gfx/canvas.h"
#include "i18n/i18n.h"

namespace bd::gfx {
namespace {

constexpr Colour kInk = Rgb(0xFF0000);
constexpr Colour kEdge = Rgb(0x0000FF);

// Covered lists the rows of a canvas as strings: '#' a pixel of any
// colour, '.' a transparent one.
std::vector<std::string> Covered(const Canvas& c) {
  std::vector<std::string> rows;
  for (int y = 0; y < c.Height(); ++y) {
    std::string row;
    for (int x = 0; x < c.Width(); ++x) row += c.At(x, y).a != 0 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Painted is the bounding box of the painted pixels, in device pixels.
struct Bounds {
  int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
  bool Empty() const { return r < 0; }
};
Bounds Painted(const Canvas& c) {
  Bounds box;
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      if (c.At(x, y).a == 0) continue;
      box.l = std::min(box.l, x), box.t = std::min(box.t, y), box.r = std::max(box.r, x + 1), box.b = std::max(box.b, y + 1);
    }
  }
  return box;
}

struct Scene {
  explicit Scene(double s, int w = 12, int h = 12, bool rtl = false)
      : painter(Painter::New(s)), canvas(w, h), dc(canvas, *painter, ThemeOf(false), rtl) {}
  std::unique_ptr<Painter> painter;
  Canvas canvas;
  Dc dc;
};

TEST(DcShapes, FillConvertsEachEdgeAtScaleOneAndAHalf) {
  Scene s(1.5, 7, 7);
  s.dc.Fill({1, 1, 2, 2}, kInk, 0, kEdge);
  // left 2, top 2, right 5, bottom 5: 1.5 and 4.5 both round up.
  EXPECT_EQ(Covered(s.canvas), (std::vector<std::string>{".......", ".......", "..###..", "..###..", "..###..", ".......",
                                                         "......."}));
}

TEST(DcShapes, BorderIsOneLogicalPixelAndTheInsideTakesTheFill) {
  Scene s(2, 12, 12);
  s.dc.Fill({1, 1, 4, 4}, kInk, 0, kEdge);
  EXPECT_EQ(s.canvas.At(2, 2), (Pixel{0, 0, 255, 255}));  // border, two pixels wide at scale 2
  EXPECT_EQ(s.canvas.At(3, 3), (Pixel{0, 0, 255, 255}));
  EXPECT_EQ(s.canvas.At(4, 4), (Pixel{255, 0, 0, 255}));  // inside
  EXPECT_EQ(s.canvas.At(9, 9), (Pixel{0, 0, 255, 255}));  // the far border ends at 2 × (1 + 4)
  EXPECT_EQ(s.canvas.At(10, 10), (Pixel{0, 0, 0, 0}));
}

TEST(DcShapes, TouchingRectanglesTouchAtEveryScale) {
  for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
    Scene s(scale, 40, 4);
    s.dc.Fill({0, 0, 3, 1}, kInk, 0, kInk);
    s.dc.Fill({3, 0, 3, 1}, kEdge, 0, kEdge);
    s.dc.Fill({6, 0, 5, 1}, kInk, 0, kInk);
    const std::string row = Covered(s.canvas)[0];
    const int painted = static_cast<int>(row.find('.'));
    EXPECT_EQ(painted, Round(11 * scale)) << scale;  // no gap
    EXPECT_EQ(s.canvas.At(Round(3 * scale) - 1, 0).r, 255) << scale;  // no overlap either
    EXPECT_EQ(s.canvas.At(Round(3 * scale), 0).b, 255) << scale;
  }
}

TEST(DcShapes, EmptyInputsDrawNothingButOutlineStillDraws) {
  Scene s(1);
  s.dc.Fill({1, 1, 0, 5}, kInk, 0, kInk);
  s.dc.Fill({1, 1, 5, 0}, kInk, 0, kInk);
  s.dc.Poly({}, kInk);
  const Point one[] = {{1, 1}};
  s.dc.Polyline(one, 1, kInk);
  EXPECT_TRUE(Painted(s.canvas).Empty());
  s.dc.Outline({1, 1, 0, 5}, 0, kInk);
  EXPECT_FALSE(Painted(s.canvas).Empty());
}

TEST(DcShapes, CircleOfRadiusThreeIsSevenPixelsAcross) {
  Scene s(1, 20, 20);
  s.dc.Circle(10, 10, 3, kInk);
  const Bounds b = Painted(s.canvas);
  EXPECT_EQ(b.l, 7);
  EXPECT_EQ(b.t, 7);
  EXPECT_EQ(b.r, 14);
  EXPECT_EQ(b.b, 14);
  EXPECT_EQ(s.canvas.At(10, 10).r, 255);
}

TEST(DcShapes, RingLeavesItsMiddleOpen) {
  Scene s(1, 30, 30);
  s.dc.Ring(15, 15, 10, 2, kInk);
  EXPECT_EQ(s.canvas.At(15, 15).a, 0);
  EXPECT_EQ(s.canvas.At(15, 5).a, 255);
  EXPECT_EQ(s.canvas.At(15, 6).a, 255);
  EXPECT_EQ(s.canvas.At(15, 8).a, 0);
}

TEST(DcShapes, ShapesHaveNoPartlyCoveredPixels) {
  Scene s(1.5, 60, 60);
  s.dc.Fill({2, 2, 30, 20}, kInk, 8, kEdge);
  s.dc.Circle(20, 30, 9, kInk);
  const Point tri[] = {{5, 5}, {35, 12}, {8, 30}};
  s.dc.Poly(tri, kEdge);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      const uint8_t a = s.canvas.At(x, y).a;
      ASSERT_TRUE(a == 0 || a == 255) << x << "," << y << " alpha " << int(a);
    }
  }
}

TEST(DcShapes, RightToLeftMirrorsCoordinatesOnly) {
  Scene s(1, 10, 3, /*rtl=*/true);
  s.dc.Fill({0, 0, 2, 1}, kInk, 0, kInk);
  EXPECT_EQ(Covered(s.canvas)[0], "........##");
  const Point line[] = {{0, 2}, {3, 2}};
  s.dc.Polyline(line, 1, kEdge);
  EXPECT_EQ(Covered(s.canvas)[2], "......###.");  // from x 9 leftwards, the last point left out
}

// Glyphs in a mirrored context: the box they stand in is mirrored, their
// pixels are those of the left-to-right drawing, column for column.
TEST(DcShapes, GlyphsStayUprightInAMirroredContext) {
  struct Case {
    const char* name;
    std::function<void(const Dc&)> draw;
    Rect box;
  } cases[] = {
      {"pointer", [](const Dc& dc) { dc.DrawIcon(static_cast<int>(Icon::kPointer), 3, 2, kInk); }, {3, 2, 14, 14}},
      {"send", [](const Dc& dc) { dc.DrawIcon(static_cast<int>(Icon::kSend), 3, 2, kInk); }, {3, 2, 14, 14}},
      {"moon", [](const Dc& dc) { dc.ThemeIcon({2, 1, 24, 24}, true, kEdge); }, {2, 1, 24, 24}},
  };
  for (double scale : {1.0, 1.5}) {
    for (const Case& c : cases) {
      const int w = Round(40 * scale), h = Round(30 * scale);
      Scene ltr(scale, w, h), rtl(scale, w, h, /*rtl=*/true);
      c.draw(ltr.dc);
      c.draw(rtl.dc);
      const int l = Round(c.box.x * scale), r = Round((c.box.x + c.box.w) * scale);
      const int shift = (w - r) - l;  // where the box lands mirrored
      bool asymmetric = false;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const Pixel want = x - shift >= 0 && x - shift < w ? ltr.canvas.At(x - shift, y) : Pixel{};
          ASSERT_EQ(rtl.canvas.At(x, y), want) << c.name << " at " << x << "," << y << " scale " << scale;
        }
        for (int x = l; x < r; ++x) asymmetric |= ltr.canvas.At(x, y) != ltr.canvas.At(r - 1 - (x - l), y);
      }
      // A glyph that reads the same mirrored would prove nothing.
      EXPECT_TRUE(asymmetric) << c.name;
    }
  }
}

TEST(DcShapes, ClipKeepsDrawingInsideAndNests) {
  Scene s(1, 10, 1);
  {
    auto outer = s.dc.Clip({2, 0, 6, 1});
    {
      auto inner = s.dc.Clip({4, 0, 6, 1});
      s.dc.Fill({0, 0, 10, 1}, kInk, 0, kInk);
    }
    s.dc.Fill({0, 0, 3, 1}, kEdge, 0, kEdge);
  }
  s.dc.Fill({9, 0, 1, 1}, kEdge, 0, kEdge);
  EXPECT_EQ(Covered(s.canvas)[0], "..#.####.#");
}

TEST(DcShapes, IconsAndGlyphsDrawInTheirBox) {
  for (int kind = 0; kind <= 4; ++kind) {
    Scene s(2, 60, 60);
    s.dc.DrawIcon(kind, 5, 5, kInk);
    const Bounds b = Painted(s.canvas);
    ASSERT_FALSE(b.Empty()) << kind;
    EXPECT_GE(b.l, 10) << kind;
    EXPECT_GE(b.t, 10) << kind;
    EXPECT_LE(b.r, 40) << kind;
    EXPECT_LE(b.b, 40) << kind;
  }
  Scene none(1);
  none.dc.DrawIcon(5, 0, 0, kInk);
  EXPECT_TRUE(Painted(none.canvas).Empty());
  Scene moon(1, 30, 30);
  moon.dc.ThemeIcon({0, 0, 30, 30}, true, Rgb(0x010203));
  EXPECT_EQ(moon.canvas.At(18, 12), (Pixel{1, 2, 3, 255}));  // the cut
  EXPECT_EQ(moon.canvas.At(11, 17), (Pixel{0xF0, 0xF5, 0xF3, 255}));
}

TEST(DcText, OneLineIsCutWithAnEllipsisInsideItsBox) {
  Scene s(1, 200, 40);
  const std::string longText = "A rather long line of text that cannot fit";
  s.dc.Text(longText, {10, 10, 80, 20}, kInk, Font::kBody);
  const Bounds b = Painted(s.canvas);
  ASSERT_FALSE(b.Empty());
  EXPECT_GE(b.l, 10);
  EXPECT_LE(b.r, 90);
  EXPECT_GE(b.t, 10);
  EXPECT_LE(b.b, 30);

  Scene breaks(1, 400, 60);
  breaks.dc.Text("first\nsecond", {0, 0, 400, 60}, kInk, Font::kBody);
  const Bounds one = Painted(breaks.canvas);
  EXPECT_LT(one.b - one.t, 25);  // still one line
  EXPECT_GT(one.r - one.l, breaks.dc.TextWidth("first", Font::kBody));
}

// A text set from the left that fits its box is drawn from the line laid
// out to measure it; the pixels are those of the line laid out for its box
// (its width, cut with an ellipsis), as every text was drawn before.
TEST(DcText, AFittingTextDrawsAsTheLineLaidOutForItsBox) {
  struct Case {
    const char* text;
    Font font;
    double scale;
    bool tight = false;
  } cases[] = {
      {"0:23:05", Font::kMeter, 1}, {"Lv\u2191 in 8:18:00", Font::kMeter, 1.5}, {"Auto · 3:45", Font::kMeterLabel, 1},
      {"Henesys Hunting Ground I", Font::kSmall, 1.5}, {"Wizard (F/P)", Font::kBody, 1.25},
      // A box a pixel wider than the text, as runs set side by side get.
      {"0:23:06", Font::kMeter, 1, true}, {"Auto", Font::kMeterLabel, 1, true}, {" · ", Font::kMeterLabel, 1, true},
  };
  for (const Case& c : cases) {
    Scene now(c.scale, 300, 50);
    const Rect box{7, 5, c.tight ? now.dc.TextWidth(c.text, c.font) + 1 : 180, 24};
    now.dc.Text(c.text, box, kInk, c.font, kAlignLeft);
    // The same line laid out for its box by hand.
    Scene was(c.scale, 300, 50);
    cairo_t* cr = was.canvas.Context();
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    PangoContext* context = pango_layout_get_context(layout);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
    pango_layout_context_changed(layout);
    pango_layout_set_auto_dir(layout, FALSE);
    pango_layout_set_font_description(layout, was.painter->Description(c.font));
    pango_layout_set_text(layout, c.text, -1);
    const int l = Round(box.x * c.scale), t = Round(box.y * c.scale);
    const int w = Round((box.x + box.w) * c.scale) - l, h = Round((box.y + box.h) * c.scale) - t;
    pango_layout_set_width(layout, w * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    cairo_save(cr);
    cairo_rectangle(cr, l, t, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, kInk.r / 255.0, kInk.g / 255.0, kInk.b / 255.0);
    cairo_move_to(cr, l, t + (h - logical.height) / 2);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    int differ = 0, inked = 0;
    for (int y = 0; y < now.canvas.Height(); ++y) {
      for (int x = 0; x < now.canvas.Width(); ++x) {
        differ += now.canvas.At(x, y) == was.canvas.At(x, y) ? 0 : 1;
        inked += now.canvas.At(x, y).a != 0 ? 1 : 0;
      }
    }
    EXPECT_GT(inked, 0) << c.text;
    EXPECT_EQ(differ, 0) << c.text << " at scale " << c.scale;
  }
}

TEST(DcText, AmpersandIsLiteralAndCentringCentres) {
  Scene s(1, 200, 30);
  EXPECT_GT(s.dc.TextWidth("A&B", Font::kBody), s.dc.TextWidth("AB", Font::kBody));
  s.dc.Text("Centre", {0, 0, 200, 30}, kInk, Font::kBody, kAlignCenter);
  const Bounds b = Painted(s.canvas);
  EXPECT_NEAR((b.l + b.r) / 2.0, 100, 3);
  EXPECT_NEAR((b.t + b.b) / 2.0, 15, 4);
}

TEST(DcText, RunWidthsUseTheLabelFontForDimRuns) {
  Scene s(1, 10, 10);
  const std::vector<Seg> label = {{" EXP", kSegDim}};
  EXPECT_EQ(s.dc.Width(label, Font::kBig), s.dc.TextWidth(" EXP", Font::kBigLabel));
  EXPECT_EQ(s.dc.Width(label, Font::kBody), s.dc.TextWidth(" EXP", Font::kBody));
  const std::vector<Seg> runs = {{"12", kSegExp}, {" · ", kSegDim}, {"34%", kSegPercent}};
  // Each run rounds up on its own: never less than the joined text.
  EXPECT_GE(s.dc.SegsW(runs, Font::kBody), s.dc.TextWidth("12 · 34%", Font::kBody) - 2);
  EXPECT_EQ(s.dc.Width({}, Font::kBody), 0);
}

TEST(DcText, RunsAlignedRightButTooWideStartAtTheLeftEdge) {
  Scene s(1, 300, 30);
  const std::vector<Seg> runs = {{"Brannockdale", kSegText}, {" measures everything", kSegInfo}};
  s.dc.DrawRuns(runs, {20, 0, 90, 30}, Font::kBody, /*alignRight=*/true);
  const Bounds b = Painted(s.canvas);
  EXPECT_LE(b.l, 22);
  EXPECT_LE(b.r, 110);
  // The first run is drawn in its kind's colour.
  bool textColour = false;
  for (int x = 20; x < 60 && !textColour; ++x) {
    for (int y = 0; y < 30; ++y) {
      if (s.canvas.At(x, y) == (Pixel{0xF0, 0xF5, 0xF3, 255})) textColour = true;
    }
  }
  EXPECT_TRUE(textColour);
}

TEST(DcText, SegsLeftReportsWhereItEnded) {
  Scene s(1, 400, 30);
  const std::vector<Seg> runs = {{"one", kSegText}, {"two", kSegText}, {"three", kSegText}};
  const int w1 = s.dc.SegsW(std::span(&runs[0], 1), Font::kBody);
  const int w2 = s.dc.SegsW(std::span(&runs[1], 1), Font::kBody);
  const int w3 = s.dc.SegsW(std::span(&runs[2], 1), Font::kBody);
  EXPECT_EQ(s.dc.DrawSegsLeft(runs, {10, 0, 300, 30}, 5, Font::kBody), 10 + w1 + 5 + w2 + 5 + w3);
  // "three" does not fit, the ellipsis does.
  const Seg dots{"\u2026", kSegDim};
  const int e = s.dc.SegsW(std::span(&dots, 1), Font::kBody);
  Scene cut(1, 400, 30);
  const int room = w1 + 5 + w2 + 5 + e + 1;
  EXPECT_EQ(cut.dc.DrawSegsLeft(runs, {0, 0, room, 30}, 5, Font::kBody), w1 + 5 + w2 + 5 + e);
  // Not even the ellipsis fits: the end of the last run drawn.
  Scene tight(1, 400, 30);
  EXPECT_EQ(tight.dc.DrawSegsLeft(runs, {0, 0, w1 + 5 + w2 + 2, 30}, 5, Font::kBody), w1 + 5 + w2);
}

TEST(DcText, VersionRunPadsEachDot) {
  Scene s(1, 10, 10);
  auto w = [&](const char* v) { return s.dc.VersionRun(v, {0, 0, 200, 20}, kInk, Font::kSmall, false); };
  const int dot = w(".");
  EXPECT_EQ(dot, s.dc.VersionRun(".", {0, 0, 200, 20}, kInk, Font::kSmall, false));
  EXPECT_EQ(w("1.22.3"), w("1") + w("22") + w("3") + 2 * dot);
  EXPECT_EQ(w("1..2"), w("1") + w("2") + 2 * dot);  // both dots kept
  const int colon = w(":");
  EXPECT_EQ(colon, s.dc.TextWidth(":", Font::kSmall) + 2);  // an address's colon is padded as a dot
  EXPECT_EQ(w("127.0.0.1:8765"), w("127") + 2 * w("0") + w("1") + w("8765") + 3 * dot + colon);
  EXPECT_EQ(dot, s.dc.TextWidth(".", Font::kSmall) + 2);  // a pixel of pad on each side at scale 1
  EXPECT_TRUE(Painted(s.canvas).Empty());  // measuring draws nothing
}

TEST(DcText, BalloonTitleDrawsFaceOverOutline) {
  Scene s(1, 300, 60);
  const int w = s.dc.BalloonTitle("Brannockdale", 4, 0, 60);
  EXPECT_GT(w, 60);
  bool face = false, edge = false;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 300; ++x) {
      const Pixel p = s.canvas.At(x, y);
      face |= p == Pixel{0xFF, 0x9F, 0x2E, 255};
      edge |= p == Pixel{0x7A, 0x33, 0x00, 255};
    }
  }
  EXPECT_TRUE(face);
  EXPECT_TRUE(edge);
}

TEST(DcText, DirectionMarks) {
  i18n::Set("en");
  Scene ltr(1), rtl(1, 12, 12, true);
  EXPECT_EQ(ltr.dc.Dir("Market"), "Market");
  EXPECT_EQ(rtl.dc.Dir("Market"), "\u202AMarket\u202C");
  EXPECT_EQ(ltr.dc.Dir("\u05E9\u05DC\u05D5\u05DD"), "\u05E9\u05DC\u05D5\u05DD");
  i18n::Set("he");
  EXPECT_EQ(ltr.dc.Dir("\u05E9\u05DC\u05D5\u05DD"), "\u202B\u05E9\u05DC\u05D5\u05DD\u202C");
  i18n::Set("en");
}

// Columns is the first and last column holding a pixel near colour c (its
// glyphs' solid middle), or {-1, -1}.
std::pair<int, int> Columns(const Canvas& canvas, Colour c) {
  int first = -1, last = -1;
  for (int x = 0; x < canvas.Width(); ++x) {
    for (int y = 0; y < canvas.Height(); ++y) {
      const Pixel p = canvas.At(x, y);
      if (p.a == 255 && std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) < 40) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

// A line of coloured runs reads as one text: in a mirrored context its
// runs keep the order of the words they make ("Lv. 87 41.27%", not
// "41.27% 87 Lv."), a right-to-left label stands first on the right, and
// the line is placed from the mirrored edge.
TEST(DcText, RunsReadAsOneTextRightToLeft) {
  const Theme& theme = ThemeOf(false);
  struct Case {
    const char* what;
    std::string lang;
    std::vector<Seg> runs;
    int firstKind, secondKind;  // the run kinds in reading order
    bool secondLeftOfFirst;     // where the second lands, seen on the screen
    int draw;                   // 0 DrawRuns, 1 DrawSegsRight, 2 DrawSegsLeft, 3 Line
  } cases[] = {
      {"level line", "en", {{"Lv. ", kSegDim}, {"87", kSegLevel}, {" ", kSegDim}, {"41.27%", kSegPercent}}, kSegLevel,
       kSegPercent, false, 0},
      {"rate", "en", {{"123,088", kSegExp}, {" /min", kSegDim}}, kSegExp, kSegDim, false, 1},
      {"segments", "en", {{"Lv. ", kSegDim}, {"87", kSegLevel}, {" 41.27%", kSegPercent}}, kSegLevel, kSegPercent,
       false, 2},
      {"line", "en", {{"Lv. ", kSegDim}, {"87", kSegLevel}, {" 41.27%", kSegPercent}}, kSegLevel, kSegPercent, false,
       3},
      {"Hebrew label", "he", {{"\u05E8\u05DE\u05D4 ", kSegDim}, {"120", kSegLevel}}, kSegDim, kSegLevel, true, 0},
  };
  for (const Case& c : cases) {
    i18n::Set(c.lang);
    Scene s(1, 300, 30, /*rtl=*/true);
    const Rect r{10, 0, 280, 30};
    switch (c.draw) {
      case 0:
        s.dc.DrawRuns(c.runs, r, Font::kBody, false);
        break;
      case 1:
        s.dc.DrawSegsRight(c.runs, r, Font::kBody);
        break;
      case 2:
        (void)s.dc.DrawSegsLeft(c.runs, r, 0, Font::kBody);
        break;
      default:
        s.dc.Line(c.runs, {}, Font::kBody, r, Font::kBody);
    }
    const auto first = Columns(s.canvas, SegColour(theme, c.firstKind));
    const auto second = Columns(s.canvas, SegColour(theme, c.secondKind));
    ASSERT_GE(first.first, 0) << c.what;
    ASSERT_GE(second.first, 0) << c.what;
    if (c.secondLeftOfFirst) {
      EXPECT_LT(second.second, first.first) << c.what;
    } else {
      EXPECT_LT(first.second, second.first) << c.what;
    }
    // Left-aligned in a mirrored context: the line hugs the right edge
    // (segments drawn from the left edge: the right one too).
    const Bounds b = Painted(s.canvas);
    if (c.draw != 1) {
      EXPECT_GT(b.r, 270) << c.what;
    } else {
      EXPECT_LT(b.l, 40) << c.what;
    }
  }
  i18n::Set("en");
}

// In a right-to-left text each run of Latin letters and digits is isolated
// left to right: an address keeps its colon between its numbers, a figure
// its sign and unit, a name in brackets its brackets, and the Latin run
// read first stands first on the right.
TEST(DcText, LatinRunsInRightToLeftTextAreIsolatedLeftToRight) {
  const std::string server = "\u0627\u0644\u062E\u0627\u062F\u0645";  // Arabic "the server"
  i18n::Set("ar");
  Scene rtl(1, 12, 12, true);
  struct Case {
    std::string text, want;
  } cases[] = {
      {server + " 127.0.0.1:8765", "\u202B" + server + " \u2066127.0.0.1:8765\u2069\u202C"},
      {"+3.18% " + server, "\u202B\u2066+3.18%\u2069 " + server + "\u202C"},
      {server + ": Velmadex (127.0.0.1)", "\u202B" + server + ": \u2066Velmadex (127.0.0.1)\u2069\u202C"},
      {"Oskar \u00B7 " + server + " \u00B7 Lv 87.", "\u202B\u2066Oskar\u2069 \u00B7 " + server +
                                                       " \u00B7 \u2066Lv 87\u2069.\u202C"},
      {"\u202A127\u202C " + server, "\u202B\u202A127\u202C " + server + "\u202C"},  // marked already
      // A store's title with "&": one run, its words in their order.
      {server + " \u00B7 Capes & more", "\u202B" + server + " \u00B7 \u2066Capes & more\u2069\u202C"},
  };
  for (const Case& c : cases) EXPECT_EQ(rtl.dc.Dir(c.text), c.want) << c.text;
  // Drawn: the address reads left to right, right of nothing but the
  // Arabic word, which stands first on the right.
  const Theme& theme = ThemeOf(false);
  Scene s(1, 300, 30, /*rtl=*/true);
  const std::vector<Seg> runs = {{server + " ", kSegDim}, {"127.0.0.1", kSegLevel}, {":8765", kSegPercent}};
  s.dc.DrawRuns(runs, {10, 0, 280, 30}, Font::kBody, false);
  const auto word = Columns(s.canvas, SegColour(theme, kSegDim));
  const auto host = Columns(s.canvas, SegColour(theme, kSegLevel));
  const auto port = Columns(s.canvas, SegColour(theme, kSegPercent));
  i18n::Set("en");
  ASSERT_GE(word.first, 0);
  ASSERT_GE(host.first, 0);
  ASSERT_GE(port.first, 0);
  EXPECT_LT(host.second, port.first);
  EXPECT_LT(port.second, word.first);
  // Two Latin runs of a list joined with " · " keep the list's order: the
  // first stands right of the second (embedded, the pair read as one
  // left-to-right piece and swapped).
  i18n::Set("ar");
  Scene list(1, 300, 30, /*rtl=*/true);
  const std::vector<Seg> items = {
      {server + " \u00B7 ", kSegDim}, {"2,503 EXP", kSegLevel}, {" \u00B7 ", kSegDim}, {"1.62M", kSegPercent}};
  list.dc.DrawRuns(items, {10, 0, 280, 30}, Font::kBody, false);
  const auto firstItem = Columns(list.canvas, SegColour(theme, kSegLevel));
  const auto secondItem = Columns(list.canvas, SegColour(theme, kSegPercent));
  i18n::Set("en");
  ASSERT_GE(firstItem.first, 0);
  ASSERT_GE(secondItem.first, 0);
  EXPECT_LT(secondItem.second, firstItem.first);
}

// Too long for its box, a line of runs in a mirrored context is cut at its
// end with "…" and stays inside the box; the watch hears of it once.
TEST(DcText, RunsCutAsOneTextRightToLeft) {
  i18n::Set("en");
  Scene s(1, 300, 30, /*rtl=*/true);
  std::vector<TextCut> cuts;
  SetTextWatch([&cuts](const TextCut& c) { cuts.push_back(c); });
  const std::vector<Seg> runs = {{"Brannockdale ", kSegText}, {"measures everything you gain", kSegInfo}};
  s.dc.DrawRuns(runs, {0, 0, 90, 30}, Font::kBody, false);
  SetTextWatch({});
  const Bounds b = Painted(s.canvas);
  EXPECT_GE(b.l, 209);
  EXPECT_LE(b.r, 300);
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0].text, "\u202ABrannockdale measures everything you gain\u202C");
  EXPECT_TRUE(cuts[0].asked);
}

TEST(DcText, WrappedHeightGrowsWithLines) {
  Scene s(1.5, 10, 10);
  const int one = s.dc.WrapH("word", 200, Font::kBody);
  const int many = s.dc.WrapH("word word word word word word word word word word", 60, Font::kBody);
  EXPECT_GT(one, 10);
  EXPECT_GE(many, 3 * one);
  EXPECT_EQ(s.dc.WrapH("", 100, Font::kBody), 0);
}

// The text watch hears of every text its box cuts, a line by its width, a
// wrapped text by its height, and whether the layout asked for the cut; a
// text that fits, or a watch taken away, says nothing.
TEST(DcText, TheWatchHearsOfEveryCutText) {
  for (double scale : {1.0, 1.5}) {
    Scene s(scale, 400, 40);
    std::vector<TextCut> cuts;
    SetTextWatch([&cuts](const TextCut& c) { cuts.push_back(c); });
    s.dc.Text("Fits", {0, 0, 200, 20}, kInk, Font::kBody);
    s.dc.Text("A name much longer than its little box", {0, 0, 40, 20}, kInk, Font::kBody);
    s.dc.Text("Another long name in a short box", {0, 20, 40, 20}, kInk, Font::kBody, kAlignRight | kAlignCut);
    const std::vector<Seg> runs = {{"first run ", kSegText}, {"a second run that goes on", kSegDim}};
    s.dc.DrawRuns(runs, {0, 0, 60, 20}, Font::kSmall, false);
    // A wrapped text that runs past its box's bottom is cut too; one whose
    // lines fit says nothing.
    s.dc.Wrapped("Three short words", {0, 0, 300, 30}, kInk, Font::kBody);
    s.dc.Wrapped("A description of many words that wraps onto lines below its box", {0, 0, 60, 20}, kInk,
                 Font::kBody);
    SetTextWatch(nullptr);
    s.dc.Text("A name much longer than its little box", {0, 0, 40, 20}, kInk, Font::kBody);
    ASSERT_EQ(cuts.size(), 4u) << scale;
    EXPECT_TRUE(cuts[3].wrapped);
    EXPECT_FALSE(cuts[3].asked);
    EXPECT_EQ(cuts[3].room, s.dc.Device(20));
    EXPECT_GT(cuts[3].need, 2 * cuts[3].room) << "its lines' height";
    cuts.pop_back();
    EXPECT_FALSE(cuts[0].wrapped);
    EXPECT_EQ(cuts[0].text, "A name much longer than its little box");
    EXPECT_EQ(cuts[0].room, s.dc.Device(40));
    EXPECT_GT(cuts[0].need, cuts[0].room);
    EXPECT_FALSE(cuts[0].asked);
    EXPECT_EQ(cuts[1].text, "Another long name in a short box");
    EXPECT_TRUE(cuts[1].asked);
    EXPECT_EQ(cuts[2].text, "a second run that goes on") << "a run crossing the right edge";
    EXPECT_FALSE(cuts[2].asked);
  }
}

}  // namespace
}  // namespace bd::gfx
