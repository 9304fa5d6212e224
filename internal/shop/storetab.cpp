/*
 * Places and draws the store's part of the control widget, as a full tab and as a short version
 * for the minimal widget. A layout function first fills the map from control to rectangle, and the
 * matching draw function then reads it: controls looked up with at() must have been placed, those
 * looked up with find() may be missing. StoreControlEnabled decides the disabled look in both
 * versions. The note functions pick one line by priority, and StoreSection supplies the hover
 * texts.
 */
#include "shop/storetab.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "shop/storemode.h"
#include "shop/storewin.h"
#include "shop/storewin_draw.h"
#include "ui/controls.h"

namespace bd::shop {

namespace {

// ChannelRow draws "Channel", its "−" and "+" and the value between them;
// while a channel is typed the value cell is lit and shows the digits so far
// with a caret mark after them.
void ChannelRow(const gfx::Dc& dc, const widget::Controls& l, const StoreTab& tab) {
  const gfx::Theme& t = dc.theme();
  const bool off = !StoreControlEnabled(kChannelDown, tab.data);
  const gfx::Rect down = l.at(kChannelDown), up = l.at(kChannelUp);
  dc.Text("Channel", {14, down.y, 64, down.h}, t[gfx::kText], gfx::Font::kBody);
  ui::Button(dc, down, "−", false, off, tab.hover == kChannelDown);
  ui::Button(dc, up, "+", false, off, tab.hover == kChannelUp);
  // Built from the two buttons, so it follows them when the layout moves: 78 + 24 = 102 up to 144
  // gives a width of 42, the same rectangle the layouts give kChannelField for the click that
  // starts typing.
  const gfx::Rect cell{down.x + down.w, down.y, up.x - (down.x + down.w), down.h};
  std::string value = tab.data.channel > 0 ? std::to_string(tab.data.channel) : "–";
  if (tab.typing) {
    dc.Fill(cell, t[gfx::kHover], 6, t[gfx::kAccent]);
    value = tab.typed + "_";
  }
  dc.Text(value, cell, t[gfx::kText], gfx::Font::kBody, gfx::kAlignCenter);
}

void PlaceButton(const gfx::Dc& dc, const widget::Controls& l, const StoreTab& tab) {
  ui::Button(dc, l.at(kPlace), "Place…", false, !StoreControlEnabled(kPlace, tab.data), tab.hover == kPlace);
}

void PushButton(const gfx::Dc& dc, const widget::Controls& l, const StoreTab& tab) {
  // StoreMinimalLayout leaves Push out when told that nothing waits, so a missing entry means no
  // button; the full tab places it regardless and draws it disabled instead.
  auto it = l.find(kPush);
  if (it == l.end()) return;
  ui::Button(dc, it->second, StorePushLabel(tab.data.unpushed, tab.data.rows), true,
             !StoreControlEnabled(kPush, tab.data), tab.hover == kPush);
}

}  // namespace

// The first condition that holds wins. With "Axe" hovered the line reads "… Axe · reading the
// description" until hoverOK is set, then falls back to the items.
NoteLine StoreTabNote(const StoreData& d, std::string_view clientNote) {
  if (!d.storeNote.empty()) return {d.storeNote, gfx::kAccent};
  if (!clientNote.empty()) return {std::string(clientNote), gfx::kAccent};
  if (!d.hover.empty() && !d.hoverOK) return {i18n::F("… {item} · reading the description", {"item", d.hover}), gfx::kDim};
  if (d.full) return {i18n::F("{text} · full", {"text", i18n::T(d.items)}), gfx::kDim};
  return {d.items, gfx::kDim};
}

NoteLine MinimalStoreNote(const StoreData& d) {
  if (!d.storeNote.empty()) return {d.storeNote, gfx::kAccent};
  if (d.hover.empty()) return {d.items, gfx::kDim};
  if (!d.hoverOK) return {"… " + d.hover, gfx::kDim};
  std::string text = "✓ " + d.hover;
  if (!d.hoverNote.empty()) {
    constexpr std::string_view kScanned = "Scanned · ";
    std::string_view note = d.hoverNote;
    // The check mark already says that the item was read: "Scanned · 3 lines" for "Axe" becomes "✓
    // Axe · 3 lines". The prefix is cut before the translation, while the text still matches the
    // English constant.
    if (note.starts_with(kScanned)) note.remove_prefix(kScanned.size());
    text += " · " + i18n::T(note);
  }
  return {text, gfx::kGood};
}

bool StoreControlEnabled(int control, const StoreData& d) {
  switch (control) {
    case kChannelDown:
    case kChannelUp:
    case kChannelField:
    case kPlace: return !d.manual;
    // The flag decides, not the unpushed count, which goes into the button's label.
    case kPush: return d.push;
    // Holds while the store is being set up as well, not just once it is open.
    case kStoreWinShow: return d.storeMode;
    default: return true;
  }
}

void DrawStoreTab(const gfx::Dc& dc, const widget::Controls& l, const StoreTab& tab) {
  const gfx::Theme& t = dc.theme();
  const StoreData& d = tab.data;
  const int hover = tab.hover;
  auto at = [&](int c) { return l.at(c); };
  // With Live Store off the dot is dim even if the store is open. kGood needs both the switch and
  // an open store; kWarn means the switch is on but the store is not open.
  dc.Circle(18, 169, 4, !d.liveStore ? t[gfx::kDim] : d.storeOpen ? t[gfx::kGood] : t[gfx::kWarn]);
  dc.Text(d.status, {28, 160, 358, 18}, t[gfx::kText], gfx::Font::kSmall);
  ui::ToggleRow(dc, at(kLiveStore), "Live Store", d.liveStore, hover == kLiveStore);
  ui::Checkbox(dc, at(kAnonSeller), "Anonymous seller", d.anonSeller, false, hover == kAnonSeller);
  ChannelRow(dc, l, tab);
  const gfx::Rect place = at(kPlace);
  dc.Text(d.manual ? std::string("Set on the web: change it there") : d.place, {14, place.y, place.x - 22, place.h},
          t[gfx::kText], gfx::Font::kSmall);
  PlaceButton(dc, l, tab);
  const NoteLine note = StoreTabNote(d, tab.clientNote);
  dc.Text(note.text, {14, 340, 348, 18}, t[note.colour], gfx::Font::kSmall);
  if (auto it = l.find(kStoreHelp); it != l.end()) {
    if (hover == kStoreHelp) dc.Fill(it->second, t[gfx::kHover], 10, t[gfx::kHover]);
    dc.Text("?", it->second, t[gfx::kDim], gfx::Font::kBody, gfx::kAlignCenter);
  }
  // The list box and its rows.
  dc.Fill(kStoreRowsArea, t[gfx::kPanel], 8, t[gfx::kLine]);
  const int n = static_cast<int>(d.rows.size());
  if (n == 0) {
    dc.Text("Open your store in the game: its items show here.", {24, 364, 352, 21}, t[gfx::kDim], gfx::Font::kSmall);
  }
  const int shown = std::min(n, kWidgetStoreRows);
  const int first = tab.first;
  for (int i = 0; i < shown; ++i) {
    // first has to lie between 0 and n - shown, since the index is not checked: with 6 rows and 4
    // shown, 2 is the last start. The button ids below count rows on screen, not items in the
    // list.
    const ScanRow& row = d.rows[static_cast<size_t>(first + i)];
    const int y = 364 + 21 * i;
    const RowMark mark = StoreRowMark(row);
    dc.Text(mark.glyph, {20, y, 18, 21}, t[mark.colour], gfx::Font::kSymbol, gfx::kAlignCenter);
    const RowText text = StoreRowText(row);
    dc.Text(text.text, {42, y, 282, 21}, text.dimmed ? t[gfx::kDim] : t[gfx::kText], gfx::Font::kSmall);
    if (auto it = l.find(kReadAgainFirst + i); it != l.end())
      dc.Text("↻", it->second, hover == kReadAgainFirst + i ? t[gfx::kAccent] : t[gfx::kDim], gfx::Font::kIcon,
              gfx::kAlignCenter);
    if (auto it = l.find(kTakeOffFirst + i); it != l.end()) {
      const bool hot = hover == kTakeOffFirst + i;
      dc.Text(row.removed ? "+" : "×", it->second, hot ? t[row.removed ? gfx::kGood : gfx::kBad] : t[gfx::kDim],
              gfx::Font::kSymbol, gfx::kAlignCenter);
    }
  }
  if (shown > 0 && shown < n) {
    dc.Fill({378, 366, 4, 80}, t[gfx::kLine], 2, t[gfx::kLine]);
    // The thumb's height is the shown share of the track: 4 of 6 rows give 53. At first = 2 it
    // stands at 366 + 27 = 393 and ends at 446 with the track. Long lists keep a height of 8. The
    // condition above also keeps the next line from dividing by zero.
    const int h = std::max(8, shown * 80 / n);
    const int y = 366 + (80 - h) * first / (n - shown);
    dc.Fill({378, y, 4, h}, t[gfx::kDim], 2, t[gfx::kDim]);
  }
  PushButton(dc, l, tab);
  DrawStoreWinRows(dc, l, tab.windowRows);
}

// top shifts the dot and the two text lines; the controls' rectangles in l must already be moved
// by as much. Unlike the tab's dot, this one ignores liveStore.
void DrawMinimalStore(const gfx::Dc& dc, const widget::Controls& l, const StoreTab& tab, int top) {
  const gfx::Theme& t = dc.theme();
  const StoreData& d = tab.data;
  dc.Circle(18, 53 + top, 4, d.storeOpen ? t[gfx::kGood] : t[gfx::kWarn]);
  dc.Text(d.status, {28, 44 + top, 358, 18}, t[gfx::kText], gfx::Font::kSmall);
  const NoteLine note = MinimalStoreNote(d);
  dc.Text(note.text, {14, 64 + top, 372, 18}, t[note.colour], gfx::Font::kSmall);
  ChannelRow(dc, l, tab);
  PlaceButton(dc, l, tab);
  PushButton(dc, l, tab);
}

void StoreTabLayout(widget::Controls& m, int rows, uint32_t readMask) {
  m[kLiveStore] = {14, 186, 372, 24};
  m[kAnonSeller] = {14, 216, 372, 24};
  m[kChannelDown] = {78, 246, 24, 24};
  m[kChannelField] = {102, 246, 42, 24};
  m[kChannelUp] = {144, 246, 24, 24};
  m[kStoreWinShow] = {246, 246, 140, 24};
  m[kPlace] = {302, 276, 84, 24};
  m[kStorePin] = {14, 306, 196, 24};
  m[kStoreButtonSize] = {256, 306, 86, 24};
  m[kStoreHelp] = {366, 338, 20, 20};
  const int shown = std::min(rows, kWidgetStoreRows);
  for (int i = 0; i < kWidgetStoreRows; ++i) {
    if (i < shown) m[kTakeOffFirst + i] = {354, 364 + 21 * i, 22, 21};
    // Bit i stands for the i-th row on screen, not in the list: 0b0101 places buttons at y 364 and
    // 406, level with the rows DrawStoreTab draws by the same formula.
    if (readMask & (1u << i)) m[kReadAgainFirst + i] = {330, 364 + 21 * i, 22, 21};
  }
  m[kPush] = {14, 454, 372, 30};
}

void StoreMinimalLayout(widget::Controls& m, bool push) {
  m[kChannelDown] = {78, 86, 24, 24};
  m[kChannelUp] = {144, 86, 24, 24};
  m[kChannelField] = {102, 86, 42, 24};
  m[kPlace] = {302, 86, 84, 24};
  if (push) m[kPush] = {14, 118, 372, 28};
}

widget::Section StoreSection() {
  const std::string_view again =
      "Read this item's description again: hover the item in the game within 2 minutes and its tooltip is taken, "
      "even when its name was misread. A pushed description stays on the market and stays pushed if it reads the "
      "same; with other values it waits for Push.";
  const std::string_view takeOff =
      "Take this item off your store's list (read by mistake, or sold unseen): it leaves the market with the next "
      "update and is not read again while this store stays open.";
  widget::Section s;
  s.tab = kTabStore;
  s.name = "store";
  s.button = {kStoreTabButton, 6, "Store"};
  s.controls = {
      {kStoreTabButton, "store tab", "Store: your store in the game, as the market shows it."},
      {kLiveStore, "live store",
       "Live Store: lists your open store on the market while you sell. Off: the market never sees it."},
      {kAnonSeller, "anonymous seller", "Anonymous seller: the market lists your store without your character's name."},
      {kPush, "push", "Push: sends the scanned descriptions that wait to the market."},
      {kStoreHelp, "help", "How Live Store reads best: keep the store window open and hover each item once."},
      {kChannelDown, "channel down", "Channel down: the channel your store is listed on."},
      {kChannelUp, "channel up", "Channel up: the channel your store is listed on."},
      {kChannelField, "channel", "Channel: type the channel your store is on (1 to 40)."},
      {kPlace, "place", "Place: set the map and spot of your store by hand."},
      {kStorePin, "window pin", "Pin: the Store window and its button stay where they are."},
      {kStoreButtonSize, "button size", "Button size: how large the Store button is."},
      {kStoreWinShow, "show window", "Show the Store window again."},
  };
  // Registers buttons for as many rows as can be shown; the layout decides which of them appear.
  // The read-again ids start at 254 and the take-off ids at 258, so a fifth row would make the two
  // ranges collide.
  for (int i = 0; i < kWidgetStoreRows; ++i) {
    s.controls.push_back({kReadAgainFirst + i, "read again", again});
    s.controls.push_back({kTakeOffFirst + i, "take off", takeOff});
  }
  return s;
}

}  // namespace bd::shop
