// An item's tooltip as the game shows it while the mouse rests on the item,
// and the checks on names read by OCR that the store's readers share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "img/image.h"

namespace bd::tooltips {

// Stat is one stat line of a tooltip ("STR: 12 (10 + 2)").
struct Stat {
  std::string name;
  int64_t total = 0;
  int64_t base = 0;
  int64_t bonus = 0;

  friend bool operator==(const Stat&, const Stat&) = default;
};

// Prop is any other line of a tooltip, as a name and its value text.
struct Prop {
  std::string name;
  std::string value;

  friend bool operator==(const Prop&, const Prop&) = default;
};

// Tooltip is one item tooltip as read. Two tooltips are the same reading when
// their names, stat lines and props agree in order (the point and the line
// count do not matter).
struct Tooltip {
  img::Point at;  // where it was found
  std::string name;
  std::vector<Stat> stats;
  std::vector<Prop> props;
  int lines = 0;  // bullet lines found under the dot

  // Complete tells a read in which every bullet line gave a stat or a prop.
  bool Complete() const { return static_cast<int>(stats.size() + props.size()) >= lines; }

  bool SameReading(const Tooltip& o) const { return name == o.name && stats == o.stats && props == o.props; }
  friend bool operator==(const Tooltip&, const Tooltip&) = default;
};

// PlausibleName tells whether an OCR reading can be an item name: after a
// trailing upgrade mark ("(+7)", or "i+7)" with the bracket misread) is cut,
// only Latin letters, digits, blanks and "()+-:'.,%&/!"; at least three
// letters, three of them in a row; and letters at least 60 % of the letters,
// digits and signs.
bool PlausibleName(std::string_view text);

// CleanText tidies an OCR line: it ends the text after its first "...", drops
// trailing one-character words that hold no letter or digit (stray specks)
// and joins the words with single blanks.
std::string CleanText(std::string_view text);

}  // namespace bd::tooltips
