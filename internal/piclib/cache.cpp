/*
 * Keeps pictures in one map behind a mutex and fills it from two sources, the store's kept files
 * and a fetch. Refresh joins the two: PictureSet loads what the store has, Claim picks out and
 * stamps what needs fetching, and Put merges each fetched picture back in. No method erases an
 * entry, so a path once cached stays cached.
 */
#include "piclib/cache.h"

#include <algorithm>

namespace bd::piclib {

Pictures Cache::PictureSet(const Store& store, const std::vector<std::string>& paths) {
  Pictures out;
  std::vector<std::string> toRead;
  {
    std::lock_guard lock(mu_);
    for (const std::string& path : paths) {
      if (path.empty() || out.contains(path)) continue;
      if (auto it = pics_.find(path); it != pics_.end()) {
        out.emplace(path, it->second);
      } else {
        // The placeholder makes a repeated path count as seen: for {a, a} the second a is skipped,
        // and toRead holds it once.
        out.emplace(path, Picture{});
        toRead.push_back(path);
      }
    }
  }
  std::vector<Picture> read;
  read.reserve(toRead.size());
  for (const std::string& path : toRead) read.push_back(store.Read(path));
  std::lock_guard lock(mu_);
  for (size_t i = 0; i < toRead.size(); i++) {
    // If another thread cached the path between the two locks, try_emplace leaves that entry
    // alone, and its picture replaces the placeholder in out.
    auto [it, fresh] = pics_.try_emplace(toRead[i], std::move(read[i]));
    out.insert_or_assign(toRead[i], it->second);
  }
  return out;
}

void Cache::Put(std::string_view path, Picture p) {
  std::lock_guard lock(mu_);
  auto it = pics_.find(path);
  if (it == pics_.end()) {
    pics_.emplace(std::string(path), std::move(p));
    return;
  }
  if (!p.HasImage()) {
    p.img = it->second.img;
    p.anim = it->second.anim;
  }
  it->second = std::move(p);
}

std::optional<Picture> Cache::Get(std::string_view path) const {
  std::lock_guard lock(mu_);
  auto it = pics_.find(path);
  if (it == pics_.end()) return std::nullopt;
  return it->second;
}

std::optional<Pictures> Cache::TryCached(const std::vector<std::string>& paths) const {
  std::unique_lock lock(mu_, std::try_to_lock);
  if (!lock.owns_lock()) return std::nullopt;
  Pictures out;
  for (const std::string& path : paths) {
    auto it = pics_.find(path);
    if (it == pics_.end()) return std::nullopt;
    out.emplace(path, it->second);
  }
  return out;
}

std::vector<Want> Cache::Claim(const std::vector<Want>& wants, WallTime now) {
  std::vector<Want> out;
  std::lock_guard lock(mu_);
  for (const Want& w : wants) {
    if (w.path.empty()) continue;
    auto it = pics_.find(w.path);
    if (!Needed(it == pics_.end() ? nullptr : &it->second, w.ver, now)) continue;
    // A path not cached yet gets a picture without image, so that there is an entry to carry the
    // time stamp.
    if (it == pics_.end()) it = pics_.emplace(w.path, Picture{}).first;
    it->second.at = now;
    out.push_back(w);
  }
  return out;
}

Pictures Refresh(Cache& cache, const Store& store, const ctl::Client& client, const std::vector<Want>& wants,
                 WallTime now) {
  std::vector<std::string> paths;
  for (const Want& w : wants) paths.push_back(w.path);
  // Called for its effect on the cache: Claim judges by the cached entry, so without this read a
  // kept picture would be judged as absent.
  cache.PictureSet(store, paths);
  std::vector<Want> claimed = cache.Claim(wants, now);
  if (claimed.empty()) return {};
  std::ranges::sort(claimed, {}, &Want::path);
  Pictures got = store.Fetch(client, claimed, now);
  for (const auto& [path, p] : got) cache.Put(path, p);
  return got;
}

}  // namespace bd::piclib
