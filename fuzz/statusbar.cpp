// The status-bar parsers fed with what OCR read.
#include "harness.h"
#include "parse/parse.h"

// Each parser reads the same text on its own; a refused reading passes, and only an accepted one
// must lie within its bounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = bd::fuzz::Bytes(data, size);
  if (auto level = bd::parse::Level(in)) FUZZ_CHECK(*level >= 1 && *level <= 200);
  if (auto exp = bd::parse::Exp(in)) FUZZ_CHECK(exp->percent >= 0 && exp->percent <= 100);
  (void)bd::parse::Job(in);
  const std::string name = bd::parse::Name(in);
  // An empty name passes; any other is measured in bytes, 2 to 12.
  FUZZ_CHECK(name.empty() || (name.size() >= 2 && name.size() <= 12));
  return 0;
}
