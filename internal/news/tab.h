// The News tab of the control widget (tab 12): the floating News button's
// switch, pin and size, the shortcut's box and its clearing, and the button
// that opens or closes What's New. Layout, drawing and what a click does
// are plain functions of the settings; feature.cpp hangs them on the widget.
#pragma once

#include <string>
#include <utility>

#include "gfx/dc.h"
#include "settingsfile/settings.h"
#include "widget/layout.h"
#include "widget/plug.h"

namespace bd::news {

inline constexpr int kTabNews = 12;

namespace tab {
inline constexpr widget::Control kButton = 430;  // the tab's button
inline constexpr widget::Control kNewsButton = 431;
inline constexpr widget::Control kNewsPin = 432;
inline constexpr widget::Control kNewsSize = 433;
inline constexpr widget::Control kNewsKey = 434;
inline constexpr widget::Control kNewsKeyClear = 435;
inline constexpr widget::Control kNewsOpen = 436;
}  // namespace tab

void TabLayout(widget::Controls& m);
// TabSection is the tab's section without its functions.
widget::Section TabSection();
bool TabEnabled(const settingsfile::Settings& s, widget::Control c);

enum class TabAct { kNone, kNothing, kButton, kShortcut, kClearKey, kToggle };
// ClickTab applies a click on control c to s.
TabAct ClickTab(settingsfile::Settings& s, widget::Control c);
// SetSizeAt moves the button's size step to the slider's x; false when it
// did not change (or the button is off).
bool SetSizeAt(settingsfile::Settings& s, widget::Rect track, int x);

struct TabLook {
  bool capturing = false;
  std::string note{};
  bool open = false;
  widget::Control hover = 0;
};
// KeyLine is the line under the shortcut's box and whether it is a warning.
std::pair<std::string, bool> KeyLine(settingsfile::Hotkey k, bool capturing, const std::string& note);
void DrawTab(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s, const TabLook& look);

}  // namespace bd::news
