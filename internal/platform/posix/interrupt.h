// The requests to end the process (SIGINT from the terminal's Ctrl+C,
// SIGTERM and SIGHUP from a logoff or a shutdown) handed to a function.
#pragma once

#include <functional>
#include <memory>

#include "base/error.h"
#include "platform/system.h"

namespace bd::platform::posix {

Result<std::unique_ptr<InterruptWatch>> WatchInterrupt(std::function<void()> onInterrupt);

}  // namespace bd::platform::posix
