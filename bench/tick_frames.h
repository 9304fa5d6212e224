// The game frames a tick benchmark cycles through, drawn once by the test
// kit: the same frames for the simulated desktop and the X11 one, so their
// figures compare.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "img/image.h"
#include "testkit/frame.h"

namespace bd::bench {

// The capture interval of a tick and the game's client area on the desktop.
inline constexpr std::chrono::milliseconds kTickEvery{500};
inline const img::Rect kClient = img::Rect::XYWH(208, 131, 1366, 768);

// TessData is the folder of Tesseract's models: TESSDATA_PREFIX, else
// Debian's.
std::string TessData();

// SetExp sets an EXP amount and its percent as the game shows them at a level.
void SetExp(testkit::FrameSpec& f, int level, int64_t exp);

// Frames are the frames a kind of tick cycles through: "unchanged" one
// frame; "exp_only" two that differ in the EXP; any other kind two that
// differ in the level, job, name and map. A frame that cannot be drawn ends
// the program with a message.
std::vector<img::Image> Frames(const std::string& kind);

}  // namespace bd::bench
