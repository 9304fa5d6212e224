// The calibration and OCR tools: one frame of the game's client area (grabbed
// from the running game, or read from a screenshot) analysed the way the
// capture loop reads it, with the pictures the reader sees and a text report
// written into an output folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "img/image.h"
#include "scanner/scanner.h"

namespace bd::calibrate {

// Setup is what the tools take from the configuration: how the game's window
// is found and grabbed, and how its status bar is read.
struct Setup {
  std::vector<std::string> exeNames;  // executable names of the game client
  std::string titleContains;          // a part of the game window's title
  std::string backend;                // capture backend: "auto", "dxgi" or "gdi"
  std::string tessdata;               // OCR language data folder
  int ocrScale = 0;                   // the scanner's enlargement factor
  scanner::Regions regions;
};

// How often and how far apart calibrate grabs while the capture has no first
// image yet.
inline constexpr int kCalibrateTries = 20;
inline constexpr std::chrono::milliseconds kCalibratePause{100};

// Outline colours: the status-bar regions, and the party bars.
inline constexpr img::RGBA kRegionOutline{255, 0, 255, 255};
inline constexpr img::RGBA kPartyOutline{0, 255, 255, 255};

// Calibrate grabs one frame of the game window the setup finds and analyses
// it into outDir.
Result<void> Calibrate(const std::filesystem::path& outDir, const Setup& setup);

// OcrImage analyses a screenshot of the client area (PNG, GIF or WebP) into
// the folder "calibration" beside it.
Result<void> OcrImage(const std::filesystem::path& image, const Setup& setup);

// Analyse writes the regions' prepared pictures, "regions.png", "frame.png",
// "party.png" and, when the OCR engine can be made, "report.txt" (also
// printed to standard output) into outDir.
Result<void> Analyse(const img::Image& frame, const std::filesystem::path& outDir, const Setup& setup);

// Placement says how the regions were placed: by the layout measured from
// the status bar, or by the default layout when the bar was not found.
struct Placement {
  bool found = true;
  double x = 0, y = 0;  // the layout's corner
};

// CalibrationReport is the report's text: the raw texts, parsed values and
// enlargements, the client's size and the images' folder, then which layout
// placed the regions and, for every region, its raw text, parsed value,
// confidence and whether it counts (and why not).
std::string CalibrationReport(img::Rect frame, const std::filesystem::path& outDir, double scale,
                              const scanner::Result& r, const Placement& placed = {});

// NotFoundWhy is what the report and the log say when the status bar is not
// found in a frame.
std::string NotFoundWhy(img::Rect frame);

// PictureScale is the enlargement of a region's saved picture: ocrScale, or
// when the region's unit height h is below the crop's pixel height, h times
// ocrScale over the crop height rounded, at least 1.
int PictureScale(int ocrScale, int h, int cropHeight);

}  // namespace bd::calibrate
