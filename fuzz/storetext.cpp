// The store window's OCR lines: price lines, money amounts, item names.
#include "harness.h"
#include "shop/mesobox.h"
#include "shop/reader.h"
#include "shop/tooltip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = bd::fuzz::Bytes(data, size);
  (void)bd::shop::ParsePrice(in);
  (void)bd::shop::ParseMesoBox(in);
  (void)bd::shop::ParseSoldAmount(in);
  (void)bd::shop::PlausibleName(in);
  (void)bd::shop::CleanText(in);
  (void)bd::shop::StateOf(in, size % 2 == 0);
  return 0;
}
