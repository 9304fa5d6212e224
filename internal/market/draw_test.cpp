#include "market/draw.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"
#include "market/keys.h"
#include "ui/window_helpers.h"

namespace bd::market {
namespace {

// DrawAtLeastSize draws the scene as the Market of its least size, from the
// listing first with a fresh form, and returns the first listing as the
// drawing left it.
int DrawAtLeastSize(Scene& sc, int first = 0) {
  sc.first = &first;
  Form form = NewForm();
  sc.form = &form;
  gfx::Canvas canvas(kMinW, kMinH);
  auto painter = gfx::Painter::New(1);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  Painting p;
  DrawMarket(dc, sc, p);
  sc.first = nullptr;
  sc.form = nullptr;
  return first;
}

TEST(MarketDraw, ScrollThumb) {
  struct Case {
    int n, rows, first;
    std::optional<Thumb> want;
  };
  const Case cases[] = {
      {40, 16, 0, Thumb{380, 0, 152}},
      // At the last first row the thumb ends at the track's end.
      {40, 16, 24, Thumb{380, 228, 152}},
      {1000, 16, 0, Thumb{380, 0, 8}},
      {1000, 16, 984, Thumb{380, 372, 8}},
      {16, 16, 0, std::nullopt},
      {0, 16, 0, std::nullopt},
      {17, 16, 1, Thumb{380, 23, 357}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScrollThumb(c.n, c.rows, c.first), c.want) << c.n << " listings from " << c.first;
    if (c.want) {
      EXPECT_LE(c.want->top + c.want->height, c.want->track);
    }
  }
}

TEST(MarketDraw, ClampFirst) {
  struct Case {
    int first, n, want;
  };
  const Case cases[] = {{40, 20, 19}, {0, 0, 0}, {-3, 10, 0}, {5, 10, 5}};
  for (const Case& c : cases) EXPECT_EQ(ClampFirst(c.first, c.n), c.want) << c.first << " of " << c.n;
}

TEST(MarketDraw, NameLine) {
  struct Case {
    int w, nameW, pill, tag;
    NameLine want;
  };
  const Case cases[] = {
      // A long name takes what the extras leave: they end at the line's end.
      {150, 100, 40, 50, {48, 54, 40, 100, 50}},
      // A short name: the box hugs it and the extras follow.
      {150, 30, 40, 50, {32, 38, 40, 84, 50}},
      {150, 30, 0, 50, {32, 0, 0, 38, 50}},
      {150, 200, 0, 0, {150, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const NameLine got = PlaceNameLine(c.w, c.nameW, c.pill, c.tag);
    EXPECT_EQ(got, c.want) << c.w << " " << c.nameW << " " << c.pill << " " << c.tag;
    EXPECT_LE(got.box, c.w);
  }
}

TEST(MarketDraw, PlaceBoxAndServerBox) {
  struct WhereCase {
    int w, ch;
    Where want;
  };
  const WhereCase where[] = {
      {20, 30, {20, 0, 0}},       // the channel does not fit: only the map name
      {150, 30, {112, 118, 32}},  // the channel in the last 32 px
      {150, 0, {150, 0, 0}},
      {32, 30, {0, 0, 32}},
  };
  for (const WhereCase& c : where) EXPECT_EQ(PlaceWhere(c.w, c.ch), c.want) << c.w << " " << c.ch;

  struct DropCase {
    int w, label;
    bool picture;
    DropLabel want;
  };
  const DropCase drops[] = {
      {140, 100, true, {92, 106}},
      {140, 100, false, {116, std::nullopt}},
      {140, 40, true, {42, 56}},
  };
  for (const DropCase& c : drops) EXPECT_EQ(PlaceDropLabel(c.w, c.label, c.picture), c.want) << c.label;
}

TEST(MarketDraw, PillBox) {
  EXPECT_EQ(PillBox(20), (std::pair{2, 16}));
  EXPECT_EQ(PillBox(24), (std::pair{3, 18}));
  EXPECT_EQ(PillColour(1), gfx::Rgb(0x2a7e5a));
  EXPECT_EQ(PillColour(4), gfx::Rgb(0xa85f18));
  EXPECT_FALSE(PillColour(0));
  EXPECT_FALSE(PillColour(5));
}

TEST(MarketDraw, Texts) {
  EXPECT_EQ(FieldShown("abc ", true), "abc |");
  EXPECT_EQ(FieldShown(" abc ", false), "abc");
  EXPECT_EQ(FieldShown("", true), "|");
  EXPECT_EQ(FieldShown("  ", false), "");

  struct StateCase {
    bool loading, err;
    std::string note;
    bool asked;
    std::string header, list, headerOverEmptyList;
  };
  const StateCase states[] = {
      {true, true, "The Market could not be loaded. It is tried again in a minute.", true,
       "The Market could not be loaded. It is tried again in a minute.", "Loading the Market\u2026",
       "The Market could not be loaded. It is tried again in a minute."},
      {false, true, "", true, "The Market could not be loaded.",
       "The Market could not be loaded. It is tried again in a minute.", ""},
      {false, true, "Not connected to the server.", true, "Not connected to the server.",
       "Not connected to the server.", ""},
      {true, false, "", true, "Loading\u2026", "Loading the Market\u2026", ""},
      {false, false, "", false, "", "Loading the Market\u2026", ""},
      {false, false, "", true, "", "No listings match.", ""},
  };
  for (const StateCase& c : states) {
    Info info;
    info.loading = c.loading;
    info.err = c.err;
    info.note = c.note;
    EXPECT_EQ(StatusText(info), c.header) << c.note;
    EXPECT_EQ(EmptyText(info, c.asked), c.list) << c.note;
    // Said once: an empty list says it, the header then only what the list
    // does not (the failure while the next try loads); over Insights, or
    // above listings, the header says it.
    EXPECT_EQ(HeaderNote(info, c.asked, true), c.headerOverEmptyList) << c.note;
    EXPECT_EQ(HeaderNote(info, c.asked, false), c.header) << c.note;
    info.page.items.emplace_back();
    EXPECT_EQ(HeaderNote(info, c.asked, true), c.header) << c.note << " above listings";
  }

  EXPECT_EQ(RangeText(40, 0, 16), "1\u201316 of 40 on this page");
  EXPECT_EQ(RangeText(40, 24, 24), "25\u201340 of 40 on this page");
  EXPECT_EQ(RangeText(20, 19, 16), "20\u201320 of 20 on this page");
  EXPECT_EQ(RangeText(0, 0, 16), "0 listings");
}

TEST(MarketDraw, Opacity) {
  struct Case {
    int64_t own;
    bool translucent;
    int64_t widget;
    int want;
  };
  const Case cases[] = {{0, true, 60, 60},  {0, false, 60, 100}, {100, true, 60, 100},
                        {5, false, 85, 20}, {0, true, 5, 20},    {150, false, 85, 100}};
  for (const Case& c : cases) {
    settingsfile::Settings s;
    s.Set(kMarketOpacity, c.own);
    s.translucent = c.translucent;
    s.opacity = c.widget;
    EXPECT_EQ(MarketOpacity(s), c.want) << c.own << " " << c.widget;
    // The surface shows the same opacity the slider does.
    const settingsfile::Settings look = MarketLook(s);
    EXPECT_EQ(look.translucent ? static_cast<int>(std::clamp<int64_t>(look.opacity, 20, 100)) : 100, c.want)
        << c.own << " " << c.widget;
  }
}

// A paint holds the first listing shown to the page it draws.
TEST(MarketDraw, PaintClampsFirst) {
  for (bool cards : {false, true}) {
    Scene sc;
    sc.settings.Set(kMarketCards, cards);
    sc.layout = LayoutMarket(false, kMinW, kMinH, false);
    sc.asked = true;
    for (int i = 0; i < 20; ++i) {
      protocol::MarketListing l;
      l.id = i + 1;
      l.name = "Item " + std::to_string(i);
      l.rarity = i % 5;
      l.price = 1000 * i;
      l.channel = i % 3;
      l.mapName = "Free Market";
      sc.info.page.items.push_back(l);
    }
    EXPECT_EQ(DrawAtLeastSize(sc, 40), 19) << (cards ? "cards" : "table");
  }
}

// An item's and a map's names are the game's: a listing of an item named
// like an interface text ("Hat") on a map named like one ("Home") draws
// both as they are, in the table and on the cards.
TEST(MarketDraw, TheGamesNamesAreNeverLookedUp) {
  for (bool cards : {false, true}) {
    Scene sc;
    sc.settings.Set(kMarketCards, cards);
    sc.layout = LayoutMarket(false, kMinW, kMinH, false);
    sc.asked = true;
    protocol::MarketListing l;
    l.id = 1;
    l.name = "Hat";
    l.price = 1000;
    l.channel = 2;
    l.mapName = "Home";
    sc.info.page.items.push_back(l);
    std::vector<std::string> asked;
    i18n::SetAskWatch([&asked](std::string_view text, bool) { asked.emplace_back(text); });
    DrawAtLeastSize(sc);
    i18n::SetAskWatch(nullptr);
    EXPECT_FALSE(asked.empty()) << "the interface's own texts are looked up";
    for (std::string_view name : {"Hat", "Home"}) {
      EXPECT_EQ(std::ranges::count(asked, name), 0) << name << (cards ? " on the cards" : " in the table");
    }
  }
}

// A card whose bonuses fill its last line leaves no lone "…" of the map's
// name after them; with room the name is drawn, cut where it must be (the
// text watch reports the cut names drawn).
TEST(MarketDraw, ACardsMapNameNeedsRoomForMoreThanItsEllipsis) {
  struct Case {
    const char* what;
    std::vector<std::string> bonuses;
    bool mapDrawn;
  } cases[] = {
      {"bonuses to the card's edge", {"+15 STR", "+15 DEX", "+15 INT"}, false},
      {"a short bonus", {"+2 STR"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene sc;
    sc.settings.Set(kMarketCards, true);
    sc.layout = LayoutMarket(false, kMinW, kMinH, false);
    sc.asked = true;
    protocol::MarketListing l;
    l.id = 1;
    l.name = "Zakum Helmet";
    l.price = 40500000;
    l.mapName = "Free Market Entrance by the Old Harbour";
    sc.info.page.items.push_back(l);
    sc.bonuses = [&c](int, const protocol::MarketListing&) {
      std::vector<gfx::Seg> parts;
      for (const std::string& b : c.bonuses) parts.push_back({b, gfx::kSegText});
      return parts;
    };
    std::vector<std::string> cut;
    gfx::SetTextWatch([&cut](const gfx::TextCut& t) { cut.push_back(t.text); });
    DrawAtLeastSize(sc);
    gfx::SetTextWatch(nullptr);
    const bool mapDrawn = std::ranges::any_of(cut, [](const std::string& t) { return t == "Free Market Entrance by the Old Harbour"; });
    EXPECT_EQ(mapDrawn, c.mapDrawn);
  }
}

// A solid picture for the pictures' tests.
ui::Picture Solid(uint8_t r, uint8_t g, uint8_t b) {
  auto im = std::make_shared<img::Image>(img::Rect::XYWH(0, 0, 16, 16));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) im->Set(x, y, {r, g, b, 255});
  }
  return im;
}

bool Red(gfx::Pixel p) { return p.r > 200 && p.g < 40 && p.b < 40; }

// The listings' item icons and the server's icon come from the pictures by
// name: centred in their square in the table and on the cards, and none for
// a name the pictures do not hold.
TEST(MarketDraw, PicturesOfListingsAndServer) {
  struct Case {
    const char* what;
    bool cards;
    std::string icon;
    bool drawn;
  };
  const Case cases[] = {
      {"table", false, "/images/item/red.png", true},
      {"cards", true, "/images/item/red.png", true},
      {"table, not held", false, "/images/item/none.png", false},
      {"cards, no icon", true, "", false},
  };
  for (const Case& c : cases) {
    Scene sc;
    sc.settings.Set(kMarketCards, c.cards);
    sc.layout = LayoutMarket(false, kMinW, kMinH, false);
    sc.asked = true;
    protocol::MarketListing l;
    l.id = 1;
    l.name = "Red Cape";
    l.icon = c.icon;
    sc.info.page.items.push_back(l);
    sc.info.servers.eu = {"Aurora"};
    sc.info.servers.icons = {{"Aurora", "/images/world/aurora.png"}};
    int first = 0;
    sc.first = &first;
    Form form = NewForm();
    form.region = "EU";
    form.server = "Aurora";
    sc.form = &form;
    gfx::Canvas canvas(kMinW, kMinH);
    auto painter = gfx::Painter::New(1);
    const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
    Painting p;
    int looked = 0;
    p.pictures = [&looked](std::string_view name) -> ui::Picture {
      ++looked;
      if (name == "/images/item/red.png" || name == "/images/world/aurora.png") return Solid(230, 10, 10);
      return nullptr;
    };
    DrawMarket(dc, sc, p);
    canvas.Flush();
    // The icon's square: 20 at the item column's left in the first row, or
    // 32 at (6, 6) in the first card.
    const Rect L = sc.layout.listRect;
    const Rect square = c.cards ? Rect{CardRect(sc.layout, 0).x + 6, CardRect(sc.layout, 0).y + 6, 32, 32}
                                : Rect{sc.layout.TableCols()[0].x, L.y + kRowH + 3, 20, 20};
    EXPECT_EQ(Red(canvas.At(square.x + square.w / 2, square.y + square.h / 2)), c.drawn) << c.what;
    EXPECT_FALSE(Red(canvas.At(square.x + square.w + 2, square.y + square.h / 2))) << c.what;
    // The server box shows Aurora's icon after its label.
    const Rect server = sc.layout.ctl.at(kServer);
    const DropLabel d = PlaceDropLabel(server.w, ui::TextW(dc, "Aurora", gfx::Font::kScTiny), true);
    ASSERT_TRUE(d.picX) << c.what;
    EXPECT_TRUE(Red(canvas.At(server.x + *d.picX + 9, server.y + server.h / 2))) << c.what;
    EXPECT_GT(looked, 0);
  }
}

TEST(MarketDraw, TipMinimap) {
  struct Case {
    const char* what;
    std::string minimap;
    std::optional<double> x, y;
    bool held;
    bool map;
    std::optional<std::pair<int, int>> at;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"no map", "", 0.5, 0.5, true, false, std::nullopt, {}},
      {"held with the store's place", "/maps/910000001.png", 0.257, 0.9999, true, true, std::pair{257, 999}, {}},
      {"held, one coordinate missing", "/maps/910000001.png", 0.25, std::nullopt, true, true, std::nullopt, {}},
      {"not held: asked", "/maps/910000001.png", 0.5, 0.5, false, false, std::nullopt, {"/maps/910000001.png"}},
  };
  for (const Case& c : cases) {
    protocol::MarketListing l;
    l.minimap = c.minimap;
    l.posX = c.x;
    l.posY = c.y;
    Painting p;
    p.pictures = [&c](std::string_view) { return c.held ? Solid(1, 2, 3) : nullptr; };
    std::vector<std::string> asked;
    TipView v;
    const auto ask = [&asked](const std::string& n) { asked.push_back(n); };
    TipMinimap(l, p, ask, v);
    EXPECT_EQ(v.map != nullptr, c.map) << c.what;
    EXPECT_EQ(v.at, c.at) << c.what;
    EXPECT_EQ(asked, c.asked) << c.what;
  }
}

TEST(MarketDraw, TipPlace) {
  const img::Rect work = img::Rect::XYWH(0, 0, 1920, 1040);
  struct Case {
    const char* what;
    img::Rect anchor;
    int h;
    img::Point want;
  };
  const Case cases[] = {
      {"room on the right", img::Rect::XYWH(100, 200, 200, 64), 300, {308, 200}},
      {"a card at the right screen edge", img::Rect::XYWH(1700, 200, 200, 64), 300, {1392, 200}},
      {"taller than the room below", img::Rect::XYWH(100, 900, 200, 64), 300, {308, 740}},
      {"taller than the work area", img::Rect::XYWH(100, 900, 200, 64), 2000, {308, 0}},
      {"no room on either side", img::Rect::XYWH(10, 10, 1900, 24), 100, {0, 10}},
  };
  for (const Case& c : cases) EXPECT_EQ(TipPlace(c.anchor, work, 300, c.h, 8), c.want) << c.what;
}

TEST(MarketDraw, TipHeight) {
  TipView v;
  v.lines = {{.label = "Red Whip", .title = true}, {.label = "Price"}, {.label = "Seller"}};
  EXPECT_EQ(TipHeight(v), 20 + 24 + 19 + 19);
  // A wide map is fitted to 280 wide and adds its height and a gap.
  v.map = std::make_shared<img::Image>(img::Rect::XYWH(0, 0, 560, 200));
  EXPECT_EQ(TipMapSize(v), (std::pair{280, 100}));
  EXPECT_EQ(TipHeight(v), 82 + 100 + 6);
  // A tall one is held to 240 high.
  v.map = std::make_shared<img::Image>(img::Rect::XYWH(0, 0, 100, 480));
  EXPECT_EQ(TipMapSize(v), (std::pair{50, 240}));
}

}  // namespace
}  // namespace bd::market
