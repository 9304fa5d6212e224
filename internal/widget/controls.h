// The control widget's own controls: its frame (title row, the client and
// server switch, the footer, the connection editor), the signed-out landing
// screen, the EXP meter and the server tab. Each number has one name here
// and one hover text in FrameControls; the features' controls are their
// sections' own.
#pragma once

#include <span>

#include "widget/layout.h"

namespace bd::widget {

struct ControlDesc;

// The title row and the frame.
inline constexpr Control kMinimize = 1;
inline constexpr Control kClose = 2;
inline constexpr Control kClientTab = 3;
inline constexpr Control kServerTab = 4;
inline constexpr Control kMinimal = 26;
inline constexpr Control kBrand = 30;
inline constexpr Control kTitle = 31;  // drags the widget; a click opens the web pages
inline constexpr Control kLogo = 32;   // drags the widget; a click pauses the capture
inline constexpr Control kNoTooltips = 49;
inline constexpr Control kTheme = 50;
inline constexpr Control kClickThrough = 52;
inline constexpr Control kAccount = 53;
inline constexpr Control kCheckUpdate = 65;
inline constexpr Control kCommunity = 300;
inline constexpr Control kExpTab = 63;

// The connection editor; its two edit boxes are placed, never hit.
inline constexpr Control kConnection = 22;
inline constexpr Control kSaveConnection = 23;
inline constexpr Control kAddressBox = 24;
inline constexpr Control kTokenBox = 25;
inline constexpr Control kStaySignedIn = 54;
// The line under the address box that tells what plain http means there; a
// place, not a control, at the full height (it moves by FooterShift).
inline constexpr Rect kAddressNote{74, 545, 312, 18};

// The landing screen's two buttons.
inline constexpr Control kLandingSignIn = 55;
inline constexpr Control kLandingOpenWeb = 56;

// The EXP meter.
inline constexpr Control kMeterPause = 5;
inline constexpr Control kMeterReset = 6;
inline constexpr Control kSendNow = 7;
inline constexpr Control kSendMode = 27;
inline constexpr Control kSendFewer = 28;
inline constexpr Control kSendMore = 29;
inline constexpr Control kExpInTowns = 66;
// The read accuracy's steppers (the EXP Meter's rows on the EXP tab).
inline constexpr Control kReadFewer = 57;
inline constexpr Control kReadMore = 58;

// The server tab.
inline constexpr Control kDeleteMapStats = 8;
inline constexpr Control kDeleteAllStats = 9;
inline constexpr Control kCaptureFaster = 10;
inline constexpr Control kCaptureSlower = 11;
inline constexpr Control kRefreshFaster = 12;
inline constexpr Control kRefreshSlower = 13;
inline constexpr Control kServerPause = 14;
inline constexpr Control kKeepOut = 15;
inline constexpr Control kServerRestart = 16;
inline constexpr Control kLocalServer = 17;
inline constexpr Control kServerWeb = 18;

// The EXP tab's button in the tab strip.
inline constexpr TabButton kExpButton{kExpTab, 1, "EXP", kTabExp};

// The interface language picker (it stands on the General tab).
inline constexpr Control kLanguagePick = 195;

// FrameControls are the widget's own controls with their names and hover
// texts, which the widget claims before any feature plugs in.
std::span<const ControlDesc> FrameControls();

}  // namespace bd::widget
