// The commands the entry hands over to: "run" (the client itself),
// "windows" (a listing of top-level windows), "calibrate" and "ocr" (the
// calibration and OCR tools), and "search" (one world search, printed).
#pragma once

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "clientapp/config.h"
#include "gamewin/window.h"

namespace bd::clientapp {

// runClient runs the client: the controller with its capture loop, and the
// control widget when showWidget (whose windows are not built yet: the
// client then runs as without it).
Result<void> RunClient(const std::filesystem::path& configPath, bool showWidget, const Config& cfg);

// runCalibrate grabs a frame of the running game and writes the calibration
// pictures and report into outDir (see calibrate.h).
Result<void> RunCalibrate(const std::filesystem::path& outDir, const Config& cfg);

// runOCR reads the status bar of a screenshot of the game's client area and
// writes the same pictures and report into "calibration" beside it.
Result<void> RunOCR(const std::filesystem::path& image, const Config& cfg);

// RunSearch asks one world search on the configured server with the words
// after the flags of args and prints the request and the result lines.
Result<void> RunSearch(std::span<const std::string> args, const Config& cfg, std::FILE* out);

// commandList is the help text: the commands with what each does and its
// flag, one a line.
std::string commandList();

// isHelp tells whether the first argument asks for the command list: "help",
// "-h", "-help" or "--help".
bool isHelp(std::string_view first);

// unknownCommand is the error of a command the program does not have; it
// names the command and lists the ones there are.
Error unknownCommand(std::string_view command);

// failureLine is the one line a failing command leaves on standard error: the
// error's words as the log keeps them, line breaks turned into spaces.
std::string failureLine(const Error& e);

// listWindows writes one windowLine for each window that gamewin::List returns.
Result<void> ListWindows(std::FILE* out);

// windowLines formats a listing: per window its executable left-aligned in 24
// columns (longer names are not cut), "pid=" and the process id left-aligned
// in 6 columns, and the title quoted with escapes; one line each.
std::string WindowLines(const std::vector<gamewin::Window>& windows);

}  // namespace bd::clientapp
