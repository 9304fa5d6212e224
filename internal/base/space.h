// White space as the program means it everywhere: the Unicode White_Space
// characters (ASCII blanks and line ends, vertical tab, form feed, U+0085,
// no-break and the typographic spaces), found in UTF-8 text.
#pragma once

#include <cstddef>
#include <string_view>

namespace bd {

// IsSpace tells whether the code point c is white space.
bool IsSpace(char32_t c);

// SpaceAt is the length in bytes of the white-space character that begins s,
// or 0 when s does not begin with one.
std::size_t SpaceAt(std::string_view s);

// TrimSpace is s without the white space at both ends. Bytes that are not
// valid UTF-8 are never white space.
std::string_view TrimSpace(std::string_view s);

// IsBlank tells whether s is empty or white space only.
bool IsBlank(std::string_view s);

}  // namespace bd
