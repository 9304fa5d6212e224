// A game picture as the windows hold it: the still picture, its animation
// when it is an animated GIF, and where and when it was had.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "img/codec.h"
#include "img/image.h"

namespace bd::piclib {

// An animation keeps at most this many whole frames...
inline constexpr size_t kMaxAnimationFrames = 32;
// ...and is made only when all source frames hold at most this many pixels
// together; a larger GIF shows as its first frame.
inline constexpr int64_t kMaxAnimationPixels = 8'388'608;
// A frame delay below this plays at kSlowDelay, as browsers do.
inline constexpr std::chrono::milliseconds kShortestDelay{20};
inline constexpr std::chrono::milliseconds kSlowDelay{100};

// Animation is the frames of an animated picture with their delays.
struct Animation {
  std::vector<img::Image> frames;
  std::vector<std::chrono::milliseconds> delays;
  std::chrono::milliseconds total{0};  // the delays' sum
};

// NewAnimation makes an animation; none unless there are at least two frames
// and as many delays.
std::shared_ptr<const Animation> NewAnimation(std::vector<img::Image> frames,
                                              std::vector<std::chrono::milliseconds> delays);

// WholeFrames keeps at most kMaxAnimationFrames of a GIF's composed frames:
// frame i is kept when i is a multiple of ceil(n / 32), and the delays of
// the frames skipped after a kept one are added to its delay. Delays are
// the file's hundredths of a second, turned into milliseconds.
struct Whole {
  std::vector<img::Image> frames;
  std::vector<std::chrono::milliseconds> delays;
};
Whole WholeFrames(const img::Animation& gif);

// Picture is one cached picture.
struct Picture {
  img::Image img;                         // still picture or first frame; empty when none
  std::shared_ptr<const Animation> anim;  // set for an animated GIF only
  WallTime at{};                          // when it was had or tried; zero for never
  std::string ver;                        // its version; empty when unknown
  bool fromLibrary = false;               // taken from the installed pack

  bool HasImage() const { return !img.Empty(); }
};

// Decoded is a picture decoded from its bytes.
struct Decoded {
  img::Image img;
  std::shared_ptr<const Animation> anim;
};

// DecodePicture reads PNG, WebP or GIF bytes under the pixel limit; a GIF of
// several frames within kMaxAnimationPixels becomes an animation.
Result<Decoded> DecodePicture(std::string_view bytes);

}  // namespace bd::piclib
