/*
 * Turns picture bytes into a still image and, for a GIF with several frames, a thinned animation.
 * DecodePicture passes the decoded frames through WholeFrames and then NewAnimation; when either
 * the GIF decode or the animation yields nothing, it decodes the bytes again as one picture.
 */
#include "piclib/picture.h"

namespace bd::piclib {

std::shared_ptr<const Animation> NewAnimation(std::vector<img::Image> frames,
                                              std::vector<std::chrono::milliseconds> delays) {
  if (frames.size() < 2 || frames.size() != delays.size()) return nullptr;
  auto a = std::make_shared<Animation>();
  for (auto& d : delays) {
    // Raised before summing, so total matches the delays really played.
    if (d < kShortestDelay) d = kSlowDelay;
    a->total += d;
  }
  a->frames = std::move(frames);
  a->delays = std::move(delays);
  return a;
}

Whole WholeFrames(const img::Animation& gif) {
  Whole out;
  const size_t n = std::min(gif.frames.size(), gif.delays.size());
  if (n == 0) return out;
  // Rounds up: 100 frames give (100 + 31) / 32 = 4, keeping 25; 33 give 2, keeping 17.
  const size_t step = (n + kMaxAnimationFrames - 1) / kMaxAnimationFrames;
  for (size_t i = 0; i < n; i++) {
    const std::chrono::milliseconds delay(int64_t{gif.delays[i]} * 10);
    if (i % step == 0) {
      out.frames.push_back(gif.frames[i]);
      out.delays.push_back(delay);
    } else {
      // Frame 0 is always kept, so back() has an element here.
      out.delays.back() += delay;
    }
  }
  return out;
}

Result<Decoded> DecodePicture(std::string_view bytes) {
  if (bytes.starts_with("GIF8")) {
    // Only the frames kept are copied out of the decoder.
    auto gif = img::DecodeGIFAnimation(bytes, {.maxPixels = kMaxAnimationPixels}, kMaxAnimationFrames);
    if (gif && gif->frames.size() > 1) {
      Whole whole = WholeFrames(*gif);
      if (auto anim = NewAnimation(std::move(whole.frames), std::move(whole.delays))) {
        return Decoded{anim->frames.front(), anim};
      }
    }
  }
  // One picture, under the common pixel limit whatever its format.
  return Decoded{BD_TRY(img::Decode(bytes)), nullptr};
}

}  // namespace bd::piclib
