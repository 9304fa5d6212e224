/*
 * Cuts a skill text into coloured runs and wraps them into lines. SkillSegs finds the numbers with
 * a regular expression and asks SkillValueKind for a colour kind, which it reads from the words
 * SkillWords cut from the same text. SkillWrap collapses the white space, colours the whole text
 * once, joins words into units, fills lines with units, and only then cuts the runs to each line's
 * byte range. So a line break never changes a number's kind. Runs, words, units and lines are all
 * byte offsets into one string and mean nothing against another.
 */
#include "skilldetail/text.h"

#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>
#include <string>

namespace bd::skilldetail {
namespace {

constexpr int kBase = gfx::kSegText;
constexpr std::string_view kEllipsis = "\u2026";

// The value words and the kind each calls for.
const std::map<std::string, int, std::less<>>& ValueWords() {
  // Built on the first call and only read afterwards. Keys must look as SkillPlain leaves a word:
  // lower case, no punctuation at the ends. The inner stop of "w.atk" survives that trimming, so
  // it belongs in the key.
  static const std::map<std::string, int, std::less<>> words = [] {
    std::map<std::string, int, std::less<>> m;
    const struct {
      int kind;
      std::vector<std::string_view> words;
    } rows[] = {
        {gfx::kSegHP, {"hp"}},
        {gfx::kSegMP, {"mp"}},
        {gfx::kSegDamage, {"damage", "dmg", "attack", "atk", "w.atk", "m.atk"}},
        {gfx::kSegMeso, {"meso", "mesos"}},
        {gfx::kSegCrit, {"critical", "crit"}},
        {gfx::kSegSpeed, {"speed", "jump", "jumps"}},
        {gfx::kSegChance, {"chance", "rate", "probability"}},
        {gfx::kSegTime, {"sec", "secs", "second", "seconds", "cooldown", "min", "mins", "minute", "minutes"}},
        {gfx::kSegStage, {"stage", "stages"}},
    };
    for (const auto& r : rows) {
      for (std::string_view w : r.words) m.emplace(std::string(w), r.kind);
    }
    return m;
  }();
  return words;
}

// A number followed by one of these is a count and stays in the base colour. "attacks" counts,
// while "attack" is a damage word.
const std::set<std::string, std::less<>>& CountWords() {
  static const std::set<std::string, std::less<>> words{"enemies", "enemy",   "monsters", "monster",
                                                        "times",   "hits",    "arrows",   "targets",
                                                        "attacks", "combo",   "combos",   "kills"};
  return words;
}

// Words that stay on the line of the number before them. "%" is here for texts such as "15 %",
// where a blank makes it a word of its own.
const std::set<std::string, std::less<>>& UnitWords() {
  static const std::set<std::string, std::less<>> words{"sec",    "secs",  "second", "seconds", "min",  "mins",
                                                        "minute", "minutes", "meso", "mesos",   "times", "stage",
                                                        "stages", "hp",    "mp",     "%"};
  return words;
}

// When the words near a number call for several kinds, the first of these.
constexpr std::array<int, 9> kPreference{gfx::kSegCrit,  gfx::kSegMeso,  gfx::kSegHP,
                                         gfx::kSegMP,    gfx::kSegTime,  gfx::kSegStage,
                                         gfx::kSegSpeed, gfx::kSegChance, gfx::kSegDamage};

// Kinds collects the kinds that words call for; Pick chooses among them.
struct Kinds {
  std::set<int> got;
  void Add(const WordSpan& w) {
    const auto& table = ValueWords();
    if (auto it = table.find(w.plain); it != table.end()) got.insert(it->second);
  }
  // Speed and damage words together mean an attack speed, which is told in stages: "attack speed
  // +2" gets the stage kind, as that stands before both in kPreference. With no kind collected the
  // result is -1, which callers test for.
  int Pick() {
    if (got.contains(gfx::kSegSpeed) && got.contains(gfx::kSegDamage)) got.insert(gfx::kSegStage);
    for (int k : kPreference) {
      if (got.contains(k)) return k;
    }
    return -1;
  }
};

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Collapse turns every run of white space into one blank and trims the ends.
std::string Collapse(std::string_view s) {
  std::string out;
  bool gap = false;
  for (char c : s) {
    if (Blank(c)) {
      // Stays false while nothing is written, which drops leading blanks. A gap at the end is
      // never written, as no character follows it.
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

// Piece is the part of runs that lies within [from, to) of their text.
Line Piece(const std::vector<Seg>& runs, size_t from, size_t to) {
  // Clips each run to the range and keeps its kind. With runs "HP " and "-8", the range [1, 4)
  // gives "P " and "-". Runs outside the range leave no empty piece.
  Line out;
  size_t at = 0;
  for (const Seg& r : runs) {
    const size_t a = at, b = at + r.text.size();
    at = b;
    const size_t lo = std::max(a, from), hi = std::min(b, to);
    if (lo < hi) out.push_back({r.text.substr(lo - a, hi - lo), r.kind});
  }
  return out;
}

int Width(const Line& line, const Measure& measure) {
  int w = 0;
  for (const Seg& s : line) w += measure(s.text);
  return w;
}

// Boundary tells whether i starts a UTF-8 character of s (or is its end).
bool Boundary(std::string_view s, size_t i) {
  // The bytes after the first in a UTF-8 character have the form 10xxxxxx.
  return i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
}

}  // namespace

std::string SkillPlain(std::string_view word) {
  constexpr std::string_view kTrim = ".,;:()[]!?\"'";
  size_t a = 0, b = word.size();
  while (a < b && kTrim.find(word[a]) != std::string_view::npos) ++a;
  while (b > a && kTrim.find(word[b - 1]) != std::string_view::npos) --b;
  std::string out(word.substr(a, b - a));
  // The cast to unsigned char is needed: tolower is undefined for the negative values that bytes
  // above 127 have where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<WordSpan> SkillWords(std::string_view text) {
  std::vector<WordSpan> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t from = i;
    while (i < text.size() && text[i] != ' ') ++i;
    // Only blanks were left. Stopping here keeps empty words out, so w.back() below has a byte to
    // read.
    if (i == from) break;
    const std::string_view w = text.substr(from, i - from);
    const char last = w.back();
    out.push_back({.from = from,
                   .to = i,
                   .plain = SkillPlain(w),
                   .endsPart = last == ',' || last == ';' || last == '.',
                   .number = std::ranges::any_of(w, [](char c) { return c >= '0' && c <= '9'; })});
  }
  return out;
}

// Looks up to three words ahead, then up to three behind. In "Recover HP 24 in 30 sec." the look
// ahead from 24 stops at 30 with nothing found, and the look back finds "HP"; 30 finds "sec"
// ahead.
int SkillValueKind(const std::vector<WordSpan>& words, size_t start, size_t /*end*/, int base) {
  size_t at = words.size();
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i].from <= start && start < words[i].to) {
      at = i;
      break;
    }
  }
  if (at == words.size()) return base;
  Kinds ahead;
  // A number that closes its part, as "70%;" does, is not explained by what follows it.
  if (!words[at].endsPart) {
    for (size_t i = at + 1; i < words.size() && i <= at + 3; ++i) {
      const WordSpan& w = words[i];
      // The next number owns the words after it.
      if (w.number) break;
      // A count word decides at once, over kinds already collected ahead and without a look
      // behind.
      if (CountWords().contains(w.plain)) return base;
      ahead.Add(w);
      // Tested after Add, since the closing word still belongs to the part: "sec." explains the 30
      // before it.
      if (w.endsPart) break;
    }
  }
  if (const int k = ahead.Pick(); k >= 0) return k;
  Kinds behind;
  for (size_t n = 1; n <= 3 && n <= at; ++n) {
    const WordSpan& w = words[at - n];
    // Here the test comes before Add: a word that ends a part is cut off from the number. In
    // "Damage 70%; Range +130" the look back from +130 passes "Range" and stops at "70%;", so +130
    // keeps base.
    if (w.number || w.endsPart) break;
    behind.Add(w);
  }
  if (const int k = behind.Pick(); k >= 0) return k;
  return base;
}

std::vector<Seg> SkillSegs(std::string_view text, int base) {
  // Compiled once. A comma joins only groups of three digits: "1,000" is one number, "1,50" is
  // two. One white space may stand before the percent sign, so "15 %" is a single run.
  static const re2::RE2 number(R"([+-]?\d+(?:,\d{3})*(?:\.\d+)?(?:\s?%)?)");
  const std::vector<WordSpan> words = SkillWords(text);
  std::vector<Seg> out;
  size_t done = 0;
  re2::StringPiece found;
  while (done < text.size() &&
         number.Match(re2::StringPiece(text.data(), text.size()), done, text.size(), re2::RE2::UNANCHORED, &found, 1)) {
    // The match points into text itself, so the pointer difference is its byte offset.
    const size_t start = static_cast<size_t>(found.data() - text.data());
    const size_t end = start + found.size();
    // An empty match would leave done where it is and the loop would not end.
    if (found.empty()) break;
    if (start > done) out.push_back({std::string(text.substr(done, start - done)), base});
    int kind = SkillValueKind(words, start, end, base);
    if (kind == base && text[end - 1] == '%') kind = gfx::kSegChance;
    out.push_back({std::string(text.substr(start, end - start)), kind});
    done = end;
  }
  if (done < text.size()) out.push_back({std::string(text.substr(done)), base});
  return out;
}

// The base passed here does not matter to the width: it changes kinds, not where the runs are cut.
int SegMeasure(std::string_view text, const Measure& measure) {
  int w = 0;
  for (const Seg& s : SkillSegs(text, kBase)) w += measure(s.text);
  return w;
}

std::string Joined(const Line& line) {
  std::string out;
  for (const Seg& s : line) out += s.text;
  return out;
}

std::vector<Line> SkillWrap(std::string_view raw, int width, int mostLines, const Measure& measure,
                            const Measure& segMeasure) {
  // Has to come first: SkillWords separates only at the blank, so a tab or line break would
  // otherwise stay inside a word.
  const std::string text = Collapse(raw);
  if (text.empty()) return {};
  const Measure segs = segMeasure ? segMeasure : Measure([&measure](std::string_view t) { return SegMeasure(t, measure); });
  const std::vector<Seg> runs = SkillSegs(text, kBase);
  const std::vector<WordSpan> words = SkillWords(text);

  // Units: the pieces a line never breaks.
  struct Unit {
    size_t from, to;
  };
  std::vector<Unit> units;
  for (size_t i = 0; i < words.size(); ++i) {
    const WordSpan& w = words[i];
    bool joins = false;
    if (i > 0 && !units.empty()) {
      const WordSpan& prev = words[i - 1];
      const char first = text[w.from];
      // Joining extends the last unit, so joins chain: "HP +50 MP +30" becomes one unit, because
      // "MP" is also a unit word after +50. The test of the first character keeps a word such as
      // "x2" from joining "HP".
      joins = (prev.number && !prev.endsPart && UnitWords().contains(w.plain)) ||
              ((prev.plain == "hp" || prev.plain == "mp") && !prev.endsPart && w.number &&
               (first == '+' || first == '-' || (first >= '0' && first <= '9')));
    }
    if (joins) {
      units.back().to = w.to;
    } else {
      units.push_back({w.from, w.to});
    }
  }

  // Lines, greedily: a unit goes on the line while the line up to its end fits.
  std::vector<Unit> lines;
  for (const Unit& u : units) {
    // Measured from the line's start, blanks between units included. At 7 pixels a character, "MP
    // -3; Damage 165%;" takes 133 and fits a width of 133. The blank at a break belongs to neither
    // line.
    if (!lines.empty() && Width(Piece(runs, lines.back().from, u.to), measure) <= width) {
      lines.back().to = u.to;
    } else {
      // Taken without measuring, which is how a unit wider than the width gets a line alone.
      lines.push_back(u);
    }
  }

  std::vector<Line> out;
  const size_t limit = mostLines > 0 ? static_cast<size_t>(mostLines) : lines.size();
  for (size_t i = 0; i < lines.size() && i < limit; ++i) {
    if (i + 1 == limit && lines.size() > limit) {
      // The last line allowed: as much of the rest as fits before "…".
      const std::string_view rest = std::string_view(text).substr(lines[i].from);
      // The prefix lengths that end on a whole character, and the longest
      // of them that fits with "…" after it (widths grow with the prefix).
      std::vector<size_t> cuts;
      for (size_t k = 0; k <= rest.size(); ++k) {
        if (Boundary(rest, k)) cuts.push_back(k);
      }
      // Trailing blanks go before measuring, as they do from the final line below.
      auto fits = [&](size_t n) {
        std::string cand(rest.substr(0, n));
        while (!cand.empty() && cand.back() == ' ') cand.pop_back();
        return segs(cand + std::string(kEllipsis)) <= width;
      };
      size_t lo = 0, hi = cuts.size() - 1;  // cuts[lo] is known to fit (or is 0)
      while (lo < hi) {
        // Rounded up so that lo = mid always moves on; rounded down, two remaining candidates
        // would loop for ever. With 63 pixels at 7 each, the search ends at 8 letters plus "…". If
        // no prefix fits, lo stays 0 and the line is "…" alone.
        const size_t mid = (lo + hi + 1) / 2;
        if (fits(cuts[mid])) {
          lo = mid;
        } else {
          hi = mid - 1;
        }
      }
      lo = cuts[lo];
      size_t kept = lo;
      while (kept > 0 && rest[kept - 1] == ' ') --kept;
      // Cut from the runs of the whole text, so a number keeps its kind even when the words that
      // explain it are cut away.
      Line last = Piece(runs, lines[i].from, lines[i].from + kept);
      last.push_back({std::string(kEllipsis), kBase});
      out.push_back(std::move(last));
      break;
    }
    out.push_back(Piece(runs, lines[i].from, lines[i].to));
  }
  return out;
}

}  // namespace bd::skilldetail
