// The stand-in's item catalogue (testdata/standin/items.json): every item of
// its invented world with its id, name, kind, usual price and, for an equip,
// its level, job, bonuses and slots. The market sells these, the trends
// fixture trades them and picmake draws each one's picture by its look, so a
// name, its picture and its price agree wherever the item shows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

namespace bd::standin {

struct CatalogueItem {
  std::string id, name;
  std::string type;  // "equip", "use", "etc"
  std::string cat;   // the category shown, e.g. "Gloves"
  int64_t price = 0;  // a usual price
  std::string job;
  int64_t level = 0;  // the level an equip asks
  std::vector<std::pair<std::string, int64_t>> stats;  // an equip's bonuses
  int64_t slots = 0;
  std::string look;  // what picmake draws

  // Icon is the picture's address on the stand-in.
  std::string Icon() const { return "/images/item/" + id + ".png"; }
};

// ReadCatalogue reads the catalogue at path; an error names the file.
Result<std::vector<CatalogueItem>> ReadCatalogue(const std::filesystem::path& path);

}  // namespace bd::standin
