/*
 * Draws the Market window's Insights tab, its widgets one by one and the full-board notice, all
 * from one fixture read from disk. TabPicture paints the whole window with the tab plugged in as
 * the scene's insights callback, KindPicture draws a single widget straight onto a canvas, and
 * NoticePicture runs a dialog on a simulated desktop and captures the screen from inside it.
 * Overlays and drags need positions that only a paint can supply, so those shots paint, set the
 * state from what was drawn and paint again. Without the fixture nothing is drawn, while a picture
 * that fails does not stop the ones after it.
 */
#include "trends_shots.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <cairo.h>
#include <fmt/format.h>

#include "gfx/canvas.h"
#include "gfx/dc.h"
#include "gfx/painter.h"
#include "img/codec.h"
#include "market/draw.h"
#include "market/keys.h"
#include "trends/board.h"
#include "trends/draw.h"
#include "trends/fixture.h"
#include "trends/grid.h"
#include "trends/ids.h"
#include "trends/insights.h"
#include "trends/tab.h"
#include "standin_world.h"
#include "write.h"
#include "base/files.h"
#include "platform/sim/sim_platform.h"
#include "questtypes/questtypes.h"
#include "trends/layout.h"
#include "trends/sources.h"
#include "trends/views.h"
#include "trends/zoom.h"
#include "ui/dialog.h"
#include "ui/present.h"
#include "run_language.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;

constexpr double kScale = 1.0;

}  // namespace

// Pictures finds an item's picture among the stand-in's by its icon path.
trends::Pictures StandinPictures() {
  // The returned function can be copied and outlives this call, so the cache sits behind a shared
  // pointer: every copy then uses the same map instead of one of its own.
  auto held = std::make_shared<std::map<std::string, ui::Picture>>();
  return [held](const std::string& icon) -> ui::Picture {
    if (auto it = held->find(icon); it != held->end()) return it->second;
    // Stays null when neither folder matches or the file cannot be decoded. That null is cached as
    // well, so a missing picture is looked for on disk only once.
    ui::Picture pic;
    for (const char* folder : {"item", "mob"}) {
      const std::string prefix = fmt::format("/images/{}/", folder);
      if (!icon.starts_with(prefix)) continue;
      const std::string name = icon.substr(prefix.size());
      // A name with a slash or two dots in it is not opened, which keeps the lookup inside the one
      // folder.
      if (name.find('/') == std::string::npos && name.find("..") == std::string::npos) {
        auto im = img::DecodeFile(fs::path(BD_SOURCE_ROOT) / "testdata/standin/pictures" / folder / name);
        if (im) pic = std::make_shared<const img::Image>(std::move(*im));
      }
    }
    (*held)[icon] = pic;
    return pic;
  };
}

namespace {

// One entry of the tables in TrendsShots. The defaults give a dark 1200 by 900 picture at scale 1,
// so an entry names only what differs. The edit hook runs once, before the first paint, and may
// replace the scene's board, data or sources; the ui hook runs between paints. Either may be left
// empty.
struct TabShot {
  const char* file;
  bool light = false;
  int w = 1200, h = 900;
  std::function<void(trends::TabScene&)> edit{};
  // ui sets the tab's state from what a first paint drew (an overlay, a
  // drag); the picture is the paint after it.
  std::function<void(trends::UIState&, const trends::TabScene&)> ui{};
  double scale = kScale;
};

// TabPicture draws the Market window on its Insights tab.
int TabPicture(const TabShot& shot, const trends::Fixture& fx, const fs::path& folder) {
  market::Scene sc;
  sc.settings.light = shot.light;
  sc.settings.Set(market::kMarketTab, std::string(market::kTabInsights));
  sc.layout = market::LayoutMarket(false, shot.w, shot.h, true);
  sc.info.servers.na = {"Stand-in", "Cobalt"};
  sc.info.region = "NA";
  sc.info.server = "Stand-in";
  sc.asked = true;
  // Time comes from the fixture, in milliseconds, both here and in the tab's scene below, so what
  // depends on the age of the data does not change with the day of the run.
  sc.now = fx.now;
  market::Form form = market::NewForm();
  form.region = "NA";
  form.server = "Stand-in";
  sc.form = &form;
  trends::MarketTrends data{.region = "NA", .server = "Stand-in", .view = fx.trends, .items = fx.items, .have = true};
  // Ids drawn while the scope is live come from a fixed seed and so repeat from run to run. The
  // scope has to be open before the fresh board is built.
  trends::SeededIDs ids(61);
  trends::ScopedIDSource scope(ids);
  trends::TabScene ts = trends::SceneOf(sc.layout, sc.settings, data, trends::Fresh(), "NA", "Stand-in", 0);
  ts.now = WallTime{std::chrono::milliseconds(fx.now)};
  if (shot.edit) shot.edit(ts);
  trends::UIState ui;
  trends::TabPaint paint;
  paint.pictures = StandinPictures();
  auto painter = gfx::Painter::New(shot.scale);
  // The tab is drawn at its own zoom on top of the shot's scale, so it needs a second painter.
  // This one is made after the edit hook has run, as that hook may change the scene.
  auto zoomed = gfx::Painter::New(shot.scale * ts.zoom);
  // The callback refers to ts, ui and paint instead of copying them: that is how a change made by
  // the ui hook shows up in the next paint, and how the hook can read what the last one laid out.
  sc.insights = [&](const gfx::Dc& dc) { trends::PaintTab(dc, *zoomed, ts, ui, paint); };
  const gfx::Theme& t = gfx::ThemeOf(shot.light);
  // Each paint gets a canvas of its own, so nothing from an earlier pass is left under the final
  // picture.
  auto draw = [&] {
    auto canvas = std::make_unique<gfx::Canvas>(static_cast<int>(sc.layout.w * shot.scale),
                                                static_cast<int>(sc.layout.h * shot.scale));
    const gfx::Dc dc(*canvas, *painter, t, bd::uishot::RunMirrored());
    market::Painting p;
    market::DrawMarket(dc, sc, p);
    return canvas;
  };
  if (shot.ui) {
    // Twice: what the state points at (the catalogue's hovered button) is
    // laid out by the paint of the state itself.
    for (int pass = 0; pass < 2; ++pass) {
      (void)draw();
      shot.ui(ui, ts);
    }
  }
  // This is the third paint when there is a ui hook and the only one when there is not. The canvas
  // it returns lives until WriteShot is done with it.
  return WriteShot(*draw(), folder / shot.file);
}

// KindPicture draws one widget of a kind in its frame, at the board's zoom,
// as the default board's column width makes it (the watch rows as the side
// panel lists them).
int KindPicture(std::string_view kind, const trends::Fixture& fx, bool light, const fs::path& folder,
                std::string_view file, int bodyW = 0, int rows = 0) {
  // The kind supplies the widget's usual size in columns and rows; a name that is not a known kind
  // counts as a failed picture.
  const trends::Kind* k = trends::KindOf(kind);
  if (!k) return 1;
  trends::Widget w{.id = "w" + std::string(kind), .kind = std::string(kind), .w = k->w, .h = k->h,
                   .opts = trends::Defaults(kind)};
  if (rows > 0) w.h = rows;
  if (kind == "watch") {
    // Takes the fixture's first eight items, or fewer when it holds fewer.
    for (size_t i = 0; i < 8 && i < fx.trends.items.size(); ++i) {
      w.opts.items.push_back({.id = fx.trends.items[i].id, .name = fx.trends.items[i].name});
    }
    // An item the board has no figures of yet.
    w.opts.items.push_back({.id = "1082002", .name = "Thornhide Gloves"});
  }
  if (kind == "chart") {
    // The chart compares the second and fourth items, so the fixture must hold at least four.
    // EditBoard relies on the same two.
    w.opts.items = {{.id = fx.trends.items[1].id, .name = fx.trends.items[1].name},
                    {.id = fx.trends.items[3].id, .name = fx.trends.items[3].name}};
  }
  trends::Board board{.widgets = {w}};
  const int colW = trends::ColW(1180);
  // A widget that spans several columns also covers the gaps between them: three columns take 3 *
  // colW + 2 * kGap. Rows add up the same way below. A given body width replaces this and gets 20
  // more for the frame, so 430 makes a frame of 450.
  const int fw = bodyW > 0 ? bodyW + 20 : w.w * colW + (w.w - 1) * trends::kGap;
  const int fh = w.h * trends::kRowHeight + (w.h - 1) * trends::kGap;
  const int pad = 10;
  const double zoom = 1.25;
  auto painter = gfx::Painter::New(kScale * zoom);
  const gfx::Theme& t = gfx::ThemeOf(light);
  // The frame and its padding are unscaled and become pixels here, cut to whole numbers: the 450
  // wide frame gives (450 + 20) * 1.25 = 587.5, so 587.
  gfx::Canvas canvas(static_cast<int>((fw + 2 * pad) * zoom), static_cast<int>((fh + 2 * pad) * zoom));
  const gfx::Dc dc(canvas, *painter, t, bd::uishot::RunMirrored());
  dc.Fill({0, 0, fw + 2 * pad, fh + 2 * pad}, t[gfx::kBg], 0, t[gfx::kBg]);
  ui::GlyphCheck glyphs;
  ui::IconCache icons(kScale * zoom);
  trends::DcPen pen(dc, glyphs, icons, StandinPictures());
  const trends::Frame f = trends::FrameOf({pad, pad, fw, fh});
  trends::Drawn drawn;
  std::map<std::string, int> first;
  // The context only points at the board, the figures and the two maps of drawn things, so they
  // are all locals that outlive the drawing below.
  trends::TrendsCtx c;
  c.view = &fx.trends;
  c.items = &fx.items;
  c.now = WallTime{std::chrono::milliseconds(fx.now)};
  c.board = &board;
  c.clip = {pad, pad, fw, fh};
  c.drawn = &drawn;
  c.first = &first;
  trends::DrawTrendsFrame(pen, w, f, 0, false);
  {
    // The clip holds for this block only. The frame is drawn before it, unclipped, and the body
    // then cannot spill over the frame's edge.
    trends::ClipTo clip(pen, f.body);
    trends::DrawTrendsBody(pen, f.body, w, c);
  }
  return WriteShot(canvas, folder / std::string(file));
}

// Starts a widget from its kind's default options; a caller that wants others changes them
// afterwards, as EditBoard does for the chart.
trends::Widget Made(std::string id, std::string_view kind, int w, int h) {
  return {.id = std::move(id), .kind = std::string(kind), .w = w, .h = h, .opts = trends::Defaults(kind)};
}

// EditBoard is a board whose widgets the settings and drag pictures use.
trends::Board EditBoard(const trends::Fixture& fx) {
  trends::Widget chart = Made("wchart1", "chart", 2, 2);
  chart.opts.items = {{.id = fx.trends.items[1].id, .name = fx.trends.items[1].name},
                      {.id = fx.trends.items[3].id, .name = fx.trends.items[3].name}};
  trends::Widget table = Made("wtable1", "table", 3, 2);
  // The order and the ids both matter to the pictures: the drag shot takes the third widget, the
  // deals one, and drops it by the first, while the settings shots look up "wchart1" and
  // "wtable1".
  return {.widgets = {Made("wtoday1", "today", 1, 1), Made("wmoves1", "moves", 1, 1), Made("wdeals1", "deals", 1, 1),
                      chart, Made("wlive01", "live", 1, 2), table}};
}

// ShotSources are where the table's items come from, as the stand-in's
// monsters say: each item's droppers on the map with their rates, a quest
// of the stand-in's notices that rewards one, and the crafted ones.
trends::Sources ShotSources(const trends::Fixture& fx) {
  trends::Sources s;
  const standin::World* w = StandinWorld();
  if (w == nullptr) return s;
  // Asks for the rows of a table with default options, the same options the pictured table has, so
  // the sources belong to items it shows.
  const std::vector<protocol::MarketTrendsItem> it = trends::Table(fx.trends, trends::Defaults("table"));
  for (size_t i = 0; i < it.size(); ++i) {
    questtypes::ItemSources src;
    for (const protocol::VistrelMonster& m : w->view.monsters) {
      for (const protocol::VistrelDrop& d : m.drops) {
        // Every drop of every monster is compared with the item, so each matching drop adds an
        // entry with its own rate.
        if (d.id != it[i].id) continue;
        src.mobs.push_back({.id = m.id, .name = m.name, .level = m.level, .rate = d.rate, .pic = m.imageUrl});
      }
    }
    // Only rows 1, 4, 7 and so on can get a quest or the crafted mark, depending on the item's
    // type, which leaves rows with droppers alone beside them.
    if (const standin::CatalogueItem* c = w->Item(it[i].id); c != nullptr && i % 3 == 1) {
      if (c->type == "use") src.quests.push_back({.id = "2001", .name = "Bramble Trouble", .lvMin = 8});
      if (c->type == "equip" || c->type == "etc") src.crafted = true;
    }
    // An item without sources gets no entry at all, so finding a key in the result means there is
    // something to show.
    if (!src.Empty()) s[it[i].id] = std::move(src);
  }
  return s;
}

// NoticePicture is the full-board notice over the Market window on its
// Insights tab, as the one question queue shows it.
int NoticePicture(const trends::Fixture& fx, const fs::path& path) {
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  const int w = 1000, h = 700;
  // One monitor, 40 larger each way than the window, which stands at (20, 20) and so has an even
  // border in the capture.
  sim.SimDesktop().SetMonitors(
      {{platform::Rect::XYWH(0, 0, w + 40, h + 40), platform::Rect::XYWH(0, 0, w + 40, h + 40), 96, true}});
  sim.SimDesktop().SetBackground({40, 44, 52, 255});
  ui::Dialogs dialogs(sim);
  img::Image shot;
  (void)sim.SimWindows().RegisterClass({"Market", [&](const platform::Message& m) -> std::optional<int64_t> {
                                          // Runs while the dialog is open: the message posted to
                                          // the main window below is handled by the dialog's own
                                          // loop, at which point the notice is on the screen. The
                                          // handler captures the desktop first and only then
                                          // presses Escape, which closes the dialog and lets
                                          // RunOver return.
                                          if (m.id == platform::msg::kApp + 1) {
                                            shot = sim.SimDesktop().Compose(
                                                platform::Rect::XYWH(0, 0, w + 40, h + 40), false);
                                            sim.SimWindows().KeyDown(platform::key::kEscape);
                                            return 0;
                                          }
                                          return std::nullopt;
                                        }});
  const platform::Handle main = *sim.SimWindows().Create(
      {"Market", "Brannockdale Market", platform::Rect::XYWH(20, 20, w, h), {.layered = true}});
  market::Scene sc;
  sc.settings.Set(market::kMarketTab, std::string(market::kTabInsights));
  sc.layout = market::LayoutMarket(false, w, h, true);
  sc.info.servers.na = {"Stand-in", "Cobalt"};
  sc.info.region = "NA";
  sc.info.server = "Stand-in";
  sc.asked = true;
  sc.now = fx.now;
  market::Form form = market::NewForm();
  form.region = "NA";
  form.server = "Stand-in";
  sc.form = &form;
  trends::MarketTrends data{.region = "NA", .server = "Stand-in", .view = fx.trends, .items = fx.items, .have = true};
  trends::TabScene ts = trends::SceneOf(sc.layout, sc.settings, data, EditBoard(fx), "NA", "Stand-in", 0);
  ts.now = WallTime{std::chrono::milliseconds(fx.now)};
  trends::UIState ui;
  // Opens the catalogue, so that it stands behind the notice.
  ui.cat = true;
  trends::TabPaint paint;
  paint.pictures = StandinPictures();
  auto painter = gfx::Painter::New(kScale);
  auto zoomed = gfx::Painter::New(kScale * ts.zoom);
  sc.insights = [&](const gfx::Dc& dc) { trends::PaintTab(dc, *zoomed, ts, ui, paint); };
  const gfx::Theme& t = gfx::ThemeOf(false);
  // No effects are passed in, so no opening fade is under way when the screen is captured.
  ui::Presenter pr(sim, nullptr);
  (void)pr.PresentWidget(
      main, w, h, kScale,
      [&](const gfx::Dc& dc) {
        market::Painting p;
        market::DrawMarket(dc, sc, p);
      },
      {}, t, *painter);
  (void)sim.SimWindows().Show(main, platform::ShowCommand::kShow);
  // The main window is presented and shown before the dialog is given it, and the message is
  // posted before RunOver, since that call does not return until the dialog is closed.
  dialogs.SetMain(main);
  (void)sim.SimWindows().Post(main, platform::msg::kApp + 1);
  ui::DialogLook look{kScale, painter.get(), &t, false};
  (void)dialogs.RunOver(look, main, "The board is full: remove a widget first.", "", {"OK"}, 0);
  // Still empty when the handler never ran, which counts as a failure, as there is no screen to
  // write.
  if (shot.Empty()) return 1;
  auto png = img::EncodePNG(shot);
  using std::filesystem::perms;
  // Written through the atomic helper with mode 0644: the owner may write, everyone may read.
  if (!png || !WriteFileAtomic(path, *png, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read)) {
    fmt::print(stderr, "uishot: {} not written\n", path.string());
    return 1;
  }
  fmt::print("{}\n", path.string());
  return 0;
}

}  // namespace

// Loads the fixture once and draws every picture from it. A fixture that cannot be read ends the
// run with 1 before the first picture.
int TrendsShots(const fs::path& folder) {
  auto fx = trends::LoadFixture(fs::path(BD_SOURCE_ROOT) / "internal/trends/testdata/trends-fixture.json");
  if (!fx) {
    fmt::print(stderr, "uishot: {}\n", fx.error());
    return 1;
  }
  // The stand-in answers the fixture for the realm asked.
  fx->trends.region = "NA";
  fx->trends.server = "Stand-in";
  const TabShot tabs[] = {
      {.file = "trends-board-dark.png"},
      {.file = "trends-board-light.png", .light = true},
      // The Insights tab's head (its picture) and foot (the note on the
      // sellers, the size button) at both scales.
      {.file = "market-insights-1x.png", .w = 1000, .h = 700},
      {.file = "market-insights-1.5x.png", .w = 1000, .h = 700, .scale = 1.5},
      {.file = "trends-loading.png",
       .w = 1000,
       .h = 700,
       .edit = [](trends::TabScene& s) { s.data = {.region = "NA", .server = "Stand-in", .loading = true}; }},
      {.file = "trends-failed.png",
       .light = true,
       .w = 1000,
       .h = 700,
       .edit = [](trends::TabScene& s) { s.data = {.region = "NA", .server = "Stand-in", .err = true}; }},
  };
  const trends::Board edit = EditBoard(*fx);
  auto catalogue = [](trends::UIState& ui, const trends::TabScene& sc) {
    ui.cat = true;
    const trends::TabLayout bl = trends::BoardLayout(sc.zoom, sc.layout);
    // The catalogue's layout depends on catAbout, which is set by a paint with the catalogue open.
    // The first pass therefore works from the state before that, and the second puts the hovered
    // button, the second of the add buttons, where it is really drawn.
    ui.drawn.hot = trends::LayoutCatalogue(bl.w, bl.h, ui.drawn.catAbout).adds[1];
  };
  // Makes a ui hook that opens the settings of one widget. The hook is stored in the table and
  // called later, so it keeps the id and the extra step by value.
  auto settings = [](std::string id, std::function<void(trends::Edit&)> more) {
    return [id, more](trends::UIState& ui, const trends::TabScene& sc) {
      // The id has to be on the scene's board, since the index found is used without a check. That
      // is why these shots also set the board in their edit hook.
      const trends::Widget& w = sc.board.widgets[static_cast<size_t>(sc.board.Find(id))];
      // The edit is built anew from the board on each pass, so the extra step starts from the same
      // options both times and its changes do not pile up.
      ui.edit = trends::Edit{.id = w.id, .kind = w.kind, .opts = w.opts, .w = w.w, .h = w.h};
      if (more) more(*ui.edit);
    };
  };
  const trends::Sources sources = ShotSources(*fx);
  auto sourceTable = [sources](trends::TabScene& s) {
    // A single table three rows high takes the place of the whole board, which leaves room for the
    // sources of more items.
    trends::Widget table{.id = "wtable1", .kind = "table", .w = 3, .h = 3, .opts = trends::Defaults("table")};
    s.board = {.widgets = {table}};
    s.sources = sources;
  };
  const TabShot more[] = {
      {.file = "trends-catalogue-dark.png", .w = 1000, .h = 700, .ui = catalogue},
      {.file = "trends-catalogue-light.png", .light = true, .w = 1000, .h = 700, .ui = catalogue},
      {.file = "trends-settings-chart.png",
       .w = 1000,
       .h = 700,
       .edit = [edit](trends::TabScene& s) { s.board = edit; },
       .ui = settings("wchart1",
                      [](trends::Edit& e) {
                        e.box = "Sn";
                        e.typing = true;
                      })},
      {.file = "trends-settings-table.png",
       .light = true,
       .w = 1000,
       .h = 700,
       .edit = [edit](trends::TabScene& s) { s.board = edit; },
       .ui = settings("wtable1", [](trends::Edit& e) { e.opts.sort = "change"; })},
      {.file = "trends-drag-dropmark.png",
       .w = 1000,
       .h = 700,
       .edit = [edit](trends::TabScene& s) { s.board = edit; },
       .ui =
           [](trends::UIState& ui, const trends::TabScene&) {
             // The deals widget dragged over the right half of the first one.
             ui.dragID = ui.drawn.ids[2];
             // Frames and ids come from the last paint, so this works only in a ui hook, after the
             // board has been drawn.
             const trends::Rect f = ui.drawn.frames[0].r;
             // A point 10 in from the right edge lies in the right half of the first widget, so
             // the drop falls after it. The last two arguments are the positions of the widget
             // under the pointer, 0, and of the dragged one, 2.
             const trends::Drop d = trends::DropIndex(f.x + f.w - 10, f, 0, 2);
             ui.dragAt = d.index;
             ui.drawn.dropMark = d.mark;
           }},
      {.file = "trends-table-sources-dark.png", .edit = sourceTable},
      {.file = "trends-table-sources-light.png", .light = true, .edit = sourceTable},
  };
  // Results are joined with |=, so every picture is tried and the total is non-zero when at least
  // one failed.
  int failed = 0;
  for (const TabShot& s : tabs) failed |= TabPicture(s, *fx, folder);
  for (const TabShot& s : more) failed |= TabPicture(s, *fx, folder);
  failed |= NoticePicture(*fx, folder / "trends-notice-full.png");
  // File names come from the registered kinds, so a new kind gets its picture without a change
  // here, always in the dark theme.
  for (const trends::Kind& k : trends::Kinds()) {
    failed |= KindPicture(k.kind, *fx, false, folder, fmt::format("trends-kind-{}.png", k.kind));
  }
  // The table once more in the light theme, with a body of 430 and two rows, to show how it fits a
  // narrow space.
  failed |= KindPicture("table", *fx, true, folder, "trends-table-narrow.png", 430, 2);
  return failed;
}

}  // namespace bd::uishot
