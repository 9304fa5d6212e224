/*
 * Keeps monster cards between searches and decides which ids are still worth asking for. A caller
 * takes an Ask from Missing, sends the request itself and hands the same Ask back to Keep or
 * Failed, so that its ids stop counting as asked. The functions ending in Locked expect mu_ to be
 * held already and must not take it again.
 */
#include "worldsearch/cards.h"

namespace bd::worldsearch {

void CardCache::EmptyLocked() {
  held_.clear();
  buffed_.clear();
  // Requests of the old epoch no longer count as asking.
  asking_.clear();
  ++epoch_;
}

void CardCache::EndLocked(const Ask& ask) {
  // An old ask leaves the marks alone, because a newer ask may have marked the same ids again.
  if (ask.epoch != epoch_) return;
  for (const std::string& id : ask.ids) asking_.erase(id);
}

void CardCache::ForCharacter(const std::string& name) {
  std::lock_guard lock(mu_);
  if (name == who_) return;
  who_ = name;
  EmptyLocked();
}

void CardCache::Reset() {
  std::lock_guard lock(mu_);
  EmptyLocked();
}

CardCache::Ask CardCache::Missing(const std::vector<std::string>& ids) {
  std::lock_guard lock(mu_);
  Ask out{.ids = {}, .epoch = epoch_};
  if (none_) return out;
  // asking_ is filled only after the loop, so this set catches an id repeated within one list.
  std::set<std::string_view> listed;
  for (const std::string& id : ids) {
    if (out.ids.size() >= kCardsPerAsk) break;
    if (id.empty() || held_.contains(id) || asking_.contains(id) || !listed.insert(id).second) continue;
    out.ids.push_back(id);
  }
  asking_.insert(out.ids.begin(), out.ids.end());
  return out;
}

SearchCards CardCache::Keep(const Ask& ask, const std::vector<protocol::VistrelMonster>& monsters,
                            const std::vector<std::string>& buffed) {
  std::lock_guard lock(mu_);
  SearchCards fresh;
  if (ask.epoch != epoch_) return fresh;
  EndLocked(ask);
  for (const protocol::VistrelMonster& m : monsters) {
    if (m.id.empty()) continue;
    held_.insert_or_assign(m.id, m);
    fresh.insert_or_assign(m.id, m);
  }
  if (!monsters.empty()) buffed_ = buffed;
  return fresh;
}

void CardCache::Failed(const Ask& ask, bool unsupported) {
  std::lock_guard lock(mu_);
  // This applies to a stale ask too, since it concerns the server and not the character.
  if (unsupported) none_ = true;
  EndLocked(ask);
}

std::vector<std::string> CardCache::Buffed() const {
  std::lock_guard lock(mu_);
  return buffed_;
}

size_t CardCache::Held() const {
  std::lock_guard lock(mu_);
  return held_.size();
}

bool CardCache::None() const {
  std::lock_guard lock(mu_);
  return none_;
}

}  // namespace bd::worldsearch
