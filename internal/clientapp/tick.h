// One pass of the capture loop: from finding the game window to the snapshot
// for the server and the state the widget shows. Main thread only.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "feature/feature.h"
#include "feature/shown.h"
#include "img/image.h"
#include "platform/types.h"
#include "protocol/snapshot.h"
#include "roi/layout.h"
#include "scanner/scanner.h"

namespace bd::clientapp {

struct Controller;

// An unchanged snapshot still reaches the server this often, so the server
// hears of a paused or closed game.
inline constexpr std::chrono::seconds kResendAfter{5};

// The capture lines of the ticks that do not look at the game.
inline constexpr std::string_view kLineSignedOut = "Signed out · sign in to start";
inline constexpr std::string_view kLinePaused = "Paused";
inline constexpr std::string_view kLineGameClosed = "Auto-paused · game closed";
inline constexpr std::string_view kLineNoWindow = "Auto-paused · no game window";
inline constexpr std::string_view kLineMinimized = "Auto-paused · game minimized";
// Nothing on the screen can be read: this, then the reason.
inline constexpr std::string_view kLineAutoPaused = "Auto-paused · ";

// TickRun is one tick's working record: the facts every step adds to and
// the features read, the snapshot for the server and the widget's record.
struct TickRun {
  feature::TickFacts facts;
  protocol::Snapshot snapshot;
  feature::ClientInfo info;

  // What the status-bar steps learnt, in the order they learn it.
  roi::Layout layout;
  std::array<img::Rect, scanner::kRegions> rects{};  // the regions on screen
  std::vector<img::Image> crops;                     // the grabbed regions, hidden ones empty
  std::array<bool, scanner::kRegions> kept{};        // the region was in plain view
  int covered = 0;                                   // regions hidden by other windows
  std::vector<img::Rect> own;                        // the program's own windows over the game
  bool safe = false;                                 // a town or market: EXP is not measured
  std::string expHeld;                               // why a feature holds the EXP meter (its capture line)
  std::optional<scanner::Result> reading;
  std::string mapId = "unknown";  // the map the run is tracked on
};

// Tick runs one pass with the controller's capturer and scanner.
void Tick(Controller& app);

// SafeMap tells whether the character stands where EXP is not measured.
bool SafeMap(Controller& app);

// Push hands the snapshot to the sender when it changed or kResendAfter has
// passed since the last one.
void Push(Controller& app, WallTime now, const protocol::Snapshot& s);

// ProvenLevel is the level the tick reports for a scan.
int ProvenLevel(Controller& app, const scanner::Result& r, std::string_view name);

// TickTrace is the text of the debug tick line.
std::string TickTrace(const TickRun& run, std::chrono::nanoseconds took);

}  // namespace bd::clientapp
