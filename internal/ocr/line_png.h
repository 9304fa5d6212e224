// Tesseract's lines reach its LSTM as stored PNG instead of compressed PNG
// (line_png.cpp says why).
#pragma once

#include <cstdint>

namespace bd::ocr::detail {

// StoredLines counts the grey pictures written as stored PNG since the start.
// Calling it also keeps the writer linked into every program that reads with
// the engine.
uint64_t StoredLines();

}  // namespace bd::ocr::detail
