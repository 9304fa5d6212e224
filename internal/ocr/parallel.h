// Tesseract's parallel regions, turned off for the calling thread.
#pragma once

namespace bd::ocr::detail {

// NoParallelRegions keeps Tesseract's recognition on the calling thread.
// Debian's Linux build of Tesseract runs it on OpenMP worker threads that
// spin while they wait (tesseract.cpp says why that is turned off); the
// Windows build (scripts/windows-deps) has no OpenMP, and there this does
// nothing.
void NoParallelRegions();

}  // namespace bd::ocr::detail
