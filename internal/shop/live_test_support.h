// Builders for reads of the store window and tooltips in the live store's
// tests.
#pragma once

#include <string>
#include <vector>

#include "shop/live.h"

namespace bd::shop::testing {

inline const WallTime kT0 = FakeClock::kDefaultStart;
inline WallTime At(int seconds) { return kT0 + std::chrono::seconds(seconds); }

// Row flags, one letter each: s sold (greyed), h hovered, u unsure, c cut, m mixed.
inline tooltips::Item R(int row, std::string name, int64_t bundle, int64_t price, std::string_view flags = "",
                        int64_t qty = 0) {
  tooltips::Item it;
  it.row = row;
  it.name = std::move(name);
  it.bundle = bundle;
  it.price = price;
  it.qty = qty;
  for (char f : flags) {
    if (f == 's') it.sold = true;
    if (f == 'h') it.hovered = true;
    if (f == 'u') it.unsure = true;
    if (f == 'c') it.cut = true;
    if (f == 'm') it.mixed = true;
  }
  if (it.cut) it.name.clear(), it.bundle = it.price = 0;
  return it;
}

inline tooltips::Store Read(tooltips::State state, std::vector<tooltips::Item> rows, std::vector<int> covered = {},
                            int cursorRow = 0, std::string title = "") {
  tooltips::Store s;
  s.state = state;
  s.items = std::move(rows);
  s.covered = std::move(covered);
  s.cursorRow = cursorRow;
  s.title = std::move(title);
  return s;
}

inline tooltips::Tooltip Tip(std::string name, std::vector<tooltips::Stat> stats = {},
                             std::vector<tooltips::Prop> props = {}) {
  tooltips::Tooltip t;
  t.name = std::move(name);
  t.stats = std::move(stats);
  t.props = std::move(props);
  t.lines = static_cast<int>(1 + t.stats.size() + t.props.size());
  return t;
}

// Counting sale ids: 1001, 1002, ...
inline void CountIds(Live& l, int64_t start = 1001) {
  l.SetSaleIds([n = start]() mutable { return n++; });
}

// Observe the same read n times, one second apart from start.
inline void ObserveTimes(Live& l, const tooltips::Store& read, int n, int start = 0,
                         const tooltips::Tooltip* tip = nullptr) {
  for (int i = 0; i < n; ++i) l.Observe(read, tip, At(start + i));
}

// A store whose listed items are the rows read (twice, so they join).
inline Live Listed(tooltips::State state, const std::vector<tooltips::Item>& rows) {
  Live l;
  CountIds(l);
  ObserveTimes(l, Read(state, rows), 2);
  return l;
}

inline std::vector<std::string> Names(const Live& l) {
  std::vector<std::string> out;
  for (const ItemRef& it : l.Items()) out.push_back(it->name);
  return out;
}

inline std::vector<std::string> DecisionTexts(Live& l) {
  std::vector<std::string> out;
  for (const Decision& d : l.Decisions()) out.push_back(d.String());
  return out;
}

}  // namespace bd::shop::testing
