// The party window: one row per member, each with an HP bar whose fill is red
// for a member on the player's map and greyed for one elsewhere. Count finds
// that column of bars in a frame of the whole game client purely by geometry
// and colour (no OCR); Stable debounces the counts over repeated looks.
//
// Lengths scale with the interface scale s of the measured layout (1 at the
// game's base size; 0 or less counts as 1). Pure functions; any thread.
#pragma once

#include <cstdint>

#include <vector>

#include "img/image.h"

namespace bd::party {

// The largest party the game allows.
inline constexpr int kMaxMembers = 6;

// Result is one count of the party window. The zero value (Total 0) is "never
// counted"; NoParty() is the answer of a look that found no party window.
struct Result {
  int onMap = 0;                // members on this map, at least 1 once counted
  int total = 0;                // members in all, at most kMaxMembers
  bool found = false;           // a party window was found
  std::vector<img::Rect> rows;  // per member: the top pixel row of its bar

  friend bool operator==(const Result&, const Result&) = default;
};

// NoParty is the player alone: OnMap 1, Total 1, not found, no rows.
Result NoParty();

// Count finds the party window's column of HP bars in frame at scale s.
Result Count(const img::Image& frame, double s);

// Stable returns the result to show, given the previous raw count, the scale,
// this raw count and the result shown before: a look without a window is
// taken at once, a window in the same place as on the previous look is taken
// (so a change of OnMap alone shows at once), and anything else keeps the
// shown result until two looks agree.
Result Stable(const Result& prevRaw, double s, const Result& raw, const Result& prevStable);

namespace detail {

// SkipNeither returns the first pixel index from x on, of a row of n RGBA
// pixels, that may belong to a bar (a quick superset of the bar colours), or
// n; BarColour tells whether one pixel is a bar's.
int SkipNeither(const uint8_t* row, int x, int n);
bool BarColour(uint8_t r, uint8_t g, uint8_t b);

}  // namespace detail

}  // namespace bd::party
