// Tesseract's stroke widths are measured with the program's own distance
// function (stroke_distance.cpp says why).
#pragma once

#include <leptonica/allheaders.h>

#include <cstdint>

namespace bd::ocr::detail {

// StrokeDistances counts the distance pictures made here rather than by
// Leptonica since the start. Calling it also keeps the distance function
// linked into every program that reads with the engine.
uint64_t StrokeDistances();

// LeptonicaDistanceFunction is Leptonica's own pixDistanceFunction, which
// takes every case the program's does not.
PIX* LeptonicaDistanceFunction(PIX* pixs, l_int32 connectivity, l_int32 outdepth, l_int32 boundcond);

}  // namespace bd::ocr::detail
