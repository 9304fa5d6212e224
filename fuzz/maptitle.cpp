// The map-title resolver: a read title against a known one (the input split
// at its first newline). Scores stay within 0..1.
#include "harness.h"
#include "resolver/resolver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = bd::fuzz::Bytes(data, size);
  const std::size_t cut = in.find('\n');
  const std::string_view read = in.substr(0, cut);
  const std::string_view known = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);
  (void)bd::resolver::Normalize(read);
  const double s = bd::resolver::Similarity(read, known);
  FUZZ_CHECK(s >= 0 && s <= 1);
  const double n = bd::resolver::NameLikeness(read, known);
  FUZZ_CHECK(n >= 0 && n <= 1);
  return 0;
}
