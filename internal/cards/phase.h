// Monster phases: one monster sent as several entries ("Name - Phase 2"),
// the joined entries that stand for all of them, and the phase groups whose
// cards stay together with a ring around them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cards/model.h"

namespace bd::cards {

// Rect is a rectangle of the window's logical pixels.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// PhaseParts splits a name into its base and its phase tag "- 2": the
// ending " - Phase 2" is cut, and then, on its own, an ending " - 2".
std::pair<std::string, std::string> PhaseParts(std::string_view name, int64_t phase);
// WithJoinedPhases puts each usable joined entry at the place of the first
// monster it stands for and drops the others it covers.
Monsters WithJoinedPhases(const Monsters& monsters, const Monsters& joined);
// SamePhases tells whether two entries are phases of one monster.
bool SamePhases(const Monster& a, const Monster& b);
// GroupRows pulls each phase group of two or more together at its first
// member's place, sorted by phase.
Monsters GroupRows(const Monsters& list);
// GroupRings are the outlines around a group's cards, grown by margin.
std::vector<Rect> GroupRings(const std::vector<Rect>& cards, int margin);

// LowerText is a text in lower case; FoldedText in Unicode case folding.
std::string LowerText(std::string_view s);
std::string FoldedText(std::string_view s);

}  // namespace bd::cards
