#include "store_shots.h"

#include <cairo.h>

#include <cstdio>
#include <string>
#include <functional>
#include <map>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "img/codec.h"
#include "shop/placeedit.h"
#include "shop/placewin.h"
#include "shop/storebutton.h"
#include "shop/storecard.h"
#include "shop/storemode.h"
#include "shop/storewin.h"
#include "shop/storewin_draw.h"
#include "shop/storetab.h"
#include "shop/livestore.h"
#include "shop/watcher.h"
#include "widget/plug.h"
#include "widget/render.h"
#include "widget/view.h"
#include "standin_world.h"
#include "ui/controls.h"
#include "run_language.h"

namespace bd::uishot {

namespace {

namespace fs = std::filesystem;
using gfx::Font;
using gfx::Rect;
using shop::ScanRow;

constexpr double kScale = 1.5;
// A stand-in for the game behind the window, so the rounded corners show.
constexpr gfx::Colour kGameGrey{70, 84, 96};

int Report(const fs::path& path, bool ok) {
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.string().c_str());
  return ok ? 0 : 1;
}

// Blit puts premultiplied overlay pixels over the canvas.
void Blit(const gfx::Canvas& canvas, const ui::Overlay& o) {
  if (o.pix.size() != static_cast<size_t>(o.w) * o.h * 4) return;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, o.w, o.h);
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  for (int row = 0; row < o.h; ++row) {
    std::copy_n(&o.pix[static_cast<size_t>(row) * o.w * 4], o.w * 4, data + row * stride);
  }
  cairo_surface_mark_dirty(img);
  cairo_t* cr = canvas.Context();
  cairo_save(cr);
  cairo_set_source_surface(cr, img, o.x, o.y);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(img);
}

ScanRow Item(std::string name, std::string extra, const std::function<void(ScanRow&)>& edit = {}) {
  ScanRow r;
  r.name = std::move(name);
  r.extra = std::move(extra);
  if (edit) edit(r);
  return r;
}

// Items are the player's store: items of the stand-in's catalogue at about
// their usual prices.
std::vector<ScanRow> Items(int n) {
  const auto priced = [](int64_t price, const std::function<void(ScanRow&)>& more = {}) {
    return [price, more](ScanRow& r) {
      r.price = price;
      r.qty = r.bundle = 1;
      if (more) more(r);
    };
  };
  std::vector<ScanRow> all = {
      Item("Brown Work Gloves", "+2 DEX · +1 Weapon Attack", priced(400'000, [](ScanRow& r) { r.scanned = r.pushed = true; })),
      Item("Red Potion", "", priced(50, [](ScanRow& r) { r.noScan = true; })),
      Item("Maple Claymore", "+2 Weapon Attack", priced(880'000, [](ScanRow& r) { r.scanned = true; })),
      Item("Green Headband", "", priced(40'000)),
      Item("Red Whip", "", priced(84'000, [](ScanRow& r) { r.sold = true; })),
      Item("Pink Adventurer Cape", "+1 LUK", priced(2'500'000, [](ScanRow& r) { r.removed = true; })),
      Item("Steely Throwing-Knives", "", priced(400'000, [](ScanRow& r) { r.rescanning = true; })),
      Item("Blue Potion", "", priced(180, [](ScanRow& r) { r.noScan = true; })),
      Item("Scroll for Helmet DEF 60%", "", priced(25'000, [](ScanRow& r) { r.noScan = true; })),
      Item("Zakum Helmet", "+3 STR · +2 DEX · +10 HP", priced(32'000'000, [](ScanRow& r) { r.scanned = r.pushed = true; })),
      Item("Long Sword", "", priced(45'000, [](ScanRow& r) { r.scanned = true; })),
      Item("Bamboo Hat", "", priced(35'000)),
  };
  all.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) all[static_cast<size_t>(i)].slot = i + 1;
  return all;
}

// ItemsLine is the line above the store's list for its rows, as the store
// counts them: the items still listed, sold, scanned, and what sold made.
std::string ItemsLine(const std::vector<ScanRow>& rows) {
  int n = 0, sold = 0, scanned = 0, plain = 0;
  int64_t earned = 0;
  for (const ScanRow& r : rows) {
    if (r.removed) continue;
    ++n;
    if (r.sold) {
      ++sold;
      earned += r.price * std::max<int64_t>(r.qty, 1);
    }
    if (r.scanned) ++scanned;
    if (r.noScan) ++plain;
  }
  if (n == 0) return "";
  return shop::StoreItemsLine(n, sold, scanned, plain, 0, earned);
}

// The store view's section as the control widget lays it out for a window
// 400 wide; the widget draws it in the program, the pictures draw its
// controls where they stand.
const shop::ControlLayout kSection = {{76, {78, 86, 24, 24}},
                                      {77, {144, 86, 24, 24}},
                                      {79, {302, 86, 84, 24}},
                                      {62, {14, 118, 372, 28}},
                                      {205, {364, 4, 26, 24}}};

// OpenStore is the store the pictures show: open on channel 12 with the
// rows given, two scanned descriptions waiting for Push.
shop::StoreData OpenStore(int n = 12) {
  shop::StoreData d;
  d.storeMode = d.storeOpen = true;
  d.liveStore = true;
  d.status = "Store open · listed on the market";
  d.place = "Free Market 2 · near the portal";
  d.rows = Items(n);
  d.items = ItemsLine(d.rows);
  d.channel = 12;
  d.unpushed = 2;
  d.push = true;
  return d;
}

// Section is the store window's top section as the program draws it: the
// minimal widget's store line.
void Section(const gfx::Dc& dc, const shop::ControlLayout& l, int hot, const shop::StoreWinList& list) {
  shop::StoreTab line;
  line.data = OpenStore(0);
  line.data.rows = list.rows;
  line.data.items = ItemsLine(list.rows);
  line.hover = hot;
  shop::DrawMinimalStore(dc, l, line, shop::kStoreSectionOffset);
}

int WindowShot(const fs::path& path, bool light, shop::StoreWinList list, int hot) {
  const shop::StoreWinGeometry g = shop::Geometry(list);
  const shop::ControlLayout layout = shop::StoreWinLayout(list, kSection, 205, g);
  auto painter = gfx::Painter::New(kScale);
  const gfx::Theme& t = gfx::ThemeOf(light);
  const int margin = 12;
  gfx::Canvas canvas(gfx::Round((g.width + 2 * margin) * kScale), gfx::Round((g.height + 2 * margin) * kScale));
  {
    const gfx::Dc back(canvas, *painter, t, bd::uishot::RunMirrored());
    back.Fill({0, 0, g.width + 2 * margin, g.height + 2 * margin}, kGameGrey, 0, kGameGrey);
  }
  cairo_t* cr = canvas.Context();
  cairo_save(cr);
  cairo_translate(cr, gfx::Round(margin * kScale), gfx::Round(margin * kScale));
  const gfx::Dc dc(cr, gfx::Round(g.width * kScale), *painter, t, bd::uishot::RunMirrored());
  ui::IconCache icons(kScale);
  shop::StoreWinFrame frame{&list, g, layout, hot, hot, [&](const gfx::Dc& d) { Section(d, layout, hot, list); }, &icons};
  shop::DrawStoreWin(dc, frame);
  cairo_restore(cr);
  return Report(path, canvas.WritePng(path).has_value());
}

int CardShot(const fs::path& path, bool light) {
  // The list's first row: its bonuses are the card's.
  ScanRow row = Item("Brown Work Gloves", "+2 DEX · +1 Weapon Attack", [](ScanRow& r) {
    r.scanned = true;
    r.tier = 2;
    r.total = 3;
    r.plus = 3;
    r.price = 400'000;
    r.qty = 1;
    r.bundle = 1;
    r.stats = {{"DEX", 6, 4, 2}, {"Weapon Attack", 1, 0, 1}, {"Remaining Enhancements", 5, 5, 0}};
  });
  const auto lines = shop::StoreRowCard(row);
  const int h = shop::CardHeight(lines);
  auto painter = gfx::Painter::New(kScale);
  const gfx::Theme& t = gfx::ThemeOf(light);
  const int margin = 12;
  gfx::Canvas canvas(gfx::Round((shop::kCardWidth + 2 * margin) * kScale), gfx::Round((h + 2 * margin) * kScale));
  {
    const gfx::Dc back(canvas, *painter, t, bd::uishot::RunMirrored());
    back.Fill({0, 0, shop::kCardWidth + 2 * margin, h + 2 * margin}, kGameGrey, 0, kGameGrey);
  }
  cairo_t* cr = canvas.Context();
  cairo_save(cr);
  cairo_translate(cr, gfx::Round(margin * kScale), gfx::Round(margin * kScale));
  const gfx::Dc dc(cr, gfx::Round(shop::kCardWidth * kScale), *painter, t, bd::uishot::RunMirrored());
  ui::DrawItemCard(dc, lines, shop::kCardWidth, h);
  cairo_restore(cr);
  return Report(path, canvas.WritePng(path).has_value());
}

// Framed runs draw on a canvas the size of a logical box plus a margin of
// game grey around it; draw paints at the box's origin.
int Framed(const fs::path& path, bool light, int width, int height,
           const std::function<std::vector<ui::Overlay>(const gfx::Dc&)>& draw) {
  auto painter = gfx::Painter::New(kScale);
  const gfx::Theme& t = gfx::ThemeOf(light);
  const int margin = 12;
  gfx::Canvas canvas(gfx::Round((width + 2 * margin) * kScale), gfx::Round((height + 2 * margin) * kScale));
  {
    const gfx::Dc back(canvas, *painter, t, bd::uishot::RunMirrored());
    back.Fill({0, 0, width + 2 * margin, height + 2 * margin}, kGameGrey, 0, kGameGrey);
  }
  cairo_t* cr = canvas.Context();
  cairo_save(cr);
  cairo_translate(cr, gfx::Round(margin * kScale), gfx::Round(margin * kScale));
  const gfx::Dc dc(cr, gfx::Round(width * kScale), *painter, t, bd::uishot::RunMirrored());
  auto overlays = draw(dc);
  cairo_restore(cr);
  for (ui::Overlay& o : overlays) {
    o.x += gfx::Round(margin * kScale);
    o.y += gfx::Round(margin * kScale);
    Blit(canvas, o);
  }
  return Report(path, canvas.WritePng(path).has_value());
}

int ButtonShot(const fs::path& path, bool light) {
  const platform::Point size = shop::StoreButtonSize(0, 1);  // 102 × 95 at the widget's scale
  return Framed(path, light, 2 * size.x + 12, size.y, [&](const gfx::Dc& dc) {
    std::vector<ui::Overlay> out;
    const int w = gfx::Round(size.x * kScale), h = gfx::Round(size.y * kScale);
    out.push_back({0, 0, w, h, shop::StoreButtonPixels(w, h, false, kScale)});
    out.push_back({dc.Device(size.x + 12), 0, w, h, shop::StoreButtonPixels(w, h, true, kScale)});
    return out;
  });
}

int RowsShot(const fs::path& path, bool light) {
  const std::map<int, gfx::Rect> layout = {{shop::kStoreWinShow, {14, 10, 150, 28}},
                                           {shop::kStorePin, {180, 10, 80, 28}},
                                           {shop::kStoreButtonSize, {60, 50, 270, 24}}};
  return Framed(path, light, 386, 84, [&](const gfx::Dc& dc) {
    const gfx::Theme& t = dc.theme();
    dc.Fill({0, 0, 386, 84}, t[gfx::kBg], 8, t[gfx::kLine]);
    shop::StoreWinRows rows;
    rows.storeOpen = true;
    rows.windowShown = true;
    rows.pinned = true;
    rows.step = 125;
    shop::DrawStoreWinRows(dc, layout, rows);
    return std::vector<ui::Overlay>{};
  });
}

// StoreShot is how the store's state differs from OpenStore in a picture.
using StoreShot = std::function<void(shop::StoreTab&)>;

// WidgetShot is the whole control widget drawn as the program draws it with
// the store's section plugged in, on its Store tab or, minimal, with the
// store line standing for the meter: an open store of six items scrolled
// by one, the first shown row hovered, changed by edit.
int WidgetShot(const fs::path& path, bool light, bool minimal, const StoreShot& edit) {
  shop::StoreTab tab;
  tab.data = OpenStore(6);
  tab.first = 1;
  tab.hover = minimal ? 0 : 258;
  tab.windowRows = {.storeOpen = true, .windowShown = true, .pinned = false, .step = 125, .hot = 0};
  if (edit) edit(tab);
  widget::Plugs plugs;
  widget::Section section = shop::StoreSection();
  section.paint = [&](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    shop::DrawStoreTab(dc, widget::Layout(v), tab);
  };
  section.stagePaint = [&](const gfx::Dc& dc, const widget::View& v) {
    shop::DrawMinimalStore(dc, widget::Layout(v), tab);
  };
  (void)plugs.AddSection(section);
  // Shown rows 1..4 (scrolled by one): the sold row 4 cannot be read again,
  // row 5 is not shown.
  shop::WidgetStoreRows rows;
  rows.scroll = tab.first;
  (void)rows.Follow(tab.data.rows);
  const uint32_t readMask = rows.Read().readMask;
  const bool push = tab.data.push;
  widget::SetSectionLayout(shop::kTabStore, [readMask, push](const widget::View& v, widget::Controls& m) {
    if (v.minimal) {
      shop::StoreMinimalLayout(m, push);
    } else {
      shop::StoreTabLayout(m, 4, readMask);
    }
  });
  widget::Frame f;
  f.data.settings.light = light;
  f.data.settings.tab = shop::kTabStore;
  f.data.settings.minimal = minimal;
  f.data.client.note = feature::Text(tab.clientNote);
  f.plugs = &plugs;
  f.version = "1.4.2";
  widget::ViewFlags flags;
  flags.stage = shop::kTabStore;
  flags.stageHeight = push ? 156 : 122;
  f.view = widget::ViewOf(f.data.settings, f.data.server, f.data.client, flags);
  widget::FillTabs(f.view, plugs);
  f.hover = tab.hover;
  const int height = widget::ShownHeight(f.view, flags);
  return Framed(path, light, 400, height, [&](const gfx::Dc& dc) {
    widget::Render(dc, f, height);
    return std::vector<ui::Overlay>{};
  });
}

// The states of the line above the store's list, in the order it looks for
// them, and of the minimal store line.
const std::vector<std::pair<std::string, StoreShot>> kTabStates = {
    {"store-tab", {}},
    {"store-tab-full", [](shop::StoreTab& t) { t.data.full = true; }},
    {"store-tab-reading", [](shop::StoreTab& t) { t.data.hover = "Maple Claymore · 880,000 mesos"; }},
    {"store-tab-client-note",
     [](shop::StoreTab& t) {
       t.data.hover = "Maple Claymore · 880,000 mesos";
       t.clientNote = "EXP misread · not counted";
     }},
    {"store-tab-store-note",
     [](shop::StoreTab& t) {
       t.clientNote = "EXP misread · not counted";
       t.data.storeNote = "Store pushed to the market ✓";
     }},
    // The place was set on the web: channel and place wait for it there.
    {"store-tab-web",
     [](shop::StoreTab& t) {
       t.data.manual = true;
       t.data.push = false;
       t.data.unpushed = 0;
     }},
    {"store-tab-typing",
     [](shop::StoreTab& t) {
       t.hover = 0;
       t.typing = true;
       t.typed = "2";
     }},
};
const std::vector<std::pair<std::string, StoreShot>> kMinimalStates = {
    {"store-minimal", {}},
    {"store-minimal-read",
     [](shop::StoreTab& t) {
       t.data.hover = "Maple Claymore · 880,000 mesos";
       t.data.hoverOK = true;
       t.data.hoverNote = "Scanned · +2 Weapon Attack";
     }},
    {"store-minimal-reading", [](shop::StoreTab& t) { t.data.hover = "Maple Claymore · 880,000 mesos"; }},
    {"store-minimal-web",
     [](shop::StoreTab& t) {
       t.data.manual = true;
       t.data.push = false;
       t.data.unpushed = 0;
       t.data.storeNote = "Removed Red Potion from the store's list";
     }},
};

int PlaceShot(const fs::path& path, bool light) {
  shop::PlaceEdit edit;
  edit.rooms = {{"910000001", "Free Market 1"}, {"910000002", "Free Market 2"}, {"910000003", "Free Market Entrance"}};
  edit.room = 1;
  // The room's minimap, as the stand-in serves it.
  edit.picture = bd::uishot::StandinPicture("/maps/910000002.png");
  edit.x = 0.6;
  edit.y = 0.3;
  shop::PlaceEditor editor(edit);
  editor.Move(300, editor.layout().save.y + 5);
  // The window's own picture, as the editor puts it on the desktop.
  return Framed(path, light, 400, editor.layout().height, [&](const gfx::Dc& dc) {
    const shop::PlaceLook look{kScale, &dc.painter(), &dc.theme()};
    platform::Bitmap b = shop::PlaceBitmap(look, editor);
    return std::vector<ui::Overlay>{{0, 0, b.width, b.height, std::move(b.bgra)}};
  });
}

// PlaceMinimapShot is the editor as the stand-in server fills it: its
// market's one room and that map's picture as the minimap.
int PlaceMinimapShot(const fs::path& path, bool light) {
  auto picture = img::DecodeFile(fs::path(BD_SOURCE_ROOT) / "testdata/standin/pictures/maps/100000001.png");
  if (!picture) {
    std::printf("FAILED %s: %s\n", path.string().c_str(), picture.error().Message().c_str());
    return 1;
  }
  shop::PlaceEdit edit;
  edit.rooms = {{"100000001", "Henesys Market"}};
  edit.room = 0;
  edit.picture = std::make_shared<const img::Image>(std::move(*picture));
  edit.x = 0.42;
  edit.y = 0.56;  // standing on the lower left platform
  shop::PlaceEditor editor(edit);
  return Framed(path, light, 400, editor.layout().height, [&](const gfx::Dc& dc) {
    const shop::PlaceLook look{kScale, &dc.painter(), &dc.theme()};
    platform::Bitmap b = shop::PlaceBitmap(look, editor);
    return std::vector<ui::Overlay>{{0, 0, b.width, b.height, std::move(b.bgra)}};
  });
}

// ShownSight is a store window the watcher is handed as if read from a
// frame: the window and its rows, nothing else.
class ShownSight final : public shop::StoreSight {
 public:
  tooltips::Store read;
  uint64_t area = 1;
  tooltips::Window win{{200, 150}, 1.0, false};
  uint64_t AreaHash(const tooltips::Window&) const override { return area; }
  std::vector<img::Point> Dots(const tooltips::Window&) const override { return {}; }
  uint64_t MesoHash(const tooltips::Window&) const override { return 1; }
  std::optional<shop::MapPlace> Place(std::string_view) const override { return std::nullopt; }
  Result<std::optional<int64_t>> ReadMeso(const tooltips::Window&) override { return std::optional<int64_t>(); }
  Result<std::optional<tooltips::SoldTotals>> ReadSold(const tooltips::Window&) override {
    return std::optional<tooltips::SoldTotals>();
  }
  Result<tooltips::Store> ReadStore(const tooltips::Window& w, const tooltips::ReadOpts&) override {
    tooltips::Store st = read;
    st.window = w;
    return st;
  }
  Result<tooltips::Tooltip> ReadTip(img::Point) override { return Failf("no tooltip"); }
  double Scale() const override { return 1; }
  uint64_t SoldHash(const tooltips::Window&) const override { return 1; }
  bool SoldOpen(const tooltips::Window&) const override { return false; }
  uint64_t TipHash(img::Point) const override { return 0; }
  std::optional<tooltips::Window> Window() const override { return win; }
  std::optional<tooltips::Window> WindowAt(const tooltips::Window&) const override { return win; }
};

// QuietEnv is a client without a server: heartbeats are not sent.
class QuietEnv final : public shop::StoreEnv {
 public:
  int Channel() const override { return 12; }
  std::string Character() const override { return "Tamsin"; }
  std::string MapID() const override { return "910000001"; }
  std::string Tracking() const override { return {}; }
  Result<protocol::StoreReply> SendStore(const protocol::StoreHeartbeat&) override { return Failf("no server"); }
  void Run(std::function<void()>) override {}
  void Logf(std::string_view) override {}
};

// LiveStore is what the store's windows show after the watcher followed a
// store from its set-up to two sales.
shop::StoreData LiveStore() {
  QuietEnv env;
  shop::StoreWatch watch(env, nullptr);
  watch.SetOn(true);
  ShownSight sight;
  shop::StoreLook look;
  look.sight = &sight;
  WallTime now = FromUnixMillis(1'765'000'000'000);
  const auto item = [](int row, std::string name, int64_t price, bool sold) {
    tooltips::Item it;
    it.row = row;
    it.name = std::move(name);
    it.bundle = 1;
    it.price = price;
    it.sold = sold;
    return it;
  };
  const auto show = [&](tooltips::State st, bool sold) {
    sight.read.state = st;
    sight.read.items = {item(0, "Brown Work Gloves", 250'000, sold), item(1, "Maple Claymore", 880'000, sold),
                        item(2, "Green Headband", 40'000, false), item(3, "Red Whip", 84'000, false),
                        item(4, "Pink Adventurer Cape", 2'500'000, false), item(5, "Long Sword", 45'000, false)};
    ++sight.area;
  };
  const auto run = [&](int seconds) {
    for (int i = 0; i < seconds; ++i) {
      now += std::chrono::seconds(1);
      if (watch.Due(now)) watch.Look(&look, now);
    }
  };
  show(tooltips::State::kOwnSetup, false);
  run(3);
  show(tooltips::State::kOwnOpen, false);
  run(5);
  show(tooltips::State::kOwnOpen, true);
  run(5);
  shop::StoreData d = shop::LiveData(watch.Snapshot(now, false));
  d.place = "Free Market 1";
  return d;
}

// RowsLive is the widget's Store tab over what the watcher made of a store
// followed from its set-up to two sales: its rows from the top.
void RowsLive(shop::StoreTab& t) {
  t.data = LiveStore();
  t.first = 0;
  t.hover = 0;
}

int LiveShot(const fs::path& path, bool light) {
  const shop::StoreData data = LiveStore();
  shop::StoreWinList list;
  list.rows = data.rows;
  const shop::StoreWinGeometry g = shop::Geometry(list);
  const shop::ControlLayout layout = shop::StoreWinLayout(list, kSection, 205, g);
  auto painter = gfx::Painter::New(kScale);
  const gfx::Theme& t = gfx::ThemeOf(light);
  const int margin = 12;
  gfx::Canvas canvas(gfx::Round((g.width + 2 * margin) * kScale), gfx::Round((g.height + 2 * margin) * kScale));
  {
    const gfx::Dc back(canvas, *painter, t, bd::uishot::RunMirrored());
    back.Fill({0, 0, g.width + 2 * margin, g.height + 2 * margin}, kGameGrey, 0, kGameGrey);
  }
  cairo_t* cr = canvas.Context();
  cairo_save(cr);
  cairo_translate(cr, gfx::Round(margin * kScale), gfx::Round(margin * kScale));
  const gfx::Dc dc(cr, gfx::Round(g.width * kScale), *painter, t, bd::uishot::RunMirrored());
  ui::IconCache icons(kScale);
  shop::StoreWinFrame frame{&list, g, layout, 0, 0, [&](const gfx::Dc& d) {
                              shop::StoreTab line;
                              line.data = data;
                              shop::DrawMinimalStore(d, layout, line, shop::kStoreSectionOffset);
                            },
                            &icons};
  shop::DrawStoreWin(dc, frame);
  cairo_restore(cr);
  return Report(path, canvas.WritePng(path).has_value());
}

shop::StoreWinList List(int n, int first = 0, int width = 0, int height = 0) {
  shop::StoreWinList l;
  l.rows = Items(n);
  l.first = first;
  l.width = width;
  l.height = height;
  return l;
}

}  // namespace

int StoreShots(const fs::path& folder) {
  int failed = 0;
  for (bool light : {false, true}) {
    const std::string theme = light ? "light" : "dark";
    failed |= WindowShot(folder / ("store-0-" + theme + ".png"), light, List(0), 0);
    failed |= WindowShot(folder / ("store-3-" + theme + ".png"), light, List(3), shop::kStoreWinRemove + 1);
    failed |= WindowShot(folder / ("store-12-" + theme + ".png"), light, List(12, 2), 0);
    failed |= WindowShot(folder / ("store-12-sized-" + theme + ".png"), light, List(12, 0, 560, 500), 0);
    failed |= CardShot(folder / ("store-card-" + theme + ".png"), light);
    failed |= RowsShot(folder / ("store-rows-" + theme + ".png"), light);
    failed |= PlaceShot(folder / ("store-place-" + theme + ".png"), light);
    failed |= LiveShot(folder / ("store-live-" + theme + ".png"), light);
    for (const auto& [name, edit] : kTabStates)
      failed |= WidgetShot(folder / (name + "-" + theme + ".png"), light, false, edit);
    for (const auto& [name, edit] : kMinimalStates)
      failed |= WidgetShot(folder / (name + "-" + theme + ".png"), light, true, edit);
  }
  // The floating button stands over the game, the same in either theme:
  // one picture of it, plain and hovered.
  failed |= ButtonShot(folder / "store-button.png", false);
  // The store as the client runs it: the watcher's rows in the widget, the
  // editor with the stand-in server's minimap (the dark theme, the default).
  failed |= WidgetShot(folder / "store-rows-live.png", false, false, RowsLive);
  failed |= PlaceMinimapShot(folder / "store-place-minimap.png", false);
  return failed;
}

}  // namespace bd::uishot
