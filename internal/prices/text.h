// Small text helpers of the prices package.
#pragma once

#include <string_view>

namespace bd::prices {

// Chars counts the Unicode characters of a UTF-8 text.
inline int Chars(std::string_view s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace bd::prices
