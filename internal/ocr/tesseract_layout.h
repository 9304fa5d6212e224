// The program takes over a few of Tesseract's internal methods (the index
// step and the time-step copies of its network), which read the library's
// own objects. Their layout is not part of Tesseract's interface.
#pragma once

namespace bd::ocr::detail {

// CheckedTesseractLayout tells whether the loaded Tesseract is a version
// whose object layout the program's overrides were checked against.
bool CheckedTesseractLayout();

}  // namespace bd::ocr::detail
