/*
 * Builds the hover hints that fit one layout of the Market. Fixed texts are kept by control id in
 * a list made once; Tips pairs each with its control's rectangle and passes over controls the
 * layout does not hold. Hints for places that are not controls follow: the column edges, two
 * column heads and the free parts of the window's head, whose rectangles are worked out from the
 * layout on each call.
 */
#include "market/tips.h"

#include <string_view>
#include <utility>

namespace bd::market {
namespace {

// The controls' texts in the order the tips are made; the bonus conditions
// go by condition (stat, way, value), one after the other.
const std::vector<std::pair<int, std::string_view>>& ControlTexts() {
  // Filled on the first call and shared by later ones. The views point at string literals, which
  // last as long as the program, so handing out a reference is fine.
  static const std::vector<std::pair<int, std::string_view>> texts = [] {
    std::vector<std::pair<int, std::string_view>> t{
        {kClose, "Close the Market."},
        {kRegionEU, "Europe's Free Markets."},
        {kRegionNA, "North America's Free Markets."},
        {kServer, "The server whose Free Market you see."},
        {kSearch,
         "The words to look for; Enter searches at once. Items are suggested as you type: pick one to see only that "
         "item."},
        {kIn, "Where the words are looked for: item names, sellers or store titles."},
        {kType, "Only items of this type."},
        {kOrder, "The listings' order."},
        {kTableView, "The listings as a table."},
        {kCardsView, "The listings as cards."},
        {kMinPrice, "The lowest price, in mesos."},
        {kMaxPrice, "The highest price, in mesos."},
        {kClean, "Clean: scanned, no bonus."},
        {kSold, "Show sold out instead."},
        {kMore,
         "More filters: category, job, room, seen within, level, attack, slots, scrolls, bonus stats and the stores' "
         "state."},
        {kReset, "Reset filters: clear them all; the realm and the order stay."},
        {kCategory, "Only items of this category."},
        {kJob, "Only items this job can use."},
        {kRoom, "Only stores in this Free Market room."},
        {kSeen, "Only listings seen within this time."},
        {kNoNeg, "Only items with no minus on any stat; items not scanned count as without."},
        {kNoClosing, "Leave out stores that are closing: reported closed, or their seller's Brannockdale went silent."},
        {kNoPhantom,
         "Leave out stores their seller's Brannockdale cannot see right now (the game minimized, the screen off)."},
        {23, "Required level: at least."},
        {24, "Required level: at most."},
        {25, "Attack: at least."},
        {26, "Attack: at most."},
        {27, "Slots left: at least."},
        {28, "Slots left: at most."},
        {29, "Scrolls used: at least."},
        {30, "Scrolls used: at most."},
    };
    // Relies on the four ids of each kind being consecutive: i = 2 gives kBonusStat1 + 2,
    // kBonusWay1 + 2 and kBonusValue1 + 2. Adding a condition means raising this bound and keeping
    // the ids in a row.
    for (int i = 0; i < 4; ++i) {
      t.emplace_back(kBonusStat1 + i, "A bonus stat to look for.");
      t.emplace_back(kBonusWay1 + i, "At least or at most: click to switch.");
      t.emplace_back(kBonusValue1 + i, "A bonus, + or \u2212: at least \u22121 also keeps items without this bonus.");
    }
    // Kept apart from the first list because the loop's entries belong between the two; joining
    // them would put the bonus conditions out of order.
    const std::pair<int, std::string_view> rest[] = {
        {kPrev, "The page before."},
        {kNext, "The next page."},
        {kOpacity, "The Market's opacity: drag to see the game through it."},
        {kGrip, "Drag to resize the Market window: wider gives the columns more room, taller shows more listings."},
        {kFitSize, "Back to the Market window's own size."},
        {kListingsTab, "The listings: what players' stores sell right now."},
        {kInsightsTab, "Insights: what sold, what moved, what is cheap right now, on a board of widgets you arrange."},
        {kAddWidget,
         "Add a widget: puts one on the board; the same kind can go on it more than once with other settings."},
        {kRestoreBoard, "Restore the default board: puts the board back as it was at the start; asks first."},
        {kWatchToggle, "Watchlist: shows or hides the items you watch, in a panel at the Market's left."},
        {kItemToggle,
         "Item panel: shows or hides the item you picked, its prices and its sales, in a panel at the Market's right."},
    };
    t.insert(t.end(), std::begin(rest), std::end(rest));
    return t;
  }();
  return texts;
}

// The texts from here on belong to places without a control id, so Tips adds them by hand instead
// of finding them in the list.
constexpr std::string_view kEdgeText =
    "Column edge: drag to widen one column and narrow the next; double-click for the table's own widths. This PC "
    "keeps them.";
constexpr std::string_view kBonusHeadText =
    "Each listing's bonuses, the most important first; the wheel over them shows the rest when they do not fit.";
constexpr std::string_view kItemHeadText =
    "Click a listing to see only that item; right-click it to look it up in the world map's Search. Resting the "
    "mouse on it shows its prices.";
constexpr std::string_view kDragText = "Drag to move the Market; it stays where you leave it.";

}  // namespace

// The rectangles are copied from l as it is now, so the hints have to be made again once the
// layout changes. With noTable set, the column hints are left out and the rest stay.
std::vector<ui::Hint> Tips(bool noTable, const Layout& l) {
  std::vector<ui::Hint> tips;
  for (const auto& [id, text] : ControlTexts()) {
    // Has comes first because at() needs the control to be there; filters that are folded away,
    // for instance, simply get no hint.
    if (l.Has(id)) tips.push_back({l.ctl.at(id), std::string(text)});
  }
  // With no rows there is no table head worth explaining, and TableCols is not asked.
  if (!noTable && l.listRows > 0) {
    const std::vector<Rect> cols = l.TableCols();
    const int headY = l.listRect.y;
    // Stops before the last column, which has no next one to take width from. Written as i + 1 <
    // size, since size - 1 would wrap round to a huge number for an empty list.
    for (size_t i = 0; i + 1 < cols.size(); ++i) {
      // A strip 9 pixels wide from the column's last pixel onwards: a column at 100 that is 50
      // wide gets 149 to 157.
      tips.push_back({{cols[i].x + cols[i].w - 1, headY, 9, kRowH}, std::string(kEdgeText)});
    }
    // This and the next line read columns 1 and 0 directly, so TableCols must give at least two.
    // The edge strips share pixels with the heads and are already in the list, so a search that
    // takes the first match finds the edge.
    tips.push_back({{cols[1].x, headY, cols[1].w, kRowH}, std::string(kBonusHeadText)});
    tips.push_back({{cols[0].x, headY, cols[0].w, kRowH}, std::string(kItemHeadText)});
  }
  // HeadFree can give several rectangles, and each gets the same text.
  for (const Rect& r : HeadFree(l)) tips.push_back({r, std::string(kDragText)});
  return tips;
}

}  // namespace bd::market
