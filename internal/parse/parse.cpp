#include "parse/parse.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "base/space.h"

namespace bd::parse {
namespace {

// The jobs the status bar can show. The order settles ties between jobs at
// the same edit distance, so the base jobs come before their advancements.
constexpr std::array<std::string_view, 44> kJobs = {
    "Beginner", "Warrior", "Fighter", "Page", "Spearman", "Crusader", "White Knight",
    "Dragon Knight", "Hero", "Paladin", "Dark Knight", "Magician", "Wizard (F/P)", "Wizard (I/L)",
    "Cleric", "Mage (F/P)", "Mage (I/L)", "Priest", "Arch Mage (F/P)", "Arch Mage (I/L)", "Bishop",
    "Bowman", "Hunter", "Crossbowman", "Ranger", "Sniper", "Bowmaster", "Marksman", "Thief",
    "Assassin", "Bandit", "Hermit", "Chief Bandit", "Night Lord", "Shadower", "Pirate", "Brawler",
    "Gunslinger", "Marauder", "Outlaw", "Buccaneer", "Corsair", "GM", "SuperGM",
};

// A name in the game has 2 to 12 characters.
constexpr std::size_t kNameMin = 2, kNameMax = 12;
// The amount is at most 15 digits, so it always fits in 64 bits.
constexpr std::size_t kAmountDigitsMax = 15;
// 100.00 % written in hundredths.
constexpr int kFullPercent = 10000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Calls f(code point, its bytes) for each character of s; a byte that does
// not start valid UTF-8 is passed alone with the code point U+FFFD.
template <class F>
void ForEachChar(std::string_view s, F f) {
  std::size_t i = 0;
  while (i < s.size()) {
    gunichar c = g_utf8_get_char_validated(s.data() + i, gssize(s.size() - i));
    std::size_t n = 1;
    if (c == gunichar(-1) || c == gunichar(-2)) {
      c = 0xFFFD;
    } else {
      n = std::size_t(g_utf8_next_char(s.data() + i) - (s.data() + i));
    }
    f(c, s.substr(i, n));
    i += n;
  }
}

std::string DigitsOnly(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (IsDigit(c)) out += c;
  }
  return out;
}

// The text's letters, lower-cased, in any script.
std::string Letters(std::string_view s) {
  std::string out;
  ForEachChar(s, [&](gunichar c, std::string_view) {
    if (!g_unichar_isalpha(c)) return;
    char buf[6];
    int n = g_unichar_to_utf8(g_unichar_tolower(c), buf);
    out.append(buf, std::size_t(n));
  });
  return out;
}

// Levenshtein distance over bytes; row and prev are scratch rows reused
// across the job table.
int Distance(std::string_view a, std::string_view b, std::vector<int>& prev,
             std::vector<int>& row) {
  prev.resize(b.size() + 1);
  row.resize(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = int(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = int(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      int sub = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({prev[j] + 1, row[j - 1] + 1, sub});
    }
    std::swap(prev, row);
  }
  return prev[b.size()];
}

// Parses a run of ASCII digits that is known to fit in 64 bits.
int64_t DigitsValue(std::string_view digits) {
  int64_t v = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), v);
  return v;
}

// Whether the EXP number stands on this line (the line that holds "%") rather
// than on the line above it: some digit before the bracket, or, when the
// bracket is lost, more digits before the "%" than a percent can have.
bool ExpBeforePct(std::string_view line) {
  std::size_t open = line.find_first_of("[({|");
  if (open != std::string_view::npos) {
    return std::any_of(line.begin(), line.begin() + open, IsDigit);
  }
  std::string_view before = line.substr(0, line.find('%'));
  return std::count_if(before.begin(), before.end(), IsDigit) > 5;
}

// OCR sometimes breaks the EXP line in two ("38,810" over "[13.19%]"); this
// picks the line with the percent and joins the number's line to it when the
// number is not on it.
std::string ExpLine(std::string_view text) {
  if (text.find_first_of("\r\n") == std::string_view::npos) return std::string(text);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() < 2) return std::string(text);
  int pct = -1;
  for (int i = int(lines.size()) - 1; i >= 0; --i) {
    if (lines[i].find('%') != std::string_view::npos) {
      pct = i;
      break;
    }
  }
  if (pct < 0) return std::string(text);
  if (pct == 0 || ExpBeforePct(lines[pct])) return std::string(lines[pct]);
  return std::string(lines[pct - 1]) + " " + std::string(lines[pct]);
}

// Reads "38,810" or "38.810": digit groups of three after a first group of
// one to three, separated by "," or "." (OCR mixes them up). A number without
// any separator past three digits is refused: it cannot be told from a
// number that swallowed a misread bracket.
std::optional<int64_t> GroupedNumber(std::string_view s) {
  while (!s.empty() && (s.front() == '.' || s.front() == ',')) s.remove_prefix(1);
  if (s.empty() || s.back() == ',' || s.back() == '.') return std::nullopt;
  std::string joined;
  bool first = true;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t end = s.find_first_of(",.", start);
    if (end == std::string_view::npos) end = s.size();
    std::string_view group = s.substr(start, end - start);
    start = end + 1;
    if (group.empty()) continue;
    if (!std::all_of(group.begin(), group.end(), IsDigit)) return std::nullopt;
    if (first ? group.size() > 3 : group.size() != 3) return std::nullopt;
    first = false;
    joined += group;
  }
  if (joined.empty() || joined.size() > kAmountDigitsMax) return std::nullopt;
  return DigitsValue(joined);
}

// The whole part of a percent: 1 to 3 digits without a leading zero, and the
// percent with its hundredths at most 100.00.
std::optional<int> WholePct(std::string_view s, int hundredths) {
  if (s.empty() || s.size() > 3 || !std::all_of(s.begin(), s.end(), IsDigit)) return std::nullopt;
  if (s.size() > 1 && s.front() == '0') return std::nullopt;
  int v = int(DigitsValue(s)) * 100 + hundredths;
  if (v > kFullPercent) return std::nullopt;
  return v;
}

// A line whose bracket was lost or read as a digit ("38,810113.19%"): the
// split between amount and percent is found by trying each place the
// bracket could have been; the line is taken only when one place fits.
std::optional<ExpValue> ExpTolerant(std::string_view s) {
  std::size_t pct = s.rfind('%');
  if (pct != std::string_view::npos) {
    s = s.substr(0, pct);
  } else {
    while (!s.empty() && s.back() == ']') s.remove_suffix(1);
  }
  const std::size_t n = s.size();
  if (n < 4 || !IsDigit(s[n - 1]) || !IsDigit(s[n - 2]) || (s[n - 3] != '.' && s[n - 3] != ','))
    return std::nullopt;
  const int hundredths = int(DigitsValue(s.substr(n - 2)));
  const std::string_view rest = TrimSpace(s.substr(0, n - 3));

  std::vector<ExpValue> accepted;
  auto accept = [&](int64_t amount, std::string_view whole) {
    std::optional<int> p = WholePct(whole, hundredths);
    if (!p) return;
    ExpValue v{amount, *p / 100.0};
    if (!accepted.empty() && accepted.back() == v) return;
    accepted.push_back(v);
  };

  if (std::size_t blank = rest.rfind(' '); blank != std::string_view::npos) {
    std::string amountText;
    for (char c : rest.substr(0, blank)) {
      if (c != ' ') amountText += c;
    }
    std::optional<int64_t> amount = GroupedNumber(amountText);
    if (!amount) return std::nullopt;
    std::string_view whole = rest.substr(blank + 1);
    accept(*amount, whole);
    // A bracket read as "1" in front of the percent.
    if (!whole.empty() && whole.front() == '1') accept(*amount, whole.substr(1));
  } else {
    for (std::size_t k = 1; k <= 3 && k < rest.size(); ++k) {
      std::string_view whole = rest.substr(rest.size() - k);
      std::string_view amountText = rest.substr(0, rest.size() - k);
      auto tryAmount = [&](std::string_view a) {
        if (a.find_first_of(",.") == std::string_view::npos) return;
        if (std::optional<int64_t> amount = GroupedNumber(a)) accept(*amount, whole);
      };
      tryAmount(amountText);
      // A bracket read as "1" after the amount.
      if (!amountText.empty() && amountText.back() == '1') {
        tryAmount(amountText.substr(0, amountText.size() - 1));
      }
    }
  }
  if (accepted.size() != 1) return std::nullopt;
  return accepted.front();
}

}  // namespace

std::optional<int> Level(std::string_view text) {
  std::string d = DigitsOnly(text);
  if (d.empty() || d.size() > 3) return std::nullopt;
  int v = int(DigitsValue(d));
  if (v < 1 || v > 200) return std::nullopt;
  return v;
}

std::optional<ExpValue> Exp(std::string_view text) {
  std::string s;
  for (char c : ExpLine(text)) {
    if (IsDigit(c) || c == ',' || c == '.' || c == '%' || c == '[' || c == ']') {
      s += c;
    } else if (c == '(' || c == '{' || c == '|' || c == 'l' || c == 'I') {
      s += '[';  // the opening bracket as OCR tends to misread it
    } else if (c == ' ' || c == '\t' || c == '\n') {
      s += ' ';
    }
  }
  std::string_view line = TrimSpace(s);
  if (line.size() > 1 && line.front() == '[' && line.find('[', 1) != std::string_view::npos) {
    line = TrimSpace(line.substr(1));
  }

  std::size_t open = line.find('[');
  if (open == 0) return std::nullopt;
  if (open == std::string_view::npos) return ExpTolerant(line);

  std::string amount = DigitsOnly(line.substr(0, open));
  std::string percent = DigitsOnly(line.substr(open + 1));
  if (amount.empty() || amount.size() > kAmountDigitsMax) return std::nullopt;
  if (percent.size() < 3 || percent.size() > 5) return std::nullopt;
  int64_t hundredths = DigitsValue(percent);
  if (hundredths > kFullPercent) return std::nullopt;
  return ExpValue{DigitsValue(amount), double(hundredths) / 100.0};
}

namespace {

// NearestJob is the job name nearest to text's letters, within a third of
// them; empty when none is that near.
std::string_view NearestJob(std::string_view text) {
  static const std::array<std::string, kJobs.size()> kJobLetters = [] {
    std::array<std::string, kJobs.size()> out;
    for (std::size_t i = 0; i < kJobs.size(); ++i) out[i] = Letters(kJobs[i]);
    return out;
  }();
  const std::string s = Letters(text);
  if (s.empty()) return {};
  std::size_t bound = s.size() / 3 + 1;
  std::string_view best;
  std::vector<int> prev, row;
  for (std::size_t i = 0; i < kJobs.size(); ++i) {
    const std::string& job = kJobLetters[i];
    // The length difference is a lower bound of the distance.
    std::size_t gap = job.size() > s.size() ? job.size() - s.size() : s.size() - job.size();
    if (gap >= bound) continue;
    std::size_t d = std::size_t(Distance(s, job, prev, row));
    if (d < bound) {
      best = kJobs[i];
      bound = d;
    }
  }
  return best;
}

}  // namespace

std::string_view Job(std::string_view text) {
  // Every tick judges the same job line again while the game is unchanged
  // (and the failure watch asks once more): the last answer is kept.
  thread_local std::string lastText;
  thread_local std::string_view lastJob;
  thread_local bool kept = false;
  if (kept && text == lastText) return lastJob;
  lastJob = NearestJob(text);
  lastText.assign(text);
  kept = true;
  return lastJob;
}

std::string Name(std::string_view text) {
  std::string word;
  std::string found;
  auto endWord = [&] {
    if (found.empty() && word.size() >= kNameMin && word.size() <= kNameMax) found = word;
    word.clear();
  };
  ForEachChar(text, [&](gunichar c, std::string_view bytes) {
    if (!found.empty()) return;
    if (IsSpace(c)) {
      endWord();
    } else if (bytes.size() == 1 && IsAsciiAlnum(bytes[0])) {
      word += bytes[0];
    }
  });
  endWord();
  return found;
}

}  // namespace bd::parse
