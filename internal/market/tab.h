// The Market tab of the control widget: the Listing page (the Market
// window's look and sizes, the floating button, the shortcut, a button that
// opens or closes the Market) and the Insights page (the board's zoom, the
// item panel's chart height, the side panels' widths and pins). Layout,
// drawing and what a click or a slider does are plain functions of the
// settings, tested without a window; feature.cpp hangs them on the widget.
#pragma once

#include <string>
#include <vector>

#include "gfx/dc.h"
#include "settingsfile/settings.h"
#include "widget/layout.h"
#include "widget/plug.h"

namespace bd::market {

// The tab's number, which the "tab" setting stores, and its controls.
inline constexpr int kTabMarket = 8;
namespace tab {
inline constexpr widget::Control kButton = 95;  // the tab's button
inline constexpr widget::Control kListing = 311;
inline constexpr widget::Control kInsights = 312;
inline constexpr widget::Control kFloat = 143;     // the floating button on or off
inline constexpr widget::Control kPin = 144;
inline constexpr widget::Control kFloatSize = 145;  // step slider
inline constexpr widget::Control kShortcut = 146;
inline constexpr widget::Control kClearKey = 147;
inline constexpr widget::Control kOpen = 148;
inline constexpr widget::Control kOpacity = 149;   // slider
inline constexpr widget::Control kTipSize = 150;   // step slider
inline constexpr widget::Control kCardSize = 151;  // step slider
inline constexpr widget::Control kSmaller = 152;
inline constexpr widget::Control kBigger = 153;
inline constexpr widget::Control kFrame = 154;
inline constexpr widget::Control kZoomOut = 313;
inline constexpr widget::Control kZoomIn = 314;
inline constexpr widget::Control kChartSize = 315;  // step slider
inline constexpr widget::Control kWatchNarrower = 316;
inline constexpr widget::Control kWatchWider = 317;
inline constexpr widget::Control kItemNarrower = 318;
inline constexpr widget::Control kItemWider = 319;
inline constexpr widget::Control kWatchPin = 320;
inline constexpr widget::Control kItemPin = 321;
}  // namespace tab

// The side panels' widths in logical pixels.
inline constexpr int kSideMin = 240, kSideMax = 520, kSideStep = 20;
inline constexpr int kWatchDefault = 300, kItemDefault = 340;
// The chart height's default step.
inline constexpr int kChartDefault = 75;

// TabLayout places the page's controls; insights chooses the page.
void TabLayout(bool insights, widget::Controls& m);

// TabSection is the tab's section without its functions: its tab button
// and the controls it owns with their hover texts.
widget::Section TabSection();

// SideWidth is a side panel's width as shown: the setting held to
// 240..520, or the panel's default while it is 0.
int SideWidth(int64_t setting, int fallback);
// StepShown is a step setting as its slider shows it: the setting when it
// is a size step, else fallback.
int StepShown(int64_t setting, int fallback);

// TabEnabled tells whether control c takes clicks and presses (and is
// drawn as such) with the settings s.
bool TabEnabled(const settingsfile::Settings& s, widget::Control c);

// What a click on the tab asks of the windows beyond the settings.
enum class TabAct {
  kNone,        // not the tab's control
  kNothing,     // the tab's, but nothing to do (a disabled control)
  kSettings,    // the settings changed: save and redraw
  kButton,      // ...and the floating button follows
  kWindow,      // ...and the Market window follows
  kSides,       // ...and the side panels follow
  kShortcut,    // start or end choosing the shortcut
  kClearKey,    // forget the shortcut
  kToggle,      // open or close the Market
};

// ClickTab changes s for a click on c and tells what follows. Sliders are
// not clicks: they go to the slider functions below.
TabAct ClickTab(settingsfile::Settings& s, widget::Control c);

// OpacityAt is the opacity at x on the opacity slider's track: 20..100,
// 100 when the track has no width.
int OpacityAt(widget::Rect track, int x);
// SetOpacityAt stores the opacity at x; false when nothing changed (the
// value equals the effective one and an own value is already set).
bool SetOpacityAt(settingsfile::Settings& s, widget::Rect track, int x);
// SetStepAt stores the step nearest x on the step slider c (145, 150, 151,
// 315) as its key holds it (0 for its default); false when nothing
// changed or c is not enabled.
bool SetStepAt(settingsfile::Settings& s, widget::Control c, widget::Rect track, int x);

// TabLook is what the drawing needs beyond the settings.
struct TabLook {
  bool capturing = false;  // a new shortcut is being chosen
  std::string note;        // the shortcut's problem, shown in amber
  bool marketOpen = false;
  widget::Control hover = 0;
};

// KeyLine is the line under the shortcut box and whether it is the note.
std::pair<std::string, bool> KeyLine(const settingsfile::Settings& s, const TabLook& look);

// DrawTab draws the page's controls at their places in m.
void DrawTab(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s, const TabLook& look);

}  // namespace bd::market
