// Tesseract's parallel regions run on the calling thread, without the OpenMP
// runtime's team set-up (serial_regions.cpp says why).
#pragma once

#include <cstdint>

namespace bd::ocr::detail {

// SerialRegions counts the parallel regions that ran on their caller's
// thread since the start. Calling it also keeps the serial regions linked
// into every program that reads with the engine.
uint64_t SerialRegions();

}  // namespace bd::ocr::detail
