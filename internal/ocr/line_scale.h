// Tesseract scales its lines to the network's height with the program's own
// pixScale instead of Leptonica's (line_scale.cpp says why).
#pragma once

#include <cstdint>

namespace bd::ocr::detail {

// ScaledLines counts the grey pictures scaled by the program's own pixScale
// since the start. Calling it also keeps the scaler linked into every
// program that reads with the engine.
uint64_t ScaledLines();

}  // namespace bd::ocr::detail
