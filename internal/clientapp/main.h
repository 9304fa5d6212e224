// The program's start-up and command dispatch.
#pragma once

#include <string>
#include <vector>

namespace bd::clientapp {

// Exit statuses of the process.
inline constexpr int kExitOK = 0;
inline constexpr int kExitFatal = 1;  // start-up or the command failed
inline constexpr int kExitUsage = 2;  // the flags could not be parsed

// Main runs the start-up and the chosen command with the program's arguments
// (its own name left out) and returns the exit status. Called once, on the
// process's main thread, before any other task of the program exists.
int Main(std::vector<std::string> args);

}  // namespace bd::clientapp
