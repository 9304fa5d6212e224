/*
 * Walks a text one character at a time and never fails on bad bytes. Chars and CutChars both step
 * through NextChar, so they agree on what one character is, and its result of at least 1 keeps
 * their loops moving.
 */
#include "trends/text.h"

namespace bd::trends::detail {

std::size_t NextChar(std::string_view s, std::size_t i, char32_t* cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  *cp = 0xFFFD;
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  std::size_t len = 0;
  char32_t c = 0;
  char32_t least = 0;
  // 0xC0 and 0xC1 are left out, as they could only start overlong forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, c = b0 & 0x1F, least = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, c = b0 & 0x0F, least = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, c = b0 & 0x07, least = 0x10000;
  } else {
    return 1;
  }
  // A sequence cut off by the end of the text yields one bad byte.
  if (i + len > s.size()) return 1;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 1;
    c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are no text.
  if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 1;
  *cp = c;
  return len;
}

std::size_t Chars(std::string_view s) {
  std::size_t n = 0;
  char32_t cp;
  for (std::size_t i = 0; i < s.size(); i += NextChar(s, i, &cp)) ++n;
  return n;
}

std::string CutChars(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  char32_t cp;
  for (std::size_t k = 0; k < n && i < s.size(); ++k) i += NextChar(s, i, &cp);
  return std::string(s.substr(0, i));
}

}  // namespace bd::trends::detail
