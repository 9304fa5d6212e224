// The game's skill tooltip: it begins like an item tooltip (the light-blue
// dot and the skill's name beside it) but has no icon box; under its
// description runs a white divider, and right under the divider a line
// states the skill's current level. These find the skill tooltip nearest to
// the cursor, its divider and level line, read the level and hash the line so
// that an unchanged tooltip is not read again. The skill's name is read with
// ReadTooltipName and hashed with NameHash from the same dot.
//
// Distances are units of the game's layout times the scale s, truncated
// toward zero (UnitPx).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "img/image.h"
#include "ocr/ocr.h"

namespace bd::tooltips {

// DividerWhite is the divider's colour: every channel at least 200, the
// brightest at most 30 above the dimmest.
bool DividerWhite(img::RGBA c);

// FindSkillTip finds the dot of the skill tooltip nearest to the cursor
// among the dots with name ink beside them, from 440 units left of the cursor
// to 80 right and from 60 above to 140 below; of equally near dots the first
// in x order. None for a scale not above 0.
std::optional<img::Point> FindSkillTip(const img::Image& frame, int cursorX, int cursorY, double s);

// SkillDivider is the row of the divider: the first row from 60 units under
// the dot, and above 420 units under it, that is white over at least 90 % of
// the 150 units right of the dot's column (counted against the full width
// even where the frame cuts the row short). -1 when there is none.
int SkillDivider(const img::Image& frame, img::Point dot, double s);

// SkillLevelArea is the level line under the divider, clipped to the frame;
// empty without a divider.
img::Rect SkillLevelArea(const img::Image& frame, img::Point dot, double s);

// ParseSkillLevel finds "Current Level: N" (any case, the colon and blanks
// optional, a "|" read for the l) and gives N, at most two digits; 0 when
// absent.
int ParseSkillLevel(std::string_view text);

// ReadSkillLevel reads the level line with the name's two preparations in
// turn; a level above 0 ends the read, and so does a line that names only the
// next level (a skill not learned yet: 0). A missing divider or an unreadable
// line is level 0; only an OCR failure is an error. The engine must not be in
// use elsewhere during the call.
Result<int> ReadSkillLevel(const img::Image& frame, img::Point dot, ocr::Engine& engine, double s);

// SkillLevelHash is the ink hash of the level line; the seed alone without a
// divider.
uint64_t SkillLevelHash(const img::Image& frame, img::Point dot, double s);

}  // namespace bd::tooltips
