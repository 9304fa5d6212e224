/*
 * Computes rectangles for the tab, the catalogue of widgets and the settings overlay from sizes
 * and text widths, and keeps no state between calls. The catalogue takes two steps: CatAboutWidth
 * gives the width for measuring the descriptions, and LayoutCatalogue then takes the tallest
 * height found. Both get their columns from CatColumnsOf, so they must be given the same board
 * width to agree. LayoutSettings stacks its rows from a panel top of 0 and moves the finished
 * overlay down at the end.
 */
#include "trends/layout.h"

#include <algorithm>

namespace bd::trends {
namespace {

constexpr int kCardPitch = 118;  // a catalogue card's height and the gap below it
constexpr int kCatAbout = 52;    // the room a card's description has at that height
constexpr int kChipHeight = 22;
// A chip's height plus a gap of 6, so wrapped lines stand as far apart as neighbouring chips.
constexpr int kChipLine = 28;
constexpr int kChipGap = 6;

// Chips lays out one chip per text from (x, y) to the right, wrapping a chip
// that would end past right (unless it is the first of its line); it gives
// the height the chips take (0 for none).
int Chips(SetLayout& l, int setting, const std::vector<std::string_view>& texts, const Measure& measure, int x, int y,
          int room, int right) {
  int at = x;
  int line = y;
  bool first = true;
  for (std::string_view text : texts) {
    // The text gets 30 for padding, and a long one is cut to room so that it still fits on a line
    // of its own. With x 266 and right 704, chips 200 wide start at 266 and 472; a third would end
    // at 878, so it wraps, and the height returned is 56.
    const int w = std::min(measure(text) + 30, room);
    if (!first && at + w > right) {
      line += kChipLine;
      at = x;
    }
    l.chips.push_back(Rect{at, line, w, kChipHeight});
    // Grows in step with chips, so the same index in both lists means the same chip.
    l.chipFor.push_back(setting);
    at += w + kChipGap;
    first = false;
  }
  return texts.empty() ? 0 : line - y + kChipLine;
}

void ShiftY(Rect& r, int s) {
  // A width of 0 marks a rectangle that was not laid out; it stays all zero so that it still reads
  // as empty.
  if (r.w > 0) r.y += s;
}

}  // namespace

TabLayout LayoutTab(const TabLayout& market) {
  TabLayout l{.w = market.w, .h = market.h, .slider = market.slider, .footerTop = market.footerTop, .cardScale = 1};
  for (int c : {kTitleBand, kCloseWindow, kServerBox, kEurope, kNorthAmerica, kItemPanelToggle, kWatchToggle,
                kListingsTab, kInsightsTab, kOpacity, kResizeGrip, kOwnSize}) {
    // A control that the market layout lacks is left out rather than added as an empty rectangle.
    if (auto it = market.controls.find(c); it != market.controls.end()) l.controls[c] = it->second;
  }
  const int x55 = l.controls.contains(kItemPanelToggle) ? l.controls[kItemPanelToggle].x : 0;
  // With the toggle at x 400, restore stands at 364 and add at 332, leaving gaps of 10 and 6.
  l.controls[kRestoreBoard] = Rect{x55 - 36, 42, 26, 24};
  l.controls[kAddWidget] = Rect{x55 - 36 - 32, 42, 26, 24};
  // The area starts at 74 and ends 6 above the footer.
  l.list = Rect{10, 74, market.w - 20, market.footerTop - 80};
  return l;
}

std::vector<std::string_view> Catalogue() {
  std::vector<std::string_view> kinds;
  for (std::string_view k : CatalogueOrder()) {
    if (OnBoard(k)) kinds.push_back(k);
  }
  return kinds;
}

namespace {

// CatColumns is the catalogue panel's width and its cards' columns and width.
struct CatColumns {
  int pw, k, cw;
};
CatColumns CatColumnsOf(int w) {
  const int pw = std::min(w - 40, 780);
  const int k = pw >= 600 ? 3 : 2;
  const int margin = pw < 600 ? 20 : 30;
  // For a board 900 wide, pw is 780 with 3 columns, and a card is (780 - 30 - 14) / 3 = 245 wide.
  // Below a panel width of 600 there are 2 columns.
  return {pw, k, (pw - margin - 14) / k};
}

}  // namespace

int CatAboutWidth(int w) { return CatColumnsOf(w).cw - 16; }

CatLayout LayoutCatalogue(int w, int h, int about) {
  const int n = static_cast<int>(Catalogue().size());
  const auto [pw, k, cw] = CatColumnsOf(w);
  const int px = (w - pw) / 2;
  // A card: its title, the description, its Add button; a gap below.
  const int extra = std::max(0, about - kCatAbout);
  const int pitch = kCardPitch + extra;
  // The division rounds up to whole rows: nine kinds in 3 columns take 3 rows, so 3 * 118 + 88 =
  // 442, limited to 40 less than the board's height.
  const int ph = std::min((n + k - 1) / k * pitch + 88, h - 40);
  const int py = (h - ph) / 2;
  CatLayout l{.panel = {px, py, pw, ph}, .close = {px + pw - 90, py + ph - 36, 80, 26}};
  for (int j = 0; j < n; ++j) {
    const int row = j / k;
    const int col = j % k;
    l.cards.push_back(Rect{px + col * (cw + 10) + 12, py + row * pitch + 40, cw, 108 + extra});
    l.adds.push_back(Rect{px + col * (cw + 10) + 20, py + row * pitch + 118 + extra, 60, 24});
  }
  return l;
}

SetLayout LayoutSettings(std::string_view kind, const std::vector<Pick>& picks, const std::vector<std::string>& cats,
                         const Measure& measure, int w, int h) {
  const int pw = std::min(w - 40, 640);
  const int px = (w - pw) / 2;
  const int cx = px + 186;
  const int right = px + pw;
  const int room = pw - 202;
  int y = 74;
  SetLayout l;
  const Kind* k = KindOf(kind);
  // Gives the reference below something to bind to when the kind is unknown; the overlay then has
  // only the size row and the buttons.
  const std::vector<Field> none;
  const std::vector<Field>& fields = k ? k->fields : none;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int setting = static_cast<int>(i);
    l.labels.push_back(Rect{px + 16, y, 162, 30});
    switch (fields[i].type) {
      case FieldType::kCats: {
        const std::vector<std::string_view> texts(cats.begin(), cats.end());
        const int t = Chips(l, setting, texts, measure, cx, y, room, right - 16);
        // Without categories the row still takes 30, the height of its label.
        const int fh = std::max(t, 30);
        l.fields.push_back(Rect{cx, y, room, fh});
        y += fh + 8;
        break;
      }
      case FieldType::kItems: {
        std::vector<std::string_view> names;
        for (const Pick& p : picks) names.push_back(p.name);
        const int t = Chips(l, setting, names, measure, cx, y, room, right - 16);
        // The item box sits under the chips, or at the top of the row when nothing is picked.
        // There is one add rectangle, so a kind can have only one items setting.
        l.add = Rect{cx, y + t, std::min(room, 300), 30};
        l.fields.push_back(Rect{cx, y, room, t + 30});
        y += t + 38;
        break;
      }
      case FieldType::kChoice:
        l.fields.push_back(Rect{cx, y, std::min(room, 230), 30});
        y += 38;
        break;
    }
  }
  int buttons = y;
  if (!k || !k->panel) {
    l.labels.push_back(Rect{px + 16, y, 162, 30});
    l.width = Rect{cx, y, 110, 30};
    l.height = Rect{px + 306, y, 110, 30};
    buttons = y + 30;
  }
  l.save = Rect{right - 184, buttons + 16, 80, 30};
  l.cancel = Rect{right - 96, buttons + 16, 80, 30};
  l.panel = Rect{px, 0, pw, buttons + 60};

  // Centre the panel in the board area, keeping 20 above it at least.
  const int s = std::max((h - buttons - 60) / 2, 20);
  // Single rectangles may be unset and go through ShiftY, while the lists hold only placed ones. A
  // new rectangle must join one of these loops, or it stays behind when the panel moves.
  for (Rect* r : {&l.panel, &l.save, &l.cancel, &l.width, &l.height, &l.add}) ShiftY(*r, s);
  for (auto* list : {&l.fields, &l.labels, &l.chips}) {
    for (Rect& r : *list) r.y += s;
  }
  return l;
}

}  // namespace bd::trends
