/*
 * Holds a folder's versions in a map and writes them back as JSON only on Save. The constructor
 * loads the file through ParseIndex, Set changes the map and raises dirty_, and Save writes the
 * whole map and clears the flag. IndexFor gives callers with an equal path the same object, so
 * their changes meet in one map.
 */
#include "piclib/index.h"

#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "base/files.h"

namespace bd::piclib {
namespace {

// The index lists one line per kept picture; far larger means a damaged file.
constexpr size_t kMaxIndexBytes = 16 << 20;

}  // namespace

Versions ParseIndex(std::string_view text) {
  Versions out;
  // With exceptions switched off, malformed text gives a discarded value, which the object test
  // below turns down too.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return out;
  for (const auto& [name, ver] : j.items()) {
    if (ver.is_string()) out.insert_or_assign(name, ver.get<std::string>());
  }
  return out;
}

Index::Index(std::filesystem::path folder) : file_(folder.empty() ? folder : std::move(folder) / kIndexFile) {
  if (file_.empty()) return;
  if (auto text = ReadFile(file_, kMaxIndexBytes)) vers_ = ParseIndex(*text);
}

std::string Index::Get(std::string_view name) const {
  std::lock_guard lock(mu_);
  auto it = vers_.find(name);
  return it == vers_.end() ? std::string() : it->second;
}

void Index::Set(std::string_view name, std::string_view version) {
  std::lock_guard lock(mu_);
  auto it = vers_.find(name);
  if (it != vers_.end() && it->second == version) return;
  vers_.insert_or_assign(std::string(name), std::string(version));
  dirty_ = true;
}

void Index::Save() {
  // Held through the write: a Set landing between the dump and the clearing of dirty_ would
  // otherwise be missed by the next Save.
  std::lock_guard lock(mu_);
  if (!dirty_ || file_.empty()) return;
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [name, ver] : vers_) j[name] = ver;
  auto made = MakeDirs(file_.parent_path());
  if (made) made = WriteFileAtomic(file_, j.dump(), std::filesystem::perms(0644));
  if (!made) {
    applog::Logf("client: picture versions: {}", made.error());
    return;
  }
  dirty_ = false;
}

std::shared_ptr<Index> IndexFor(const std::filesystem::path& folder) {
  static std::mutex mu;
  static std::map<std::filesystem::path, std::shared_ptr<Index>> table;
  std::lock_guard lock(mu);
  auto& slot = table[folder];
  // Built under mu, so two first callers cannot end up with an index each.
  if (!slot) slot = std::make_shared<Index>(folder);
  return slot;
}

}  // namespace bd::piclib
