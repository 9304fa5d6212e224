// JSON text as the settings file writes it: strings escaped for HTML
// safety, the shortest float form, objects over several indented lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/wire_codec.h"

namespace bd::settingsfile::detail {

// AppendString writes s quoted: the JSON escapes, and "<", ">", "&", U+2028
// and U+2029 as \u escapes so the text is safe inside a web page; invalid
// UTF-8 becomes U+FFFD.
void AppendString(std::string& out, std::string_view s);

// FormatDouble writes the shortest decimal that reads back as v, with an
// exponent only below 1e-6 and from 1e21 up ("1e-7", "1e+21"); NaN and
// infinities, which JSON cannot hold, as 0.
std::string FormatDouble(double v);

// AppendJson writes a parsed value: objects over several lines indented by
// two spaces per level, starting at level (compact when level is negative),
// keys in their own order or, with sortKeys, in byte order.
void AppendJson(std::string& out, const wire::Json& v, int level, bool sortKeys);

// Newline starts a new line at level (nothing when compact).
void Newline(std::string& out, int level);

// Member is one member of an object as TopMembers finds it: its key's JSON
// text (quoted) and its value's text, neither read yet, and how many keys
// the value's text holds (colons outside strings).
struct Member {
  std::string_view key;
  std::string_view value;
  std::size_t keys = 0;
};

// TopMembers splits the text of one JSON object into its members without
// reading their values, so that each can be read on its own where the
// object as a whole is refused (one value past the parser's limits must not
// cost the others). None when the text is not an object of that shape; a
// value that is no JSON is found when it is read.
std::optional<std::vector<Member>> TopMembers(std::string_view text);

}  // namespace bd::settingsfile::detail
