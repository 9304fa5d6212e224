/*
 * Keeps the last answers under one lock and decides when the list may be asked for. A true from
 * MapsDue sets asking_, so the caller must end that ask with SetMaps or Failed; until then, or a
 * Reset, MapsDue stays false.
 */
#include "statswin/cache.h"

#include <utility>

namespace bd::statswin {

bool StatsCache::MapsDue(MonoTime now) {
  std::lock_guard lock(mu_);
  if (unsupported_ || asking_) return false;
  // A list 599 s old is kept, one of 600 s is due; a stale one is due at any age.
  if (have_ && !stale_ && now - mapsAt_ < kMapsFresh) return false;
  asking_ = true;
  return true;
}

bool StatsCache::SetMaps(protocol::StatsMaps maps, MonoTime at, uint64_t gen) {
  std::lock_guard lock(mu_);
  if (gen != gen_) return false;
  maps_ = std::move(maps);
  mapsAt_ = at;
  have_ = true;
  stale_ = false;
  asking_ = false;
  return true;
}

void StatsCache::Failed(bool missing, uint64_t gen) {
  std::lock_guard lock(mu_);
  if (gen != gen_) return;
  asking_ = false;
  if (missing) unsupported_ = true;
}

void StatsCache::Changed() {
  std::lock_guard lock(mu_);
  stale_ = true;
  bundles_.clear();
}

std::optional<protocol::MapStatsBundle> StatsCache::Bundle(const std::string& mapId, MonoTime now) const {
  std::lock_guard lock(mu_);
  auto it = bundles_.find(mapId);
  if (it == bundles_.end() || now - it->second.at >= kBundleFresh) return std::nullopt;
  return it->second.b;
}

bool StatsCache::SetBundle(protocol::MapStatsBundle bundle, MonoTime at, uint64_t gen) {
  std::lock_guard lock(mu_);
  if (gen != gen_) return false;
  if (bundles_.size() > kMostBundles) bundles_.clear();
  // Copied before the call below, where bundle is moved from.
  std::string id = bundle.mapId;
  bundles_.insert_or_assign(std::move(id), Bundled{std::move(bundle), at});
  return true;
}

void StatsCache::Reset() {
  std::lock_guard lock(mu_);
  maps_ = {};
  mapsAt_ = {};
  have_ = stale_ = asking_ = unsupported_ = false;
  bundles_.clear();
  // An answer to an earlier ask now fails the gen check, so it cannot clear the asking_ of a newer
  // one.
  ++gen_;
}

uint64_t StatsCache::Gen() const {
  std::lock_guard lock(mu_);
  return gen_;
}

size_t StatsCache::Bundles() const {
  std::lock_guard lock(mu_);
  return bundles_.size();
}

}  // namespace bd::statswin
