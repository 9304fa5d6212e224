#include "ocr/parallel.h"

namespace bd::ocr::detail {

// Tesseract's Windows build has no OpenMP: it reads on the calling thread.
void NoParallelRegions() {}

}  // namespace bd::ocr::detail
