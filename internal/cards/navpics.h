// The navigation pictures the program carries (embedded "navpics/<name>.png":
// the eight arrows, arrived, no way, the spinner, the Navigate button's two
// states and the world map button), decoded once on first use, and the
// spinner's frames turned from its picture.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "img/image.h"

namespace bd::cards {

// The fourteen pictures, in their table order.
inline constexpr std::array<std::string_view, 14> kNavPictures{
    "arrow-n", "arrow-ne", "arrow-e", "arrow-se", "arrow-s", "arrow-sw", "arrow-w", "arrow-nw",
    "arrived", "noway",    "navigate-off", "navigate-on", "spinner", "worldmap-button"};

// NavPicture is the decoded picture of that name; null for a name not in the
// table or a file that is missing or does not decode. Any thread: the set is
// made once, whoever asks first.
std::shared_ptr<const img::Image> NavPicture(std::string_view name);

// The spinner's frames.
inline constexpr int kSpinFrames = 24;

// SpinFrames are the spinner's 24 frames, frame i the spinner turned by
// i × 15°; empty when the spinner picture is missing. Made once, any thread.
const std::vector<std::shared_ptr<const img::Image>>& SpinFrames();

// Turned is the picture turned clockwise on the screen by angle radians
// about its centre onto a square as wide as its diagonal (rounded up),
// sampled bilinearly (the colours weighted by their alpha, so no dark fringe
// creeps in from the transparent pixels); the rest is transparent. Straight
// RGBA in and out.
img::Image Turned(const img::Image& picture, double angle);

}  // namespace bd::cards
