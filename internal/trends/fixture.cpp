/*
 * Turns a JSON file into a Fixture in one pass and stops at the first failure, with an error that
 * names the file.
 */
#include "trends/fixture.h"

#include "base/files.h"
#include "base/wire.h"

namespace bd::trends {

Result<Fixture> LoadFixture(const std::filesystem::path& file) {
  auto text = ReadFile(file);
  if (!text) return Failf("trends fixture {}: {}", file.string(), text.error());
  auto json = wire::ParseJSON(*text);
  if (!json) return Failf("trends fixture {}: {}", file.string(), json.error());
  Fixture f;
  const wire::Json& j = *json;
  if (!j.is_object() || !j.contains("trends")) return Failf("trends fixture {}: no trends", file.string());
  // A "now" that is absent or not an integer is no error: f.now stays 0. Items that are not an
  // object likewise leave the map empty.
  if (j.contains("now") && j["now"].is_number_integer()) f.now = j["now"].get<int64_t>();
  if (auto r = wire::Decode(j["trends"], f.trends); !r) return Failf("trends fixture {}: {}", file.string(), r.error());
  if (j.contains("items") && j["items"].is_object()) {
    for (const auto& [id, v] : j["items"].items()) {
      protocol::MarketItemView view;
      if (auto r = wire::Decode(v, view); !r) return Failf("trends fixture {} item {}: {}", file.string(), id, r.error());
      f.items[id] = std::move(view);
    }
  }
  return f;
}

}  // namespace bd::trends
