// Lossy copies of frames: screenshots are often shared as JPEG or lossy WebP,
// whose blocks and ringing blur the thin strokes the recognition reads.
#pragma once

#include "base/error.h"
#include "img/image.h"

namespace bd::testkit {

enum class Lossy { kJpeg, kWebp };

// Compressed returns im as it comes back from the codec at quality (1 to
// 100), with im's bounds. Fails for an empty picture or a codec error.
Result<img::Image> Compressed(const img::Image& im, Lossy codec, int quality);

}  // namespace bd::testkit
