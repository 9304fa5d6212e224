// Finding the game's item tooltips in a frame. When the player points at an
// item the game draws a dark, bluish panel beside the cursor: its name line
// starts with a small light-blue mark (the tooltip dot), the item's icon sits
// in a light-grey box under the dot, and a small orange bullet stands in
// front of every stat line, all in the dot's column. These find the dots,
// pick the one that belongs to the cursor, and give the rectangles and ink
// hashes the readers need. Pure pixel work on one frame: any thread may call
// them.
//
// Distances are in units of the game's 1366 x 768 layout: k units are k times
// the interface scale s, truncated toward zero, in frame pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "img/image.h"

namespace bd::tooltips {

// The colour classes of a tooltip's parts.
bool DotColour(img::RGBA c);     // the light-blue dot
bool InkColour(img::RGBA c);     // bright text
bool IconGrey(img::RGBA c);      // the icon box's edge
bool BulletColour(img::RGBA c);  // the orange mark of a stat line
bool Bluish(img::RGBA c);        // the panel's background
bool Dark(img::RGBA c);          // a dark background

// Accept tells whether a dot candidate at (x, y) belongs to a tooltip.
using Accept = std::function<bool(int x, int y)>;

// FindDots finds the tooltip dots in area: runs of dot colour about 5 units
// wide on every max(1, s)-th row, not part of a taller blob, that accept
// takes. A run clearly left of a known dot replaces it. Dots are ordered by
// x (equal x in the order found).
std::vector<img::Point> FindDots(const img::Image& frame, img::Rect area, const Accept& accept, double s);

// FindTooltipsIn finds the dots of item tooltips (InBox) in area;
// FindTooltips in the whole frame.
std::vector<img::Point> FindTooltipsIn(const img::Image& frame, img::Rect area, double s);
std::vector<img::Point> FindTooltips(const img::Image& frame, double s);

// HoveredTooltip picks the tooltip of the cursor: the first dot just right
// of it, else the rightmost dot of a tooltip flipped to its left, unless
// another dot lies more than 45 units right of the cursor.
std::optional<img::Point> HoveredTooltip(const std::vector<img::Point>& dots, int cursorX, int cursorY, double s);

// InBox tells a dot with an icon box below it and a name beside it.
bool InBox(const img::Image& frame, int x, int y, double s);
// NameInk tells a dot with bright text beside it on a dark or bluish ground.
bool NameInk(const img::Image& frame, int x, int y, double s);
// IconGreyAt is the icon grey test of a pixel; false outside the frame.
bool IconGreyAt(const img::Image& frame, int x, int y);
// CentreOf moves p to the middle row of the dot-coloured column through it.
img::Point CentreOf(const img::Image& frame, img::Point p);

// NameArea is the name line beside dot: 214 units wide, wider (up to 330)
// for a long name.
img::Rect NameArea(const img::Image& frame, img::Point dot, double s);

// Bullets gives the centre row of every stat line under the dot, top to
// bottom: the list ends at the first gap of more than 40 units and 420 units
// under the dot at the latest.
std::vector<int> Bullets(const img::Image& frame, int dotX, int dotY, double s);

// InkHash continues seed with one bit (ink or not) for every pixel of rect
// clipped to the frame, so that changes of the background alone keep it.
uint64_t InkHash(const img::Image& frame, img::Rect rect, uint64_t seed);
// NameHash is the ink hash of the name line; TextHash goes on over every stat
// line, the key of a whole tooltip's reading.
uint64_t NameHash(const img::Image& frame, img::Point dot, double s);
uint64_t TextHash(const img::Image& frame, img::Point dot, double s);

// UnitPx is k units at scale s in frame pixels, truncated toward zero.
inline int UnitPx(double k, double s) { return static_cast<int>(k * s); }

}  // namespace bd::tooltips
