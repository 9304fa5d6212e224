#include "ui/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "gfx/canvas.h"
#include "gfx/painter.h"

namespace bd::ui {
namespace {

using gfx::Colour;


TEST(TypingTest, TypeRuneTable) {
  const std::string sixty(60, 'a');
  struct Case {
    const char* name;
    TextField field;
    char32_t c;
    bool changed;
    std::string want;
  } cases[] = {
      {"a letter", {"ab", false, 0}, U'c', true, "abc"},
      {"a letter in a numeric field", {"12", true, 0}, U'x', false, "12"},
      {"a digit in a numeric field", {"12", true, 0}, U'3', true, "123"},
      {"backspace in a numeric field", {"12", true, 0}, 8, true, "1"},
      {"backspace on nothing", {"", false, 0}, 8, false, ""},
      {"past its own limit", {"abcde", false, 5}, U'f', false, "abcde"},
      {"backspace at its own limit", {"abcde", false, 5}, 8, true, "abcd"},
      {"past 60 with no limit", {sixty, false, 0}, U'b', false, sixty},
      {"past 60 whatever the limit", {sixty, false, 100}, U'b', false, sixty},
      {"limits count characters, not bytes", {"\u00e9\u00e9\u00e9\u00e9", false, 5}, U'\u00e9', true,
       "\u00e9\u00e9\u00e9\u00e9\u00e9"},
      {"backspace takes a whole character", {"a\u00e9", false, 0}, 8, true, "a"},
      {"backspace takes a whole emoji", {"a\U0001F525", false, 0}, 8, true, "a"},
      {"a control character", {"ab", false, 0}, 9, false, "ab"},
      {"delete", {"ab", false, 0}, 127, false, "ab"},
      {"a lone surrogate", {"ab", false, 0}, 0xD800, false, "ab"},
  };
  for (Case& c : cases) {
    EXPECT_EQ(c.field.TypeRune(c.c), c.changed) << c.name;
    EXPECT_EQ(c.field.text, c.want) << c.name;
  }
}

// A switch's label the language makes too long for its half row takes the
// smaller face rather than being cut; one that even the smaller face cannot
// hold is still cut, and a short one keeps its room untouched.
TEST(ToggleRowTest, ALongLabelTakesASmallerFaceBeforeItIsCut) {
  const gfx::Theme& t = gfx::ThemeOf(false);
  struct Case {
    const char* label;
    bool cut;
  } cases[] = {
      {"Always on top", false},
      {"In Infobereich minimieren", false},
      {"A label far too long for any half row of the widget to hold", true},
  };
  for (double s : {1.0, 1.5}) {
    auto painter = gfx::Painter::New(s);
    gfx::Canvas canvas(gfx::Round(200 * s), gfx::Round(30 * s));
    Dc dc(canvas, *painter, t);
    for (const Case& c : cases) {
      // A check box's label has the same room beside its box.
      for (bool box : {false, true}) {
        int cuts = 0;
        gfx::SetTextWatch([&](const gfx::TextCut&) { ++cuts; });
        if (box) {
          Checkbox(dc, {4, 2, 148, 24}, c.label, false, false, false);
        } else {
          ToggleRow(dc, {4, 2, 178, 24}, c.label, true, false);
        }
        gfx::SetTextWatch(nullptr);
        EXPECT_EQ(cuts > 0, c.cut) << c.label << " at " << s << (box ? " (check box)" : " (switch)");
      }
    }
  }
}

// A caption never runs into its button's border: the columns just inside
// the border keep the button's fill, whatever the label's length.
TEST(ButtonTest, CaptionsKeepClearOfTheBorder) {
  const gfx::Theme& t = gfx::ThemeOf(true);
  for (double s : {1.0, 1.5}) {
    for (const char* label : {"Save", "Ctrl/Alt/Shift + a key\u2026", "Export, then reset everything you set"}) {
      auto painter = gfx::Painter::New(s);
      const Rect r{2, 2, 104, 24};
      gfx::Canvas canvas(gfx::Round(110 * s), gfx::Round(30 * s));
      Dc dc(canvas, *painter, t);
      Button(dc, r, label, false, false, false);
      // Inside the one-pixel border, three pixels on each side stay clear.
      for (int y = dc.Device(r.y + 6); y < dc.Device(r.y + r.h - 6); ++y) {
        for (int x : {dc.Device(r.x + 1), dc.Device(r.x + 3), dc.Device(r.x + r.w - 4), dc.Device(r.x + r.w - 2)}) {
          const gfx::Pixel p = canvas.At(x, y);
          ASSERT_EQ((Colour{p.r, p.g, p.b}), t[gfx::kPanel]) << label << " at " << x << "," << y << " scale " << s;
        }
      }
    }
  }
}

// A disabled button reads apart from an enabled one beside it: its border
// and its label stand out from the background far less, in both themes
// (the muted label alone looked like the enabled one at the small sizes).
TEST(ButtonTest, ADisabledButtonLooksApartFromAnEnabledOne) {
  // Contrast is the largest channel distance of the button's pixels from
  // the background, over the border row or the label's middle band.
  const auto contrast = [](const gfx::Canvas& c, Colour bg, int y0, int y1) {
    int most = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < c.Width(); ++x) {
        const gfx::Pixel p = c.At(x, y);
        most = std::max({most, std::abs(p.r - bg.r), std::abs(p.g - bg.g), std::abs(p.b - bg.b)});
      }
    }
    return most;
  };
  for (const bool light : {false, true}) {
    SCOPED_TRACE(light ? "light" : "dark");
    const gfx::Theme& t = gfx::ThemeOf(light);
    auto painter = gfx::Painter::New(1.0);
    struct Drawn {
      int border, label;
    };
    const auto draw = [&](bool disabled) {
      gfx::Canvas canvas(110, 30);
      Dc dc(canvas, *painter, t);
      dc.Fill({0, 0, 110, 30}, t[gfx::kBg], 0, t[gfx::kBg]);
      Button(dc, {2, 2, 104, 24}, "Next ›", false, disabled, false);
      return Drawn{contrast(canvas, t[gfx::kBg], 2, 3), contrast(canvas, t[gfx::kBg], 10, 20)};
    };
    const Drawn on = draw(false), off = draw(true);
    EXPECT_LE(off.border * 2, on.border) << off.border << " against " << on.border;
    EXPECT_LE(off.label * 3, on.label * 2) << off.label << " against " << on.label;
    EXPECT_GT(off.label, 0) << "the disabled label is still there";
  }
}

TEST(CommunityGlowTest, CentredOnTheButtonInDevicePixels) {
  struct Case {
    Rect r;
    double s;
    int x, y, size;
  } cases[] = {{{100, 50, 30, 30}, 1.0, 97, 47, 36}, {{100, 50, 30, 30}, 1.5, 145, 70, 55}};
  for (const Case& c : cases) {
    auto o = CommunityGlow(c.r, c.s, false);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->w, c.size);
    EXPECT_EQ(o->h, c.size);
    EXPECT_EQ(o->x, c.x);
    EXPECT_EQ(o->y, c.y);
    ASSERT_EQ(o->pix.size(), static_cast<size_t>(c.size) * c.size * 4);
    // The mark sits in the middle, the violet glow at its side.
    EXPECT_GT(o->pix[(c.size / 2 * c.size + c.size / 2) * 4 + 3], 0);
    const int pad = (c.size - gfx::Round(22 * c.s)) / 2;
    const uint8_t* side = &o->pix[(c.size / 2 * c.size + pad - 1) * 4];
    EXPECT_GT(side[3], 0);
    EXPECT_GT(side[0], side[1]);  // more blue than green: violet
  }
}

TEST(SliderTest, StepsAndSizeControls) {
  EXPECT_EQ(StepX({10, 0, 60, 4}, 0), 10);
  EXPECT_EQ(StepX({10, 0, 61, 4}, 5), 60);
  // The step under the pointer, dots every 20 pixels.
  const Rect track{100, 0, 120, 10};
  const struct {
    int x, step;
  } under[] = {{50, 50}, {100, 50}, {109, 50}, {110, 75}, {130, 100}, {150, 125}, {219, 200}, {220, 200}, {500, 200}};
  for (const auto& c : under) EXPECT_EQ(StepAt(track, c.x), c.step) << c.x;
  EXPECT_EQ(StepAt({0, 0, 0, 0}, 3), 200) << "a track without width";
  EXPECT_EQ(SizeControls(1), (std::pair{119, 120}));
  EXPECT_EQ(SizeControls(11), (std::pair{313, 314}));
  EXPECT_FALSE(SizeControls(7));
}

class ControlsDrawTest : public ::testing::Test {
 protected:
  ControlsDrawTest() : painter_(gfx::Painter::New(1)), canvas_(200, 60), dc_(canvas_, *painter_, theme_) {}
  Colour At(int x, int y) {
    canvas_.Flush();
    const gfx::Pixel p = canvas_.At(x, y);
    return {p.r, p.g, p.b};
  }
  const gfx::Theme& theme_ = gfx::ThemeOf(false);
  std::unique_ptr<gfx::Painter> painter_;
  gfx::Canvas canvas_;
  gfx::Dc dc_;
};

TEST_F(ControlsDrawTest, ADisabledButtonIgnoresHoverAndPrimary) {
  Button(dc_, {0, 0, 100, 30}, "", true, true, true);
  EXPECT_EQ(At(50, 15), Disabled(theme_).fill);
  EXPECT_EQ(At(50, 0), Disabled(theme_).border);
  Button(dc_, {100, 0, 100, 30}, "", true, false, true);
  EXPECT_EQ(At(150, 15), theme_[gfx::kHover]);
  EXPECT_EQ(At(150, 0), theme_[gfx::kAccent]);
}

TEST_F(ControlsDrawTest, AnUncheckedHotCheckboxBordersInTheAccent) {
  Checkbox(dc_, {0, 0, 100, 14}, "", false, false, true);
  EXPECT_EQ(At(7, 0), theme_[gfx::kAccent]);
  EXPECT_EQ(At(7, 7), theme_[gfx::kBg]);
}

TEST_F(ControlsDrawTest, TheSwitchKnobMovesTwentyPixels) {
  ToggleRow(dc_, {0, 0, 100, 24}, "", false, false);
  EXPECT_EQ(At(71, 12), theme_[gfx::kText]);  // off: knob at 100 - 29
  EXPECT_EQ(At(91, 12), theme_[gfx::kLine]);
  ToggleRow(dc_, {100, 0, 100, 24}, "", true, false);
  EXPECT_EQ(At(191, 12), theme_[gfx::kText]);  // on: knob at 200 - 9
  EXPECT_EQ(At(171, 12), theme_[gfx::kAccent]);
}

TEST_F(ControlsDrawTest, ASliderValueOffTheStepsSitsAtTheLeftWithNoFill) {
  StepSlider(dc_, {100, 10, 60, 20}, "", 110, false);
  EXPECT_EQ(At(100, 20), theme_[gfx::kText]);  // the knob
  EXPECT_EQ(At(115, 20), theme_[gfx::kLine]);  // unfilled track
  StepSlider(dc_, {100, 40, 60, 20}, "", 150, false);
  EXPECT_EQ(At(115, 50), theme_[gfx::kAccent]);  // filled up to step 4 at x 140
  EXPECT_EQ(At(140, 50), theme_[gfx::kText]);
}

TEST_F(ControlsDrawTest, TheGlyphFontIsAskedOncePerPainter) {
  GlyphCheck glyphs;
  for (int i = 0; i < 3; ++i) DrawEye(dc_, glyphs, {0, 0, 20, 20}, theme_[gfx::kText], false);
  EXPECT_EQ(glyphs.Asked(), 1);
  // The stand-in draws the eye's pupil at the centre.
  EXPECT_EQ(At(10, 10), theme_[gfx::kText]);
}

}  // namespace
}  // namespace bd::ui
