// The EXP Meter's and the clock's controls on the control widget: their
// numbers, names and hover texts. The meter's own buttons (pause, send,
// reset, the send mode, EXP in towns, read accuracy) are the widget's.
#pragma once

#include <span>

#include "widget/plug.h"

namespace bd::expmeter {

using widget::Control;

// The EXP Meter's settings rows on the EXP tab, and the window's close.
inline constexpr Control kWindow = 179;       // "Window": the meter's window on or off
inline constexpr Control kTitleBar = 180;     // "Title bar and border"
inline constexpr Control kFullMeter = 181;    // "Full meter"
inline constexpr Control kPin = 182;          // "Pin"
inline constexpr Control kOpacity = 183;      // the window's opacity slider
inline constexpr Control kSmaller = 184;      // window size down (window kind 6)
inline constexpr Control kBigger = 185;       // window size up
inline constexpr Control kClose = 186;        // the window's close button
inline constexpr Control kButtonSwitch = 187;       // "Button": the floating EXP button
inline constexpr Control kButtonLeft = 200;   // the button at the closed window's left corner
inline constexpr Control kButtonRight = 201;  // ... at its right corner
inline constexpr Control kButtonSize = 205;   // the button's size slider
inline constexpr Control kKeyBox = 208;     // the shortcut box
inline constexpr Control kNoShortcut = 209;   // its clear button
inline constexpr Control kAutoOpen = 210;     // "Auto open"
inline constexpr Control kMeterOn = 211;      // "EXP Meter": the meter on or off

// The Clock tab (tab 7).
inline constexpr int kTabClock = 7;
inline constexpr Control kClockTab = 94;       // its button in the tab strip
inline constexpr Control kClockOnOff = 125;    // "Clock"
inline constexpr Control kClockPinBox = 126;      // "Pin"
inline constexpr Control kClockShow = 127;     // 127..129: show or hide the i-th face
inline constexpr Control kClockUp = 130;       // 130..132: move the i-th face up
inline constexpr Control kClockDown = 133;     // 133..135: move the i-th face down
inline constexpr Control kClockColourBox = 136;   // "Colourful"
inline constexpr Control kClockWideBox = 137;     // "Horizontal"
inline constexpr Control kClock12Box = 138;       // "12-hour clock"
inline constexpr Control kClockFoldedBox = 139;   // "One at a time"
inline constexpr Control kClockOpacitySlider = 140;  // the clock's opacity slider
inline constexpr Control kClockSmaller = 141;  // window size down (window kind 4)
inline constexpr Control kClockBigger = 142;   // window size up

// MeterControls are the EXP Meter's controls with their names and hover
// texts; ClockControls the Clock tab's (its tab button with them).
std::span<const widget::ControlDesc> MeterControls();
std::span<const widget::ControlDesc> ClockControls();

}  // namespace bd::expmeter
