#include <re2/re2.h>

#include "kb/kb.h"

namespace bd::kb {

Upgrade SplitUpgrade(std::string_view name) {
  // An opening bracket, "+", one or two digits, an optional closing bracket,
  // at the very end, with any spaces between.
  static const RE2 kUpgrade(R"(\s*[(\[{]\s*\+\s*([0-9]{1,2})\s*[)\]}]?\s*$)");
  re2::StringPiece text(name.data(), name.size());
  re2::StringPiece match[2];
  if (!kUpgrade.Match(text, 0, text.size(), RE2::UNANCHORED, match, 2)) return {std::string(name), ""};
  const auto start = static_cast<std::size_t>(match[0].data() - name.data());
  if (start == 0) return {std::string(name), ""};
  return {std::string(name.substr(0, start)), " (+" + std::string(match[1].data(), match[1].size()) + ")"};
}

}  // namespace bd::kb
