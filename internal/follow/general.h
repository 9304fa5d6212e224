// The General tab of the control widget: the client's own look and
// behaviour (always on top, translucency, the interface size, the minimal
// icon, the hide-other-windows switch and its shortcut, the language, the
// settings file and the logs). Drawing from one settings copy, and what a
// click on each control changes.
#pragma once

#include <optional>
#include <string>

#include "gfx/dc.h"
#include "settingsfile/settings.h"
#include "widget/layout.h"
#include "widget/plug.h"

namespace bd::follow {

// The General tab's controls.
namespace general {
inline constexpr widget::Control kOnTop = 19;
inline constexpr widget::Control kTranslucent = 20;
inline constexpr widget::Control kOpacity = 21;
inline constexpr widget::Control kSolidText = 51;
inline constexpr widget::Control kHideCapture = 87;
inline constexpr widget::Control kAutoSize = 173;
inline constexpr widget::Control kSizeDown = 174;
inline constexpr widget::Control kSizeUp = 175;
inline constexpr widget::Control kIconSize = 190;
inline constexpr widget::Control kPanelRight = 212;
inline constexpr widget::Control kPanelLeft = 213;
inline constexpr widget::Control kSlideSide = 214;
inline constexpr widget::Control kSlideUp = 215;
inline constexpr widget::Control kSlideDown = 216;
inline constexpr widget::Control kHideOthers = 251;
inline constexpr widget::Control kHideShortcut = 252;
inline constexpr widget::Control kHideClear = 253;
inline constexpr widget::Control kDebugLog = 308;
inline constexpr widget::Control kSaveLogs = 309;
inline constexpr widget::Control kMinimizeToTray = 310;
inline constexpr widget::Control kTabButton = 189;
}  // namespace general

// The General tab's number, which the "tab" setting stores.
inline constexpr int kTabGeneral = 9;

// GeneralLayout places the General tab's controls (the settings file's
// three buttons and the language picker among them).
void GeneralLayout(const widget::View& v, widget::Controls& m);

// The line under the hide-other-windows row where a refusal of its
// shortcut is read, between that row and the language row.
inline constexpr widget::Rect kHideNoteLine{14, 383, 372, 15};

// GeneralSection is the General tab's section without its functions: its
// tab button and the controls it owns with their hover texts.
widget::Section GeneralSection();

// The interface size: 50 % to 200 % in steps of 10; 0 stands for 100.
inline constexpr int kSizeFirst = 50;
inline constexpr int kSizeLast = 200;
int InterfaceSize(const settingsfile::Settings& s);

// GeneralLook is what one drawing of the tab works from.
struct GeneralLook {
  settingsfile::Settings settings;
  widget::Control hover = 0;
  bool capturing = false;     // the hide-other-windows shortcut is being captured
  std::string hideLabel = "Hide other windows";  // the switch row's label
  std::string hideNote;  // a refusal of the shortcut, drawn under the row; empty: none
  std::string languageLabel;  // the language button's text
};

void DrawGeneral(const gfx::Dc& dc, const widget::Controls& m, const GeneralLook& g);

// GeneralChange applies a click on a control that only changes the
// settings; x is the pointer's logical x for the sliders (nullopt: none).
// False for a control it does not handle or one drawn disabled.
bool GeneralChange(settingsfile::Settings& s, widget::Control c, const widget::Controls& m, std::optional<int> x);

}  // namespace bd::follow
