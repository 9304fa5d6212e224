// What a listing shows: the lines of its detail card, its place and
// channel, its store's tag and note, ages, the rarity pill, which extras fit
// beside its name, the pictures a page still needs, and how a live page
// merges into the one on display. Pure functions; times are Unix ms.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/market.h"
#include "ui/item_card.h"
#include "ui/window_helpers.h"

namespace bd::market {

// The detail card's width, logical pixels.
inline constexpr int kCardWidth = 280;

// CardLines are the lines of listing l's detail card, texts broken to
// width; without a measure a character is 7 px wide.
std::vector<ui::CardLine> CardLines(int64_t now, int width, const ui::TextMeasure& measure,
                                    const protocol::MarketListing& l);
// PlaceLines are the map's name broken to width, the channel on its last
// line when it fits there, else on a line of its own.
std::vector<ui::CardLine> PlaceLines(int width, const ui::TextMeasure& measure, const protocol::MarketListing& l);

// Channel is "Ch n", empty for channel 0.
std::string Channel(const protocol::MarketListing& l);
// StoreTag is "phantom", "closing" or empty; StoreTagLabel its label.
std::string StoreTag(const protocol::MarketListing& l);
std::string StoreTagLabel(std::string_view tag);
// StoreNote is the note on a closing or phantom store; the texts with a
// number or an age come filled and translated, the fixed ones in English.
std::string StoreNote(int64_t now, const protocol::MarketListing& l);
// Age is how long ago t was ("now", "12 min", "5 h", "3 d"); empty for none.
std::string Age(int64_t t, int64_t now);
// Pill is the rarity pill's text, empty for an unscrolled item.
std::string Pill(const protocol::MarketListing& l);
// NameExtras are the pill and tag widths that fit beside a name in a cell
// (0: left out); the name keeps at least 24 px.
std::pair<int, int> NameExtras(int cell, int pill, int tag);
// Pictures are the listing icons, then the EU and NA server icons, that
// held does not have: in order, without repeats.
std::vector<std::string> Pictures(const protocol::MarketPage& page, const std::function<bool(const std::string&)>& held,
                                  const protocol::MarketServers& servers);

// Merged is a live page applied to the one on display.
struct Merged {
  int first = 0;
  int hover = -1;
  std::set<int64_t> fresh;  // listings not shown before
};
// LiveMerge keeps the listing at the top and the one under the pointer
// where they went in the new page, and tells which listings are new.
Merged LiveMerge(const std::vector<int64_t>& shown, const std::vector<protocol::MarketListing>& items, int first,
                 int hover);

}  // namespace bd::market
