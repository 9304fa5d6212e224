// The start-up steps of the entry that stand on their own: the program's link,
// the choice of command, the parent console, the single-instance step of the
// Run command and the OCR data folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "clientapp/instance.h"

namespace bd::clientapp {

// The link scheme the browser and the installer open the program with, letter
// case aside.
inline constexpr std::string_view kLinkPrefix = "brannockdale:";

// The wake call that brings a running client's control widget to the front;
// the widget answers it under this name.
inline constexpr std::string_view kShowMessage = "Brannockdale.Show";

// DropLink returns no arguments when the first one is the program's link, so
// that a start through the link runs the client with default flags whatever
// else the link carried; otherwise args unchanged.
std::vector<std::string> DropLink(std::vector<std::string> args);

// CommandLine is the command and the arguments left for its flags.
struct CommandLine {
  std::string command;
  std::vector<std::string> args;
};

// ChooseCommand picks the command: "run" when there are no arguments or the
// first is empty or a flag (the arguments stay whole), else the first
// argument, taken off the list.
CommandLine ChooseCommand(std::vector<std::string> args);

// WantsConsole tells whether the process attaches to its parent's console:
// always except for "run", which attaches only when one argument is exactly
// the switch turning the widget off in one of its four plain spellings.
bool WantsConsole(std::string_view command, const std::vector<std::string>& args);

// ShowRunning wakes the running client so that it brings its control widget
// to the front; true when it answered.
bool ShowRunning();

// SingleInstance takes the client's single-instance lock into lock. When
// another client holds it, that client is woken, the outcome logged, and the
// answer is false: this process must end. Any other failure is logged and
// start-up goes on without the lock.
bool SingleInstance(Single& lock);

// ResolveTessdata returns the OCR data folder to use: the folder "tessdata"
// beside the program instead of a configured relative path that does not
// exist, when that folder is there; the configured value otherwise.
std::string ResolveTessdata(const std::filesystem::path& exeDir, const std::string& configured);

// DirExists tells whether path names an existing directory.
bool DirExists(const std::filesystem::path& path);

}  // namespace bd::clientapp
