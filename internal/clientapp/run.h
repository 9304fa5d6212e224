// The run command: builds the controller and everything the capture loop
// needs, starts the tasks, runs the main loop on the calling (main) thread
// and stops cleanly with the reason recorded in the run marker.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/error.h"
#include "clientapp/config.h"
#include "clientapp/loop.h"

namespace bd::clientapp {

// The client's version.
inline constexpr std::string_view kVersion = "0.1.123";

// startLoop fills l for the configuration at cfgPath: the token, the sender,
// the server client and target, and the switches. Fails only for a server on
// this PC without any token.
Result<void> startLoop(Loop& l, const std::filesystem::path& cfgPath, const Config& cfg);

// run is the client: it returns when the client ends. Errors come from the
// start-up (token, OCR engine, capturer) and from a capture loop whose ticks
// keep failing.
Result<void> run(const std::filesystem::path& cfgPath, bool showWidget, const Config& cfg);

}  // namespace bd::clientapp
