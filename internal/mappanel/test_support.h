// Small panels for the map panel's tests.
#pragma once

#include <string>
#include <vector>

#include "mappanel/model.h"

namespace bd::mappanel::test {

// The name follows from the id: id "7" gives "Item 7".
inline WorldPanelDrop Drop(std::string id, std::string rate, std::string type = "etc", bool seen = false) {
  WorldPanelDrop d;
  d.id = id;
  d.name = "Item " + id;
  d.rate = std::move(rate);
  d.type = std::move(type);
  d.seen = seen;
  return d;
}

inline WorldPanelMonster Mon(std::string id, std::string name, int64_t level, std::vector<WorldPanelDrop> drops = {}) {
  WorldPanelMonster m;
  m.id = id;
  // Id and name are copied here because the same strings are moved into stats below; the monster
  // and its stats must agree.
  m.name = name;
  m.level = level;
  m.drops = std::move(drops);
  m.stats.id = std::move(id);
  m.stats.name = std::move(name);
  m.stats.level = level;
  return m;
}

// Base "Boss" with phase 2 is named "Boss - Phase 2"; group and phase number are set in stats
// alone.
inline WorldPanelMonster Phase(std::string id, std::string base, std::string group, int64_t phase, int64_t level) {
  WorldPanelMonster m = Mon(id, base + " - Phase " + std::to_string(phase), level);
  m.stats.group = std::move(group);
  m.stats.phase = phase;
  return m;
}

// Keeps the rows' order and duplicates, so a test can compare a sorted list directly.
template <class Rows>
std::vector<std::string> Names(const Rows& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.name);
  return out;
}

}  // namespace bd::mappanel::test
