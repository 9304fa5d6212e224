// The summary lines of a changed skill: which numbers moved over which
// levels, which levels were reworded, added or removed, and the changes to
// the whole skill. Each line is an English template, the key of the
// translation tables, with its placeholder values.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "changecards/changecards.h"

namespace bd::changecards {

struct SummaryPart {
  std::string Text;                         // "Lv {levels}: {changes}"
  std::map<std::string, std::string> Args;  // placeholder values, untranslated
  bool operator==(const SummaryPart&) const = default;
};

// numberMove is one number that changed inside one level's text.
struct numberMove {
  std::string label;  // the words that name it
  std::string old;
  std::string now;    // the new number as written
  std::string unit;   // "%" or empty
  bool operator==(const numberMove&) const = default;
};

// SkillSummary is the summary lines of a "changed" skill card (none for any
// other card).
std::vector<SummaryPart> SkillSummary(const GameUpdateCard& card);

// LevelRuns writes levels as runs: "1–3, 5, 9, …" (at most three runs).
std::string LevelRuns(std::vector<int64_t> levels);

// movedNumbers is the numbers that changed between two texts that differ
// in their numbers alone; ok false otherwise.
std::pair<std::vector<numberMove>, bool> movedNumbers(std::string_view oldText, std::string_view newText);

// numberLabel names a number by the words before it (the last three), else
// after it (the first three), else "value".
std::string numberLabel(std::string_view before, std::string_view after);

// levelOf is the level of a "level:N" key, 0 for any other key.
int64_t levelOf(std::string_view key);

}  // namespace bd::changecards
