// A bulk answer as the picture store takes it: every answered picture's
// archive entry is decoded under the pixel limit, animations kept short, and
// only checked names could become file names.
#include "ctl/endpoints.h"
#include "harness.h"
#include "img/codec.h"
#include "piclib/names.h"
#include "piclib/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bulk = bd::ctl::ReadBulk(bd::fuzz::Bytes(data, size));
  if (!bulk) return 0;
  for (const auto& pic : bulk->pictures) {
    const std::string name = bd::piclib::NameOf(pic.path);
    if (bd::piclib::SafeName(name)) {
      FUZZ_CHECK(name.find('/') == std::string::npos && name != ".." && name.size() <= 85);
    }
    auto entry = bulk->entries.find(pic.file);
    if (entry == bulk->entries.end()) continue;
    auto decoded = bd::piclib::DecodePicture(entry->second);
    if (!decoded) continue;
    FUZZ_CHECK(int64_t{decoded->img.Width()} * decoded->img.Height() <= bd::img::kDefaultMaxPixels);
    if (decoded->anim) {
      FUZZ_CHECK(decoded->anim->frames.size() >= 2);
      FUZZ_CHECK(decoded->anim->frames.size() <= bd::piclib::kMaxAnimationFrames);
      FUZZ_CHECK(decoded->anim->frames.size() == decoded->anim->delays.size());
    }
  }
  return 0;
}
