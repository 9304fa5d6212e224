// The one typing rule of the program's text boxes: a typed character is a
// whole Unicode code point (what the platform's character message carries),
// appended as UTF-8; backspace takes off the last whole code point; control
// codes and lone surrogate halves are ignored; a box holds at most its cap
// of code points. Pure functions, safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace bd::ui {

// The character code of backspace as the character message carries it.
inline constexpr uint32_t kBackspaceChar = 8;

// The code point counter is base's, for every package that counts.
using ::bd::CodePoints;

// Typed is the text after one typed character, and whether it changed.
struct Typed {
  std::string text;
  bool changed = false;
  bool operator==(const Typed&) const = default;
};

// TypeChar applies code to text: backspace drops the last code point of a
// text that has one; codes below 32, 127, surrogates and codes past the last
// code point change nothing; any other code is appended while the text holds
// fewer than cap code points.
Typed TypeChar(std::string_view text, uint32_t code, size_t cap);

}  // namespace bd::ui
