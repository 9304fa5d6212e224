// JPEG screenshots from the disk (client ocr -image): libjpeg behind our own
// frame-header walk and pixel limit, every warning of damaged data an error.
#include "harness.h"
#include "img/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = bd::fuzz::Bytes(data, size);
  // A lower limit than the program's keeps each run fast; the checks are the same.
  const bd::img::DecodeOptions opts{.maxPixels = 1 << 20};
  if (auto im = bd::img::Decode(in, opts)) {
    FUZZ_CHECK(!im->Empty());
    FUZZ_CHECK(int64_t{im->Width()} * im->Height() <= opts.maxPixels);
    // A JPEG has no alpha (the mutations may make another format's signature).
    if (in.starts_with("\xFF\xD8\xFF")) {
      for (int y = 0; y < im->Height(); ++y) FUZZ_CHECK(im->At(0, y).a == 255);
    }
  }
  return 0;
}
