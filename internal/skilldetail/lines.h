// The skill pop-up's content and geometry, pure: its lines (header,
// prerequisite, description, every level with the current one lit and a
// window of 22 lines over long lists, the skill-point line, the credit),
// its size and place beside the game's tooltip, and its hit areas. Any
// thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "img/image.h"
#include "skilldetail/info.h"
#include "skilldetail/text.h"

namespace bd::skilldetail {

// The pop-up's fixed geometry in logical pixels.
inline constexpr int kPopupW = 540;
inline constexpr int kTextW = 516;   // the lines' width: 12 on each side
inline constexpr int kLevelW = 472;  // a level's text, beside its label
inline constexpr int kLineH = 18;
inline constexpr int kTopStrip = 38;  // the name's strip, which drags the pop-up
inline constexpr int kDescriptionLines = 5;
// Levels take at most this many lines once they hold 25 or more.
inline constexpr int kLevelLinesMost = 22;
inline constexpr int kAllLevelsBelow = 25;

// SkillLine is one 18-pixel row of the pop-up.
struct SkillLine {
  std::string text{};
  Line segs{};         // coloured runs; empty: made from text when drawn
  bool inLevel = false;
  int64_t level = 0;   // on a level's first line: its number
  bool lit = false;    // the current level's
  int kind = 0;        // 0: plain text in the dim colour; 1: coloured runs
  bool rule = false;   // a separator
  friend bool operator==(const SkillLine&, const SkillLine&) = default;
};

// LevelWindow is the levels shown, as [first, end) counted from 0: all
// while they take fewer than 25 lines; else from two levels above focus,
// as many as fit 22 lines, filled up with earlier ones.
std::pair<size_t, size_t> LevelWindow(const std::vector<int>& linesPerLevel, int64_t focus);

// SkillLinesAt are the pop-up's lines before the skill-point line: level is
// the skill's level (0 not learnt), shift the wheel's scroll in levels, width
// the lines' width, credit the last line's text. measure may be empty: 7
// pixels a character.
std::vector<SkillLine> SkillLinesAt(int64_t level, int64_t shift, int width, const Measure& measure,
                                    const skills::Skill& skill, const std::string& credit);

// SpLine is the skill-point line: the points left in the job's stretch of
// character levels (30, 70, 120, 200; 3 a level) and the levels of points
// the skill's maximum needs; parts joined by " · ", empty for none.
std::string SpLine(int64_t playerLevel, int64_t level, int64_t maxLevel);

// WithSPLine puts the skill-point line, after a separator, before the last
// two lines (the final separator and the credit).
std::vector<SkillLine> WithSPLine(std::vector<SkillLine> lines, const SkillInfo& info);

// Credit is the credit line: the outside database's name and, when known,
// the host of the server the list came from.
std::string Credit(const std::string& host);

// PopupHeight is the pop-up's height for n lines, logical pixels.
inline int PopupHeight(size_t n) { return kLineH * static_cast<int>(n) + 50; }

// PopupPlace is the pop-up's top-left for a w × h window (screen pixels)
// beside anchor: right of it by gap, else left of it, kept inside work.
img::Point PopupPlace(img::Rect anchor, img::Rect work, int w, int h, int gap);

// Hit areas of the pop-up.
enum class PopupHit { kBody = 0, kStrip = 1, kClose = 2 };
// PopupHitAt is what lies at (x, y), window pixels at scale s.
PopupHit PopupHitAt(int x, int y, double s, bool pinned);

}  // namespace bd::skilldetail
