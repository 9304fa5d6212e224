// The failure guard and the two task starters every task of the program runs
// under. A failure here is an uncaught exception (errors are values; an
// exception is a bug): the guard catches it, logs it with the stack of the
// throw as a "panic" line and the program runs on.
//
// Ownership: a starter returns the std::jthread that runs the task. Keeping
// it keeps the task joinable: dropping it asks the task to stop (its stop
// token fires) and waits for it, as std::jthread does. Code the Windows
// build compiles never detaches one (scripts/windows-test refuses it): MinGW's
// threads library recycles the record of a thread let go just as it ended
// while that thread is still ending, and the end then wrecks the thread
// that got the record next (clientapp/tasks.h). Only the X11 desktop's
// process-long tasks are detached by their starter's caller.
// Either way the task is named in the platform's stack dumps while it runs.
#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

namespace bd::applog {

// TaskFunc is the work of a task. Its stop token fires when the task is asked
// to end (the owner's stop signal for Run, or the returned thread's stop).
using TaskFunc = std::function<void(std::stop_token)>;

// How long Run waits before it runs a failed function again.
inline constexpr std::chrono::seconds kRestartDelay{5};

// Guard runs fn and tells whether it failed. An exception that leaves fn is
// caught and logged as the error "panic in <name>: <what>" followed by the
// stack of the throw.
bool Guard(std::string_view name, const std::function<void()>& fn);

// Run starts a task that runs fn under Guard; after a failure it waits
// kRestartDelay on the installed clock (or until stop or the thread's own
// stop is requested, which ends the task), logs the warning "<name>:
// starting again after a panic" and runs fn again. A function that returns
// without failing is not run again. Returns at once.
[[nodiscard]] std::jthread Run(std::string name, std::stop_token stop, TaskFunc fn);

// Go starts a task that runs fn once under Guard. Returns at once.
[[nodiscard]] std::jthread Go(std::string name, TaskFunc fn);

}  // namespace bd::applog
