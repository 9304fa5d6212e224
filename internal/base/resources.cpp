/*
 * Keeps the embedded files in one process-wide sorted map from path to a view of the bytes,
 * guarded by a mutex. Register fills it and Open looks up a single path. List and Walk start at
 * the first key not below the folder's prefix and stop at the first key without it, since matching
 * keys lie next to each other.
 */
#include "base/resources.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace bd::res {
namespace {

struct Registry {
  std::mutex mu;
  // The views do not own their bytes, so registered tables must outlive the map's use. std::less<>
  // allows lookups by string_view.
  std::map<std::string, std::string_view, std::less<>> files;
};

Registry& Embedded() {
  // Built on first use, so Register can run during another file's static initialisation.
  static Registry r;
  return r;
}

// "/samples/" and "samples" both give "samples/"; the final slash keeps "sam" from matching. The
// top folder stays empty and matches every key.
std::string NormalizeFolder(std::string_view folder) {
  while (!folder.empty() && folder.front() == '/') folder.remove_prefix(1);
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  std::string f(folder);
  if (!f.empty()) f += '/';
  return f;
}

}  // namespace

bool Register(const Entry* entries, std::size_t count) {
  Registry& r = Embedded();
  std::lock_guard lock(r.mu);
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& e = entries[i];
    r.files[e.path] = std::string_view(e.begin, static_cast<std::size_t>(e.end - e.begin));
  }
  return true;
}

std::optional<std::string_view> Open(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  Registry& r = Embedded();
  std::lock_guard lock(r.mu);
  auto it = r.files.find(path);
  if (it == r.files.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> List(std::string_view folder) {
  const std::string prefix = NormalizeFolder(folder);
  std::set<std::string> names;
  Registry& r = Embedded();
  std::lock_guard lock(r.mu);
  for (auto it = r.files.lower_bound(prefix); it != r.files.end(); ++it) {
    std::string_view p = it->first;
    if (!p.starts_with(prefix)) break;
    p.remove_prefix(prefix.size());
    auto slash = p.find('/');
    // "deep/a.txt" is cut to "deep/", and the set merges repeats from the same sub-folder.
    names.insert(std::string(slash == std::string_view::npos ? p : p.substr(0, slash + 1)));
  }
  return {names.begin(), names.end()};
}

std::vector<std::string> Walk(std::string_view folder) {
  const std::string prefix = NormalizeFolder(folder);
  std::vector<std::string> out;
  Registry& r = Embedded();
  std::lock_guard lock(r.mu);
  for (auto it = r.files.lower_bound(prefix); it != r.files.end(); ++it) {
    if (!std::string_view(it->first).starts_with(prefix)) break;
    out.push_back(it->first);
  }
  return out;
}

}  // namespace bd::res
