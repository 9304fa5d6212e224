// The requests to end the process (SIGINT from the terminal's Ctrl+C,
// SIGTERM and SIGHUP from a logoff or a shutdown) handed to a function.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/error.h"
#include "platform/system.h"

namespace bd::platform::posix {

Result<std::unique_ptr<InterruptWatch>> WatchInterrupt(std::function<void()> onInterrupt);

// LastInterrupt names the last request a watch passed on, as this machine
// made it: "the terminal asked the process to end (SIGINT)"; empty before any.
std::string LastInterrupt();

// InterruptWords is what a request by signal sig is called.
std::string InterruptWords(int sig);

}  // namespace bd::platform::posix
