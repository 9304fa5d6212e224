// The game's own item windows, found by colour: the inventory and the
// equipment window (a saturated red header bar of a known width, white title
// text above it and a light-grey panel below), an NPC shop (two such bars side
// by side, the player's items in the right-hand sell list) and the cash shop
// (fixed colours at fixed places around the frame's centre); and whose store
// a store window is. The price road asks these where prices are wanted; the
// NPC shop's highlighted sell row tells what the shop pays for an item. Every
// finder refuses rather than guesses. Pure pixel work plus OCR through the
// given engine, which must not be in use elsewhere during a call.
//
// Distances are units of the game's layout times the scale s, truncated
// toward zero (UnitPx), or rounded up where UnitPxUp says so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "img/image.h"
#include "ocr/ocr.h"
#include "tooltips/reader.h"
#include "tooltips/window.h"

namespace bd::tooltips {

// The colour tests of the item windows.
bool BarRed(img::RGBA c);         // a header bar
bool TitleWhite(img::RGBA c);     // the title text above a bar
bool PanelGrey(img::RGBA c);      // the light-grey panel under a bar
bool SellHighlight(img::RGBA c);  // the hovered row of an NPC shop's sell list

// UnitPxUp is k units at scale s in frame pixels, rounded up.
int UnitPxUp(double k, double s);

// GrowCovers grows each cover (a frame rectangle hidden by another window)
// by ceil(3 s) on every side: pixels at a cover's edge are not trusted either.
std::vector<img::Rect> GrowCovers(const std::vector<img::Rect>& covers, double s);

// FindInventoryIn and FindEquipIn find the inventory (a bar 201 units wide, the
// window 248 units deep under it) and the equipment window (168.2 units, 245
// deep). Covered pixels are neither missing nor trusted: a bar visible at
// one end is anchored by that end; a bar covered at both ends is no window.
std::optional<img::Rect> FindInventoryIn(const img::Image& frame, const std::vector<img::Rect>& covers, double s);
std::optional<img::Rect> FindEquipIn(const img::Image& frame, const std::vector<img::Rect>& covers, double s);

// FindTabbed is the search of both, over covers already grown, for a bar of
// width units and a window depth units deep under it.
std::optional<img::Rect> FindTabbed(const img::Image& frame, const std::vector<img::Rect>& grown, double s,
                                    double width, double depth);

// Vendor is a found NPC shop.
struct Vendor {
  img::Rect area;    // the window, clipped to the frame
  int sellX = 0;     // where the sell list's header bar starts
  int barTop = 0;    // the header bars' top row
  double scale = 1;  // the scale it was found at

  // HoveredSell is the sell row (0..5) whose line is highlighted over at
  // least 60 % of its probes; the upper of two wins.
  std::optional<int> HoveredSell(const img::Image& frame) const;

  friend bool operator==(const Vendor&, const Vendor&) = default;
};

// FindVendor finds an NPC shop: two red bars about 226.3 units wide at most
// 8 units apart on one row; the first pair from the top wins.
std::optional<Vendor> FindVendor(const img::Image& frame, double s);

// SellRow is one read sell row; price 0 when its two readings disagree.
struct SellRow {
  std::string name;
  int64_t price = 0;
  friend bool operator==(const SellRow&, const SellRow&) = default;
};

// ReadSellRow reads sell row row (0..5): the name line, and the price twice,
// in line and number mode. The price stands only when both readings give the
// same amount above 0. An OCR failure or a row outside 0..5 is an error.
Result<SellRow> ReadSellRow(const img::Image& frame, const Vendor& v, int row, ocr::Engine& engine);

// ParseMesos reads the first number of text, its "," and "." dropped: "1,250"
// and "1.250" are both 1250. 0 when there is none or it does not fit.
int64_t ParseMesos(std::string_view text);

// FindCashShop tells whether the frame shows the cash shop: at least 9 of its
// 12 reference colours within 14 of each channel at their places.
bool FindCashShop(const img::Image& frame, double s);

// ReadOwner tells whose store window w is. A window without the orange upper
// band is the player's own open store, told without reading; otherwise the
// caption's words tell (own store being set up, another's, or unknown).
Result<State> ReadOwner(const img::Image& frame, const Window& w, ocr::Engine& engine);

// OwnerHash is the hash of the caption ReadOwner reads: unchanged, the owner
// need not be read again.
uint64_t OwnerHash(const img::Image& frame, const Window& w);

}  // namespace bd::tooltips
