/*
 * Places the controls of the Prices tab, draws them and turns clicks into setting changes. Three
 * small tables tie control ids to a source number, a flag bit or a setting key, and ClickTab and
 * DrawTab both walk them, so the two agree on what a control means. TabLayout fills the map of
 * rectangles that DrawTab later reads. Nothing is kept here between calls: the settings and
 * whether prices are on come from the caller, and TabEnabled answers for clicks and drawing alike.
 */
#include "prices/tab.h"

#include <array>

#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "prices/keys.h"
#include "ui/controls.h"

namespace bd::prices {
namespace {

using gfx::Font;
using widget::Control;
using widget::Rect;

// The source buttons left to right, each with the source it chooses.
struct SourceButton {
  Control id;
  int64_t source;
  const char* label;
};
// The numbers are what kPriceSrc holds, so renumbering would make a choice stored earlier mean
// another source. Positions do not follow this table: TabLayout places the four buttons by hand.
constexpr std::array<SourceButton, 4> kSources = {{{tab::kSourceVelmadex, 0, "Velmadex"},
                                                   {tab::kSourceAll, 1, "All"},
                                                   {tab::kSourceBrannockdale, 2, "Brannockdale"},
                                                   {tab::kSourceBest, 3, "Best"}}};

// The game windows the Prices window may open over, in the order drawn,
// each with its bit of "pricesOff" (set: no prices over it).
struct OverButton {
  Control id;
  // A bit position, not a mask: ClickTab shifts 1u by it, so it must stay below the width of an
  // unsigned int.
  int bit;
  const char* label;
};
// The index decides the cell in TabLayout: even entries go left, odd ones right. Chat, at index 6,
// has the last row to itself. An eighth entry would fit beside it; a ninth would start at y 344
// and run into the place rows at 350.
constexpr std::array<OverButton, 7> kOver = {{{tab::kOverOwnStore, kOffOwnStore, "My store"},
                                              {tab::kOverOtherStore, kOffOtherStore, "Others' stores"},
                                              {tab::kOverInventory, kOffInventory, "Inventory"},
                                              {tab::kOverEquip, kOffEquip, "Equipment"},
                                              {tab::kOverVendors, kOffVendors, "NPC shops"},
                                              {tab::kOverCashShop, kOffCashShop, "Cash shop"},
                                              {tab::kOverChat, kOffChat, "Chat"}}};

// Ends at y 238, just above the list's first row at 240. DrawTab writes the label here and
// TabHints hangs its hint on the same rectangle, so the two move together.
constexpr Rect kOverLabel{14, 220, 372, 18};

// The place rows: where the prices of an item hovered in one of our own
// lists show, near the cursor or at the Prices window's place (the key set).
struct PlaceRow {
  Control nearId;
  Control placeId;
  // ClickTab and DrawTab reach the setting only through this pointer, so a new row needs no branch
  // of its own.
  const Key<bool>* key;
  const char* caption;
};
const std::array<PlaceRow, 2> kPlaces = {{{tab::kMapNear, tab::kMapPlace, &kPricesMapPlace, "World map items"},
                                          {tab::kDropsNear, tab::kDropsPlace, &kPricesDropsPlace, "Vistrel drops"}}};

// Matches either button of a row, so the caller still compares with placeId to learn which side
// was clicked. The result points into the static table and stays valid.
const PlaceRow* PlaceOf(Control c) {
  for (const auto& r : kPlaces) {
    if (r.nearId == c || r.placeId == c) return &r;
  }
  return nullptr;
}

// Null means c is not in the window list; TabEnabled uses this purely as a membership test.
const OverButton* OverOf(Control c) {
  for (const auto& b : kOver) {
    if (b.id == c) return &b;
  }
  return nullptr;
}

// Uses find because operator[] would insert an empty rectangle and does not work on a const map.
// Null tells DrawTab that the control has no place.
const Rect* Find(const widget::Controls& m, Control c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace

// The positions are the same whatever the view, and disabled controls are placed too, so switching
// prices off moves nothing. Entries already in m for other controls are left alone.
void TabLayout(const widget::View&, widget::Controls& m) {
  m[tab::kShow] = {14, 160, 372, 24};
  // The four segments stand 4 apart and end at 332 + 54 = 386, the right edge of the full-width
  // rows (14 + 372). Widening one means shifting those after it.
  m[tab::kSourceVelmadex] = {80, 190, 70, 24};
  m[tab::kSourceAll] = {154, 190, 56, 24};
  m[tab::kSourceBrannockdale] = {214, 190, 114, 24};
  m[tab::kSourceBest] = {332, 190, 54, 24};
  for (size_t j = 0; j < kOver.size(); ++j) {
    const int col = j % 2 == 0 ? 14 : 208;
    // Integer division gives the row: Cash shop, at index 5, lands in the right column at y 240 +
    // 26 * 2 = 292.
    m[kOver[j].id] = {col, 240 + 26 * static_cast<int>(j / 2), 178, 24};
  }
  for (size_t j = 0; j < kPlaces.size(); ++j) {
    // Rows at 350 and 378. The second ends at 402, just above the checkboxes at 406, so a third
    // would need everything below moved down.
    const int y = 350 + 28 * static_cast<int>(j);
    m[kPlaces[j].nearId] = {142, y, 120, 24};
    m[kPlaces[j].placeId] = {266, y, 120, 24};
  }
  m[tab::kWide] = {14, 406, 178, 24};
  m[tab::kGraph] = {208, 406, 178, 24};
  m[tab::kFrame] = {14, 432, 372, 24};
  m[tab::kSmaller] = {274, 458, 28, 26};
  m[tab::kBigger] = {358, 458, 28, 26};
}

// A control not named here counts as enabled, even one of another tab, so this does not tell whose
// a control is; ClickTab settles that first.
bool TabEnabled(bool showPrices, Control c) {
  if (OverOf(c) != nullptr || c == tab::kSmaller || c == tab::kBigger) return showPrices;
  return true;
}

TabEffect ClickTab(settingsfile::Settings& s, bool showPrices, Control c) {
  TabEffect e;
  const OverButton* over = OverOf(c);
  bool source = false;
  for (const auto& b : kSources) source = source || b.id == c;
  // A control handled further down must be named here as well, or its click returns early with
  // taken still false.
  const bool own = c == tab::kShow || c == tab::kWide || c == tab::kGraph || c == tab::kFrame || c == tab::kSmaller ||
                   c == tab::kBigger || source || over != nullptr || PlaceOf(c) != nullptr;
  if (!own) return e;
  // Set before the check for disabled controls, so that a click on one is not reported as
  // belonging to someone else.
  e.taken = true;
  if (!TabEnabled(showPrices, c)) return e;
  if (c == tab::kShow) {
    e.switched = true;
  } else if (c == tab::kWide) {
    s.Set(kPricesWide, !s.Get(kPricesWide));
  } else if (c == tab::kGraph) {
    s.Set(kPriceGraph, !s.Get(kPriceGraph));
  } else if (c == tab::kFrame) {
    s.Set(kPricesBare, !s.Get(kPricesBare));
  } else if (c == tab::kSmaller || c == tab::kBigger) {
    s.StepWindowSize(kWindowKind, c == tab::kSmaller ? -1 : 1);
  } else if (const PlaceRow* place = PlaceOf(c)) {
    // Assigned, not toggled: clicking the side already chosen leaves the setting as it is.
    s.Set(*place->key, c == place->placeId);
  } else if (over != nullptr) {
    settingsfile::Flags f = s.Get(kPricesOff);
    // Flips this window's bit alone. If Chat is off already, the click clears 1u << kOffChat and
    // the other bits keep their values.
    f.bits ^= 1u << over->bit;
    s.Set(kPricesOff, f);
  } else {
    // Only source buttons get this far, since the ownership test let nothing else through that the
    // branches above do not handle.
    for (const auto& b : kSources) {
      if (b.id == c) s.Set(kPriceSrc, b.source);
    }
  }
  return e;
}

void DrawTab(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s, bool showPrices,
             Control hover) {
  const gfx::Theme& t = dc.theme();
  // A disabled control is not drawn as hovered, even with the pointer on it.
  auto hot = [&](Control c) { return hover == c && TabEnabled(showPrices, c); };
  auto off = [&](Control c) { return !TabEnabled(showPrices, c); };
  auto tr = [](std::string_view text) { return i18n::T(text); };

  if (const Rect* r = Find(m, tab::kShow)) ui::ToggleRow(dc, *r, tr("Show prices"), showPrices, hot(tab::kShow));

  // The label has no control of its own: it takes its row from the first source button and is left
  // out with it.
  if (const Rect* r = Find(m, tab::kSourceVelmadex)) {
    dc.Text(tr("Source"), {14, r->y, 58, r->h}, t[gfx::kText], Font::kBody);
  }
  // A stored value outside 0 to 3 matches no entry, so no segment shows as chosen.
  const int64_t source = s.Get(kPriceSrc);
  for (const auto& b : kSources) {
    if (const Rect* r = Find(m, b.id)) ui::Segment(dc, *r, b.label, b.source == source, hot(b.id));
  }

  if (const Rect* r = Find(m, tab::kWide)) {
    ui::Checkbox(dc, *r, tr("Horizontal"), s.Get(kPricesWide), off(tab::kWide), hot(tab::kWide));
  }
  if (const Rect* r = Find(m, tab::kGraph)) {
    ui::Checkbox(dc, *r, tr("Price graph"), s.Get(kPriceGraph), off(tab::kGraph), hot(tab::kGraph));
  }
  if (const Rect* r = Find(m, tab::kFrame)) {
    // The setting means bare and the box means framed, hence the negation here, while ClickTab
    // simply flips the stored value.
    ui::Checkbox(dc, *r, tr("Title bar and border"), !s.Get(kPricesBare), off(tab::kFrame), hot(tab::kFrame));
  }

  if (Find(m, tab::kOverOwnStore) != nullptr) dc.Text(tr("Open it over:"), kOverLabel, t[gfx::kDim], Font::kSmall);
  // A set bit keeps prices away, so a ticked box stands for a clear bit, and flags of 0 tick the
  // whole list.
  const settingsfile::Flags none = s.Get(kPricesOff);
  for (const auto& b : kOver) {
    if (const Rect* r = Find(m, b.id)) ui::Checkbox(dc, *r, tr(b.label), !none.On(b.bit), off(b.id), hot(b.id));
  }

  for (const auto& row : kPlaces) {
    const Rect* nearR = Find(m, row.nearId);
    const Rect* placeR = Find(m, row.placeId);
    // A row is drawn whole or not at all, as its caption also takes its height and position from
    // the near button.
    if (!nearR || !placeR) continue;
    dc.Text(tr(row.caption), {14, nearR->y, 120, nearR->h}, t[gfx::kText], Font::kBody);
    const bool atPlace = s.Get(*row.key);
    ui::Segment(dc, *nearR, "Near cursor", !atPlace, hot(row.nearId));
    ui::Segment(dc, *placeR, "Window place", atPlace, hot(row.placeId));
  }

  const Rect* smaller = Find(m, tab::kSmaller);
  const Rect* bigger = Find(m, tab::kBigger);
  if (smaller && bigger) {
    // One disabled state serves both buttons, which holds as long as TabEnabled treats them alike.
    ui::SizeStepper(dc, *smaller, *bigger, kWindowKind, tr("Window size"), off(tab::kSmaller), s, hot(tab::kSmaller),
                    hot(tab::kBigger));
  }
}

std::vector<ui::Hint> TabHints() {
  return {{kOverLabel,
           "The windows the price window opens over. It stays away only when every window of these under your mouse "
           "is switched off; over anything else it opens as usual."}};
}

// The list has to match TabLayout: each entry except the tab's button needs a place there, and a
// control added on one side only fails the tab's test.
widget::Section TabSection() {
  widget::Section s;
  s.tab = kTabPrices;
  s.name = "prices";
  s.button = {tab::kButton, 5, "Prices"};
  s.controls = {
      {tab::kButton, "prices tab", "Prices: what the item under your mouse in the game is worth."},
      {tab::kShow, "show prices",
       "Show prices: a small window beside the game shows what the item under your mouse is worth. Off: no lookups."},
      {tab::kSourceVelmadex, "source velmadex", "Velmadex: prices from the Velmadex database."},
      {tab::kSourceAll, "source all", "All: the prices of every source, one under the other."},
      {tab::kSourceBrannockdale, "source brannockdale", "Brannockdale: prices from this market's own sales."},
      {tab::kSourceBest, "source best", "Best: the source that knows the item best."},
      {tab::kWide, "prices horizontal", "Horizontal: the prices side by side. Off: one under the other."},
      {tab::kGraph, "price graph", "Price graph: the price over the last days under the prices."},
      {tab::kFrame, "prices title bar", "Title bar and border: show them around the price window. Off: only the prices."},
      {tab::kOverOwnStore, "over my store", "My store: prices over the items of your own store."},
      {tab::kOverOtherStore, "over others' stores", "Others' stores: prices over the items of other players' stores."},
      {tab::kOverInventory, "over inventory", "Inventory: prices over the items of your inventory."},
      {tab::kOverChat, "over chat", "Chat: prices over items shown in the chat."},
      {tab::kOverEquip, "over equipment", "Equipment: prices over the items you wear."},
      {tab::kOverVendors, "over npc shops", "NPC shops: prices over the items of NPC shops."},
      {tab::kOverCashShop, "over cash shop", "Cash shop: prices over the items of the cash shop."},
      {tab::kMapNear, "map prices near cursor",
       "Near cursor: the prices of an item you point at in the world map's lists show beside the mouse."},
      {tab::kMapPlace, "map prices at window place",
       "Window place: the prices of an item you point at in the world map's lists show where the price window "
       "stands."},
      {tab::kDropsNear, "drop prices near cursor",
       "Near cursor: the prices of a monster's drop you point at in the monsters window show beside its item card."},
      {tab::kDropsPlace, "drop prices at window place",
       "Window place: the prices of a monster's drop you point at in the monsters window show where the price "
       "window stands."},
      {tab::kSmaller, "prices smaller", "Smaller: the price window."},
      {tab::kBigger, "prices bigger", "Bigger: the price window."},
  };
  return s;
}

}  // namespace bd::prices
