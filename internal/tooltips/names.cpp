/*
 * Judges and tidies item texts that come from OCR. PlausibleName decides by the characters and the
 * share of letters whether a text can be a name; CleanText cuts it, trims stray signs and joins
 * its words with single spaces. Neither calls the other.
 */
#include <re2/re2.h>

#include "tooltips/tooltip.h"

namespace bd::tooltips {
namespace {

bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    std::size_t start = i;
    while (i < text.size() && !(text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

bool PlausibleName(std::string_view text) {
  // OCR reads the upgrade count's opening bracket as an "i" now and then.
  static const RE2 kMark(R"(\s*[(i]\+\d+\)\s*$)");
  std::string name(text);
  // The upgrade mark at the end is removed first, so that its digits and signs do not count
  // against the name.
  RE2::Replace(&name, kMark, "");
  static constexpr std::string_view kSigns = "()+-:'.,%&/!";
  int letters = 0, others = 0, run = 0, longest = 0;
  for (char c : name) {
    if (Letter(c)) {
      ++letters;
      longest = std::max(longest, ++run);
      continue;
    }
    run = 0;
    if (c == ' ') continue;
    if (!Digit(c) && kSigns.find(c) == std::string_view::npos) return false;
    ++others;
  }
  // "Cap 12" just passes with 30 against 30; "Cap 123" fails with 30 against 36.
  return letters >= 3 && longest >= 3 && 10 * letters >= 6 * (letters + others);
}

std::string CleanText(std::string_view text) {
  if (std::size_t dots = text.find("..."); dots != std::string_view::npos) text = text.substr(0, dots + 3);
  std::vector<std::string_view> words = Words(text);
  // Only single signs at the end are dropped: "Red Hat |" becomes "Red Hat", while a closing "..."
  // stays.
  while (!words.empty() && words.back().size() == 1 && !Letter(words.back()[0]) && !Digit(words.back()[0])) {
    words.pop_back();
  }
  std::string out;
  for (std::string_view w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

}  // namespace bd::tooltips
