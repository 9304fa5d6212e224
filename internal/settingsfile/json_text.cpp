/*
 * Writes strings, numbers and parsed values as the settings file's JSON text, and splits an
 * object's text into members without parsing them. AppendJson walks a value recursively and
 * appends to the caller's string, leaving line breaks, strings and floats to the smaller
 * functions. TopMembers is a separate scan that tracks only quotes and bracket depth; what it
 * returns are views into its input, so that text must outlive them.
 */
#include "settingsfile/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace bd::settingsfile::detail {
namespace {

// DecodeUtf8 reads one code point at s[i], advancing i; -1 for a byte that
// starts no valid sequence (overlong forms and surrogates included).
int32_t DecodeUtf8(std::string_view s, size_t& i) {
  // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and pass the
  // ASCII test below.
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len = 0;
  int32_t cp = 0;
  // The smallest code point that needs this length. C0 AF decodes to 0x2F, below 0x80, and is
  // refused as overlong.
  int32_t min = 0;
  if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    ++i;
    return -1;
  }
  if (i + len > s.size()) {
    // Each failure steps over one byte only, so reading picks up again at the next one: E2 82 41
    // gives two failures and then "A".
    ++i;
    return -1;
  }
  for (int k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    // Each following byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return -1;
  }
  i += len;
  return cp;
}

}  // namespace

void AppendString(std::string& out, std::string_view s) {
  out += '"';
  size_t i = 0;
  while (i < s.size()) {
    // The start is kept so that ordinary characters are copied as their original bytes and need no
    // encoding again.
    const size_t start = i;
    const int32_t cp = DecodeUtf8(s, i);
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      case 0x2028: out += "\\u2028"; break;
      case 0x2029: out += "\\u2029"; break;
      case -1: out += "\\ufffd"; break;
      default:
        if (cp < 0x20) {
          out += fmt::format("\\u{:04x}", cp);
        } else {
          out.append(s.substr(start, i - start));
        }
    }
  }
  out += '"';
}

std::string FormatDouble(double v) {
  if (!std::isfinite(v)) return "0";
  // Plain notation is used only from 1e-6 up to below 1e21, so the shortest digits stay well
  // within 64 characters.
  char buf[64];
  const double a = std::fabs(v);
  const bool exponent = a != 0 && (a < 1e-6 || a >= 1e21);
  auto res = std::to_chars(buf, buf + sizeof buf, v,
                           exponent ? std::chars_format::scientific : std::chars_format::fixed);
  std::string s(buf, res.ptr);
  if (exponent) {
    // "1e-07" is written "1e-7".
    if (auto e = s.find('e'); e != std::string::npos && e + 2 < s.size() && s[e + 2] == '0') s.erase(e + 2, 1);
  }
  return s;
}

void Newline(std::string& out, int level) {
  if (level < 0) return;
  out += '\n';
  out.append(static_cast<size_t>(level) * 2, ' ');
}

void AppendJson(std::string& out, const wire::Json& v, int level, bool sortKeys) {
  // Compact mode must stay at -1 all the way down; adding one would give level 0 and start
  // breaking lines inside.
  const int inner = level < 0 ? -1 : level + 1;
  switch (v.type()) {
    case wire::Json::value_t::object: {
      if (v.empty()) {
        out += "{}";
        return;
      }
      // Each member is kept with its value: looking a key up again in the
      // ordered object is a search of its members, which made a large
      // object's writing quadratic.
      std::vector<std::pair<const std::string*, const wire::Json*>> members;
      members.reserve(v.size());
      for (auto it = v.begin(); it != v.end(); ++it) members.emplace_back(&it.key(), &it.value());
      // The pointers are sorted, not the members, so the value itself keeps its order.
      if (sortKeys) std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
      out += '{';
      bool first = true;
      for (const auto& [k, value] : members) {
        if (!first) out += ',';
        first = false;
        Newline(out, inner);
        AppendString(out, *k);
        out += level < 0 ? ":" : ": ";
        AppendJson(out, *value, inner, sortKeys);
      }
      Newline(out, level);
      out += '}';
      return;
    }
    case wire::Json::value_t::array: {
      if (v.empty()) {
        out += "[]";
        return;
      }
      out += '[';
      bool first = true;
      for (const auto& e : v) {
        if (!first) out += ',';
        first = false;
        Newline(out, inner);
        AppendJson(out, e, inner, sortKeys);
      }
      Newline(out, level);
      out += ']';
      return;
    }
    case wire::Json::value_t::string: AppendString(out, v.get_ref<const std::string&>()); return;
    case wire::Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
    case wire::Json::value_t::number_integer: out += std::to_string(v.get<int64_t>()); return;
    // Unsigned values have their own case because those above the int64 maximum would not survive
    // the signed one.
    case wire::Json::value_t::number_unsigned: out += std::to_string(v.get<uint64_t>()); return;
    case wire::Json::value_t::number_float: out += FormatDouble(v.get<double>()); return;
    default: out += "null"; return;
  }
}

namespace {

bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// SkipString moves i past the string that starts at text[i] (a quote);
// false when it never ends.
bool SkipString(std::string_view text, std::size_t& i) {
  // A backslash takes the next character with it, so an escaped quote does not end the string.
  for (++i; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      ++i;
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::vector<Member>> TopMembers(std::string_view text) {
  std::size_t i = 0;
  const auto skip = [&] {
    while (i < text.size() && Space(text[i])) ++i;
  };
  skip();
  if (i >= text.size() || text[i] != '{') return std::nullopt;
  ++i;
  std::vector<Member> out;
  skip();
  if (i < text.size() && text[i] == '}') {
    ++i;
    skip();
    return i == text.size() ? std::optional(std::move(out)) : std::nullopt;
  }
  while (true) {
    skip();
    if (i >= text.size() || text[i] != '"') return std::nullopt;
    const std::size_t keyAt = i;
    if (!SkipString(text, i)) return std::nullopt;
    Member m{.key = text.substr(keyAt, i - keyAt), .value = {}, .keys = 0};
    skip();
    if (i >= text.size() || text[i] != ':') return std::nullopt;
    ++i;
    skip();
    // The value runs to the first "," or "}" outside strings and brackets.
    const std::size_t valueAt = i;
    int depth = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '"') {
        if (!SkipString(text, i)) return std::nullopt;
        // SkipString stops after the closing quote and the loop steps forward again, so one step
        // back keeps the next character from being missed.
        --i;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if (c == '}' || c == ']') {
        if (depth == 0) break;
        --depth;
      } else if (c == ':') {
        // Colons count at every depth, so {"a":{"b":1}} as a value holds 2 keys. The member's own
        // colon was passed before.
        ++m.keys;
      } else if (c == ',' && depth == 0) {
        break;
      }
    }
    if (i >= text.size()) return std::nullopt;
    std::size_t end = i;
    while (end > valueAt && Space(text[end - 1])) --end;
    m.value = text.substr(valueAt, end - valueAt);
    out.push_back(m);
    if (text[i] == ',') {
      // Another quoted key must follow a comma, so {"a":1,} gives none.
      ++i;
      continue;
    }
    // A stray "]" at depth 0 also ends the value scan and is refused here.
    if (text[i] != '}') return std::nullopt;
    ++i;
    skip();
    return i == text.size() ? std::optional(std::move(out)) : std::nullopt;
  }
}

}  // namespace bd::settingsfile::detail
