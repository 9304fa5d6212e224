#include "base/utf8.h"

#include <glib.h>

namespace bd {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

size_t CodePoints(std::string_view text) {
  size_t n = 0;
  for (unsigned char b : text) n += (b & 0xC0) != 0x80;
  return n;
}

std::string_view CutUtf8(std::string_view s, std::size_t n) {
  if (s.size() > n) s = s.substr(0, n);
  // Find the start of the last character (at most three continuation bytes
  // back) and drop it when fewer bytes follow than its lead byte announces.
  std::size_t i = s.size();
  for (int back = 0; i > 0 && back < 4; ++back) {
    const auto c = static_cast<unsigned char>(s[i - 1]);
    if ((c & 0xC0) == 0x80) {
      --i;
      continue;
    }
    if (c < 0xC0) return s;  // ASCII, or a stray byte: nothing to cut
    const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    return s.size() - (i - 1) < need ? s.substr(0, i - 1) : s;
  }
  return s;
}

bool CutTo(std::string& s, std::size_t n) {
  const std::size_t keep = CutUtf8(s, n).size();
  if (keep == s.size()) return false;
  s.resize(keep);
  return true;
}

std::string LowerUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    const gunichar c = g_utf8_get_char_validated(s.data(), static_cast<gssize>(s.size()));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      // An invalid or cut sequence: its first byte stays, the rest is read anew.
      out.push_back(s.front());
      s.remove_prefix(1);
      continue;
    }
    char buf[6];
    const int n = g_unichar_to_utf8(g_unichar_tolower(c), buf);
    out.append(buf, static_cast<size_t>(n));
    s.remove_prefix(static_cast<size_t>(g_utf8_next_char(s.data()) - s.data()));
  }
  return out;
}

}  // namespace bd
