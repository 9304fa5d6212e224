// Stacks of the program's threads, on demand and at a fatal failure.
//
// Threads that want to appear register themselves. A dump sends each of them
// a real-time signal whose handler records its own backtrace into the
// thread's slot; the asking thread waits a short while and formats what came
// back. The crash report works the same way from inside the fatal signal's
// handler, with async-signal-safe calls only, on an alternate signal stack so
// that a stack overflow can still be reported. The crash handlers are
// installed only when asked for, so that sanitizers keep theirs otherwise.
//
// A dump interrupts each registered thread briefly: blocking calls that the
// system does not restart after a handled signal (poll, nanosleep, timed
// waits) return EINTR there, which their callers must treat as "try again".
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "platform/system.h"

namespace bd::platform::posix {

// The most threads that can be registered at once, and the deepest stack
// recorded per thread.
inline constexpr int kMaxThreads = 64;
inline constexpr int kMaxFrames = 64;

Result<std::unique_ptr<ThreadTag>> RegisterThread(std::string_view name);
Result<std::string> DumpStacks();
Result<void> InstallCrashReport(const std::filesystem::path& crashFile);

}  // namespace bd::platform::posix
