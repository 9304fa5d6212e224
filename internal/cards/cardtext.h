// The pieces every monster card and tip is drawn with: the name in its
// level colour with its phase part or joined mark, rows of combat parts
// spread over a width with a glow behind the buffed ones, and the choice of
// the parts that fit a card on one row or two.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cards/board.h"
#include "cards/combat.h"
#include "cards/model.h"

namespace bd::cards {

// Hints are what every card of one painting is told: the keys of the
// buffed parts, "no-stats-read" and "show-damage".
using Hints = std::set<std::string, std::less<>>;
inline constexpr std::string_view kNoStatsRead = "no-stats-read";
inline constexpr std::string_view kShowDamage = "show-damage";
inline constexpr std::string_view kNoStatsText = "Open your character stats in the game to scan your combat numbers";
// kNoFiguresText stands where a monster's combat line would be when the
// server knows no figures of it (while others have theirs).
inline constexpr std::string_view kNoFiguresText = "No combat figures known for this monster";

// LevelSlot is the colour of a monster's level against the character's:
// bosses purple, unknown levels plain text.
gfx::Slot LevelSlot(const Monster& m, int64_t level);

void DrawMonsterName(const Board& b, gfx::Rect r, int64_t level, gfx::Font font, const Monster& m);
void DrawPhasedText(const Board& b, std::string_view name, int64_t phase, bool joined, gfx::Colour colour,
                    gfx::Colour phaseColour, gfx::Font font, gfx::Rect r);
void DrawJoinedMark(const Board& b, int x, int centreY, gfx::Colour colour);

// PartWidth is a part's text width and its emoji's room.
int PartWidth(const Board& b, const Part& p);
int PartsWidth(const Board& b, const std::vector<Part>& parts, int gap);
void DrawParts(const Board& b, gfx::Rect r, const std::vector<Part>& parts, int gap, const Hints& hints);
void DrawPartRight(const Board& b, gfx::Rect r, const Hints& hints, const Part& part);
void DrawGlow(const Board& b, std::string_view text, gfx::Rect r, gfx::Font font, int align);

// CardMode is the combat mode the hints ask for.
int CardMode(const Hints& hints);

// Fit is a row of parts with the gap it is drawn with.
struct Fit {
  std::vector<Part> parts;
  int gap = 8;
};
Fit CombatFit(const Board& b, const Line& line, int maxWidth, int mode);
void DrawCombat(const Board& b, gfx::Rect r, const Line& line, const Hints& hints);
// CombatSplitFit splits the parts before the first that counts hits or
// the character's survival: chances and damage dealt, then the rest.
std::pair<Fit, Fit> CombatSplitFit(const Board& b, const Line& line, int maxWidth, int mode);
void DrawCombatSplit(const Board& b, gfx::Rect r, const Line& line, const Hints& hints, gfx::Rect second);

}  // namespace bd::cards
