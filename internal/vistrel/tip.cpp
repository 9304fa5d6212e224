/*
 * Builds the tip's notes, draws the tip in its full and minimal forms, and works out its width and
 * place. Notes travel as one string with a line break between lines: TipNotes writes it, and
 * TipWidth and DrawTipRows split it again in the same way. Both drawing forms end in DrawTipRows,
 * which starts at the y it is given.
 */
#include "vistrel/tip.h"

#include <algorithm>

#include "cards/combat.h"

namespace bd::vistrel {

namespace {

// This text and the next also serve as markers: TipWidth and DrawTipRows compare lines with them
// to choose the font.
constexpr std::string_view kJoinedLine = "Joined phases card \u00B7 right-click to split";
constexpr std::string_view kJoinLine = "Right-click to join the phases into one card";

gfx::Slot KindSlot(int kind) {
  switch (kind) {
    case 2:
      return gfx::kOrange;
    case 4:
    case 13:
      return gfx::kGreen;
    case 7:
      return gfx::kYellow;
    case 14:
      return gfx::kBlue;
    default:
      return gfx::kText;
  }
}

}  // namespace

std::string TipNotes(const cards::Monster& m, bool bare, bool buffed) {
  std::string credit;
  if (buffed) {
    credit = bare ? "Highlighted: temp buff applied \u00B7 data from Velmadex" : "Highlighted: temp buff applied";
  } else if (bare) {
    credit = "Data from Velmadex";
  }
  std::string phase;
  // Joined is tested first, so a joined card offers the split even when its phase is 1 or more.
  if (m.joined) {
    phase = kJoinedLine;
  } else if (m.phase >= 1) {
    phase = kJoinLine;
  }
  if (!phase.empty() && !credit.empty()) return phase + "\n" + credit;
  return phase.empty() ? credit : phase;
}

bool TipHighlights(const cards::Monster& m, bool minimal, const cards::Hints& hints) {
  if (!minimal) return false;
  // The same call as in DrawTipMin, so the answer matches the parts drawn there.
  const auto [one, two] = cards::HoverLines(m.combat, true);
  for (const auto* row : {&one, &two})
    for (const cards::Part& part : *row)
      if (!part.key.empty() && hints.contains(part.key)) return true;
  return false;
}

void DrawTip(const cards::Board& b, int w, int h, const cards::Monster& m, std::string_view notes) {
  b.dc.Fill({0, 0, w, h}, b[gfx::kBg], 10, b[gfx::kLine]);
  DrawTipRows(b, 10, w, notes, m);
}

void DrawTipRows(const cards::Board& b, int y, int w, std::string_view notes, const cards::Monster& m) {
  using gfx::Font;
  for (const cards::Row& row : cards::Rows(m)) {
    const gfx::Rect r{10, y, w - 20, 26};
    b.dc.Text(row.label, r, b[gfx::kDim], Font::kScSmall);
    b.dc.Text(row.value, r, b[KindSlot(row.kind)], Font::kScSmall, gfx::kAlignRight);
    y += 26;
  }
  for (const cards::Trait& t : cards::Traits(m)) {
    // The 3 centres a 20 pixel picture in the 26 pixel row.
    b.Emoji(t.pic, 10, y + 3, 20);
    b.dc.Text(t.text, {34, y, w - 44, 26}, b[gfx::kText], Font::kScSmall);
    y += 26;
  }
  while (!notes.empty()) {
    const size_t cut = notes.find('\n');
    const std::string_view line = notes.substr(0, cut);
    const bool phase = line == kJoinedLine || line == kJoinLine;
    b.dc.Text(line, {10, y, w - 20, 26}, b[phase ? gfx::kBlue : gfx::kDim], phase ? Font::kScSmall : Font::kScTiny);
    y += 26;
    // Must come before remove_prefix: npos + 1 wraps to 0, which would remove nothing and loop for
    // ever.
    if (cut == std::string_view::npos) break;
    notes.remove_prefix(cut + 1);
  }
}

void DrawTipMin(const cards::Board& b, int64_t level, const cards::Hints& hints, int w, int h, std::string_view notes,
                const cards::Monster& m) {
  using gfx::Font;
  b.dc.Fill({0, 0, w, h}, b[gfx::kBg], 10, b[gfx::kLine]);
  int d = 0;
  if (const std::string spawns = cards::Spawns(m); !spawns.empty()) {
    const int sw = b.Width(spawns, Font::kScSmall);
    b.dc.Text(spawns, {w - sw - 16, 10, sw + 6, 26}, b[gfx::kBlue], Font::kScSmall, gfx::kAlignRight);
    // Room the name gives up. With w 300 and sw 40, d is 46: the name ends at 240 and the spawns
    // begin at 244.
    d = sw + 6;
  }
  cards::DrawMonsterName(b, {10, 10, w - d - 24, 26}, level, Font::kScBody, m);
  int y = 36;
  const auto [one, two] = cards::HoverLines(m.combat, true);
  for (const auto* row : {&one, &two}) {
    if (row->empty()) continue;
    cards::DrawParts(b, {10, y, w - 20, 26}, *row, 3, hints);
    y += 26;
  }
  DrawTipRows(b, y, w, notes, m);
}

int TipWidth(const cards::Board& b, std::string_view notes, int width) {
  while (!notes.empty()) {
    const size_t cut = notes.find('\n');
    const std::string_view line = notes.substr(0, cut);
    const bool phase = line == kJoinedLine || line == kJoinLine;
    // Measured in the font DrawTipRows uses for the line; a mismatch would cut the text.
    width = std::max(width, b.Width(line, phase ? gfx::Font::kScSmall : gfx::Font::kScTiny) + 24);
    if (cut == std::string_view::npos) break;
    notes.remove_prefix(cut + 1);
  }
  return width;
}

img::Point TipCorner(int left, int right, int top, int w, int h, img::Rect work, int gap) {
  int x = std::max(left, right) + gap;
  // With edges 900 and 1000, gap 8, w 200 and a work area ending at 1100, 1208 is too far right,
  // so x becomes 692.
  if (work.x1 < x + w) x = std::min(left, right) - gap - w;
  x = std::max(x, work.x0);
  int y = std::min(work.y1 - h, top);
  // Applied last, so a tip taller than the work area keeps its top visible and runs over the
  // bottom.
  y = std::max(y, work.y0);
  return {x, y};
}

}  // namespace bd::vistrel
