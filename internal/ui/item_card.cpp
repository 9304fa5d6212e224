/*
 * Measures and paints an item card, all in logical pixels. A caller sizes the card with CardHeight
 * and passes that height to DrawItemCard, which walks the same lines downwards from the top
 * margin. The height only sizes the background: lines are not checked against it. Title lines
 * share their width with a pill measured by PillW.
 */
#include "ui/item_card.h"

#include <algorithm>

#include "ui/window_helpers.h"

namespace bd::ui {

int CardHeight(const std::vector<CardLine>& lines) {
  int h = 2 * kCardMargin;
  // Must add the same heights by which DrawItemCard advances y: a title and two plain lines need
  // 20 + 24 + 2 * 19 = 82.
  for (const CardLine& l : lines) h += l.title ? kCardTitleHeight : kCardLineHeight;
  return h;
}

int PillW(const gfx::Dc& dc, std::string_view text, gfx::Font font) {
  if (text.empty()) return 0;
  return TextW(dc, text, font) + 12;
}

void DrawRarityPill(const gfx::Dc& dc, int x, int y, int height, std::string_view text, int rarity, gfx::Font font) {
  if (text.empty()) return;
  const gfx::Theme& t = dc.theme();
  const int w = PillW(dc, text, font);
  const int h = std::min(height, 18);
  // Centres the pill in its band: in a 24-pixel title it is 18 high and starts 3 down.
  const gfx::Rect box{x, y + (height - h) / 2, w, h};
  const gfx::Colour fill = t.Rarity(rarity);
  dc.Fill(box, fill, h, fill);
  dc.Text(text, box, t[gfx::kOnAccent], font, gfx::kAlignCenter);
}

void DrawItemCard(const gfx::Dc& dc, const std::vector<CardLine>& lines, int width, int height) {
  const gfx::Theme& t = dc.theme();
  dc.Fill({0, 0, width, height}, t[gfx::kBg], 10, t[gfx::kLine]);
  int y = kCardMargin;
  for (const CardLine& l : lines) {
    if (l.title) {
      gfx::Colour c = t[gfx::kAccent];
      if (l.tiered) c = l.rarity >= 1 && l.rarity <= 4 ? t.Rarity(l.rarity) : t[gfx::kText];
      const int pill = PillW(dc, l.pill, gfx::Font::kScSmall);
      const int labelW = TextW(dc, l.label, gfx::Font::kScBody);
      // The pill starts 6 pixels after the label's box and must end at the right margin: at width
      // 300 with a 60-pixel pill, the box is at most 214 and the pill spans 230 to 290.
      const int box = l.pill.empty() ? std::min(labelW + 2, width - 20) : std::min(labelW + 2, width - pill - 26);
      // An item's name is any length: one longer than the card is cut.
      dc.Text(l.label, {kCardMargin, y, box, kCardTitleHeight}, c, gfx::Font::kScBody, gfx::kAlignLeft | gfx::kAlignCut);
      DrawRarityPill(dc, box + 16, y, kCardTitleHeight, l.pill, l.rarity, gfx::Font::kScSmall);
      y += kCardTitleHeight;
      continue;
    }
    const gfx::Rect whole{kCardMargin, y, width - 20, kCardLineHeight};
    if (!l.runs.empty()) {
      dc.DrawSegsLeft(l.runs, whole, 0, gfx::Font::kScSmall);
    } else {
      // The value gets at most two thirds of the inner width, so a long one still leaves the label
      // room: 200 of 300 at width 320.
      const int most = (2 * width - 40) / 3;
      if (!l.segs.empty() || !l.value.empty()) {
        const int column = l.segs.empty() ? std::min(most, TextW(dc, l.value, gfx::Font::kScSmall) + 4)
                                          : std::min(most, dc.SegsW(l.segs, gfx::Font::kScSmall) + 4);
        // Stops 6 pixels short of the value column.
        dc.Text(l.label, {kCardMargin, y, width - column - 26, kCardLineHeight}, t[gfx::kDim], gfx::Font::kScSmall);
        const gfx::Rect right{width - column - 10, y, column, kCardLineHeight};
        if (!l.segs.empty()) {
          dc.DrawSegsRight(l.segs, right, gfx::Font::kScSmall);
        } else {
          dc.Text(l.value, right, gfx::SegColour(t, l.kind), gfx::Font::kScSmall, gfx::kAlignRight);
        }
      } else {
        const gfx::Colour c = l.kind == gfx::kSegText ? t[gfx::kText] : gfx::SegColour(t, l.kind);
        dc.Text(l.label, whole, c, gfx::Font::kScSmall);
      }
    }
    y += kCardLineHeight;
  }
}

}  // namespace bd::ui
