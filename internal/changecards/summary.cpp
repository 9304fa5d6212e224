/*
 * Condenses the field changes of a skill card into template lines with their arguments.
 * SkillSummary sorts the fields by level, files each level text as moved, reworded, added or
 * removed, and writes those lists after the whole-skill lines. movedNumbers compares two texts
 * number by number and asks numberLabel to name each changed one from the words around it; equal
 * labels are then merged across levels. LevelRuns shortens each list of levels for display.
 */
#include "changecards/summary.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "changecards/text.h"

namespace bd::changecards {
namespace {

// Moved is everything known about one label over all levels.
struct Moved {
  std::string label;
  // The first pair is set once and the last pair at each move. As levels are visited in rising
  // order, they hold the label's change at its lowest and highest level.
  std::string firstOld, firstNew, lastOld, lastNew;
  std::string unit;
  // Counts moves, not levels: two numbers with the same label in one level count twice.
  int n = 0;
};

bool IsMark(char c) { return c == ',' || c == ';' || c == ':' || c == '(' || c == ')' || c == '\n'; }

// Words splits text at every character that is not a letter, an apostrophe
// or a full stop, and trims apostrophes and full stops off each word.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  auto flush = [&] {
    const size_t a = word.find_first_not_of("'.");
    // A piece made only of apostrophes and full stops has no start and yields no word. Inner
    // apostrophes stay, so "Big's'" becomes "Big's".
    if (a != std::string::npos) out.push_back(word.substr(a, word.find_last_not_of("'.") - a + 1));
    word.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const detail::Char ch = detail::CharAt(text, i);
    if (detail::IsLetter(ch.c) || ch.c == '\'' || ch.c == '.') {
      word.append(text.substr(i, ch.size));
    } else {
      flush();
    }
    // Steps by whole characters, so a letter of several bytes is kept in one piece.
    i += ch.size;
  }
  flush();
  return out;
}

std::string Joined(const std::vector<std::string>& words, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (!out.empty()) out += ' ';
    out += words[i];
  }
  return out;
}

std::string OrDash(const std::string& v) { return v.empty() ? "—" : v; }

}  // namespace

// LevelNumber is the level of a "level:" key whose rest is a decimal
// integer (a sign allowed, within 64 bits); none for any other key.
static std::optional<int64_t> LevelNumber(std::string_view key) {
  if (!key.starts_with("level:")) return std::nullopt;
  std::string_view rest = key.substr(6);
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (rest.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return std::nullopt;
    // Tested before the multiplication, so v stays within the int64_t maximum and negating it at
    // the end cannot overflow.
    if (v > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

// A key without a number and a real level 0 look alike here, so SkillSummary uses this for sorting
// only and asks LevelNumber whether a level exists.
int64_t levelOf(std::string_view key) { return LevelNumber(key).value_or(0); }

std::string numberLabel(std::string_view before, std::string_view after) {
  // Before: what follows the last mark, a full stop and a space included.
  size_t cut = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (IsMark(before[i])) cut = i + 1;
    // A full stop cuts only with a space after it: " MP. Deals " is reduced to "Deals ".
    if (before[i] == '.' && i + 1 < before.size() && before[i + 1] == ' ') cut = std::max(cut, i + 2);
  }
  before = before.substr(cut);
  // After: what precedes the first mark, then the first full stop and space.
  for (size_t i = 0; i < after.size(); ++i) {
    if (IsMark(after[i])) {
      after = after.substr(0, i);
      break;
    }
  }
  if (const size_t stop = after.find(". "); stop != std::string_view::npos) after = after.substr(0, stop);
  const std::vector<std::string> b = Words(before);
  if (!b.empty()) return Joined(b, b.size() > 3 ? b.size() - 3 : 0, b.size());
  // "Cooldown: " leaves no words after its colon, so the label comes from the text behind the
  // number, such as "sec".
  const std::vector<std::string> a = Words(after);
  if (!a.empty()) return Joined(a, 0, std::min<size_t>(3, a.size()));
  return "value";
}

std::pair<std::vector<numberMove>, bool> movedNumbers(std::string_view oldText, std::string_view newText) {
  // The loop below indexes a with positions from b, so it runs only once inlineNumbers has
  // accepted the pair.
  if (!inlineNumbers(oldText, newText).second) return {{}, false};
  const std::vector<Span> a = numberSpans(oldText), b = numberSpans(newText);
  std::vector<numberMove> out;
  for (size_t i = 0; i < b.size(); ++i) {
    const std::string_view was = oldText.substr(a[i].start, a[i].end - a[i].start);
    const std::string_view now = newText.substr(b[i].start, b[i].end - b[i].start);
    if (was == now) continue;
    // The context reaches only as far as the neighbouring numbers. In "Consumes 12 MP, deals 120%
    // damage" the second number sees " MP, deals " before it and is labelled "deals".
    const size_t beforeFrom = i == 0 ? 0 : b[i - 1].end;
    const size_t afterTo = i + 1 < b.size() ? b[i + 1].start : newText.size();
    const std::string_view before = newText.substr(beforeFrom, b[i].start - beforeFrom);
    const std::string_view after = newText.substr(b[i].end, afterTo - b[i].end);
    const size_t unitAt = after.find_first_not_of(' ');
    const bool percent = unitAt != std::string_view::npos && after[unitAt] == '%';
    out.push_back({numberLabel(before, after), std::string(was), std::string(now), percent ? "%" : ""});
  }
  return {out, true};
}

std::string LevelRuns(std::vector<int64_t> levels) {
  std::sort(levels.begin(), levels.end());
  // Duplicates must go before the run search: between 3 and 3 the step is 0, which would end the
  // run early.
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  std::vector<std::string> items;
  for (size_t i = 0; i < levels.size();) {
    size_t j = i;
    while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) ++j;
    // Reached only when a fourth run exists, so exactly three runs get no ellipsis.
    if (items.size() == 3) {
      items.push_back("…");
      break;
    }
    items.push_back(i == j ? std::to_string(levels[i]) : std::to_string(levels[i]) + "–" + std::to_string(levels[j]));
    i = j + 1;
  }
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

std::vector<SummaryPart> SkillSummary(const GameUpdateCard& card) {
  if (card.op != "changed") return {};
  std::vector<GameUpdateField> fields = card.fields;
  // The first and last pairs of a label depend on this rising order. Keys without a level count as
  // 0, and the stable sort keeps them in card order.
  std::stable_sort(fields.begin(), fields.end(),
                   [](const GameUpdateField& x, const GameUpdateField& y) { return levelOf(x.key) < levelOf(y.key); });
  std::vector<int64_t> movedLevels, reworded, added, removed;
  std::vector<Moved> moves;
  std::vector<SummaryPart> parts;
  for (const GameUpdateField& f : fields) {
    if (f.key.starts_with("level:")) {
      const std::optional<int64_t> number = LevelNumber(f.key);
      if (!number) continue;  // a level that does not parse
      const int64_t level = *number;
      // The old text is tested first, so a field with both texts empty counts as added.
      if (f.old.empty()) {
        added.push_back(level);
      } else if (f.newValue.empty()) {
        removed.push_back(level);
      } else if (auto [list, ok] = movedNumbers(f.old, f.newValue); ok) {
        movedLevels.push_back(level);
        for (const numberMove& m : list) {
          auto it = std::find_if(moves.begin(), moves.end(), [&](const Moved& x) { return x.label == m.label; });
          if (it == moves.end()) {
            moves.push_back({m.label, m.old, m.now, "", "", m.unit, 0});
            // push_back may move the vector's storage, so the iterator is taken again.
            it = moves.end() - 1;
          }
          it->lastOld = m.old;
          it->lastNew = m.now;
          ++it->n;
        }
      } else {
        reworded.push_back(level);
      }
    } else if (f.key == "description") {
      parts.push_back({"New description", {}});
    } else if (f.key == "maxLevel") {
      parts.push_back({"Max level {old} → {new}", {{"old", OrDash(f.old)}, {"new", OrDash(f.newValue)}}});
    } else if (f.key == "book") {
      parts.push_back({"Moved to {job}", {{"job", OrDash(f.newValue)}}});
    } else if (f.key == "icon") {
      parts.push_back({"New icon", {}});
    } else if (f.key == "name") {
      parts.push_back({"Renamed from {old}", {{"old", OrDash(f.old)}}});
    }
  }
  if (!movedLevels.empty()) {
    std::string changes;
    for (size_t i = 0; i < moves.size(); ++i) {
      if (!changes.empty()) changes += ", ";
      if (i == 3) {
        changes += "…";
        break;
      }
      const Moved& m = moves[i];
      changes += m.label + " " + m.firstOld + "→" + m.firstNew + m.unit;
      // A single move, or equal first and last moves, needs no continuation: 10→12 at levels 1 and
      // 2 is written once, while 100→120 followed by 110→130 gives "100→120% … 110→130%".
      if (m.n >= 2 && (m.lastOld != m.firstOld || m.lastNew != m.firstNew)) {
        changes += " … " + m.lastOld + "→" + m.lastNew + m.unit;
      }
    }
    parts.push_back({"Lv {levels}: {changes}", {{"levels", LevelRuns(movedLevels)}, {"changes", changes}}});
  }
  if (!reworded.empty()) parts.push_back({"Reworded: Lv {levels}", {{"levels", LevelRuns(reworded)}}});
  if (!added.empty()) parts.push_back({"Added: Lv {levels}", {{"levels", LevelRuns(added)}}});
  if (!removed.empty()) parts.push_back({"Removed: Lv {levels}", {{"levels", LevelRuns(removed)}}});
  return parts;
}

}  // namespace bd::changecards
