#include "gamewin/fold.h"

#include <glib.h>

#include "base/utf8.h"

namespace bd::gamewin::detail {
namespace {

// Next reads the code point at the front of s and how many bytes it takes;
// an invalid or cut sequence gives its first byte alone, flagged as not a
// character.
struct Rune {
  gunichar c;
  size_t size;
  bool valid;
};

Rune Next(std::string_view s) {
  gunichar c = g_utf8_get_char_validated(s.data(), static_cast<gssize>(s.size()));
  if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
    return {static_cast<unsigned char>(s[0]), 1, false};
  }
  const char* next = g_utf8_next_char(s.data());
  return {c, static_cast<size_t>(next - s.data()), true};
}

// Fold maps a code point to one representative of its case class: going
// through upper case first joins pairs such as final and medial sigma, or the
// long s and s, that lower case alone keeps apart.
gunichar Fold(gunichar c) { return g_unichar_tolower(g_unichar_toupper(c)); }

}  // namespace

bool EqualFold(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    Rune ra = Next(a), rb = Next(b);
    if (ra.valid != rb.valid) return false;
    if (ra.valid ? Fold(ra.c) != Fold(rb.c) : ra.c != rb.c) return false;
    a.remove_prefix(ra.size);
    b.remove_prefix(rb.size);
  }
  return a.empty() && b.empty();
}

std::string Lower(std::string_view s) { return LowerUtf8(s); }

std::string_view CutUtf16(std::string_view s, int maxUnits) {
  size_t at = 0;
  int units = 0;
  while (at < s.size()) {
    Rune r = Next(s.substr(at));
    int need = r.valid && r.c >= 0x10000 ? 2 : 1;
    if (units + need > maxUnits) break;
    units += need;
    at += r.size;
  }
  return s.substr(0, at);
}

}  // namespace bd::gamewin::detail
