// kb: item names as the knowledge base prices them.
#pragma once

#include <string>
#include <string_view>

namespace bd::kb {

// Upgrade is an item name split into its base name and its upgrade suffix.
struct Upgrade {
  std::string base;    // the name without the suffix
  std::string suffix;  // " (+7)", or "" when the name has no upgrade count
};

// SplitUpgrade splits a trailing upgrade count ("Sword (+7)", "Sword [+7",
// "Sword{+12}") off an item name, so that tooltips and store rows can price an
// upgraded item by its base name. The suffix is always written " (+n)". A name
// that is only the count, or a count without a bracket, is not split.
Upgrade SplitUpgrade(std::string_view name);

}  // namespace bd::kb
