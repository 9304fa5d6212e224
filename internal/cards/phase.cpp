/*
 * Lowers and folds text, splits phase tags off monster names, and rearranges monster lists so that
 * the phases of one fight can be shown together. SamePhases builds on PhaseParts and FoldedText to
 * compare names without their tags. WithJoinedPhases and GroupRows return new lists and leave
 * their inputs unchanged; GroupRows passes joined entries through where they stand. GroupRings
 * works on rectangles alone. No state is kept between calls.
 */
#include "cards/phase.h"

#include <glib.h>

#include <algorithm>
#include <map>
#include <set>

#include "base/space.h"

namespace bd::cards {
namespace {

// Glib's tables, for valid UTF-8 only; other bytes fall back to ASCII.
template <class Fn>
std::string WithGlib(std::string_view s, Fn fn) {
  if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) {
    gchar* out = fn(s.data(), static_cast<gssize>(s.size()));
    // The copy must come before g_free, since fn returns a newly allocated buffer that the caller
    // owns.
    std::string text(out);
    g_free(out);
    return text;
  }
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::string LowerText(std::string_view s) { return WithGlib(s, g_utf8_strdown); }
std::string FoldedText(std::string_view s) { return WithGlib(s, g_utf8_casefold); }

// With phase 2, "Mossback - Phase 2" gives {"Mossback", "- 2"}. A suffix with another number stays
// in the name, and a phase of 0 or less gives an empty tag.
std::pair<std::string, std::string> PhaseParts(std::string_view name, int64_t phase) {
  if (phase <= 0) return {std::string(name), {}};
  const std::string n = std::to_string(phase);
  if (const std::string end = " - Phase " + n; name.ends_with(end)) name.remove_suffix(end.size());
  if (const std::string end = " - " + n; name.ends_with(end)) name.remove_suffix(end.size());
  return {std::string(name), "- " + n};
}

Monsters WithJoinedPhases(const Monsters& monsters, const Monsters& joined) {
  if (joined.empty()) return monsters;
  std::map<std::string, size_t> index;
  for (size_t i = 0; i < monsters.size(); i++) {
    for (const std::string& id : monsters[i].IDs()) index.insert_or_assign(id, i);
  }
  std::map<size_t, size_t> taker;  // position → joined entry
  std::map<size_t, bool> dropped;  // position → marked dropped (false: kept)
  for (size_t j = 0; j < joined.size(); j++) {
    std::vector<size_t> positions;
    bool all = true;
    for (const std::string& id : joined[j].IDs()) {
      auto it = index.find(id);
      if (it == index.end()) {
        all = false;
        break;
      }
      if (std::ranges::find(positions, it->second) == positions.end()) positions.push_back(it->second);
    }
    // A joined entry applies only if all its ids are listed and they span at least two positions;
    // otherwise the separate monsters stay.
    if (!all || positions.size() < 2) continue;
    const size_t m = std::ranges::min(positions);
    taker.insert_or_assign(m, j);
    // Joining positions 0 and 2 of three puts the joined entry at 0, keeps 1 and drops 2.
    for (size_t p : positions) dropped.insert_or_assign(p, p != m);
  }
  Monsters out;
  for (size_t i = 0; i < monsters.size(); i++) {
    // The taker is looked up first, so a position that takes one joined entry is still filled when
    // another entry marks it dropped.
    if (auto t = taker.find(i); t != taker.end()) {
      out.push_back(joined[t->second]);
    } else if (auto d = dropped.find(i); d == dropped.end() || !d->second) {
      out.push_back(monsters[i]);
    }
  }
  return out;
}

bool SamePhases(const Monster& a, const Monster& b) {
  if (a.phase <= 0 || b.phase <= 0) return false;
  const std::string baseA(TrimSpace(PhaseParts(a.name, a.phase).first));
  const std::string baseB(TrimSpace(PhaseParts(b.name, b.phase).first));
  return FoldedText(baseA) == FoldedText(baseB);
}

Monsters GroupRows(const Monsters& list) {
  std::map<std::string, std::vector<size_t>> groups;
  for (size_t i = 0; i < list.size(); i++) {
    if (!list[i].group.empty() && !list[i].joined) groups[list[i].group].push_back(i);
  }
  Monsters out;
  std::set<std::string> placed;
  for (const Monster& m : list) {
    const bool grouped = !m.group.empty() && !m.joined && groups[m.group].size() >= 2;
    if (!grouped) {
      out.push_back(m);
      continue;
    }
    // The whole group goes out at its first member's place, so later members are skipped here.
    if (!placed.insert(m.group).second) continue;
    Monsters members;
    for (size_t i : groups[m.group]) members.push_back(list[i]);
    // Being stable, the sort keeps list order among members of equal phase.
    std::ranges::stable_sort(members, {}, &Monster::phase);
    out.insert(out.end(), members.begin(), members.end());
  }
  return out;
}

std::vector<Rect> GroupRings(const std::vector<Rect>& cards, int margin) {
  std::vector<Rect> kept;
  for (const Rect& r : cards) {
    if (r.w > 0 && r.h > 0) kept.push_back(r);
  }
  if (kept.empty()) return {};
  auto grow = [margin](Rect r) { return Rect{r.x - margin, r.y - margin, r.w + 2 * margin, r.h + 2 * margin}; };
  const Rect& f = kept.front();
  const bool column = std::ranges::all_of(kept, [&](const Rect& r) { return r.x == f.x && r.w == f.w; });
  const bool row = std::ranges::all_of(kept, [&](const Rect& r) { return r.y == f.y && r.h == f.h; });
  // A single card counts as both. Two 200 × 88 cards at x 0, y 0 and 100, with margin 3, share the
  // ring {-3, -3, 206, 194}.
  if (column || row) {
    int x0 = f.x, y0 = f.y, x1 = f.x + f.w, y1 = f.y + f.h;
    for (const Rect& r : kept) {
      x0 = std::min(x0, r.x);
      y0 = std::min(y0, r.y);
      x1 = std::max(x1, r.x + r.w);
      y1 = std::max(y1, r.y + r.h);
    }
    return {grow({x0, y0, x1 - x0, y1 - y0})};
  }
  // Cards in neither one column nor one row get a ring apiece, as one box could enclose cards
  // outside the group.
  std::vector<Rect> out;
  for (const Rect& r : kept) out.push_back(grow(r));
  return out;
}

}  // namespace bd::cards
