// The item card: the framed tip that shows one item's lines (a title with
// its rarity pill, then label and value lines). The lines come from the
// prices feature, which builds them; this draws the frame and the lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"

namespace bd::ui {

// CardLine is one line of an item card.
struct CardLine {
  std::string label{};
  std::string value{};
  int kind = gfx::kSegText;  // the colour kind of the value
  bool title = false;
  std::vector<gfx::Seg> segs{};  // value runs, drawn right-aligned
  std::vector<gfx::Seg> runs{};  // the whole line as runs, drawn from the left
  int rarity = 0;
  bool tiered = false;
  std::string pill{};  // text of the rarity pill, empty for none
};

// Heights of a card's lines, logical pixels, and its inner margin.
inline constexpr int kCardTitleHeight = 24;
inline constexpr int kCardLineHeight = 19;
inline constexpr int kCardMargin = 10;

// CardHeight is the height a card of lines needs: both margins and the
// lines.
int CardHeight(const std::vector<CardLine>& lines);

// PillW is the width of a rarity pill of text in font; 0 for no text.
int PillW(const gfx::Dc& dc, std::string_view text, gfx::Font font);
// DrawRarityPill draws the pill at (x, y) in a band height high, filled in
// the rarity's colour; nothing for no text.
void DrawRarityPill(const gfx::Dc& dc, int x, int y, int height, std::string_view text, int rarity, gfx::Font font);

// DrawItemCard draws a card width × height: the framed background, then
// the lines from 10 pixels down.
void DrawItemCard(const gfx::Dc& dc, const std::vector<CardLine>& lines, int width, int height);

}  // namespace bd::ui
