/*
 * Counts uses per key in a map guarded by a mutex. Add raises a count, Take moves the whole map
 * out for a report, and Restore merges a map back in, so uses added in between are kept. Both ways
 * in check the key and the cap, so stored counts stay between 1 and kMaxCount.
 */
#include "usage/usage.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace bd::usage {
namespace {

// A name may stand in several lists, as market does in all three, because the prefixes keep the
// keys apart. Each array size must match its list: a larger one would leave empty names and make a
// bare "web:" valid.
constexpr std::array<std::string_view, 14> kWeb = {"about",  "downloads", "find",    "guide", "landing",
                                                   "manage", "market",    "mystores", "news",  "quests",
                                                   "vistrel", "support",  "team",    "wiki"};
constexpr std::array<std::string_view, 13> kClient = {
    "bell",   "expstats", "favourites", "market",   "market-insights", "news",          "prices",
    "quests", "vistrel",  "settings",   "shades",   "worldmap",        "worldmap-stats"};
constexpr std::array<std::string_view, 14> kTab = {"client", "clock",   "general", "market", "news",
                                                   "notices", "prices", "quests",  "vistrel", "server",
                                                   "shades", "skills",  "store",   "travel"};

// The valid keys, built once and then only read, so Valid needs no lock.
const std::set<std::string, std::less<>>& Keys() {
  static const std::set<std::string, std::less<>> keys = [] {
    std::set<std::string, std::less<>> s;
    for (auto n : kWeb) s.insert(Web(n));
    for (auto n : kClient) s.insert(Client(n));
    for (auto n : kTab) s.insert(Tab(n));
    return s;
  }();
  return keys;
}

}  // namespace

std::string Web(std::string_view name) { return "web:" + std::string(name); }
std::string Client(std::string_view name) { return "client:" + std::string(name); }
std::string Tab(std::string_view name) { return "client:tab:" + std::string(name); }

bool Valid(std::string_view key) { return Keys().contains(key); }

void Pending::Add(std::string_view key) {
  if (!Valid(key)) return;
  std::lock_guard g(mu_);
  // A new key starts at 0 here, so its first use makes it 1.
  int64_t& n = m_[std::string(key)];
  n = std::min(n + 1, kMaxCount);
}

Counts Pending::Take() {
  std::lock_guard g(mu_);
  // Reading and emptying happen under one lock, so no Add can fall between them and be lost.
  return std::exchange(m_, {});
}

void Pending::Restore(const Counts& counts) {
  std::lock_guard g(mu_);
  for (const auto& [key, count] : counts) {
    // Tested before the lookup below, which would otherwise create an entry for a dropped key.
    if (count <= 0 || !Valid(key)) continue;
    int64_t& n = m_[key];
    // Both sides are capped, so the sum cannot overflow before the cap.
    n = std::min(n + std::min(count, kMaxCount), kMaxCount);
  }
}

}  // namespace bd::usage
