#include "trends/raw.h"

#include <nlohmann/json.hpp>

#include "base/wire.h"

namespace bd::trends {
namespace {

// Compact drops the whitespace outside strings of a valid JSON text; the
// rest stays byte for byte (numbers and escapes as written).
std::string Compact(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      continue;
    } else if (c == '"') {
      inString = true;
    }
    out += c;
  }
  return out;
}

}  // namespace

std::string RawJSON::Marshal() const {
  if (text.empty() || !wire::ParseJSON(text)) return "null";
  return text;
}

Result<RawJSON> RawJSON::Unmarshal(std::string_view value) {
  if (auto parsed = wire::ParseJSON(value); !parsed) return std::unexpected(std::move(parsed).error());
  std::string compact = Compact(value);
  if (compact == "null") compact.clear();
  return RawJSON{std::move(compact)};
}

}  // namespace bd::trends
