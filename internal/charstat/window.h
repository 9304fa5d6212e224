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

// Find looks for the stat window at UI scale s (0 or less, or not finite,
// counts as 1).
bool Find(const img::Image& frame, double s, Window& out);

// FindIn is Find with the detail panel marked unreadable when one of covers
// (the frame's covers) overlaps it.
bool FindIn(const img::Image& frame, std::span<const img::Rect> covers, double s, Window& out);

// Hash is the 64-bit FNV-1a hash of the rows that matter: name, level, fame,
// the four primary stats and, with the detail panel, the attack and detail
// rows. HP and MP are left out, so their changes alone cause no new read.
uint64_t Hash(const Window& w, const img::Image& frame);

// The window's rows, in units from the anchor. A row at top t spans t − 1 to
// t + 12.2; the left rows' values stand in the column kLeftX0..kLeftX1, the
// detail panel's in kPanelX0..kPanelX1.
inline constexpr double kLeftX0 = 50.8, kLeftX1 = 136;
inline constexpr double kPanelX0 = 248.9, kPanelX1 = 348.4;
inline constexpr double kNameTop = 1.1, kLevelTop = 47.3, kHPTop = 65.1, kMPTop = 83.2;
inline constexpr double kFameTop = 119.1;
inline constexpr double kPrimaryTop[4] = {143.3, 161.1, 179.2, 197.3};  // STR, DEX, INT, LUK
inline constexpr double kAttackTop = 36.3, kDetailStep = 18.05;  // detail row k at 36.3 + 18.05k

// RowRect is the frame rectangle of the row at top t in the column x0..x1
// (units), each corner rounded half away from zero; not clipped.
img::Rect RowRect(const Window& w, double x0, double x1, double t);

}  // namespace bd::charstat
