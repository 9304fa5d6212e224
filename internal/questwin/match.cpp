// The matcher: which quest of the server's list the game's quest window shows.
#include <algorithm>
#include <charconv>

#include "base/space.h"
#include "questwin/questwin.h"
#include "resolver/resolver.h"

namespace bd::questwin {
namespace {

// Chars splits UTF-8 text into its characters, each as its bytes.
std::vector<std::string_view> Chars(std::string_view s) {
  // The entries are views into s, so s must outlive the result.
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    // Starting at 1 keeps the loop moving on malformed bytes. Bytes of the form 10xxxxxx continue
    // a character, so a two-byte "é" becomes one entry.
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// A range that runs past the end is shortened, and one that starts there gives an empty string.
std::string Join(std::span<const std::string_view> chars, size_t from, size_t count) {
  std::string out;
  for (size_t i = from; i < chars.size() && i < from + count; ++i) out += chars[i];
  return out;
}

// Best keeps the best and the second-best score of a list; a tie for the
// best is no winner.
struct Best {
  // Starting below zero lets a first score of 0 still win, and a lone quest has -1 as its rival.
  double best = -1, second = -1;
  const Quest* quest = nullptr;
  void Offer(double score, const Quest& q) {
    // An equal score falls through to second: 0.9 and 0.9 end as best 0.9, second 0.9, which
    // callers read as no lead. The pointer refers to the caller's quest, not to a copy.
    if (score > best) {
      second = best;
      best = score;
      quest = &q;
    } else if (score > second) {
      second = score;
    }
  }
};

// A whole title must equal the normalized name; a cut one need only begin it. An empty n would fit
// every name when cut, so callers refuse short titles first.
bool Keep(std::vector<Quest>& out, const Quest& q, std::string_view norm, std::string_view n, bool cut) {
  if (norm == n || (cut && norm.starts_with(n))) {
    out.push_back(q);
    return true;
  }
  return false;
}

}  // namespace

Cut CutText(std::string_view text) {
  const resolver::NameCut c = resolver::CutName(text);
  return Cut{std::string(TrimSpace(c.name)), c.cut};
}

std::vector<Quest> Named(std::string_view title, std::span<const Quest> quests) {
  const Cut c = CutText(title);
  const std::string n = resolver::Normalize(c.text);
  std::vector<Quest> out;
  // The length is in bytes after normalizing: "Cub" passes, "Cu" does not.
  if (n.size() < 3) return out;
  for (const Quest& q : quests) Keep(out, q, resolver::Normalize(q.name), n, c.cut);
  return out;
}

// Equal or prefix names come first, likeness only when there are none, and the level only when
// there are several. The output is written only on success.
bool Match(std::string_view title, int level, std::span<const Quest> quests, Quest& out) {
  const Cut c = CutText(title);
  if (resolver::Normalize(c.text).size() <= 2) return false;
  const std::vector<Quest> named = Named(title, quests);
  if (named.empty()) {
    const std::vector<std::string_view> tc = Chars(c.text);
    Best best;
    for (const Quest& q : quests) {
      std::string cand = q.name;
      const std::vector<std::string_view> qc = Chars(q.name);
      // A cut title is compared with as many characters of the quest's name, so the missing tail
      // does not lower the score.
      if (c.cut && tc.size() < qc.size()) cand = Join(qc, 0, tc.size());
      best.Offer(resolver::NameLikeness(c.text, cand), q);
    }
    // Any strict lead is enough here, so 0.86 beats 0.82; MatchRow asks for more.
    if (best.quest == nullptr || best.best < 0.85 || !(best.best > best.second)) return false;
    out = *best.quest;
    return true;
  }
  if (named.size() == 1) {
    out = named.front();
    return true;
  }
  // Without a level, quests of the same name cannot be told apart.
  if (level <= 0) return false;
  const Quest* hit = nullptr;
  int n = 0;
  for (const Quest& q : named) {
    if (q.lvMin == level) {
      hit = &q;
      ++n;
    }
  }
  // Two twins at the same level give n = 2 and no match, just as none at that level does.
  if (n != 1) return false;
  out = *hit;
  return true;
}

std::vector<Quest> ChainOf(std::string_view title, int level, std::span<const Quest> quests) {
  const Cut c = CutText(title);
  const std::string n = resolver::Normalize(c.text);
  std::vector<Quest> all;
  if (n.size() < 3) return all;
  for (const Quest& q : quests) {
    if (!q.chain.empty()) Keep(all, q, resolver::Normalize(q.chain), n, c.cut);
  }
  // The level narrows the list but never empties it: if no quest starts at that level, the whole
  // chain is returned.
  if (level > 0) {
    std::vector<Quest> at;
    for (const Quest& q : all) {
      if (q.lvMin == level) at.push_back(q);
    }
    if (!at.empty()) return at;
  }
  return all;
}

bool NeedsOwn(std::string_view title, int level, std::span<const Quest> quests) {
  Quest q;
  if (!Match(title, level, quests, q)) return true;
  // Level 0 counts the whole chain; the read level could narrow it to one quest and hide the
  // others.
  return ChainOf(title, 0, quests).size() > 1;
}

// The outcome is a chosen quest, or a chain name with its first id, or an untouched Choice when
// nothing fits. The readings are called only on the paths that need them, and at most once each.
Choice Choose(std::string_view title, int level, std::span<const Quest> quests, const Reading& own,
              const Reading& row) {
  Choice out;
  const auto byOwn = [&](std::span<const Quest> chain, Quest& q) {
    if (!own) return false;
    const std::string name = own();
    return !name.empty() && Match(name, 0, chain, q);
  };
  Quest hit;
  if (Match(title, level, quests, hit)) {
    const std::vector<Quest> chain = ChainOf(title, 0, quests);
    Quest q;
    out.chosen = true;
    // The own name can overrule the title's match when the chain has several quests; if it is
    // missing or fits none, the match stands.
    out.quest = chain.size() > 1 && byOwn(chain, q) ? q : hit;
    return out;
  }
  const std::vector<Quest> named = Named(title, quests);
  if (named.size() >= 2) {
    Quest q;
    if (row && MatchRow(row(), named, q)) {
      out.chosen = true;
      out.quest = q;
      return out;
    }
    out.chain = SharedName(named);
    // At least two quests are in named, so ChainFirst cannot return null.
    out.firstID = ChainFirst(named)->id;
    return out;
  }
  // Here the level does narrow the chain, so a level held by one quest decides without a reading.
  const std::vector<Quest> chain = ChainOf(title, level, quests);
  if (chain.empty()) return out;
  if (chain.size() == 1) {
    out.chosen = true;
    out.quest = chain.front();
    return out;
  }
  Quest q;
  if (byOwn(chain, q)) {
    out.chosen = true;
    out.quest = q;
    return out;
  }
  const Quest* first = ChainFirst(chain);
  out.chain = first->chain;
  out.firstID = first->id;
  return out;
}

bool MatchRow(std::string_view row, std::span<const Quest> quests, Quest& out) {
  const std::string rn = resolver::Normalize(CutText(row).text);
  const std::vector<std::string_view> r = Chars(rn);
  // Six characters are the least, counted after normalizing and not in bytes.
  if (r.size() <= 5) return false;
  Best best;
  for (const Quest& q : quests) {
    const std::string qn = resolver::Normalize(q.name);
    const std::vector<std::string_view> qc = Chars(qn);
    double score = 0;
    // The row may begin up to three characters into the name: "bcdefghijk" fits "abcdefghijk" at j
    // = 1. The views in qc point into qn, which must stay alive through this loop.
    for (size_t j = 0; j <= 3 && j < qc.size(); ++j) {
      score = std::max(score, resolver::NameLikeness(rn, Join(qc, j, r.size())));
    }
    best.Offer(score, q);
  }
  // The winner needs a lead of 0.05, so 0.86 against 0.82 is refused.
  if (best.quest == nullptr || best.best < 0.85 || best.best - best.second < 0.05) return false;
  out = *best.quest;
  return true;
}

std::string SharedName(std::span<const Quest> quests) {
  if (quests.empty()) return {};
  // Whole characters are compared, so the shared part never ends inside one.
  std::vector<std::string_view> common = Chars(quests.front().name);
  for (const Quest& q : quests.subspan(1)) {
    const std::vector<std::string_view> c = Chars(q.name);
    size_t n = 0;
    while (n < common.size() && n < c.size() && common[n] == c[n]) ++n;
    common.resize(n);
  }
  while (!common.empty() && (common.back() == " " || common.back() == ",")) common.pop_back();
  return Join(common, 0, common.size());
}

int CompareIDs(std::string_view a, std::string_view b) {
  const auto number = [](std::string_view s, long long& v) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must fill the whole string, so "9a" is not one. A value too large for long long
    // fails as well, and the ids are then compared as text.
    return ec == std::errc() && end == s.data() + s.size();
  };
  long long x = 0, y = 0;
  if (number(a, x) && number(b, y)) return x < y ? -1 : (x > y ? 1 : 0);
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The result points into the caller's list and is null for an empty one. On a full tie the earlier
// quest stays.
const Quest* ChainFirst(std::span<const Quest> quests) {
  const Quest* first = nullptr;
  for (const Quest& q : quests) {
    if (first == nullptr || q.lvMin < first->lvMin ||
        (q.lvMin == first->lvMin && CompareIDs(q.id, first->id) < 0)) {
      first = &q;
    }
  }
  return first;
}

}  // namespace bd::questwin
