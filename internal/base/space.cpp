/*
 * Decodes just enough UTF-8 to find white space at either end of a text. SpaceAt decodes one
 * character and asks IsSpace about it; SpaceBefore tries SpaceAt on the last one, two and three
 * bytes. TrimSpace moves inward with both, and IsBlank tests what is left.
 */
#include "base/space.h"

#include <cstddef>
#include <cstdint>

namespace bd {
namespace {

// SpaceBefore is the length of the white-space character that ends just
// before s[end], or 0.
std::size_t SpaceBefore(std::string_view s, std::size_t end) {
  for (std::size_t n = 1; n <= 3 && n <= end; ++n) {
    // The character must fill all n bytes: for " x" and n = 2 SpaceAt gives 1, so the x is not
    // taken for space.
    if (SpaceAt(s.substr(end - n, n)) == n) return n;
  }
  return 0;
}

}  // namespace

// Every white-space code point is below U+3001, so at most three bytes are read.
std::size_t SpaceAt(std::string_view s) {
  if (s.empty()) return 0;
  const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(s[k]); };
  const std::size_t left = s.size();
  const uint8_t b0 = byte(0);
  if (b0 < 0x80) return IsSpace(b0) ? 1 : 0;
  // Checks the length first, so a character cut off at the end is rejected without reading past
  // it.
  const auto cont = [&](std::size_t k) { return left > k && (byte(k) & 0xC0) == 0x80; };
  if ((b0 & 0xE0) == 0xC0 && cont(1)) {
    const char32_t c = (char32_t(b0 & 0x1F) << 6) | (byte(1) & 0x3F);
    // Refuses overlong forms: C0 A0 would decode to 0x20, a plain blank.
    return c >= 0x80 && IsSpace(c) ? 2 : 0;
  }
  if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
    const char32_t c = (char32_t(b0 & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    return c >= 0x800 && IsSpace(c) ? 3 : 0;
  }
  return 0;
}

bool IsSpace(char32_t c) {
  switch (c) {
    case U'\t': case U'\n': case U'\v': case U'\f': case U'\r': case U' ':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string_view TrimSpace(std::string_view s) {
  std::size_t begin = 0;
  while (begin < s.size()) {
    const std::size_t n = SpaceAt(s.substr(begin));
    if (n == 0) break;
    begin += n;
  }
  std::size_t end = s.size();
  while (end > begin) {
    const std::size_t n = SpaceBefore(s.substr(begin), end - begin);
    if (n == 0) break;
    end -= n;
  }
  return s.substr(begin, end - begin);
}

bool IsBlank(std::string_view s) { return TrimSpace(s).empty(); }

}  // namespace bd
