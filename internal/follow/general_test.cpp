/*
 * Tests the General tab from three sides: a table of clicks run through GeneralChange, the hide
 * note's line measured against the layout, and pixels counted in a real drawing. The table brings
 * its own two slider rectangles, while the other tests take theirs from GeneralLayout and so
 * follow a control that is moved. The drawing test works at scale 2, and Ink has that factor built
 * in.
 */
#include "follow/general.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "widget/controls.h"
#include "hotkeys/hotkey.h"

namespace bd::follow {
namespace {

namespace g = general;

// Starts from default settings, so a case names only the fields that matter to it.
settingsfile::Settings With(const std::function<void(settingsfile::Settings&)>& change) {
  settingsfile::Settings s;
  change(s);
  return s;
}

TEST(GeneralChangeTest, Table) {
  // Only the two sliders look up their rectangle in GeneralChange, so the other cases need no
  // entry.
  const widget::Controls m{{g::kOpacity, {14, 220, 260, 20}}, {g::kIconSize, {122, 302, 212, 24}}};
  struct Case {
    std::string name;
    settingsfile::Settings before;
    widget::Control control;
    std::optional<int> x;
    bool changed;
    std::function<bool(const settingsfile::Settings&)> check;
  };
  const std::vector<Case> cases = {
      {"a size of 0 reads as 100 and goes up to 110", {}, g::kSizeUp, {}, true,
       [](auto& s) { return s.uiScalePct == 110; }},
      {"back to 100 is stored as 0", With([](auto& s) { s.uiScalePct = 90; }), g::kSizeUp, {}, true,
       [](auto& s) { return s.uiScalePct == 0; }},
      {"the first step stops the minus", With([](auto& s) { s.uiScalePct = 50; }), g::kSizeDown, {}, false,
       [](auto& s) { return s.uiScalePct == 50; }},
      {"the last step stops the plus", With([](auto& s) { s.uiScalePct = 200; }), g::kSizeUp, {}, false,
       [](auto& s) { return s.uiScalePct == 200; }},
      {"solid text needs translucency", {}, g::kSolidText, {}, false, [](auto& s) { return !s.solidText; }},
      {"solid text while translucent", With([](auto& s) { s.translucent = true; }), g::kSolidText, {}, true,
       [](auto& s) { return s.solidText; }},
      {"the opacity's left end is 20", {}, g::kOpacity, 0, true, [](auto& s) { return s.opacity == 20; }},
      {"the opacity's middle", {}, g::kOpacity, 14 + 130, true, [](auto& s) { return s.opacity == 60; }},
      {"the opacity's right end is 100", {}, g::kOpacity, 400, true, [](auto& s) { return s.opacity == 100; }},
      {"no pointer, no opacity change", {}, g::kOpacity, {}, false, [](auto& s) { return s.opacity == 85; }},
      {"the icon slider's right end", {}, g::kIconSize, 334, true, [](auto& s) { return s.iconSize == 200; }},
      {"the panel opens left", {}, g::kPanelLeft, {}, true, [](auto& s) { return s.iconLeft; }},
      {"slides up", {}, g::kSlideUp, {}, true, [](auto& s) { return s.iconSlide == "up"; }},
      {"slides sideways again", With([](auto& s) { s.iconSlide = "down"; }), g::kSlideSide, {}, true,
       [](auto& s) { return s.iconSlide.empty(); }},
      {"always on top off", {}, g::kOnTop, {}, true, [](auto& s) { return !s.onTop; }},
      {"the hide row is not a plain setting", {}, g::kHideOthers, {}, false, [](auto& s) { return !s.uiHidden; }},
  };
  for (const Case& c : cases) {
    settingsfile::Settings s = c.before;
    EXPECT_EQ(GeneralChange(s, c.control, m, c.x), c.changed) << c.name;
    // The field is checked also where no change is expected, which catches a click that returns
    // false but has already written.
    EXPECT_TRUE(c.check(s)) << c.name;
  }
}

// The comparisons are strict, so rectangles that merely share an edge count as apart.
bool Overlap(const widget::Rect& a, const widget::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(GeneralLayoutTest, TheHideNoteLineHasARowOfItsOwn) {
  widget::Controls m;
  GeneralLayout({}, m);
  const widget::Rect row = m.at(g::kHideOthers);
  // With the present numbers the hide row ends at 382, the note takes 383 to 398 and the language
  // row starts at 400.
  EXPECT_GE(kHideNoteLine.y, row.y + row.h);
  EXPECT_LE(kHideNoteLine.y + kHideNoteLine.h, m.at(widget::kLanguagePick).y);
  for (const auto& [id, r] : m) EXPECT_FALSE(Overlap(r, kHideNoteLine)) << "control " << id;
}

// Ink counts the pixels of r (logical, drawn at scale 2) near colour c.
int Ink(const gfx::Canvas& canvas, widget::Rect r, gfx::Colour c) {
  int n = 0;
  // Logical coordinates are doubled into canvas pixels, so one logical pixel adds up to four to
  // the count.
  for (int y = 2 * r.y; y < 2 * (r.y + r.h); ++y) {
    for (int x = 2 * r.x; x < 2 * (r.x + r.w); ++x) {
      const gfx::Pixel p = canvas.At(x, y);
      // The three channel differences together must stay under 40, so a pixel slightly off the
      // colour, as at a smoothed glyph edge, still counts.
      if (std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) < 40) ++n;
    }
  }
  return n;
}

TEST(GeneralDrawTest, TheHideRowKeepsItsLabelAndItsBoxKeepsItsText) {
  struct Case {
    const char* name;
    hotkeys::Hotkey key;
    bool capturing;
    bool refused;
  } cases[] = {
      {"a short shortcut refused", {settingsfile::kModCtrl, 'K'}, false, true},
      {"a long shortcut refused", {settingsfile::kModCtrl | settingsfile::kModShift, 145}, false, true},
      {"a long shortcut taken", {settingsfile::kModCtrl | settingsfile::kModAlt, 34}, false, false},
      {"capturing", {}, true, false},
  };
  const gfx::Theme& t = gfx::ThemeOf(true);
  widget::Controls m;
  GeneralLayout({}, m);
  const widget::Rect row = m.at(g::kHideOthers);
  const widget::Rect box = m.at(g::kHideShortcut);
  // The scale must agree with the factor 2 in Ink and with the canvas, whose 800 by 1000 pixels
  // hold 400 by 500 logical ones.
  auto painter = gfx::Painter::New(2);
  for (const Case& c : cases) {
    GeneralLook look;
    look.settings.light = true;
    look.settings.hideUIKey = c.key;
    look.capturing = c.capturing;
    if (c.refused) look.hideNote = hotkeys::Taken(c.key);
    gfx::Canvas canvas(800, 1000);
    const gfx::Dc dc(canvas, *painter, t);
    // DrawGeneral paints the controls but not the ground behind them, so the background is filled
    // first.
    dc.Fill({0, 0, 400, 500}, t[gfx::kBg], 0, t[gfx::kBg]);
    DrawGeneral(dc, m, look);
    canvas.Flush();
    // The label is drawn whatever the note; the warning is never on the row.
    EXPECT_GT(Ink(canvas, {row.x, row.y, row.w - 50, row.h}, t[gfx::kText]), 100) << c.name;
    EXPECT_EQ(Ink(canvas, row, t[gfx::kWarn]), 0) << c.name;
    const int warn = Ink(canvas, kHideNoteLine, t[gfx::kWarn]);
    if (c.refused) {
      EXPECT_GT(warn, 100) << c.name;
    } else {
      EXPECT_EQ(warn, 0) << c.name;
    }
    // The box's text is drawn, and the strips just inside its border stay
    // its fill: no text cut by or touching the border.
    const gfx::Colour fill = t[gfx::kPanel];
    // The box's text changes colour while keys are captured, so the count has to look for the
    // accent then.
    const gfx::Colour ink = t[c.capturing ? gfx::kAccent : gfx::kText];
    EXPECT_GT(Ink(canvas, box, ink), 40) << c.name;
    // Leaving 8 off at the top and the bottom keeps the strips away from the box's corners and
    // horizontal borders; a box 24 high leaves 8.
    const int inside = box.h - 16;
    for (const widget::Rect strip : {widget::Rect{box.x + 2, box.y + 8, 3, inside},
                                     widget::Rect{box.x + box.w - 5, box.y + 8, 3, inside}}) {
      // The whole strip has to be fill: 3 by 8 logical pixels are 4 * 3 * 8 = 96 on the canvas,
      // and a single pixel of text makes it fewer.
      EXPECT_EQ(Ink(canvas, strip, fill), 4 * strip.w * strip.h) << c.name;
    }
  }
}

}  // namespace
}  // namespace bd::follow
