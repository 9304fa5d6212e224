// The card at the top of a where-answer: the subject's title line with its
// picture, a monster's stats and traits or an item's description, stats and
// droppers, then the head of the maps found (or the answer's note). Also
// the span of an item's card for its hover prices, and the label of an
// NPC's quests link. Pure; the search panel calls them on the UI thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/window_helpers.h"
#include "worldsearch/model.h"

namespace bd::worldsearch {

// A card lists at most this many droppers of an item.
inline constexpr size_t kCardDroppers = 12;

// SearchCardLines are the card lines of where-answer s for the subject's
// title and picture, broken to width with measure (7 pixels a code point
// when none); none for an answer without a subject or without a card.
std::vector<SearchLine> SearchCardLines(std::string_view title, const Pic& picture, int width,
                                        const ui::TextMeasure& measure, const WorldSearch& s);

// SearchItem is the item under a hovered line and the span of its lines.
struct SearchItem {
  std::string name;
  int first = 0, last = 0;
  bool operator==(const SearchItem&) const = default;
};
// SearchItemAt is the item line index belongs to in mode: a line of an
// item subject's card (not a section head), or a found item's name line.
std::optional<SearchItem> SearchItemAt(std::string_view mode, const std::vector<SearchLine>& lines, int index,
                                       const WorldSearch& s);

// QuestsLabel is the label of an NPC's quests link: "View quests (n):".
std::string QuestsLabel(int64_t n);

}  // namespace bd::worldsearch
