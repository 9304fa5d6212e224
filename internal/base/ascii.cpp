/*
 * Lowering and comparing share one byte-by-byte fold, so they agree on which characters match, and
 * neither allocates more than the returned copy.
 */
#include "base/ascii.h"

#include <algorithm>

namespace bd {
namespace {

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Fold(c);
  return out;
}

bool EqualFoldAscii(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return Fold(x) == Fold(y); });
}

}  // namespace bd
