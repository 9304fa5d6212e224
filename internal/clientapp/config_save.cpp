#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include <fmt/ranges.h>

#include "applog/log.h"
#include "base/files.h"
#include "clientapp/config.h"
#include "clientapp/config_parse.h"

namespace bd::clientapp {
namespace {

// Keys whose values never reach a log line.
const std::set<std::string, std::less<>> kMaskedKeys = {"token", "deviceToken"};

constexpr std::size_t kLogValueMax = 80;
constexpr std::size_t kLogValueCut = 77;

// Saves come from the main thread, background tasks and the widget's
// Callbacks; one lock from the read of the file to the rename keeps two saves
// from losing each other's changes. Lock order: saveMu, then the logger's
// own lock (the change note is logged while saveMu is held).
std::mutex saveMu;

std::string Compact(const wire::Json& j) { return wire::Marshal(j); }

// CutUTF8 returns at most n bytes of s, ending on a character boundary.
std::string_view CutUTF8(std::string_view s, std::size_t n) {
  if (s.size() <= n) return s;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

}  // namespace

std::string LogValue(std::string_view key, const std::optional<std::string>& raw) {
  if (kMaskedKeys.contains(key)) {
    if (!raw || *raw == "null" || *raw == "\"\"") return "(empty)";
    return "(set)";
  }
  if (!raw) return "(none)";
  if (raw->size() <= kLogValueMax) return *raw;
  return std::string(CutUTF8(*raw, kLogValueCut)) + "...";
}

std::string ConfigForLog(const Config& cfg) {
  // nlohmann::json keeps object keys sorted, at every level.
  nlohmann::json j = nlohmann::json::parse(wire::Marshal(cfg));
  for (const auto& key : kMaskedKeys) {
    if (auto it = j.find(key); it != j.end()) *it = LogValue(key, it->dump());
  }
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Result<void> SaveFields(const std::filesystem::path& path, const Changes& changes) {
  std::lock_guard lock(saveMu);

  wire::Json file = wire::Json::object();
  if (auto text = ReadFile(path); text) {
    auto doc = detail::ParseConfigJSON(*text);
    if (!doc) return Failf("{} is not valid JSON: {}", path.string(), doc.error());
    if (doc->is_object()) {
      file = std::move(*doc);
    } else if (!doc->is_null()) {
      return Failf("{} is not valid JSON: json: {} is not an object", path.string(), doc->type_name());
    }
  } else if (!text.error().Is(ErrNotExist())) {
    // Rewriting a file we could not read would drop every key but these.
    return Failf("nothing saved: {}", text.error());
  }

  std::vector<std::string> lines;
  for (const auto& [key, value] : changes) {
    const std::string now = Compact(value);
    std::optional<std::string> before;
    if (auto it = file.find(key); it != file.end()) before = Compact(*it);
    if (before != now) lines.push_back(fmt::format("{}: {} -> {}", key, LogValue(key, before), LogValue(key, now)));
    file[key] = value;
  }
  if (!lines.empty()) {
    std::ranges::sort(lines);
    applog::Notef("config: {}", fmt::join(lines, "; "));
  }

  // Top-level keys in alphabetical order; values keep their own key order.
  std::vector<std::string> keys;
  for (const auto& [key, value] : file.items()) keys.push_back(key);
  std::ranges::sort(keys);
  wire::Json sorted = wire::Json::object();
  for (const auto& key : keys) sorted[key] = std::move(file[key]);
  return WriteFileAtomic(path, wire::MarshalIndent(sorted, 2), kPrivateFile, TempName::Suffix);
}

}  // namespace bd::clientapp
