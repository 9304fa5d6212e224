/*
 * Turns quest entries, filters and window sizes into what the Quests window shows, without drawing
 * or asking a server. A filter and the quest list become sorted entries and then a flat run of
 * rows with group heads and a divider; the search words decide both which quests stay and why a
 * row is shown. The window's size becomes one set of rectangles, and the hit test, the tips and
 * the share card's cover read that same set, so they agree on where things are. State belongs to
 * the caller: the functions get it as arguments, and just the chip step and the picture tries
 * change what they are given.
 */
#include "quests/model.h"

#include <algorithm>
#include <cctype>

#include "base/utf8.h"
#include "i18n/i18n.h"
#include "ui/window_helpers.h"

namespace bd::quests {

using questtypes::Entry;

namespace {

// Compares bytes, so both sides must be lowered before; an empty word is found in everything.
bool Has(std::string_view hay, std::string_view word) { return hay.find(word) != std::string_view::npos; }

// Tests for ASCII spaces without the locale. No byte of a longer UTF-8 character equals one of
// these, so splitting byte by byte cannot cut a character.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// When hi is below lo the result is lo.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// The name order and the tie-break every order ends in.
int CompareNames(const Entry& a, const Entry& b) { return a.name.compare(b.name); }

// Shorter ids come first, so plain decimal ids of one name sort as numbers: "9" before "10", which
// a text comparison would turn round.
int CompareTie(const Entry& a, const Entry& b) {
  if (int c = CompareNames(a, b); c != 0) return c;
  if (a.id.size() != b.id.size()) return a.id.size() < b.id.size() ? -1 : 1;
  return a.id.compare(b.id);
}

// Compares instead of subtracting, so large 64-bit amounts cannot overflow.
template <class T>
int Cmp(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Groups go by the NPC's game value and not by name, so two NPCs of the same name stay apart;
// quests without an NPC share one key.
std::string NPCKey(const Entry& q) { return q.npc ? "npc:" + q.npc->game : std::string("npc:self"); }

}  // namespace

// The left and top edges belong to the rectangle, the right and bottom ones do not: x = 10 with w
// = 5 covers 10 to 14. Touching rectangles thus never both claim a point, and an empty one holds
// none.
bool Within(Rect r, int x, int y) { return r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h; }

// Lowers the text and splits it at spaces; runs of spaces and spaces at the ends give no empty
// words, so a text of spaces alone is no search.
std::vector<std::string> SearchWords(std::string_view text) {
  const std::string low = LowerUtf8(text);
  std::vector<std::string> words;
  std::string cur;
  for (char c : low) {
    if (IsSpace(c)) {
      if (!cur.empty()) words.push_back(std::move(cur));
      // The string may have been moved from just above, and its content is then unspecified;
      // clearing it makes it usable for the next word.
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) words.push_back(std::move(cur));
  return words;
}

namespace {

// Each word must be found somewhere, but they may be spread over the name, the chain and the NPC's
// name. The spaces between these keep a word, which holds none itself, from matching across two of
// them.
bool MatchWords(const std::vector<std::string>& words, const Entry& q) {
  if (words.empty()) return true;
  std::string hay = LowerUtf8(q.name) + " " + LowerUtf8(q.chain);
  if (q.npc) hay += " " + LowerUtf8(q.npc->name);
  return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return Has(hay, w); });
}

bool MatchRest(const Entry& q, const QuestFilter& f) {
  // A missing lower level counts as 1 and an upper one of 0 as 999, so open ends pass the
  // comparisons below.
  const int64_t lo = q.lvMin <= 0 ? 1 : q.lvMin;
  const int64_t hi = q.lvMax == 0 ? 999 : q.lvMax;
  // With no player level known (0) the switch holds nothing back.
  if (f.mine && f.playerL > 0 && (f.playerL < lo || f.playerL > hi)) return false;
  const QuestBand band = kQuestBands[static_cast<size_t>(Clamp(f.band, 0, 6))];
  // A band looks at the level where the quest starts: 20 to 30 takes a quest for levels 25 to 80,
  // but not one for 10 to 80. A band with lo 0 lets all through, one with hi 0 has no upper end.
  if (band.lo > 0) {
    if (lo < band.lo) return false;
    if (band.hi > 0 && lo > band.hi) return false;
  }
  if (f.area >= 0 && q.area != f.area) return false;
  const int64_t expFloor = kQuestFloors[static_cast<size_t>(Clamp(f.expAt, 0, 4))];
  if (expFloor > 0 && q.exp < expFloor) return false;
  const int64_t mesoFloor = kQuestFloors[static_cast<size_t>(Clamp(f.mesoAt, 0, 4))];
  if (mesoFloor > 0 && q.meso < mesoFloor) return false;
  return true;
}

// A filter with ids is a fixed selection: the quest must be among them and match the words, while
// level, region and reward chips are passed over.
bool Matches(const Entry& q, const QuestFilter& f, const std::vector<std::string>& words) {
  if (f.ids && std::find(f.ids->begin(), f.ids->end(), q.id) == f.ids->end()) return false;
  if (!MatchWords(words, q)) return false;
  if (f.ids) return true;
  return MatchRest(q, f);
}

}  // namespace

bool QuestsMatch(const Entry& q, const QuestFilter& f) { return Matches(q, f, SearchWords(f.text)); }

// Splits the search text once for the whole list, then filters and sorts copies; the caller's list
// keeps its order.
std::vector<Entry> QuestsSorted(const std::vector<Entry>& list, const QuestFilter& f) {
  const std::vector<std::string> words = SearchWords(f.text);
  std::vector<Entry> out;
  for (const Entry& q : list) {
    if (Matches(q, f, words)) out.push_back(q);
  }
  // A fixed selection goes by level, lowest first, whatever order and direction the filter holds.
  const std::string key = f.ids ? "level" : f.order;
  const bool rev = f.ids ? false : f.rev;
  std::stable_sort(out.begin(), out.end(), [&](const Entry& a, const Entry& b) {
    int c = 0;
    if (key == "exp") {
      // The sides are swapped for EXP and meso, so the largest reward comes first until the
      // direction is turned.
      c = Cmp(b.exp, a.exp);
    } else if (key == "meso") {
      c = Cmp(b.meso, a.meso);
    } else if (key == "level") {
      c = Cmp(a.lvMin, b.lvMin);
    } else {
      c = CompareNames(a, b);
    }
    // Turned before the tie-break, so equal quests keep their A to Z order in both directions. Two
    // quests of 500 EXP named "A" and "B" stay in that order either way.
    if (rev) c = -c;
    if (c == 0) c = CompareTie(a, b);
    return c < 0;
  });
  return out;
}

// Tells why a quest is in the results when its name alone does not show it; empty means there is
// no search or the name holds all the words. It expects an entry that already matched the words.
std::string QuestWhy(const std::vector<std::string>& words, const Entry& q) {
  if (words.empty()) return {};
  const std::string name = LowerUtf8(q.name);
  if (std::all_of(words.begin(), words.end(), [&](const std::string& w) { return Has(name, w); })) return {};
  if (!q.chain.empty()) {
    const std::string chain = LowerUtf8(q.chain);
    if (std::any_of(words.begin(), words.end(), [&](const std::string& w) { return Has(chain, w); })) {
      return i18n::F("Chain: {name}", {"name", q.chain});
    }
  }
  // No word is in the chain here and at least one is not in the name, so for a matching entry that
  // word must be in the NPC's name.
  if (q.npc) return i18n::F("Given by {name}", {"name", q.npc->name});
  return i18n::F("Chain: {name}", {"name", q.chain});
}

// Flattens the list to rows in drawing order. Without groups, quests found by name come first,
// then a divider, then those found by chain or NPC, which carry their reason.
std::vector<QuestRow> QuestRows(const std::vector<Entry>& list, const std::map<std::string, bool>& groupOpen,
                                const QuestFilter& f) {
  const std::vector<Entry> sorted = QuestsSorted(list, f);
  const std::vector<std::string> words = SearchWords(f.text);
  std::vector<QuestRow> rows;
  if (f.ids || (f.group != 1 && f.group != 2)) {
    std::vector<QuestRow> plain, why;
    for (const Entry& q : sorted) {
      QuestRow r;
      r.quest = q;
      r.why = QuestWhy(words, q);
      (r.why.empty() ? plain : why).push_back(std::move(r));
    }
    rows = std::move(plain);
    // The divider needs rows on both sides; with one part empty there is nothing to separate.
    if (!rows.empty() && !why.empty()) {
      QuestRow d;
      d.divider = true;
      rows.push_back(std::move(d));
    }
    for (QuestRow& r : why) rows.push_back(std::move(r));
    return rows;
  }
  const bool byRegion = f.group == 2;
  struct Group {
    std::string key;
    std::optional<questtypes::Ref> npc;
    std::string region;
    std::vector<const Entry*> quests;
  };
  std::vector<Group> groups;
  // Holds positions and not pointers, because groups grows while it is filled and may move its
  // elements.
  std::map<std::string, size_t> at;
  for (const Entry& q : sorted) {
    const std::string key = byRegion ? "region:" + q.region : NPCKey(q);
    auto [it, fresh] = at.emplace(key, groups.size());
    // The first quest of a group, in sorted order, lends the head its NPC and region.
    if (fresh) groups.push_back(Group{key, q.npc, q.region, {}});
    // Points into sorted, which stays unchanged until the function returns.
    groups[it->second].quests.push_back(&q);
  }
  // Groups without a region or an NPC go last. The stable sort leaves NPCs of equal name in the
  // order in which their first quests came.
  std::stable_sort(groups.begin(), groups.end(), [byRegion](const Group& a, const Group& b) {
    if (byRegion) {
      if (a.region.empty() != b.region.empty()) return b.region.empty();
      return a.region < b.region;
    }
    if (a.npc.has_value() != b.npc.has_value()) return a.npc.has_value();
    if (!a.npc) return false;
    return a.npc->name < b.npc->name;
  });
  for (const Group& g : groups) {
    QuestRow h;
    h.head = true;
    h.key = g.key;
    h.npc = g.npc;
    h.region = g.region;
    h.byRegion = byRegion;
    h.count = static_cast<int>(g.quests.size());
    // A search opens all groups so that no hit stays hidden; groupOpen is left alone, so the
    // caller's choices hold again once the search is cleared.
    if (!words.empty()) {
      h.open = true;
    } else if (auto it = groupOpen.find(g.key); it != groupOpen.end()) {
      h.open = it->second;
    }
    // Taken out first, because the head row is moved away on the next line.
    const bool open = h.open;
    rows.push_back(std::move(h));
    // A closed group still shows its head, with the full count.
    if (!open) continue;
    std::vector<QuestRow> why;
    for (const Entry* q : g.quests) {
      QuestRow r;
      r.quest = *q;
      r.why = QuestWhy(words, *q);
      if (r.why.empty()) {
        rows.push_back(std::move(r));
      } else {
        why.push_back(std::move(r));
      }
    }
    for (QuestRow& r : why) rows.push_back(std::move(r));
  }
  return rows;
}

std::string QuestChipText(int chip, const std::vector<questtypes::Area>& areas, const QuestFilter& f) {
  switch (chip) {
    case kChipGroup:
      if (f.group == 1) return i18n::T("Group by NPC");
      if (f.group == 2) return i18n::T("Group by region");
      return i18n::T("No groups");
    case kChipMine:
      if (f.playerL <= 0) return i18n::T("For my level");
      return i18n::F("For Lv {level}", {"level", std::to_string(f.playerL)});
    case kChipBand: {
      const QuestBand b = kQuestBands[static_cast<size_t>(Clamp(f.band, 0, 6))];
      if (b.lo == 0) return i18n::T("Any level");
      // A band of 30 to 50 reads "30–50", one with no upper end "30+".
      const std::string level =
          b.hi > 0 ? std::to_string(b.lo) + "\u2013" + std::to_string(b.hi) : std::to_string(b.lo) + "+";
      return i18n::F("Lv {level}", {"level", level});
    }
    case kChipArea:
      for (const questtypes::Area& a : areas) {
        if (a.id == f.area) return a.title;
      }
      return i18n::T("Any region");
    case kChipExp: {
      const int64_t n = kQuestFloors[static_cast<size_t>(Clamp(f.expAt, 0, 4))];
      if (n == 0) return i18n::T("Any EXP");
      return i18n::F("EXP \u2265 {n}", {"n", ui::Thousands(n)});
    }
    case kChipMeso: {
      const int64_t n = kQuestFloors[static_cast<size_t>(Clamp(f.mesoAt, 0, 4))];
      if (n == 0) return i18n::T("Any meso");
      return i18n::F("Meso \u2265 {n}", {"n", ui::Thousands(n)});
    }
    default:
      return {};
  }
}

// Moves one chip a step on or back and wraps at both ends. The stored index is clamped first, so a
// value out of range steps on from a valid one.
void StepChip(QuestFilter& f, int chip, bool back, const std::vector<questtypes::Area>& areas) {
  const int d = back ? -1 : 1;
  // In C++ the remainder of a negative number is negative, so n is added and the remainder taken
  // again: -1 with n = 3 gives -1, then 2.
  auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
  switch (chip) {
    case kChipGroup:
      f.group = wrap(Clamp(f.group, 0, 2) + d, 3);
      break;
    case kChipMine:
      f.mine = !f.mine;
      break;
    case kChipBand:
      f.band = wrap(Clamp(f.band, 0, 6) + d, 7);
      break;
    case kChipArea: {
      // -1 (any), then each area in turn, then back to any.
      const int n = static_cast<int>(areas.size());
      int at = -1;
      for (int i = 0; i < n; ++i) {
        if (areas[static_cast<size_t>(i)].id == f.area) at = i;
      }
      // Shifted by one so that "any" is position 0. With three areas, a step back from any gives
      // wrap(-1, 4) = 3 and so index 2, the last area; a step on from there gives 0, any again. An
      // id not in the list steps as if it were any.
      const int next = wrap(at + 1 + d, n + 1) - 1;
      f.area = next < 0 ? -1 : areas[static_cast<size_t>(next)].id;
      break;
    }
    case kChipExp:
      f.expAt = wrap(Clamp(f.expAt, 0, 4) + d, 5);
      break;
    case kChipMeso:
      f.mesoAt = wrap(Clamp(f.mesoAt, 0, 4) + d, 5);
      break;
    default:
      break;
  }
}

std::string QuestLevelText(const Entry& q) {
  if (q.lvMin == 0 && q.lvMax == 0) return {};
  // Without an upper level just the lower one is shown; with one, a lower level of 0 is written as
  // 1, as in "1–20".
  if (q.lvMax <= 0) return i18n::F("Lv {level}", {"level", std::to_string(q.lvMin)});
  const int64_t lo = q.lvMin <= 0 ? 1 : q.lvMin;
  return i18n::F("Lv {level}", {"level", std::to_string(lo) + "\u2013" + std::to_string(q.lvMax)});
}

// Sets twelve digits apart, "202603051430" becoming "2026-03-05 14:30". Another length or a
// non-digit comes back unchanged, and the digits are not checked to be a real date.
std::string QuestDate(std::string_view t) {
  if (t.size() != 12 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::string(t);
  }
  std::string out;
  out.append(t.substr(0, 4)).append("-").append(t.substr(4, 2)).append("-").append(t.substr(6, 2));
  out.append(" ").append(t.substr(8, 2)).append(":").append(t.substr(10, 2));
  return out;
}

std::string QuestEventText(std::string_view from, std::string_view until) {
  const std::string a = QuestDate(from), b = QuestDate(until);
  if (!from.empty() && !until.empty()) {
    return i18n::F("An event quest, from {from} until {until} (game time).", {"from", a, "until", b});
  }
  if (!from.empty()) return i18n::F("An event quest, from {date} (game time).", {"date", a});
  if (!until.empty()) return i18n::F("An event quest, until {date} (game time).", {"date", b});
  return {};
}

// Fits the list and the pins into the width w; a width of 0 stands for the default. The 348 is 320
// for the detail pane plus the gaps of the layout. At w = 800 the defaults are 92 too wide: the
// pins give 56 and stop at 180, the list gives the other 36 and ends at 264. Once both are at
// their least, the detail pane shrinks.
std::pair<int, int> QuestsWidths(int w, int listW, int pinsW, bool pinsShown) {
  int list = Clamp(listW == 0 ? 300 : listW, 240, 600);
  int pins = Clamp(pinsW == 0 ? 236 : pinsW, 180, 460);
  int side = pinsShown ? pins + 8 : 30;
  int over = list + side + 348 - w;
  if (over > 0 && pinsShown) {
    const int cut = std::min(over, pins - 180);
    pins -= cut;
    side -= cut;
  }
  over = list + side + 348 - w;
  if (over > 0) list = std::max(240, w - side - 348);
  return {list, pins};
}

// The card keeps to the right end of the pane, 12 in from its edge. It is at least 260 wide, so
// beside a narrow pane it can reach out to the left, but not past x = 12.
ShareCard QuestShareCard(int x, int y, int w, int /*h*/) {
  const int c = Clamp(w - 24, 260, 440);
  const int cx = std::max(12, x + w - c - 12);
  return ShareCard{
      .card = {cx, y + 70, c, 132},
      .field = {cx + 12, y + 114, c - 24, 34},
      .send = {cx + c - 96, y + 162, 84, 30},
      .cancel = {cx + c - 188, y + 162, 84, 30},
  };
}

// Computes the window's rectangles from the top down. The chips wrap into as many rows as their
// texts need, and the order buttons, the count and the list hang below the last row, so more rows
// make the list shorter.
QuestsWinLayout LayoutQuestsWinWidths(int w, int h, const std::function<int(int)>& chipWidth, bool pinsShown,
                                      int listW, int pinsW) {
  const auto [list, pins] = QuestsWidths(w, listW, pinsW, pinsShown);
  QuestsWinLayout l;
  l.w = w;
  l.h = h;
  l.title = {10, 0, w / 2, 44};
  l.close = {w - 36, 10, 28, 24};
  l.drag = {0, 0, w - 40, 44};
  l.field = {8, 50, list, 30};
  int x = 8, y = 86;
  for (int i = 0; i < kChips; ++i) {
    const int t = chipWidth ? chipWidth(i) : 0;
    // The first chip of a row stays there even if it is too wide, and is then cut to the list's
    // width; without the x > 8 test it would leave an empty row above it.
    if (x > 8 && x + t + 20 > list + 8) {
      x = 8;
      y += 30;
    }
    l.chips[static_cast<size_t>(i)] = {x, y, std::min(t + 20, list), 26};
    x += t + 24;
  }
  // Four buttons with three gaps of 4: a list of 240 gives 57 each.
  const int b = (list - 12) / 4;
  for (int j = 0; j < 4; ++j) l.orders[static_cast<size_t>(j)] = {8 + j * (b + 4), y + 32, b, 26};
  l.count = {8, y + 64, list, 20};
  // The list starts at y + 86 and so ends at h - 34, level with the panes beside it and 4 above
  // the foot.
  l.list = {8, y + 86, list, std::max(0, h - y - 120)};
  const int m = std::max(0, h - 84);
  l.splitList = {list + 10, 50, 8, m};
  // The right end of the detail pane: the pins' splitter when they are shown, else 6 before the
  // folded strip.
  int e = 0;
  if (pinsShown) {
    l.pins = {w - pins - 8, 50, pins, m};
    l.splitPins = {w - pins - 16, 50, 8, m};
    l.pinsPull = {w - 38, 56, 26, 24};
    l.pinsOrder = {w - pins + 2, 84, pins - 50, 26};
    l.pinsDir = {w - 44, 84, 26, 26};
    e = w - pins - 16;
  } else {
    l.pinsPull = {w - 32, 50, 24, m};
    e = w - 38;
  }
  l.detail = {list + 20, 50, std::max(0, e - list - 20), m};
  const ShareCard sc = QuestShareCard(l.detail.x, 50, l.detail.w, m);
  l.share = sc.card;
  l.shareField = sc.field;
  l.shareSend = sc.send;
  l.shareCancel = sc.cancel;
  l.foot = {0, h - 30, w, 30};
  l.alphaIcon = {8, h - 30, 22, 30};
  l.alphaTrack = {34, h - 27, 98, 24};
  l.alphaLabel = {134, h - 30, 42, 30};
  l.grip = {w - 20, h - 20, 18, 18};
  // The widths that fitted, which may be smaller than those asked for.
  l.listW = list;
  l.pinsW = pins;
  return l;
}

// The first rectangle that holds the point wins, so the order of the tests matters. The index is
// that of the order button or chip, and -1 for the other areas. The share card is not looked at
// here; QuestShareCovers answers for it.
QuestsHit QuestsHitAt(int x, int y, const QuestsWinLayout& l) {
  if (Within(l.close, x, y)) return {kQuestsAreaClose, -1};
  if (Within(l.grip, x, y)) return {kQuestsAreaGrip, -1};
  if (Within(l.field, x, y)) return {kQuestsAreaSearch, -1};
  for (int i = 0; i < 4; ++i) {
    if (Within(l.orders[static_cast<size_t>(i)], x, y)) return {kQuestsAreaOrder, i};
  }
  for (int i = 0; i < kChips; ++i) {
    if (Within(l.chips[static_cast<size_t>(i)], x, y)) return {kQuestsAreaChip, i};
  }
  // Joins icon, track and label with the gaps between them, from x = 8 to 176, so the whole strip
  // reacts as one.
  const Rect strip{l.alphaIcon.x, l.alphaIcon.y, l.alphaLabel.x + l.alphaLabel.w - l.alphaIcon.x, l.alphaIcon.h};
  if (Within(strip, x, y)) return {kQuestsAreaOpacity, -1};
  // The pins' pull, order and direction buttons lie inside the pins pane and must come before it,
  // or the pane would take their clicks.
  const std::pair<Rect, QuestsArea> rest[] = {
      {l.drag, kQuestsAreaDrag},          {l.pinsPull, kQuestsAreaPinsPull},   {l.pinsOrder, kQuestsAreaPinsOrder},
      {l.pinsDir, kQuestsAreaPinsDir},    {l.splitList, kQuestsAreaSplitList}, {l.splitPins, kQuestsAreaSplitPins},
      {l.pins, kQuestsAreaPins},          {l.list, kQuestsAreaList},           {l.detail, kQuestsAreaDetail},
  };
  for (const auto& [r, a] : rest) {
    if (Within(r, x, y)) return {a, -1};
  }
  return {};
}

std::vector<ui::Hint> QuestsTips(const QuestsWinLayout& l) {
  std::vector<ui::Hint> out;
  auto add = [&out](Rect r, std::string_view text) {
    // Parts that are not laid out have no size and get no tip, such as the pins' splitter while
    // the pins are folded.
    if (r.w > 0 && r.h > 0) out.push_back({r, std::string(text)});
  };
  add(l.close, "Close the Quests window.");
  add(l.field, "Search the quests by a word of their name, their chain or the NPC who gives them.");
  // In the sequence of l.orders; the texts must keep step with the index that QuestsHitAt gives.
  static constexpr std::array<std::string_view, 4> kOrderTips{
      "Order the quests by name; click again for the other way round.",
      "Order the quests by the level they need; click again for the other way round.",
      "Order the quests by the EXP they give; click again for the other way round.",
      "Order the quests by the meso they give; click again for the other way round.",
  };
  for (size_t i = 0; i < 4; ++i) add(l.orders[i], kOrderTips[i]);
  static constexpr std::array<std::string_view, kChips> kChipTips{
      "Group the quests by the NPC who gives them or by the region that NPC stands in: click for the next, "
      "right-click for the one before; a group's head opens and closes it.",
      "Only the quests your character may start at their level.",
      "The level the quest starts at: click for the next range, right-click for the one before.",
      "The quest's region or kind: click for the next, right-click for the one before.",
      "At least this much EXP: click for more, right-click for less.",
      "At least this much meso: click for more, right-click for less.",
  };
  for (size_t i = 0; i < kChipTips.size(); ++i) add(l.chips[i], kChipTips[i]);
  add(l.list, "Click a quest to see it on the right.");
  if (l.pins.w < 1) {
    add(l.pinsPull, "The quests you are doing: pin a quest to list it here.");
  } else {
    add(l.pinsPull, "Fold the quests you are doing away.");
    add(l.pinsOrder,
        "Order the quests you are doing: your own order (drag them), or by name, level, EXP or meso. Click for the "
        "next, right-click for the one before.");
    add(l.pinsDir, "The order's direction: up (A to Z, lowest first) or down. Click to turn it round.");
    // The first 64 hold the pull, order and direction buttons, which have tips of their own; a
    // lower pane has no room left for pins.
    if (l.pins.h > 64) {
      add({l.pins.x, l.pins.y + 64, l.pins.w, l.pins.h - 64},
          "Click a quest to open it; in your own order, drag it up or down to move it. Share it, or \u00d7 to unpin "
          "it.");
    }
  }
  add(l.splitList, "Drag to make the quest list wider or narrower.");
  add(l.splitPins, "Drag to make the quests you are doing wider or narrower.");
  add(l.drag, "Drag to move the Quests window; it stays where you leave it.");
  add(l.alphaTrack, "The Quests window's opacity: drag to see the game through it.");
  add(l.grip, "Drag to resize the Quests window.");
  return out;
}

// As wide as the count line is high, at its right end: with a list of 300 it starts at x = 288 and
// is 20 by 20.
Rect GivesSquare(const QuestsWinLayout& l) {
  return {l.count.x + l.count.w - l.count.h, l.count.y, l.count.h, l.count.h};
}

// Cuts the parts into words for wrapping, each with the index of its part, whether a space follows
// and whether a new line starts before it. "a b\nc" gives "a" with a space, "b", and "c" on a new
// line. Words of two parts with no space between them stay joined.
std::vector<QuestWord> QuestWords(const std::vector<questtypes::Part>& parts) {
  std::vector<QuestWord> words;
  // Outlives the part, so a line break at the end of one marks the first word of the next. Several
  // breaks in a row count as one.
  bool pending = false;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view text = parts[i].text;
    size_t lineNo = 0;
    while (true) {
      const size_t nl = text.find('\n');
      const std::string_view line = text.substr(0, nl);
      if (lineNo > 0) pending = true;
      size_t pieceNo = 0;
      std::string_view rest = line;
      while (true) {
        const size_t sp = rest.find(' ');
        const std::string_view piece = rest.substr(0, sp);
        // A second piece means a space was passed, and it belongs to the word before, even one
        // from an earlier part. After a line break it is dropped, so a line does not start with a
        // space.
        if (pieceNo > 0 && !words.empty() && !pending) words.back().space = true;
        if (!piece.empty()) {
          words.push_back(QuestWord{std::string(piece), static_cast<int>(i), false, pending});
          pending = false;
        }
        ++pieceNo;
        if (sp == std::string_view::npos) break;
        rest = rest.substr(sp + 1);
      }
      ++lineNo;
      if (nl == std::string_view::npos) break;
      text = text.substr(nl + 1);
    }
  }
  return words;
}

// Besides the card this covers the detail pane from 8 above the card down, one in from its
// borders. The card is tested on its own because it can be wider than the pane.
bool QuestShareCovers(int x, int y, const QuestsWinLayout& l) {
  if (Within(l.share, x, y)) return true;
  const Rect& p = l.detail;
  const int top = l.share.y - 8;
  const Rect veil{p.x + 1, top, p.w - 2, p.y + p.h - 1 - top};
  return Within(veil, x, y);
}

// Scales a picture up or down so its longer side is n and its shape is kept: 200 by 50 into 40
// gives 40 by 10. The shorter side stays at least 1, and a picture without a size gets the full
// square.
std::pair<int, int> QuestFitSize(int dx, int dy, int n) {
  if (dx <= 0 || dy <= 0) return {n, n};
  if (dy < dx) return {n, std::max(1, dy * n / dx)};
  return {std::max(1, dx * n / dy), n};
}

// Picks the pictures to ask for now and says how long to wait before looking again. A path handed
// out is counted as tried at once, so a second call at the same time does not hand it out again.
PicsDue QuestPicDue(PicTries& tries, const std::vector<std::string>& paths, MonoTime now) {
  PicsDue out;
  std::vector<std::string> seen;
  for (const std::string& p : paths) {
    // A path named twice must not use up two tries.
    if (std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
    seen.push_back(p);
    auto it = tries.find(p);
    const bool due = it == tries.end() || (it->second.n < kPicTries && now - it->second.at >= kPicRetry);
    if (due) {
      PicTry& t = tries[p];
      t.at = now;
      ++t.n;
      out.due.push_back(p);
    }
  }
  std::optional<std::chrono::milliseconds> least;
  for (const std::string& p : seen) {
    const PicTry& t = tries[p];
    // Pictures out of tries set no wait; if none has a try left, out.wait is left as it was made.
    if (t.n >= kPicTries) continue;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kPicRetry - (now - t.at));
    if (!least || wait < *least) least = wait;
  }
  // At least a second, so a nearly finished wait does not bring the caller back at once.
  if (least) out.wait = std::max<std::chrono::milliseconds>(*least, std::chrono::seconds(1));
  return out;
}

std::string QuestPinOrderText(std::string_view key) {
  for (const QuestOrderKey& o : kQuestPinOrders) {
    if (o.key == key) return i18n::T(o.label);
  }
  return i18n::T("Your order");
}

// Sorts a copy of the pins. An empty key is the user's own order and returns them as they are,
// whatever rev says.
std::vector<protocol::QuestPin> QuestPinsSorted(const std::vector<protocol::QuestPin>& pins, std::string_view key,
                                                bool rev, const std::vector<Entry>& list) {
  std::vector<protocol::QuestPin> out = pins;
  if (key.empty()) return out;
  std::map<std::string, const Entry*> byID;
  // The first entry of an id wins, and the pointers hold as long as list does.
  for (const Entry& q : list) byID.emplace(q.id, &q);
  auto quest = [&](const protocol::QuestPin& p) -> const Entry* {
    auto it = byID.find(p.id);
    return it == byID.end() ? nullptr : it->second;
  };
  auto name = [&](const protocol::QuestPin& p) -> std::string_view {
    // The name kept with the pin comes first; the list's is used when the pin has none.
    if (!p.name.empty()) return p.name;
    const Entry* q = quest(p);
    return q ? std::string_view(q->name) : std::string_view();
  };
  std::stable_sort(out.begin(), out.end(), [&](const protocol::QuestPin& a, const protocol::QuestPin& b) {
    const Entry* qa = quest(a);
    const Entry* qb = quest(b);
    int c = 0;
    if (key == "exp") {
      // A pin whose quest is not in the list counts as 0, so it goes to the end, or to the front
      // when the direction is turned.
      c = Cmp(qb ? qb->exp : 0, qa ? qa->exp : 0);
    } else if (key == "meso") {
      c = Cmp(qb ? qb->meso : 0, qa ? qa->meso : 0);
    } else if (key == "level") {
      // The level comes from the pin itself, so this order works without the list; 0 counts as 1.
      c = Cmp(a.lvMin <= 0 ? 1 : a.lvMin, b.lvMin <= 0 ? 1 : b.lvMin);
    } else {
      c = name(a).compare(name(b));
    }
    if (rev) c = -c;
    // Ties go by name in both directions; pins still equal keep their own order through the stable
    // sort.
    if (c == 0) c = name(a).compare(name(b));
    return c < 0;
  });
  return out;
}

// Moves one id so that it ends up at index to: in a, b, c, d a move from 0 to 2 gives b, c, a, d.
// A move to the same place or out of range returns the ids unchanged with false, so the caller can
// tell that nothing moved.
std::pair<std::vector<std::string>, bool> MovedPins(const std::vector<std::string>& ids, int from, int to) {
  const int n = static_cast<int>(ids.size());
  if (from == to || from < 0 || from >= n || to < 0 || to >= n) return {ids, false};
  std::vector<std::string> out = ids;
  std::string id = out[static_cast<size_t>(from)];
  out.erase(out.begin() + from);
  out.insert(out.begin() + to, std::move(id));
  return {out, true};
}

}  // namespace bd::quests
