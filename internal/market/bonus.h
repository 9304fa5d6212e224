// A listing's bonuses (the stats by which it differs from a clean item) as
// coloured runs, the most important first for the job that can use it: a
// thief's item shows LUK before DEX, a magician's INT before LUK.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gfx/palette.h"
#include "market/api/board.h"
#include "protocol/market.h"

namespace bd::market {

// BonusOrder is the ranking of stat names for a job text: the two attacks,
// the job's four main stats, then the rest (sixteen names).
std::vector<std::string> BonusOrder(std::string_view job);

// BonusRank is name's place in order (its alias's, e.g. "Weapon Attack" is
// "W.ATK"); unknown stats rank last, at the order's length.
int BonusRank(const std::vector<std::string>& order, std::string_view name);

// BonusParts (api/board.h) are the listing's bonuses from its [name,
// integer] "extra" pairs, ranked for its job: "+3 LUK" as a bonus run, "−2
// Evasion" as a malus run. Entries of any other shape, empty names and 0
// give none.

// StatName is a stat's name as shown: "Avoidability" reads "Evasion".
std::string StatName(std::string_view name);

}  // namespace bd::market
