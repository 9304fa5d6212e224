// The tick's whole-client frame: at most one capture of the game's client
// area per tick, with the windows over the game blacked out, shared by every
// check of the tick that reads the whole client (layout, channel, character
// stats, store, prices, skills, quests, world map, navigation).
//
// The frame also tells whether it differs from the previous tick's, so that
// the checks that look for something in the whole client need not look again
// at the very same picture.
//
// Runs on the capture loop's thread only; no lock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "capture/capture.h"
#include "img/image.h"
#include "platform/types.h"

namespace bd::reader {

class ClientFrame {
 public:
  // Get returns the frame of the tick at now: on the first call of a tick it
  // captures client, and returns none (an empty picture) when the capture
  // fails or other programs' windows mostly cover the client area; every
  // later call of the same tick returns that same answer without capturing.
  // Other programs' windows are blacked out, and the program's own windows
  // too unless excluded (they are already kept out of the capture).
  //
  // With nothing to black out the picture is the capturer's own, not a copy:
  // read it, never write it.
  img::Image Get(capture::Capturer& capt, platform::Handle game, img::Rect client, MonoTime now,
                 bool excluded);

  // Covers are the rectangles blacked out in the frame, in the frame's own
  // coordinates: other programs' windows first, then the program's own.
  const std::vector<img::Rect>& Covers() const { return covers_; }

  // Others is how many of Covers belong to other programs.
  int Others() const { return others_; }

  // Serial numbers the frames by content: it grows whenever a captured frame
  // differs from the last one captured (its pixels, its place or what was
  // blacked out), and stays while the game shows the same picture. 0 before
  // the first frame. A tick without a frame leaves it alone.
  uint64_t Serial() const { return serial_; }

 private:
  // Blanked is a copy of shot with the covers blacked out, in a kept picture
  // when one is free.
  img::Image Blanked(const img::Image& shot, img::Rect client, const std::vector<img::Rect>& others,
                     const std::vector<img::Rect>& own);

  std::optional<MonoTime> at_;
  img::Image img_;
  std::vector<img::Rect> covers_;
  int others_ = 0;
  uint64_t serial_ = 0;
  img::Image last_;                       // the last frame captured, held for the comparison
  std::vector<img::Rect> lastCovers_;     // and its covers
  std::array<img::Image, 2> kept_;        // pictures reused for blacked-out copies
};

}  // namespace bd::reader
