// The store window's OCR lines: price lines, money amounts, item names.
#include "harness.h"
#include "tooltips/mesobox.h"
#include "tooltips/reader.h"
#include "tooltips/tooltip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = bd::fuzz::Bytes(data, size);
  (void)bd::tooltips::ParsePrice(in);
  (void)bd::tooltips::ParseMesoBox(in);
  (void)bd::tooltips::ParseSoldAmount(in);
  (void)bd::tooltips::PlausibleName(in);
  (void)bd::tooltips::CleanText(in);
  (void)bd::tooltips::StateOf(in, size % 2 == 0);
  return 0;
}
