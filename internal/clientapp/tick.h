// One pass of the capture loop: from finding the game window to the snapshot
// for the server and the state the widget shows. Main thread only.
#pragma once

#include <chrono>
#include <string>

#include "base/clock.h"
#include "clientapp/seams.h"
#include "platform/types.h"
#include "protocol/snapshot.h"
#include "scanner/scanner.h"

namespace bd::clientapp {

struct Loop;

// An unchanged snapshot still reaches the server this often, so the server
// hears of a paused or closed game.
inline constexpr std::chrono::seconds kResendAfter{5};

// The capture lines of the ticks that do not look at the game.
inline constexpr std::string_view kLineSignedOut = "Signed out · sign in to start";
inline constexpr std::string_view kLinePaused = "Paused";
inline constexpr std::string_view kLineGameClosed = "Auto-paused · game closed";
inline constexpr std::string_view kLineNoWindow = "Auto-paused · no game window";
inline constexpr std::string_view kLineMinimized = "Auto-paused · game minimized";

// tick runs one pass with the controller's capturer and scanner.
void tick(Loop& l);

// safeMap tells whether the character stands where EXP is not measured.
bool safeMap(Loop& l);

// push hands the snapshot to the sender when it changed or kResendAfter has
// passed since the last one.
void push(Loop& l, WallTime now, const protocol::Snapshot& s);

// provenLevel is the level the tick reports for a scan.
int provenLevel(Loop& l, const scanner::Result& r, std::string_view name);

// tickTrace is the text of the debug tick line.
std::string tickTrace(platform::Handle game, bool found, bool front, bool seen, bool read,
                      std::chrono::nanoseconds took, const protocol::Snapshot& s, const ClientInfo& info);

}  // namespace bd::clientapp
