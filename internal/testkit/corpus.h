// A robustness corpus for the status-bar reading: frames of the HUD the
// program reads, frames of HUD variants that other game clients draw, and
// lossy-compressed copies of both. For each frame it says what a right
// reading is; where a frame shows no value the program can read right (a
// level box holding only a gauge, a name in another script) nothing is right
// and the reading must be refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "img/image.h"

namespace bd::testkit {

struct CorpusFrame {
  std::string what;  // what the frame shows, for messages
  bool target = false;  // the HUD the program reads
  bool lossy = false;   // a JPEG or WebP copy
  img::Image image;     // the client area, bounds from (0, 0)
  // The right readings; none where no reading can be right.
  std::optional<int> level;
  std::optional<int64_t> exp;
  double expPercent = 0;
  std::optional<std::string> job, name;
};

// RobustnessCorpus draws the corpus; the same call gives the same frames.
Result<std::vector<CorpusFrame>> RobustnessCorpus();

// Dimmed darkens every pixel's colour to share (0 to 1) of its value, as a
// game dims its picture behind a dialog.
img::Image Dimmed(const img::Image& im, double share);

}  // namespace bd::testkit
