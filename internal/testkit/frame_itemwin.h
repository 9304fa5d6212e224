// The game's item windows as the window finders expect them: the inventory
// and the equipment window (a saturated red header bar, a white title strip
// 32 to 36 units above it, a light-grey panel of item slots under it), an NPC
// shop (two such bars side by side: the shop's goods on the left, the
// player's items to sell on the right, one row of which may be highlighted)
// and the cash shop (its colours at the twelve places the finder probes
// around the frame's centre). Units of the game's layout times the scale.
// These colours are ours: the game's own windows may differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "img/image.h"
#include "testkit/draw_canvas.h"
#include "testkit/frame_layout.h"

namespace bd::testkit {

// Which tabbed window.
enum class TabbedKind { kInventory, kEquipment };

// A tabbed window; (x, y) is its header bar's top-left corner in units from
// the game picture's top-left corner.
struct TabbedWindowLook {
  TabbedKind kind = TabbedKind::kInventory;
  double x = 900, y = 200;
};

struct TabbedWindowGeometry {
  img::Rect bar;     // the red header bar
  img::Rect window;  // the whole window as drawn
};

Result<TabbedWindowGeometry> DrawTabbedWindow(Canvas& canvas, const VirtualScreen& vs, const TabbedWindowLook& drawn);

// One row of an NPC shop's list.
struct VendorRowLook {
  std::string name;
  int64_t price = 0;  // drawn with comma thousands separators
};

// An NPC shop; (x, y) is the left (goods) bar's top-left corner in units from
// the game picture's top-left corner.
struct VendorLook {
  double x = 300, y = 200;
  double gap = 6;  // units between the two bars
  std::vector<VendorRowLook> goods;
  std::vector<VendorRowLook> sell;  // up to six
  std::vector<int> highlighted;     // sell rows drawn highlighted
};

struct VendorGeometry {
  img::Rect window;
  img::Rect goodsBar, sellBar;
  std::vector<img::Rect> sellRows;  // the six sell rows' boxes
};

Result<VendorGeometry> DrawVendor(Canvas& canvas, const VirtualScreen& vs, const VendorLook& drawn);

// The cash shop over the whole game picture.
struct CashShopGeometry {
  std::vector<img::Rect> patches;  // the twelve probed places, in the finder's order
};

Result<CashShopGeometry> DrawCashShop(Canvas& canvas, const VirtualScreen& vs);

}  // namespace bd::testkit
