// Painting the Market window: the frame and its head, the search form and
// its second block of filters, the listings as a table or as cards, the
// paging footer, the opacity slider and the grip. A paint draws the whole
// window from copies (settings, the controller's answer, the layout) and
// the window's own state; its one write is the first listing shown, held
// to the page. The small geometry rules the drawing follows are pure
// functions here, so they can be checked without a screen.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "gfx/dc.h"
#include "market/form.h"
#include "market/layout.h"
#include "market/records.h"
#include "settingsfile/settings.h"
#include "ui/controls.h"
#include "ui/icon_cache.h"
#include "ui/item_card.h"
#include "img/image.h"

namespace bd::market {

// The rarity pills keep their colours in both themes, with white text.
inline constexpr gfx::Colour kPillRarity1 = gfx::Rgb(0x2a7e5a);
inline constexpr gfx::Colour kPillRarity2 = gfx::Rgb(0x2f6fd0);
inline constexpr gfx::Colour kPillRarity3 = gfx::Rgb(0x8a3fc9);
inline constexpr gfx::Colour kPillRarity4 = gfx::Rgb(0xa85f18);
// PillColour is the pill colour of rarity 1..4; none for any other.
std::optional<gfx::Colour> PillColour(int64_t rarity);

struct Painting;

// Scene is what one paint reads. The pointers are the caller's and must
// outlive the paint; first is written back, held to the page.
struct Scene {
  settingsfile::Settings settings;
  Info info;
  Layout layout;
  const Form* form = nullptr;
  int hoverCtl = 0;
  int pressed = 0;
  int dropFor = 0;
  bool dropShown = false;
  int typing = 0;
  int hover = -1;
  int* first = nullptr;
  std::set<int64_t> fresh;
  bool colHeld = false;
  int colEdge = -1;
  int page = 1;
  bool asked = false;
  int64_t now = 0;  // unix milliseconds, for the ages
  // Bonuses are listing index's bonus parts as drawn; empty: all of them.
  std::function<std::vector<gfx::Seg>(int, const protocol::MarketListing&)> bonuses{};
  // Insights paints the Insights tab in place of the listings; empty on
  // the listings tab.
  std::function<void(const gfx::Dc&)> insights{};
  // Paint is the painting of this paint (set by DrawMarket), for the
  // pictures; null draws none.
  Painting* paint = nullptr;
};

// Pictures looks a picture up by its name (item icons, server icons,
// maps); null when it is not held.
using PictureLookup = std::function<ui::Picture(std::string_view name)>;

// Painting keeps what paints reuse: the pictures made per scale, the
// glyph check of the painter and the pictures by name. UI thread.
struct Painting {
  std::unique_ptr<ui::IconCache> icons;
  ui::GlyphCheck glyphs;
  PictureLookup pictures{};
  ui::IconCache& Icons(double scale);
  // Picture is the picture of name, null without one or without a lookup.
  ui::Picture Picture(std::string_view name) const;
};

// MarketIcon draws the picture of name fitted into the size × size square
// at (x, y), centred; nothing for a name without a picture.
void MarketIcon(const gfx::Dc& dc, Painting& p, std::string_view name, int x, int y, int size);
// ServerIcon is the picture of server's icon; null when the servers name
// no icon for it or the picture is not held.
ui::Picture ServerIcon(const Painting& p, std::string_view server, const protocol::MarketServers& servers);

// DrawMarket paints the whole window.
void DrawMarket(const gfx::Dc& dc, Scene& sc, Painting& p);
// DrawMarketList paints the listings area.
void DrawMarketList(const gfx::Dc& dc, Scene& sc);

// TipView is the listing tip's content: the card lines of the hovered
// listing, its map picture (none: no picture) and the store's place on it
// in thousandths of the picture (none: no marker).
struct TipView {
  std::vector<ui::CardLine> lines;
  ui::Picture map;
  std::optional<std::pair<int, int>> at;
};
inline constexpr int kTipW = 300;
inline constexpr int kTipMapW = 280, kTipMapH = 240;
// TipMapSize is the map picture fitted into the tip; (0, 0) without one.
std::pair<int, int> TipMapSize(const TipView& v);
// TipHeight is the tip's height: its lines and, with a picture, the
// picture and a gap of 6.
int TipHeight(const TipView& v);
// TipMinimap puts listing l's map picture into v, with the store's place
// on it in thousandths when l has both coordinates. A map not held is
// asked (ask) and the tip goes without it until a later redraw.
void TipMinimap(const protocol::MarketListing& l, const Painting& p, const std::function<void(const std::string&)>& ask,
                TipView& v);
// DrawListingTip paints the tip, kTipW × TipHeight.
void DrawListingTip(const gfx::Dc& dc, const TipView& v, Painting& p);
// TipPlace is the tip's top-left on the screen: right of the anchor, or
// left of it when it would pass the work area's right edge; lifted to end
// at the work area's bottom; never left of or above the work area.
img::Point TipPlace(img::Rect anchor, img::Rect work, int w, int h, int gap);

// MkField draws text field id of the form in r: typed text with its caret
// while typed in, else the trimmed text or the placeholder.
void MkField(const gfx::Dc& dc, const Scene& sc, Rect r, int id, std::string_view placeholder);

// The geometry of the drawing, in logical pixels.

// ClampFirst holds the first listing shown to a page of n (0 when empty).
int ClampFirst(int first, int n);

// Thumb is the table's scroll bar: the track's height and the thumb's top
// (from the track's top) and height; none when every listing fits.
struct Thumb {
  int track = 0, top = 0, height = 0;
  friend bool operator==(const Thumb&, const Thumb&) = default;
};
std::optional<Thumb> ScrollThumb(int n, int rows, int first);

// NameLine places a listing's name line of width w: the name box's width
// and the x offsets of the pill and the store tag (their widths after the
// ones that do not fit are left out, 0 for none).
struct NameLine {
  int box = 0, pillX = 0, pillW = 0, tagX = 0, tagW = 0;
  friend bool operator==(const NameLine&, const NameLine&) = default;
};
NameLine PlaceNameLine(int w, int nameW, int pillW, int tagW);

// Where places the map and channel in a box of width w: the map name's
// width, and the channel's x offset and width (0 when left out).
struct Where {
  int mapW = 0, chX = 0, chW = 0;
  friend bool operator==(const Where&, const Where&) = default;
};
Where PlaceWhere(int w, int channelW);

// DropLabel is the label's width in a drop-down button w wide and the
// picture's x offset (none without a picture).
struct DropLabel {
  int labelW = 0;
  std::optional<int> picX;
  friend bool operator==(const DropLabel&, const DropLabel&) = default;
};
DropLabel PlaceDropLabel(int w, int labelW, bool picture);

// PillBox is a pill's top offset and height in a line h high.
std::pair<int, int> PillBox(int h);

// FieldShown is a text field's text as drawn: exactly as typed with the
// caret while typed in, else trimmed (empty: the placeholder shows).
std::string FieldShown(std::string_view text, bool typing);

// StatusText is the header's note: a failure before loading.
std::string StatusText(const Info& info);
// HeaderNote is the header's note as drawn: StatusText, unless the list is
// shown empty and its message (EmptyText) says the same.
std::string HeaderNote(const Info& info, bool asked, bool listShown);
// EmptyText is the message of a page without listings.
std::string EmptyText(const Info& info, bool asked);
// RangeText is the footer's range for n listings from first, shown at once.
std::string RangeText(int n, int first, int shown);

// MarketOpacity is the Market's own opacity in per cent: its setting held
// to 20..100 when set, else the control widget's when translucent, else 100.
int MarketOpacity(const settingsfile::Settings& s);
// MarketLook is the settings as the Market's surface sees them: its own
// opacity, when set, decides whether it is translucent and how much.
settingsfile::Settings MarketLook(settingsfile::Settings s);

}  // namespace bd::market
