#include "changecards/text.h"

#include <glib.h>

namespace bd::changecards::detail {

Char CharAt(std::string_view text, size_t at) {
  const std::string_view rest = text.substr(at);
  const gunichar c = g_utf8_get_char_validated(rest.data(), static_cast<gssize>(rest.size()));
  if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
    return {static_cast<unsigned char>(rest.front()), 1};
  }
  return {static_cast<char32_t>(c), static_cast<size_t>(g_utf8_next_char(rest.data()) - rest.data())};
}

bool IsLetter(char32_t c) { return g_unichar_isalpha(static_cast<gunichar>(c)) != 0; }

bool HasLetter(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const Char ch = CharAt(text, i);
    if (IsLetter(ch.c)) return true;
    i += ch.size;
  }
  return false;
}

}  // namespace bd::changecards::detail
