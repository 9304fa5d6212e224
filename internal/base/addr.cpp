#include "base/addr.h"

#include <cstring>

namespace bd {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::array<uint8_t, 4>> ParseIPv4(std::string_view s) {
  std::array<uint8_t, 4> out{};
  std::size_t part = 0;
  std::size_t i = 0;
  while (true) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return std::nullopt;
    int value = 0;
    const std::size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      if (i > start && value == 0) return std::nullopt;  // a leading zero
      value = value * 10 + (s[i] - '0');
      if (value > 255) return std::nullopt;
      ++i;
    }
    out[part++] = static_cast<uint8_t>(value);
    if (part == 4) return i == s.size() ? std::optional(out) : std::nullopt;
    if (i >= s.size() || s[i] != '.') return std::nullopt;
    ++i;
  }
}

std::optional<std::array<uint8_t, 16>> ParseIPv6(std::string_view s) {
  std::array<uint8_t, 16> out{};
  std::size_t n = 0;                          // bytes written
  std::optional<std::size_t> gap;             // where "::" stands, in bytes
  std::size_t i = 0;
  if (s.starts_with("::")) {
    gap = 0;
    i = 2;
    if (i == s.size()) return out;
  } else if (s.starts_with(':')) {
    return std::nullopt;
  }
  while (i < s.size()) {
    // A group: one to four hex digits, or a dotted IPv4 address at the end.
    const std::size_t start = i;
    int value = 0;
    while (i < s.size() && HexValue(s[i]) >= 0) {
      if (i - start == 4) return std::nullopt;
      value = value * 16 + HexValue(s[i]);
      ++i;
    }
    if (i < s.size() && s[i] == '.') {
      if (n > 12) return std::nullopt;
      auto v4 = ParseIPv4(s.substr(start));
      if (!v4) return std::nullopt;
      std::memcpy(out.data() + n, v4->data(), 4);
      n += 4;
      i = s.size();
      break;
    }
    if (i == start) return std::nullopt;  // an empty group
    if (n == 16) return std::nullopt;
    out[n++] = static_cast<uint8_t>(value >> 8);
    out[n++] = static_cast<uint8_t>(value & 0xFF);
    if (i == s.size()) break;
    if (s[i] != ':') return std::nullopt;
    ++i;
    if (i < s.size() && s[i] == ':') {
      if (gap) return std::nullopt;  // a second "::"
      gap = n;
      ++i;
    } else if (i == s.size()) {
      return std::nullopt;  // a single ':' at the end
    }
  }
  if (gap) {
    if (n == 16) return std::nullopt;  // "::" must stand for one group at least
    // Move what followed the gap to the end; the gap reads as zeros.
    const std::size_t tail = n - *gap;
    std::memmove(out.data() + 16 - tail, out.data() + *gap, tail);
    std::memset(out.data() + *gap, 0, 16 - tail - *gap);
    return out;
  }
  if (n != 16) return std::nullopt;
  return out;
}

}  // namespace bd
