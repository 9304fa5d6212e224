// The preview card's own look: its background colour (the player's or the
// theme's), inks that stay readable on any background, and its
// see-through, which starts at the world map's. Plain functions of the
// settings, and the row of controls on the Travel tab that sets them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/dc.h"
#include "settingsfile/settings.h"
#include "widget/layout.h"

namespace bd::worldmap {

// The controls of the preview's row on the Travel tab.
namespace look {
inline constexpr widget::Control kSolid = 169;
inline constexpr widget::Control kSwatch = 170;
inline constexpr widget::Control kReset = 171;
inline constexpr widget::Control kOpacity = 172;
}  // namespace look

// The contrast a text needs on its background.
inline constexpr double kReadable = 4.5;

// ParseHexColor reads "#rrggbb" or "rrggbb" (either case, white space
// around it ignored); anything else is no colour.
std::optional<gfx::Colour> ParseHexColor(std::string_view text);
// HexColor writes c as "#rrggbb", lower case.
std::string HexColor(gfx::Colour c);

// ColourLuminance is the relative luminance 0..1; ColourContrast the ratio
// 1..21 of two colours' luminances.
double ColourLuminance(gfx::Colour c);
double ColourContrast(gfx::Colour a, gfx::Colour b);

// Ink is a text colour and its muted companion.
struct Ink {
  gfx::Colour ink{};
  gfx::Colour muted{};
  friend bool operator==(const Ink&, const Ink&) = default;
};
// PreviewInk is the ink for background b: the dark or the light theme's
// text, whichever reads better, else black or white; the muted ink falls
// back to the ink when it would not read.
Ink PreviewInk(gfx::Colour b);

// PreviewColours is the card's background and inks, and whether the
// background is the player's own.
struct PreviewColours {
  gfx::Colour bg{};
  Ink ink{};
  bool custom = false;
};
PreviewColours PreviewColoursOf(const settingsfile::Settings& s, const gfx::Theme& theme);

// PreviewLook is s with the preview's see-through in place of the widget's.
settingsfile::Settings PreviewLook(settingsfile::Settings s);
// PreviewOpacityNow is the opacity the slider shows, 20..100.
int PreviewOpacityNow(const settingsfile::Settings& s);
// PreviewOpacityAt is the opacity at x on the slider: 20 at its left edge,
// 100 only past its end (and for a slider without width).
int PreviewOpacityAt(widget::Rect slider, int x);
// SetPreviewOpacityAt stores the opacity at x; false when nothing changed
// (the same value, and the preview already had its own).
bool SetPreviewOpacityAt(settingsfile::Settings& s, widget::Rect slider, int x);

// PreviewSwatches are the colour box's sixteen custom colours: background,
// card, hover and line of the dark palette, the same of the light one, then
// black.
std::array<gfx::Colour, 16> PreviewSwatches();

// PreviewControls places the row's controls below top.
void PreviewControls(widget::Controls& m, int top);
// PreviewEnabled tells whether one of the row's controls takes clicks.
bool PreviewEnabled(const settingsfile::Settings& s, widget::Control c);

// IsPreviewControl tells whether c is one of the row's controls.
bool IsPreviewControl(widget::Control c);
// ApplyPreviewClick changes s for a click on c (169 to 171); picked is the
// colour box's answer for 170 (nullopt: cancelled). True when s changed:
// save, follow with the preview, redraw.
bool ApplyPreviewClick(settingsfile::Settings& s, widget::Control c, std::optional<gfx::Colour> picked);

// DrawTravelPreview draws the row.
void DrawTravelPreview(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s,
                       widget::Control hover);

}  // namespace bd::worldmap
