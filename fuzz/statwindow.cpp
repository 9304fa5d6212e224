// The stat-window parsers fed with what OCR read.
#include "charstat/charstat.h"
#include "harness.h"

// Results are dropped here, so a run fails only when a parser itself crashes, hangs or throws.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = bd::fuzz::Bytes(data, size);
  (void)bd::charstat::ParseInt(in);
  (void)bd::charstat::ParsePair(in);
  (void)bd::charstat::ParseRange(in);
  (void)bd::charstat::ParsePrimary(in);
  (void)bd::charstat::FirstWord(in);
  // One input gives both names: 5 bytes split into 2 and 3, and empty input into two empty views.
  const std::size_t half = in.size() / 2;
  (void)bd::charstat::SameName(in.substr(0, half), in.substr(half));
  return 0;
}
