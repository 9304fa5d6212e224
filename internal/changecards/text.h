// Reading UTF-8 text a character at a time, for the card model's words and
// letters.
#pragma once

#include <cstddef>
#include <string_view>

namespace bd::changecards::detail {

// Char is the character at a byte offset: its code point (the byte itself
// for one that starts no valid sequence) and its length in bytes.
struct Char {
  char32_t c = 0;
  size_t size = 1;
};
Char CharAt(std::string_view text, size_t at);

// AsciiAlnum tells A–Z, a–z and 0–9.
inline bool AsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// IsLetter tells a letter of any script.
bool IsLetter(char32_t c);

// HasLetter tells whether text holds a letter.
bool HasLetter(std::string_view text);

}  // namespace bd::changecards::detail
