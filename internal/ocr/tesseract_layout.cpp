#include "ocr/tesseract_layout.h"

#include <dlfcn.h>
#include <tesseract/baseapi.h>

#include <string_view>

namespace bd::ocr::detail {
namespace {

// The versions whose StrideMap, StrideMap::Index, NetworkIO,
// GENERIC_2D_ARRAY and Convolve layout was read from the library's own code.
constexpr std::string_view kChecked[] = {"5.3.0"};

}  // namespace

bool CheckedTesseractLayout() {
  const char* v = tesseract::TessBaseAPI::Version();
  if (v == nullptr) return false;
  for (std::string_view known : kChecked) {
    if (known == v) return true;
  }
  return false;
}

const void* VirtualTableOf(const char* tableSymbol) {
  const auto* table = static_cast<const char*>(dlsym(RTLD_DEFAULT, tableSymbol));
  return table == nullptr ? nullptr : static_cast<const void*>(table + 2 * sizeof(void*));
}

}  // namespace bd::ocr::detail
