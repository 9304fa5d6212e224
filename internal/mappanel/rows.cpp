/*
 * Shapes the map panel's list rows and reads them back. Summary runs are wrapped into rows that
 * fit the width, and an open item's card is spliced in beneath its row as detail rows. Clicks and
 * hints then work from a row index, walking back over detail rows to the line they belong to. The
 * functions keep no state and return new lists, so an index holds just for the list it was taken
 * from: wrapping or opening a card shifts the rows below.
 */
#include "mappanel/rows.h"

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "cards/droplines.h"
#include "cards/model.h"
#include "i18n/i18n.h"

namespace bd::mappanel {

// Builds the coloured runs in a fixed order: level, EXP, meso, spawns. A figure of zero or less
// adds no run, so a monster with just a level and 3 spawns gets two runs, and one with no figures
// gets an empty list.
std::vector<gfx::Seg> MonsterSummarySegs(const WorldPanelMonster& m) {
  std::vector<gfx::Seg> out;
  if (m.level > 0) out.push_back({i18n::F("Lv {level}", {"level", cards::StatRange(m.level, m.stats.levelMax)}), gfx::kSegLevel});
  if (m.exp > 0) out.push_back({i18n::F("{n} EXP", {"n", cards::StatRange(m.exp, m.stats.expMax)}), gfx::kSegExp});
  if (m.mesoMax > 0) {
    out.push_back({i18n::F("up to {n} meso", {"n", ui::Thousands(m.mesoMax)}), gfx::kSegPrice});
  }
  if (m.spawns > 0) out.push_back({i18n::N("×{n} spawn", "×{n} spawns", m.spawns, std::to_string(m.spawns)), gfx::kSegInfo});
  return out;
}

std::vector<std::vector<gfx::Seg>> WrapSegs(const std::vector<gfx::Seg>& segs, int width,
                                            const ui::TextMeasure& measure) {
  // Whole runs are the pieces, the separator their lead.
  const ui::TextMeasure m = ui::MeasureOr(measure);
  const int sep = m(kSegSep);
  std::vector<ui::WrapPiece> pieces;
  pieces.reserve(segs.size());
  // Fit and advance are both the full width of the run, so a run stays whole and breaks fall
  // between runs.
  for (const gfx::Seg& s : segs) {
    const int w = m(s.text);
    pieces.push_back({.lead = sep, .fit = w, .advance = w});
  }
  std::vector<std::vector<gfx::Seg>> lines;
  // Each line is a half-open range of run indexes: begin 0, end 2 takes runs 0 and 1.
  for (const ui::WrapLine& l : ui::BreakLines(pieces, width)) {
    lines.emplace_back(segs.begin() + static_cast<std::ptrdiff_t>(l.begin), segs.begin() + static_cast<std::ptrdiff_t>(l.end));
  }
  return lines;
}

std::string JoinSegsWith(const std::vector<gfx::Seg>& segs, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < segs.size(); ++i) {
    if (i > 0) out += sep;
    out += segs[i].text;
  }
  return out;
}

// Replaces a summary row by one row per wrapped line. Each is a full copy of the original, so id,
// group and flags stay the same on continuation lines; other rows, and summaries without runs,
// pass through unchanged.
PanelRows WrapSummaryRows(const PanelRows& rows, int width, const ui::TextMeasure& measure) {
  PanelRows out;
  out.reserve(rows.size());
  for (const PanelRow& r : rows) {
    if (!r.summary || r.segs.empty()) {
      out.push_back(r);
      continue;
    }
    for (auto& line : WrapSegs(r.segs, width, measure)) {
      PanelRow c = r;
      // The label must be joined before the line is moved into segs, which leaves it empty.
      c.label = JoinSegsWith(line, kSegSep);
      c.segs = std::move(line);
      out.push_back(std::move(c));
    }
  }
  return out;
}

void DrawPanelSegs(const gfx::Dc& dc, const std::vector<gfx::Seg>& segs, gfx::Rect r) {
  const gfx::Font font = gfx::Font::kSmall;
  const int right = r.x + r.w;
  int x = r.x;
  const int sepW = ui::TextW(dc, kSegSep, font);
  for (size_t i = 0; i < segs.size(); ++i) {
    if (i > 0) {
      dc.Text(kSegSep, {x, r.y, sepW + 2, r.h}, dc.theme()[gfx::kDim], font);
      x += sepW;
    }
    const int w = ui::TextW(dc, segs[i].text, font);
    // The text gets 2 pixels more room than measured but x advances by the bare width, so the
    // slack doesn't add up along the line. Near the right edge the room shrinks to what is left.
    dc.Text(segs[i].text, {x, r.y, std::min(right - x, w + 2), r.h}, gfx::SegColour(dc.theme(), segs[i].kind), font);
    x += w;
    if (x >= right) break;
  }
}

// The group is part of the key because one item can be listed under several monsters; with group
// "m4" and id "a4" the key is "m4/a4", and just that line opens.
std::string ItemCardKey(const PanelRow& row) { return row.group + "/" + row.id; }

// Returns the rows with the card of the item matching openKey inserted after it, or an unchanged
// copy when the key is empty or matches no item row. The card is gathered in its own list first,
// since item refers into out and inserting there would invalidate it.
PanelRows WithItemCardFull(const PanelRows& rows, std::string_view openKey, int width,
                           const ui::TextMeasure& measure, bool showAll, const WorldPanel& panel) {
  if (openKey.empty()) return rows;
  auto at = std::ranges::find_if(rows, [&](const PanelRow& r) { return r.item && ItemCardKey(r) == openKey; });
  if (at == rows.end()) return rows;
  const size_t index = static_cast<size_t>(at - rows.begin());
  const ui::TextMeasure m = ui::MeasureOr(measure);
  PanelRows out = rows;
  PanelRow& item = out[index];
  item.open = true;

  protocol::VistrelDrop own{.id = item.id, .name = item.name, .rate = item.sub, .seen = item.seen, .type = item.type};
  protocol::VistrelDrop full;
  if (panel.items) {
    if (auto f = panel.items->find(item.id); f != panel.items->end()) full = f->second;
  }
  // The other droppers are taken out of full before DropCardLines sees it, because their rows are
  // built below with links and folding.
  const std::vector<std::string> elsewhere = std::move(full.elsewhere);
  const int64_t elsewhereN = full.elsewhereN;
  full.elsewhere.clear();
  full.elsewhereN = 0;

  PanelRows card;
  auto line = [&] {
    PanelRow r;
    r.id = item.id;
    r.group = item.group;
    r.detail = true;
    return r;
  };
  auto texts = [&](std::string_view label, int kind) {
    for (std::string& piece : ui::WrapWords(label, width, m)) {
      PanelRow r = line();
      r.text = true;
      r.label = std::move(piece);
      r.kind = kind;
      card.push_back(std::move(r));
    }
  };
  for (const cards::DropLine& c : cards::DropCardLines(own, full)) {
    if (c.title) continue;
    if (c.value.empty()) {
      texts(c.label, c.kind);
      continue;
    }
    // Label and value share a row if 12 pixels remain for the gap. At width 200, a label of 120
    // and a value of 70 need 202, so the label wraps as dim text and the value follows on its own
    // row.
    if (width < m(c.label) + m(c.value) + 12) {
      texts(c.label, gfx::kSegDim);
      PanelRow r = line();
      r.value = c.value;
      r.kind = c.kind;
      card.push_back(std::move(r));
      continue;
    }
    PanelRow r = line();
    r.label = c.label;
    r.value = c.value;
    r.kind = c.kind;
    card.push_back(std::move(r));
  }
  if (elsewhereN > 0) {
    PanelRow head = line();
    head.text = true;
    head.label = i18n::F("Also dropped by ({n})", {"n", std::to_string(elsewhereN)});
    card.push_back(std::move(head));
    const size_t listed = showAll || elsewhere.size() <= kDroppersFolded ? elsewhere.size() : kDroppersFolded;
    for (size_t i = 0; i < listed; ++i) {
      PanelRow r = line();
      r.label = r.link = elsewhere[i];
      card.push_back(std::move(r));
    }
    // The total can exceed the names held: a count of 30 with 20 names leaves 10 to mention in a
    // closing note.
    const int64_t further = elsewhereN - static_cast<int64_t>(elsewhere.size());
    auto furtherRow = [&] {
      PanelRow r = line();
      r.text = true;
      r.label = i18n::N("and {n} more on Velmadex", "and {n} more on Velmadex", further, std::to_string(further));
      card.push_back(std::move(r));
    };
    auto moreRow = [&](std::string label) {
      PanelRow r = line();
      r.label = std::move(label);
      r.more = std::string(openKey);
      card.push_back(std::move(r));
    };
    // While the list is folded, the button counts the names held, and the note on further droppers
    // waits until it is unfolded.
    if (showAll) {
      if (further > 0) furtherRow();
      moreRow(i18n::T("▴ Show fewer"));
    } else if (listed < elsewhere.size()) {
      moreRow(i18n::F("▾ Show all {n}", {"n", std::to_string(elsewhere.size())}));
    } else if (further > 0) {
      furtherRow();
    }
  }
  // The card ends with a search row that carries the item's id, name and picture, so PanelSearchOf
  // can answer from it directly.
  PanelRow search = line();
  search.name = item.name;
  search.picture = item.picture;
  search.search = "item";
  card.push_back(std::move(search));
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(index) + 1, card.begin(), card.end());
  return out;
}

// Finds the item line and its card's extent, both ends inclusive. With the item at 4 and three
// detail rows, index 6 gives first 4 and last 7; a closed item gives first equal to last.
std::optional<ItemCard> ItemCardAt(const PanelRows& rows, int index) {
  if (index < 0 || index >= static_cast<int>(rows.size())) return std::nullopt;
  int i = index;
  while (i > 0 && rows[i].detail && !rows[i].item) --i;
  const PanelRow& item = rows[i];
  if (!item.item || item.detail) return std::nullopt;
  // The walk back may stop at an item that doesn't own the detail row, so the ids must agree.
  if (rows[index].detail && rows[index].id != item.id) return std::nullopt;
  int last = i;
  while (last + 1 < static_cast<int>(rows.size()) && rows[last + 1].detail && rows[last + 1].id == item.id) ++last;
  return ItemCard{.name = item.name, .first = i, .last = last};
}

std::optional<PanelSearch> PanelSearchOf(const PanelRows& rows, int index, bool itemList) {
  if (index < 0 || index >= static_cast<int>(rows.size())) return std::nullopt;
  const PanelRow& r = rows[index];
  if (r.head || r.phaseHead) return std::nullopt;
  if (!r.search.empty()) return PanelSearch{r.search, r.id, r.name, r.picture};
  if (itemList) {
    // A dropper's link has to be tested before the card lookup, which would resolve the row to the
    // item instead. The id is empty as just the name is known.
    if (!r.link.empty()) return PanelSearch{"monster", "", r.link, nullptr};
    auto card = ItemCardAt(rows, index);
    if (!card) return std::nullopt;
    const PanelRow& item = rows[card->first];
    return PanelSearch{"item", item.id, item.name, item.picture};
  }
  int i = index;
  while (i > 0 && rows[i].detail && rows[i - 1].id == rows[i].id) --i;
  const PanelRow& m = rows[i];
  // Still on a detail row here means the walk found no monster line with that id above it, so
  // there is nothing to search.
  if (m.detail || m.head || m.phaseHead || m.id != r.id) return std::nullopt;
  return PanelSearch{"monster", m.id, m.name, m.picture};
}

// Gives hint areas for the search rows among the count rows showing from first. Positions are
// relative to the scroll: with first 9, row 11 sits two line heights below the list's top.
std::vector<ui::Hint> PanelSearchTips(gfx::Rect list, const PanelRows& rows, int first, int count, int labelW) {
  std::vector<ui::Hint> out;
  for (int i = std::max(first, 0); i < first + count && i < static_cast<int>(rows.size()); ++i) {
    const PanelRow& r = rows[i];
    if (r.search.empty()) continue;
    out.push_back({.rect = {list.x + 14, list.y + (i - first) * kLineH + 3, labelW + 50, 24},
                   .text = r.search == "item"
                               ? "Search: this item's card and the maps where it drops, in Search on the left (a "
                                 "right-click on its line does it too)"
                               : "Search: this monster's card and the maps it lives on, in Search on the left (a "
                                 "right-click on its line does it too)"});
  }
  return out;
}

std::string PanelRowSub(const PanelRow& row) {
  // A reported drop is labelled as such even if it has no rate text, so this test comes before the
  // "no rate" one.
  if (row.seen) return i18n::F("{text} · reported", {"text", i18n::T(row.sub)});
  if (row.item && row.sub.empty()) return "no rate";
  return row.sub;
}

}  // namespace bd::mappanel
