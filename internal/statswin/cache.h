// The statistics cache: the list of maps with stored EXP runs and the
// latest per-map bundles, so that opening the world map or a map's panel
// again does not ask the server again. The list is asked for at most once
// at a time, again after 10 minutes or once runs were stored or deleted,
// and never again after the server showed it lacks the statistics. Safe
// from any thread: its one lock guards only its own fields.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "protocol/stats.h"

namespace bd::statswin {

inline constexpr std::chrono::seconds kMapsFresh{600};
inline constexpr std::chrono::seconds kBundleFresh{120};
inline constexpr size_t kMostBundles = 15;

class StatsCache {
 public:
  // MapsDue tells whether the list should be asked for now; when it is,
  // the ask counts as under way until SetMaps or Failed.
  bool MapsDue(MonoTime now);
  // SetMaps stores the list that arrived at `at`, and tells whether it
  // did: an answer asked before a Reset (gen is Gen() at the ask) is
  // dropped.
  bool SetMaps(protocol::StatsMaps maps, MonoTime at, uint64_t gen);
  // Failed ends an ask that failed; missing (the server lacks the
  // statistics) stops every further ask. Ignored for an ask before a Reset.
  void Failed(bool missing, uint64_t gen);
  // Changed marks the list stale and drops every bundle: runs were stored
  // or deleted.
  void Changed();
  // Bundle is the map's bundle when it arrived less than 2 minutes ago.
  std::optional<protocol::MapStatsBundle> Bundle(const std::string& mapId, MonoTime now) const;
  // SetBundle stores a bundle under the map the answer names; past
  // kMostBundles every bundle is dropped first.
  // Dropped (false) when asked before a Reset.
  bool SetBundle(protocol::MapStatsBundle bundle, MonoTime at, uint64_t gen);
  // Reset forgets everything, the missing mark included: the server or
  // the account changed. An ask under way when it came is ignored.
  void Reset();
  // Gen counts the resets; an ask records it and stores only when it holds.
  uint64_t Gen() const;

  // For tests.
  size_t Bundles() const;

 private:
  struct Bundled {
    protocol::MapStatsBundle b;
    MonoTime at;
  };

  mutable std::mutex mu_;
  protocol::StatsMaps maps_;
  MonoTime mapsAt_{};
  bool have_ = false;
  bool stale_ = false;
  bool asking_ = false;
  bool unsupported_ = false;
  uint64_t gen_ = 0;
  std::map<std::string, Bundled> bundles_;
};

}  // namespace bd::statswin
