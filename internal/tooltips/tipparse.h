// Reading the text of one tooltip line: OCR gives noisy strings such as
// "STR : +12 (10 + 2)" or "Type: Hat"; these turn them into stat and property
// records, score how sure a reading is so that the line reader can vote
// between preparations, and snap misread labels to the game's own labels.
// Everything here is pure.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tooltips/tooltip.h"

namespace bd::tooltips {

// TipLabels are the labels an item tooltip shows, in the order that breaks
// ties between equally close labels.
const std::vector<std::string_view>& TipLabels();

// NonStatLabel tells the labels whose lines are never base stats.
bool NonStatLabel(std::string_view label);

// Bases are an item's base stat values by stat label.
using Bases = std::map<std::string, int64_t>;

// ParseStat reads a stat line, "STR: +12 (10 + 2)", repairing a closing
// bracket OCR read as a trailing digit and a total misread in one digit
// (corrected from base and bonus). nullopt when the line is no stat, its
// numbers disagree or one of them reaches 10^12.
std::optional<Stat> ParseStat(std::string_view text);

// Snapped is a label matched against the tooltip labels.
struct Snapped {
  std::string label;  // the game's label (aliases applied), or the text itself when none is close
  double similarity = 0;
};

// SnapLabel finds the closest tooltip label; below a likeness of 0.7 the
// trimmed text stays as it was. A text of more than 96 bytes is likened to
// none (likeness 0).
Snapped SnapLabel(std::string_view text);

// LooksNumeric tells a line whose value after its first ":" holds a digit.
bool LooksNumeric(std::string_view text);

// OneDigitOff tells two numbers whose decimal forms have the same length and
// differ in exactly one place.
bool OneDigitOff(int64_t a, int64_t b);

// LineScore is one reading of a line judged: a stat, a property or nothing,
// with a score that ranks readings (a well-read stat above 2.7, a well-read
// property 1.7 to 2, anything with a poor label below 0.7) and the label's
// likeness.
struct LineScore {
  std::optional<Stat> stat;
  std::optional<Prop> prop;
  double score = 0;
  double similarity = 0;
};
LineScore ScoreLine(std::string_view text);

// BasesFrom turns the server's (label, value) list of an item into base stats:
// requirements, non-stat labels, labels not clearly one of the tooltip's and
// values that are no integer are skipped; a later label overwrites.
Bases BasesFrom(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace bd::tooltips
