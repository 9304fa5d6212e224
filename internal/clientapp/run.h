// The run command: builds the controller and everything the capture loop
// needs, starts the tasks, runs the main loop on the calling (main) thread
// and stops cleanly with the reason recorded in the run marker.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/error.h"
#include "base/version.h"
#include "clientapp/config.h"


namespace bd::widget {
class Iface;
}

namespace bd::clientapp {

struct Controller;

// MeetTheGame tells the widget of the game's window when it runs already,
// before the widget's window is made: the widget then comes up beside the
// game at once, not in the screen's corner (over the game's minimap) until
// the first tick finds the game.
void MeetTheGame(widget::Iface& face, const Config& cfg);

// The client's version (base's one constant).
inline constexpr std::string_view kVersion = kClientVersion;

// StartLoop fills app for the configuration at cfgPath: the token, the sender,
// the server client and target, and the switches. Fails only for a server on
// this PC without any token.
Result<void> StartController(Controller& app, const std::filesystem::path& cfgPath, const Config& cfg);

// Run is the client: it returns when the client ends. Errors come from the
// start-up (token, OCR engine, capturer) and from a capture loop whose ticks
// keep failing.
Result<void> Run(const std::filesystem::path& cfgPath, bool showWidget, const Config& cfg);

}  // namespace bd::clientapp
