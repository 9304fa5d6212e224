// The four commands the entry hands over to: "run" (the client itself),
// "windows" (a listing of top-level windows), "calibrate" and "ocr" (the
// calibration and OCR tools).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "clientapp/config.h"
#include "gamewin/window.h"

namespace bd::clientapp {

// runClient runs the client: the controller with its capture loop, and the
// control widget when showWidget (whose windows are not built yet: the
// client then runs as without it).
Result<void> runClient(const std::filesystem::path& configPath, bool showWidget, const Config& cfg);

// runCalibrate grabs a frame of the running game and writes the calibration
// pictures and report into outDir (see calibrate.h).
Result<void> runCalibrate(const std::filesystem::path& outDir, const Config& cfg);

// runOCR reads the status bar of a screenshot of the game's client area and
// writes the same pictures and report into "calibration" beside it.
Result<void> runOCR(const std::filesystem::path& image, const Config& cfg);

// listWindows writes one windowLine for each window that gamewin::Candidates
// returns.
Result<void> listWindows(std::FILE* out);

// windowLines formats a listing: per window its executable left-aligned in 24
// columns (longer names are not cut), "pid=" and the process id left-aligned
// in 6 columns, and the title quoted with escapes; one line each.
std::string windowLines(const std::vector<gamewin::Window>& windows);

}  // namespace bd::clientapp
