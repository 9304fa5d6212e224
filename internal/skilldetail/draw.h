// Painting the skill pop-up: its frame, the skill's name and level, the
// close button while pinned, the current level's band and the lines, each
// number in its colour. Logical pixels of the pop-up.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/dc.h"
#include "skilldetail/lines.h"

namespace bd::skilldetail {

// The font of the pop-up's lines.
inline constexpr gfx::Font kLineFont = gfx::Font::kSmall;

// MeasureIn is how wide a text is in the lines' font of dc, logical pixels
// rounded up: the width wrapping measures by.
Measure MeasureIn(const gfx::Dc& dc);

// PopupLines are the pop-up's lines for info, measured in dc.
std::vector<SkillLine> PopupLines(const gfx::Dc& dc, const SkillInfo& info, int64_t shift, const std::string& credit);

// DrawSegsLeft draws runs from r's left edge: the base colour for the base
// kind, each value kind in its own; a run that does not end within r is
// cut with "…" in the room left.
void DrawSegsLeft(const gfx::Dc& dc, const Line& runs, gfx::Rect r, gfx::Colour base, gfx::Font font);

// DrawSkill paints the pop-up w × h with its lines.
void DrawSkill(const gfx::Dc& dc, const std::vector<SkillLine>& lines, int w, int h, bool pinned, const SkillInfo& info);

}  // namespace bd::skilldetail
