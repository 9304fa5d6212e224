// Text helpers of the package: counting and cutting texts by characters
// (Unicode code points; a byte that starts no valid UTF-8 sequence counts as
// one character, so a text from anywhere can be measured and cut without
// failing), and the board text's writing of pick and mark lists.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "trends/board.h"

namespace bd::trends::detail {

// NextChar is the length in bytes of the character at s[i] (1 for a bad
// byte) and stores its code point in *cp (U+FFFD for a bad byte).
std::size_t NextChar(std::string_view s, std::size_t i, char32_t* cp);

// Chars is the number of characters of s.
std::size_t Chars(std::string_view s);

// CutChars is s cut to its first n characters.
std::string CutChars(std::string_view s, std::size_t n);

// PicksText and GoneText are lists written as the board text writes them.
std::string PicksText(const std::vector<Pick>& picks);
std::string GoneText(const std::vector<Gone>& marks);

}  // namespace bd::trends::detail
