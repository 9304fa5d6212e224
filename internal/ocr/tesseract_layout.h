// The program takes over a few of Tesseract's internal methods (the index
// step and the time-step copies of its network), which read the library's
// own objects. Their layout is not part of Tesseract's interface.
#pragma once

namespace bd::ocr::detail {

// CheckedTesseractLayout tells whether the loaded Tesseract is a version
// whose object layout the program's overrides were checked against.
bool CheckedTesseractLayout();

// VirtualTableOf is what the library's objects of a class hold as their
// virtual table pointer, given the class's table symbol (_ZTV...): the
// table's address past its offset and type slots. Null when the library
// has no such table.
const void* VirtualTableOf(const char* tableSymbol);

}  // namespace bd::ocr::detail
