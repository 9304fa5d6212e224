/*
 * Paints the item windows, the NPC shop and the cash shop onto a Canvas and returns the pixel
 * rectangles where their parts landed. The tabbed windows and the shop turn their unit anchor into
 * a pixel once, through the game picture's top-left map, and add scaled offsets to it, while the
 * cash shop measures from the client's centre. Painting runs from back to front, because a later
 * fill covers an earlier one. When a text call fails, BD_TRY leaves the drawing at once and what
 * was painted before stays on the canvas.
 */
#include "testkit/frame_itemwin.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace bd::testkit {
namespace {

constexpr img::RGBA kWinBody{46, 52, 74, 255};
constexpr img::RGBA kWinEdge{90, 98, 126, 255};
constexpr img::RGBA kBarRed{196, 14, 18, 255};
constexpr img::RGBA kTitleStrip{255, 255, 255, 255};
constexpr img::RGBA kPanel{224, 224, 216, 255};
constexpr img::RGBA kSlot{182, 184, 176, 255};
constexpr img::RGBA kSlotInside{236, 236, 230, 255};
constexpr img::RGBA kRowPaper{242, 240, 232, 255};
constexpr img::RGBA kRowLit{238, 152, 36, 255};
constexpr img::RGBA kItemIcon{120, 150, 90, 255};
constexpr img::RGBA kCoin{228, 182, 40, 255};
constexpr img::RGBA kDarkInk{24, 24, 30, 255};
constexpr img::RGBA kWhiteInk{255, 255, 255, 255};
constexpr img::RGBA kCashGround{58, 44, 36, 255};

// The window finders' offsets are truncated, so the pictures place by
// truncation too: k units from a corner land where the finder looks.
int Units(double k, double s) { return static_cast<int>(k * s); }

// Puts a comma before a digit when the digits left, that one included, number a multiple of three.
// 1234567 has seven digits, so commas go in before indices 1 and 4, giving 1,234,567. The i > 0
// test keeps a leading comma off a number such as 123456.
std::string WithCommas(int64_t v) {
  std::string digits = std::to_string(v), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

Result<void> Words(Canvas& c, std::string_view text, int x, int y, double px, img::RGBA colour, img::Rect clip,
                   bool bold = false) {
  // A row without a name draws nothing and counts as success, so the canvas is not asked to lay
  // out empty text.
  if (text.empty()) return {};
  TextStyle style;
  style.pixelSize = px;
  style.bold = bold;
  style.colour = colour;
  BD_TRY(c.Text(text, x, y, style, clip));
  return {};
}

// A header bar with the window's white title strip above it, bar units wide
// at (x, y) in pixels.
img::Rect Bar(Canvas& c, int x, int y, double bar, double s) {
  // The width is rounded but the height truncated, with a floor of 2 pixels so that a small scale
  // still leaves a visible bar. At scale 1.25 a bar of 226.3 units is 282.875 pixels, drawn as
  // 283, and is 5 pixels high.
  const img::Rect r{x, y, x + static_cast<int>(std::lround(bar * s)), y + std::max(2, Units(4, s))};
  c.Fill(r, kBarRed);
  return r;
}

// Six list rows under a bar: a row box 38 units high every 40 units from
// 8.7 units under the bar's top.
Result<std::vector<img::Rect>> VendorRows(Canvas& c, int x, int top, double s, const std::vector<VendorRowLook>& rows,
                                          const std::vector<int>& lit) {
  std::vector<img::Rect> boxes;
  for (int i = 0; i < 6; ++i) {
    // The whole offset is truncated once, so the error stays under a pixel and does not add up
    // from row to row. At scale 1.25 row 1 starts at 48.7 * 1.25 = 60.875, that is 60 pixels under
    // the bar's top.
    const int r = top + Units(40 * i + 8.7, s);
    const img::Rect box{x + Units(2, s), r, x + Units(224, s), r + Units(38, s)};
    boxes.push_back(box);
    // Indices in lit that name no row from 0 to 5 match nothing and are ignored.
    const bool on = std::find(lit.begin(), lit.end(), i) != lit.end();
    c.Fill(box, on ? kRowLit : kRowPaper);
    // Rows past the end of the list stay blank paper, possibly highlighted. Their boxes are
    // already recorded, so a successful call returns six however short the list is.
    if (i >= static_cast<int>(rows.size())) continue;
    c.Fill({x + Units(5, s), r + Units(3, s), x + Units(37, s), r + Units(35, s)}, kItemIcon);
    BD_TRY(Words(c, rows[i].name, x + Units(44, s), r + Units(3, s), 11 * s, kDarkInk, box, true));
    c.FillEllipse({x + Units(45, s), r + Units(24, s), x + Units(54, s), r + Units(33, s)}, kCoin);
    BD_TRY(Words(c, WithCommas(rows[i].price), x + Units(60, s), r + Units(21.5, s), 11 * s, kDarkInk, box));
  }
  return boxes;
}

}  // namespace

// The anchor is the header bar's corner, not the window's: the frame reaches 40 units above it and
// depth units below it.
Result<TabbedWindowGeometry> DrawTabbedWindow(Canvas& c, const VirtualScreen& vs, const TabbedWindowLook& drawn) {
  const double s = vs.scale;
  const bool inventory = drawn.kind == TabbedKind::kInventory;
  const double width = inventory ? 201 : 168.2, depth = inventory ? 248 : 245;
  const UnitMap at = vs.GameTopLeft();
  const int x = at.X(drawn.x), y = at.Y(drawn.y);
  TabbedWindowGeometry g;
  g.window = {x - Units(3, s), y - Units(40, s), x + static_cast<int>(std::lround(width * s)) + Units(3, s),
              y + Units(depth, s)};
  c.Fill(g.window, kWinEdge);
  // The inset is one pixel at any scale, which leaves the edge colour showing as a thin border.
  c.Fill({g.window.x0 + 1, g.window.y0 + 1, g.window.x1 - 1, g.window.y1 - 1}, kWinBody);
  // The title strip: the finder looks for white 32 to 36 units above the bar.
  const int barRight = x + static_cast<int>(std::lround(width * s));
  // The strip runs from 37.5 to 30.5 units above the bar, a margin of 1.5 units on either side of
  // the range searched, so truncation does not uncover its ends.
  c.Fill({x, y - Units(37.5, s), barRight, y - Units(30.5, s)}, kTitleStrip);
  BD_TRY(Words(c, inventory ? "INVENTORY" : "EQUIPMENT", x + Units(4, s), y - Units(27, s), 10 * s, kWhiteInk,
               g.window, true));
  g.bar = Bar(c, x, y, width, s);
  // The panel of item slots under the bar.
  const img::Rect panel{x, g.bar.y1, barRight, y + Units(depth - 6, s)};
  c.Fill(panel, kPanel);
  const int slot = Units(32, s), pitch = Units(36, s);
  for (int row = 0; row < 5; ++row) {
    // A column is drawn while its right edge stays within the panel's width less 8 units. At scale
    // 1 the inventory allows 193 pixels, so columns 0 to 4 fit (4 * 36 + 32 = 176), and the
    // equipment window's 160 allow four.
    for (int col = 0; col * pitch + slot <= panel.Dx() - Units(8, s); ++col) {
      const img::Rect r = img::Rect::XYWH(panel.x0 + Units(6, s) + col * pitch, panel.y0 + Units(14, s) + row * pitch,
                                          slot, slot);
      if (r.y1 > panel.y1) break;
      c.Fill(r, kSlot);
      // Slots whose row and column add up to a multiple of three are filled as items, which mixes
      // full and empty slots along diagonals.
      c.Fill({r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1}, (row + col) % 3 == 0 ? kItemIcon : kSlotInside);
    }
  }
  return g;
}

Result<VendorGeometry> DrawVendor(Canvas& c, const VirtualScreen& vs, const VendorLook& drawn) {
  // Checked before anything is painted, because VendorRows draws six rows and would silently leave
  // out the rest.
  if (drawn.sell.size() > 6 || drawn.goods.size() > 6) return Failf("testkit: an NPC shop shows at most 6 rows a list");
  const double s = vs.scale;
  const UnitMap at = vs.GameTopLeft();
  const int x = at.X(drawn.x), y = at.Y(drawn.y);
  const int barW = static_cast<int>(std::lround(226.3 * s));
  // Bar width and gap are rounded separately, so the right bar starts a whole number of pixels
  // after the left one ends: at scale 1, 226 + 6 = 232 pixels from x.
  const int sellX = x + barW + static_cast<int>(std::lround(drawn.gap * s));
  VendorGeometry g;
  g.window = {x - Units(3, s), y - Units(115, s), sellX + barW + Units(3, s), y + Units(260, s)};
  c.Fill(g.window, kWinEdge);
  c.Fill({g.window.x0 + 1, g.window.y0 + 1, g.window.x1 - 1, g.window.y1 - 1}, kWinBody);
  // The shopkeeper's corner and the two lists' captions above the bars.
  c.Fill({x + Units(6, s), y - Units(108, s), x + Units(70, s), y - Units(40, s)}, kItemIcon);
  BD_TRY(Words(c, "NPC Shop", x + Units(80, s), y - Units(104, s), 12 * s, kWhiteInk, g.window, true));
  BD_TRY(Words(c, "Goods", x + Units(6, s), y - Units(22, s), 11 * s, kWhiteInk, g.window));
  BD_TRY(Words(c, "Your items", sellX + Units(6, s), y - Units(22, s), 11 * s, kWhiteInk, g.window));
  g.goodsBar = Bar(c, x, y, 226.3, s);
  g.sellBar = Bar(c, sellX, y, 226.3, s);
  BD_TRY(VendorRows(c, x, y, s, drawn.goods, {}));
  // Only this list takes highlights and reports its boxes; the boxes of the goods list are
  // dropped.
  g.sellRows = BD_TRY(VendorRows(c, sellX, y, s, drawn.sell, drawn.highlighted));
  return g;
}

Result<CashShopGeometry> DrawCashShop(Canvas& c, const VirtualScreen& vs) {
  struct Place {
    double dx, dy;
    img::RGBA colour;
  };
  // The places and colours the cash-shop test probes, in its order.
  static constexpr Place kPlaces[12] = {
      {-640, -270, {98, 53, 17, 255}},   {-590, -295, {139, 76, 19, 255}},  {-40, -370, {174, 94, 20, 255}},
      {535, -370, {155, 85, 20, 255}},   {610, 80, {102, 54, 15, 255}},     {635, 5, {118, 64, 16, 255}},
      {-465, -45, {168, 187, 207, 255}}, {-290, -45, {168, 187, 207, 255}}, {-440, 80, {168, 187, 207, 255}},
      {-290, 105, {168, 187, 207, 255}}, {-365, -220, {210, 224, 224, 255}}, {-265, -245, {68, 158, 252, 255}},
  };
  const double s = vs.scale;
  // Fills the game picture only, so letterbox columns keep what the canvas already held.
  c.Fill(vs.game, kCashGround);
  const img::Rect cl = vs.client;
  const img::Point centre{cl.x0 + cl.Dx() / 2, cl.y0 + cl.Dy() / 2};
  BD_TRY(Words(c, "CASH SHOP", centre.x - Units(60, s), centre.y - Units(340, s), 16 * s, kWhiteInk, vs.game, true));
  CashShopGeometry g;
  for (const Place& p : kPlaces) {
    // Truncation goes towards zero, so negative offsets also move towards the centre: -465 units
    // at scale 1.25 are -581.25 pixels, placed at -581.
    const int px = centre.x + Units(p.dx, s), py = centre.y + Units(p.dy, s);
    // The extra pixel on the right and bottom makes up for the exclusive edges and keeps the
    // probed pixel in the middle: at scale 1 the patch is 25 x 21 with 12 and 10 pixels on either
    // side.
    const img::Rect patch{px - Units(12, s), py - Units(10, s), px + Units(12, s) + 1, py + Units(10, s) + 1};
    c.Fill(patch, p.colour);
    g.patches.push_back(patch);
  }
  return g;
}

}  // namespace bd::testkit
