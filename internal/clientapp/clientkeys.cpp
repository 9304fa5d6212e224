/*
 * Keeps a mutex-guarded copy of a JSON file's keys, which Load replaces whole, Set overlays key by
 * key and Get reads by value.
 */
#include "clientapp/clientkeys.h"

#include <nlohmann/json.hpp>

#include "base/files.h"

namespace bd::clientapp {

void ClientKeys::Load(const std::filesystem::path& path) {
  auto text = ReadFile(path);
  if (!text) return;
  auto doc = wire::ParseJSON(*text);
  if (!doc || !doc->is_object()) return;
  // Taken only once the text is parsed, so other threads never wait on the file.
  std::lock_guard lock(mu_);
  keys_.clear();
  for (auto it = doc->begin(); it != doc->end(); ++it) keys_.insert_or_assign(it.key(), it.value());
}

wire::Json ClientKeys::Get(std::string_view key) const {
  std::lock_guard lock(mu_);
  auto it = keys_.find(key);
  return it == keys_.end() ? wire::Json() : it->second;
}

void ClientKeys::Set(const std::map<std::string, wire::Json>& changes) {
  std::lock_guard lock(mu_);
  for (const auto& [key, value] : changes) keys_.insert_or_assign(key, value);
}

}  // namespace bd::clientapp
