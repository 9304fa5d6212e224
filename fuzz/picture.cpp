// Pictures from the server and the disk: PNG, GIF (every frame) and WebP
// through the pixel limit.
#include "harness.h"
#include "img/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = bd::fuzz::Bytes(data, size);
  // A lower limit than the program's keeps each run fast; the checks are the same.
  const bd::img::DecodeOptions opts{.maxPixels = 1 << 20};
  if (auto im = bd::img::Decode(in, opts)) {
    FUZZ_CHECK(!im->Empty());
    FUZZ_CHECK(int64_t{im->Width()} * im->Height() <= opts.maxPixels);
  }
  if (auto frames = bd::img::DecodeGIFFrames(in, opts)) {
    FUZZ_CHECK(!frames->empty());
  }
  return 0;
}
