// The tick's whole-client frame: at most one capture of the game's client
// area per tick, with the windows over the game blacked out, shared by every
// check of the tick that reads the whole client (layout, channel, character
// stats, store, prices, skills, quests, world map, navigation).
//
// Runs on the capture loop's thread only; no lock.
#pragma once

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
  img::Image Get(capture::Capturer& capt, platform::Handle game, img::Rect client, MonoTime now,
                 bool excluded);

  // Covers are the rectangles blacked out in the frame, in the frame's own
  // coordinates: other programs' windows first, then the program's own.
  const std::vector<img::Rect>& Covers() const { return covers_; }

  // Others is how many of Covers belong to other programs.
  int Others() const { return others_; }

 private:
  std::optional<MonoTime> at_;
  img::Image img_;
  std::vector<img::Rect> covers_;
  int others_ = 0;
};

}  // namespace bd::reader
