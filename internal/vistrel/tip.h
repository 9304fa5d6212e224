// The tip beside a hovered monster card: its label and value rows, trait
// lines and notes (and, for minimal cards, the name, spawns and combat rows
// the card leaves out), and where it goes on screen.
#pragma once

#include <string>
#include <vector>

#include "cards/board.h"
#include "cards/cardtext.h"
#include "cards/model.h"

namespace bd::vistrel {

// TipNotes are the tip's note lines: the phase line of a phased or joined
// card, and the credit line (the buff note; the source in the bare look).
// buffed is whether the tip draws a highlighted part (TipHighlights).
std::string TipNotes(const cards::Monster& m, bool bare, bool buffed);
// TipHighlights tells whether the tip of m draws a part the hints
// highlight: only the minimal tip draws the combat parts, so the full one
// never does, and the buff note would name nothing there.
bool TipHighlights(const cards::Monster& m, bool minimal, const cards::Hints& hints);

void DrawTip(const cards::Board& b, int w, int h, const cards::Monster& m, std::string_view notes);
void DrawTipRows(const cards::Board& b, int y, int w, std::string_view notes, const cards::Monster& m);
void DrawTipMin(const cards::Board& b, int64_t level, const cards::Hints& hints, int w, int h, std::string_view notes,
                const cards::Monster& m);

// TipWidth widens a tip so its note lines are never cut: at least width,
// and as wide as the widest note line with the margins.
int TipWidth(const cards::Board& b, std::string_view notes, int width);

// TipCorner places a tip of w × h screen pixels beside a target whose
// screen edges are left and right, top aligned with it: on the right, else
// on the left, lifted to end at the work area's bottom, never above its top
// nor left of its left.
img::Point TipCorner(int left, int right, int top, int w, int h, img::Rect work, int gap);

}  // namespace bd::vistrel
