// Number words: map names come in numbered families (the same name followed
// by 1, 2, 3 or by roman numerals), and OCR confuses the strokes that spell
// them ("l" for "1" or "i").
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "resolver/words.h"

namespace bd::resolver::detail {
namespace {

// The roman numerals map families use, 1 to 15.
constexpr std::array<std::string_view, 15> kRoman = {"i",   "ii", "iii", "iv",  "v",  "vi",   "vii", "viii",
                                                     "ix",  "x",  "xi",  "xii", "xiii", "xiv", "xv"};

std::optional<std::string> RomanValue(std::string_view w) {
  auto it = std::find(kRoman.begin(), kRoman.end(), w);
  if (it == kRoman.end()) return std::nullopt;
  return std::to_string(it - kRoman.begin() + 1);
}

// DecimalValue is the value of a non-empty word of decimal digits, as digits
// without leading zeros.
std::optional<std::string> DecimalValue(std::string_view w) {
  if (w.empty() || !std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const size_t nz = w.find_first_not_of('0');
  return std::string(nz == std::string_view::npos ? std::string_view("0") : w.substr(nz));
}

// The longest word that FoldedNumber reads: "viii" and "xiii" are 4 bytes, and
// a family rarely passes five digits.
constexpr size_t kMaxFoldedBytes = 5;

}  // namespace

std::optional<Number> NumberWord(std::string_view word) {
  if (auto v = RomanValue(word)) return Number{std::move(*v), true};
  if (auto v = DecimalValue(word)) return Number{std::move(*v), false};
  return std::nullopt;
}

std::optional<std::string> FoldedNumber(std::string_view word, bool roman) {
  if (word.empty() || word.size() > kMaxFoldedBytes) return std::nullopt;
  std::string w(word);
  for (char& c : w) {
    if (roman) {
      if (c == 'l' || c == '1' || c == 'j') c = 'i';
    } else {
      if (c == 'l' || c == 'i') c = '1';
      if (c == 'o') c = '0';
    }
  }
  return roman ? RomanValue(w) : DecimalValue(w);
}

bool NumberLike(std::string_view text) {
  for (const std::string& w : Words(text)) {
    if (NumberWord(w) || FoldedNumber(w, true)) return true;
  }
  return false;
}

int Numbers(std::string_view text) {
  int n = 0;
  for (const std::string& w : Words(text)) n += NumberWord(w).has_value();
  return n;
}

std::string WithoutNumbers(std::string_view text) {
  std::vector<std::string> out;
  for (std::string& w : Words(text)) {
    if (!NumberWord(w)) out.push_back(std::move(w));
  }
  return JoinWords(out);
}

bool WordsAlike(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (NumberWord(b)) return false;
  const double longer = static_cast<double>(std::max(a.size(), b.size()));
  return 1 - static_cast<double>(Levenshtein(a, b)) / longer >= 0.5;
}

Aligned AlignNumbers(std::string_view read, std::string_view known) {
  std::vector<std::string> rw = Words(read);
  const std::vector<std::string> kw = Words(known);
  std::vector<bool> used(rw.size(), false);
  std::vector<std::string> kept;
  Aligned out;

  for (size_t k = 0; k < kw.size(); ++k) {
    const std::optional<Number> num = NumberWord(kw[k]);
    if (!num) {
      kept.push_back(kw[k]);
      continue;
    }
    // The slot: the first unused read word in the same numbering that follows
    // a word like the known word before the number (any place for a leading
    // number).
    size_t slot = rw.size();
    std::optional<std::string> folded;
    for (size_t j = 0; j < rw.size(); ++j) {
      if (used[j]) continue;
      folded = FoldedNumber(rw[j], num->roman);
      if (!folded) continue;
      if (k > 0 && (j == 0 || !WordsAlike(rw[j - 1], kw[k - 1]))) continue;
      slot = j;
      break;
    }
    if (slot == rw.size()) {
      out.missing = true;
      continue;
    }
    if (*folded != num->value) {
      out.mismatch = true;
      return out;
    }
    rw[slot] = kw[k];
    used[slot] = true;
    kept.push_back(kw[k]);
  }
  out.read = JoinWords(rw);
  out.known = JoinWords(kept);
  return out;
}

}  // namespace bd::resolver::detail
