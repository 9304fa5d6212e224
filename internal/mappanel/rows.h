// The map panel's drawn rows: a monster's coloured summary and its wrapping,
// the drawing of one row of runs, the item card that opens under an item
// line, the hand-off of a line to the world search with its tips, the span
// of an item's card and a line's subtitle. Pure apart from the drawing; the
// panel window and the monster card call them on the UI thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"
#include "gfx/palette.h"
#include "mappanel/model.h"
#include "ui/hints.h"
#include "ui/window_helpers.h"

namespace bd::mappanel {

// Lines are 30 logical pixels high in both lists.
inline constexpr int kLineH = 30;
// Droppers listed on a folded item card.
inline constexpr size_t kDroppersFolded = 5;
// The separator between summary runs.
inline constexpr std::string_view kSegSep = " · ";

// MonsterSummarySegs are a monster's level, EXP, meso and spawn runs, each
// only when its number is above 0.
std::vector<gfx::Seg> MonsterSummarySegs(const WorldPanelMonster& m);
// WrapSegs breaks runs into lines no wider than width, joined by the
// separator; a run wider than width alone gets a line of its own.
std::vector<std::vector<gfx::Seg>> WrapSegs(const std::vector<gfx::Seg>& segs, int width,
                                            const ui::TextMeasure& measure);
// WrapSummaryRows makes one row per wrapped line of each summary row.
PanelRows WrapSummaryRows(const PanelRows& rows, int width, const ui::TextMeasure& measure);
// JoinSegsWith is the runs' texts joined with sep.
std::string JoinSegsWith(const std::vector<gfx::Seg>& segs, std::string_view sep);
// DrawPanelSegs draws one row of runs from r's left in the small font, the
// last one that reaches r's right edge cut with "…".
void DrawPanelSegs(const gfx::Dc& dc, const std::vector<gfx::Seg>& segs, gfx::Rect r);

// ItemCardKey is the key an item line's card opens under: group "/" id.
std::string ItemCardKey(const PanelRow& row);
// WithItemCardFull inserts the open item's card under its line: its
// description lines, the other monsters that drop it (the first five unless
// showAll) and the line that hands it to the world search.
PanelRows WithItemCardFull(const PanelRows& rows, std::string_view openKey, int width,
                           const ui::TextMeasure& measure, bool showAll, const WorldPanel& panel);

// PanelSearch is what a line hands the world search.
struct PanelSearch {
  std::string kind;  // "monster" or "item"
  std::string id, name;
  Pic picture;
};
// PanelSearchOf is what the line at index searches for; none for heads and
// lines outside the list.
std::optional<PanelSearch> PanelSearchOf(const PanelRows& rows, int index, bool itemList);
// PanelSearchTips are the hints over the visible search lines; labelW is
// the width of the "Search" label.
std::vector<ui::Hint> PanelSearchTips(gfx::Rect list, const PanelRows& rows, int first, int count, int labelW);

// ItemCard is the item whose card holds a line, and its span of lines.
struct ItemCard {
  std::string name;
  int first = 0, last = 0;
  bool operator==(const ItemCard&) const = default;
};
std::optional<ItemCard> ItemCardAt(const PanelRows& rows, int index);

// PanelRowSub is a line's right-hand text.
std::string PanelRowSub(const PanelRow& row);

}  // namespace bd::mappanel
