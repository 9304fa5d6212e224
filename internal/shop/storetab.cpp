#include "shop/storetab.h"

#include <algorithm>

#include "shop/storemode.h"
#include "shop/storewin.h"
#include "shop/storewin_draw.h"
#include "ui/controls.h"

namespace bd::shop {

void DrawStoreTab(const gfx::Dc& dc, const widget::Controls& l, const StoreTab& tab) {
  const gfx::Theme& t = dc.theme();
  const StoreData& d = tab.data;
  const int hover = tab.hover;
  auto at = [&](int c) { return l.at(c); };
  dc.Text(d.status.empty() ? (d.storeMode ? "Store open" : "No store open") : d.status, {28, 160, 358, 18},
          t[gfx::kText], gfx::Font::kSmall);
  dc.Circle(18, 169, 4, !d.liveStore ? t[gfx::kDim] : d.storeMode ? t[gfx::kGood] : t[gfx::kWarn]);
  ui::ToggleRow(dc, at(60), "Live Store", d.liveStore, hover == 60);
  ui::Checkbox(dc, at(61), "Anonymous seller", d.anonSeller, false, hover == 61);
  dc.Text("Channel", {14, at(76).y, 64, at(76).h}, t[gfx::kText], gfx::Font::kBody);
  ui::Button(dc, at(76), "−", false, false, hover == 76);
  ui::Button(dc, at(77), "+", false, false, hover == 77);
  // While a channel is typed the field is lit and shows the digits so far
  // with a caret mark after them.
  std::string channel = d.channel > 0 ? std::to_string(d.channel) : "–";
  if (tab.typing) {
    dc.Fill(at(kChannelField), t[gfx::kHover], 6, t[gfx::kAccent]);
    channel = tab.typed + "_";
  }
  dc.Text(channel, at(kChannelField), t[gfx::kText], gfx::Font::kBody, gfx::kAlignCenter);
  dc.Text(d.place, {14, at(79).y, at(79).x - 22 - 14, at(79).h}, t[gfx::kText], gfx::Font::kSmall);
  ui::Button(dc, at(79), "Place…", false, false, hover == 79);
  dc.Text(d.note, {14, 340, 348, 18}, t[gfx::kDim], gfx::Font::kSmall);
  // The list box and its rows.
  dc.Fill(kStoreRowsArea, t[gfx::kPanel], 8, t[gfx::kLine]);
  const int n = static_cast<int>(d.rows.size());
  if (n == 0) {
    dc.Text("Open your store in the game: its items show here.", {24, 364, 352, 21}, t[gfx::kDim], gfx::Font::kSmall);
  }
  const int shown = std::min(n, kWidgetStoreRows);
  const int first = tab.first;
  for (int i = 0; i < shown; ++i) {
    const ScanRow& row = d.rows[static_cast<size_t>(first + i)];
    const int y = 364 + 21 * i;
    const RowMark mark = StoreRowMark(row);
    dc.Text(mark.glyph, {20, y, 18, 21}, t[mark.colour], gfx::Font::kSymbol, gfx::kAlignCenter);
    const RowText text = StoreRowText(row);
    dc.Text(text.text, {42, y, 282, 21}, text.dimmed ? t[gfx::kDim] : t[gfx::kText], gfx::Font::kSmall);
    if (auto it = l.find(254 + i); it != l.end())
      dc.Text("↻", it->second, hover == 254 + i ? t[gfx::kAccent] : t[gfx::kDim], gfx::Font::kIcon, gfx::kAlignCenter);
    if (auto it = l.find(258 + i); it != l.end()) {
      const bool hot = hover == 258 + i;
      dc.Text(row.removed ? "+" : "×", it->second, hot ? t[row.removed ? gfx::kGood : gfx::kBad] : t[gfx::kDim],
              gfx::Font::kSymbol, gfx::kAlignCenter);
    }
  }
  if (shown > 0 && shown < n) {
    dc.Fill({378, 366, 4, 80}, t[gfx::kLine], 2, t[gfx::kLine]);
    const int h = std::max(8, shown * 80 / n);
    const int y = 366 + (80 - h) * first / (n - shown);
    dc.Fill({378, y, 4, h}, t[gfx::kDim], 2, t[gfx::kDim]);
  }
  ui::Button(dc, at(62), StorePushLabel(d.unpushed, d.rows), true, !d.push, hover == 62);
  DrawStoreWinRows(dc, l, tab.windowRows);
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
  for (int i = 0; i < kWidgetStoreRows; ++i) {
    s.controls.push_back({kReadAgainFirst + i, "read again", again});
    s.controls.push_back({kTakeOffFirst + i, "take off", takeOff});
  }
  return s;
}

}  // namespace bd::shop
