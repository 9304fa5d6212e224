/*
 * Turns a JSON file into a list of items in the file's order. One entry that is not an object, or
 * lacks an id or a name, fails the whole read, while other absent fields take defaults, such as
 * "etc" for the type.
 */
#include "catalogue.h"

#include <nlohmann/json.hpp>

#include "base/files.h"

namespace bd::standin {

Result<std::vector<CatalogueItem>> ReadCatalogue(const std::filesystem::path& path) {
  auto text = ReadFile(path, 1 << 20);
  if (!text) return Failf("items: {}: {}", path.string(), text.error());
  // With exceptions off, a syntax error gives a discarded value, which is not an object, so the
  // check below refuses broken JSON as well.
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) {
    return Failf("items: {}: not an item catalogue", path.string());
  }
  std::vector<CatalogueItem> out;
  for (const nlohmann::json& j : doc["items"]) {
    if (!j.is_object()) return Failf("items: {}: an entry is not an object", path.string());
    CatalogueItem it{.id = j.value("id", ""),
                     .name = j.value("name", ""),
                     .type = j.value("type", "etc"),
                     .cat = j.value("cat", ""),
                     .price = j.value("price", int64_t{0}),
                     .job = j.value("job", ""),
                     .level = j.value("level", int64_t{0}),
                     .stats = {},
                     .slots = j.value("slots", int64_t{0}),
                     .look = j.value("look", "")};
    if (it.id.empty() || it.name.empty()) return Failf("items: {}: an item without id or name", path.string());
    if (auto s = j.find("stats"); s != j.end() && s->is_array()) {
      for (const nlohmann::json& pair : *s) {
        // A malformed bonus is skipped without an error: ["STR", 3] is kept, ["STR", 1.5] and
        // ["STR"] are not.
        if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_number_integer()) {
          it.stats.emplace_back(pair[0].get<std::string>(), pair[1].get<int64_t>());
        }
      }
    }
    out.push_back(std::move(it));
  }
  return out;
}

}  // namespace bd::standin
