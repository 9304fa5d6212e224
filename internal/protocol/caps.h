// What the client keeps of the server's texts, lists, places and times, named
// once for the records' field lists. A record is bounded as it is decoded,
// from an answer or from the file that keeps it, so that no window is sized,
// no list walked and no sum made from more than a real answer holds.
#pragma once

#include <cstddef>

#include "base/clock.h"
#include "base/wire.h"

namespace bd::protocol {

// A name, a title, a label: one line of a window. Real ones are a few dozen
// characters; this many bytes of the widest glyphs still fit a screen.
inline constexpr std::size_t kLineBytes = 256;
// A description or note that wraps over a few lines of a card.
inline constexpr std::size_t kTextBytes = 4096;
// An id, a cursor, a stamp, a picture path or a link.
inline constexpr std::size_t kRefBytes = 1024;

inline constexpr wire::Cap kLine{.bytes = kLineBytes};
inline constexpr wire::Cap kText{.bytes = kTextBytes};
inline constexpr wire::Cap kRef{.bytes = kRefBytes};

// A list of one-line texts (server names, stat names, a route step's board).
inline constexpr wire::Cap Lines(std::size_t entries) { return {.bytes = kLineBytes, .entries = entries}; }
// An item's stat and extra lines, as a tooltip shows them.
inline constexpr wire::Cap kDetails = Lines(64);

// A list of records, each bounded by its own fields.
inline constexpr wire::Cap List(std::size_t entries) { return {.entries = entries}; }

// The days of a price or trend chart: a few years of them.
inline constexpr wire::Cap kDays = List(2'000);

// A time in Unix milliseconds, from 1970 to 2200: every age and countdown
// made from it stays far from the 64-bit and clock limits.
inline constexpr double kLastUnixMs = static_cast<double>(kLastPlausibleUnixMs);
inline constexpr wire::Cap kUnixMs{.lo = 0, .hi = kLastUnixMs};

// A share of a picture's width or height (a store's place on its minimap).
inline constexpr wire::Cap kShare{.lo = 0, .hi = 1};

// A place or size in pixels of a picture (a map's, an island's, a minimap's).
// Real pictures are a few thousand pixels; sums and products of these stay
// far within an int.
inline constexpr double kMaxPicturePixels = 1 << 16;
inline constexpr wire::Cap kPixels{.lo = -kMaxPicturePixels, .hi = kMaxPicturePixels};
inline constexpr wire::Cap kPictureSide{.lo = 0, .hi = kMaxPicturePixels};

}  // namespace bd::protocol
