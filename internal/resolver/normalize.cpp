#include <glib.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/space.h"
#include "resolver/resolver.h"
#include "resolver/words.h"

namespace bd::resolver {
namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// ForEachChar calls f with every character of s and its bytes; a byte that
// starts no valid UTF-8 character comes alone, as the character 0xFFFD.
template <class F>
void ForEachChar(std::string_view s, F f) {
  size_t i = 0;
  while (i < s.size()) {
    const gunichar c = g_utf8_get_char_validated(s.data() + i, static_cast<gssize>(s.size() - i));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      f(gunichar{0xFFFD}, s.substr(i, 1));
      ++i;
      continue;
    }
    const size_t n = static_cast<size_t>(g_utf8_next_char(s.data() + i) - (s.data() + i));
    f(c, s.substr(i, n));
    i += n;
  }
}

// ellipsis is the one-character "…" the game may draw for a cut name.
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

}  // namespace

std::string Normalize(std::string_view text) {
  std::vector<std::string> ws;
  std::string cur;
  ForEachChar(text, [&](gunichar c, std::string_view) {
    if (g_unichar_isalpha(c) || g_unichar_isdigit(c)) {
      char buf[6];
      const int n = g_unichar_to_utf8(g_unichar_tolower(c), buf);
      cur.append(buf, static_cast<size_t>(n));
    } else if (!cur.empty()) {
      ws.push_back(std::move(cur));
      cur.clear();
    }
  });
  if (!cur.empty()) ws.push_back(std::move(cur));
  // "Ellinia World" names the same place as "Ellinia".
  if (!ws.empty() && ws.back() == "world") ws.pop_back();
  return detail::JoinWords(ws);
}

NameCut CutName(std::string_view text) {
  std::string_view name = TrimSpace(text);
  const size_t full = name.size();
  while (true) {
    if (name.ends_with('.')) {
      name.remove_suffix(1);
    } else if (name.ends_with(kEllipsis)) {
      name.remove_suffix(kEllipsis.size());
    } else {
      break;
    }
  }
  // One dot may end a name; two dots or an ellipsis mark it cut.
  return NameCut{std::string(name), full - name.size() >= 2};
}

namespace detail {

std::string NormalizeRead(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c == '|' || c == '!') c = 'l';
  }
  std::vector<std::string> out;
  for (std::string& w : Words(Normalize(s))) {
    size_t d = w.size();
    while (d > 0 && IsAsciiDigit(w[d - 1])) --d;
    // OCR glues a map's number to its name (tunnel2); short words such as b2
    // are names of their own.
    if (d >= 2 && d < w.size()) {
      out.push_back(w.substr(0, d));
      out.push_back(w.substr(d));
    } else {
      out.push_back(std::move(w));
    }
  }
  return JoinWords(out);
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && g_ascii_isspace(text[i])) ++i;
    size_t j = i;
    while (j < text.size() && !g_ascii_isspace(text[j])) ++j;
    if (j > i) out.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string JoinWords(const std::vector<std::string>& ws) {
  std::string out;
  for (const std::string& w : ws) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

}  // namespace detail
}  // namespace bd::resolver
