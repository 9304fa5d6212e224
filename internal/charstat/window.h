// Finding the character stat window in a frame of the whole game client, and
// the hash of its rows that matter (so an unchanged window is not read
// again). Geometry is in interface units times the UI scale s, measured from
// the window's anchor: the top-left corner of the pink label box at the left
// of the name row.
#pragma once

#include <cstdint>
#include <span>

#include "img/image.h"

namespace bd::charstat {

// Window is a found stat window.
struct Window {
  img::Point anchor;    // frame pixels
  bool detail = false;  // the detail panel can be read
  double scale = 1;
  friend bool operator==(const Window&, const Window&) = default;
};

// Find looks for the stat window at UI scale s (0 or less counts as 1).
bool Find(const img::Image& frame, double s, Window& out);

// FindIn is Find with the detail panel marked unreadable when one of covers
// (the frame's covers) overlaps it.
bool FindIn(const img::Image& frame, std::span<const img::Rect> covers, double s, Window& out);

// Hash is the 64-bit FNV-1a hash of the rows that matter: name, level, fame,
// the four primary stats and, with the detail panel, the attack and detail
// rows. HP and MP are left out, so their changes alone cause no new read.
uint64_t Hash(const Window& w, const img::Image& frame);

}  // namespace bd::charstat
