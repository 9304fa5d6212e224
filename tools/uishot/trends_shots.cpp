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
#include "write.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;

constexpr double kScale = 1.0;

// Pictures finds an item's picture among the stand-in's by its icon path.
trends::Pictures StandinPictures() {
  auto held = std::make_shared<std::map<std::string, ui::Picture>>();
  return [held](const std::string& icon) -> ui::Picture {
    if (auto it = held->find(icon); it != held->end()) return it->second;
    ui::Picture pic;
    const std::string prefix = "/images/item/";
    if (icon.starts_with(prefix)) {
      const std::string name = icon.substr(prefix.size());
      if (name.find('/') == std::string::npos && name.find("..") == std::string::npos) {
        auto im = img::DecodeFile(fs::path(BD_SOURCE_ROOT) / "testdata/standin/pictures/item" / name);
        if (im) pic = std::make_shared<const img::Image>(std::move(*im));
      }
    }
    (*held)[icon] = pic;
    return pic;
  };
}

struct TabShot {
  const char* file;
  bool light = false;
  int w = 1200, h = 900;
  std::function<void(trends::TabScene&)> edit{};
};

// TabPicture draws the Market window on its Insights tab.
int TabPicture(const TabShot& shot, const trends::Fixture& fx, const fs::path& folder) {
  market::Scene sc;
  sc.settings.light = shot.light;
  sc.settings.Set(market::kMarketTab, std::string(market::kTabInsights));
  sc.layout = market::LayoutMarket(false, shot.w, shot.h, true);
  sc.info.servers.na = {"Scania", "Bera"};
  sc.info.region = "NA";
  sc.info.server = "Scania";
  sc.asked = true;
  sc.now = fx.now;
  market::Form form = market::NewForm();
  form.region = "NA";
  form.server = "Scania";
  sc.form = &form;
  trends::MarketTrends data{.region = "NA", .server = "Scania", .view = fx.trends, .items = fx.items, .have = true};
  trends::SeededIDs ids(61);
  trends::ScopedIDSource scope(ids);
  trends::TabScene ts = trends::SceneOf(sc.layout, sc.settings, data, trends::Fresh(), "NA", "Scania", 0);
  ts.now = WallTime{std::chrono::milliseconds(fx.now)};
  if (shot.edit) shot.edit(ts);
  trends::UIState ui;
  trends::TabPaint paint;
  paint.pictures = StandinPictures();
  auto painter = gfx::Painter::New(kScale);
  auto zoomed = gfx::Painter::New(kScale * ts.zoom);
  sc.insights = [&](const gfx::Dc& dc) { trends::PaintTab(dc, *zoomed, ts, ui, paint); };
  const gfx::Theme& t = gfx::ThemeOf(shot.light);
  gfx::Canvas canvas(static_cast<int>(sc.layout.w * kScale), static_cast<int>(sc.layout.h * kScale));
  const gfx::Dc dc(canvas, *painter, t);
  market::Painting p;
  market::DrawMarket(dc, sc, p);
  return WriteShot(canvas, folder / shot.file);
}

// KindPicture draws one widget of a kind in its frame, at the board's zoom,
// as the default board's column width makes it (the watch rows as the side
// panel lists them).
int KindPicture(std::string_view kind, const trends::Fixture& fx, bool light, const fs::path& folder,
                std::string_view file, int bodyW = 0, int rows = 0) {
  const trends::Kind* k = trends::KindOf(kind);
  if (!k) return 1;
  trends::Widget w{.id = "w" + std::string(kind), .kind = std::string(kind), .w = k->w, .h = k->h,
                   .opts = trends::Defaults(kind)};
  if (rows > 0) w.h = rows;
  if (kind == "watch") {
    for (size_t i = 0; i < 8 && i < fx.trends.items.size(); ++i) {
      w.opts.items.push_back({.id = fx.trends.items[i].id, .name = fx.trends.items[i].name});
    }
    w.opts.items.push_back({.id = "9999999", .name = "Quiet Earring"});
  }
  if (kind == "chart") {
    w.opts.items = {{.id = fx.trends.items[1].id, .name = fx.trends.items[1].name},
                    {.id = fx.trends.items[3].id, .name = fx.trends.items[3].name}};
  }
  trends::Board board{.widgets = {w}};
  const int colW = trends::ColW(1180);
  const int fw = bodyW > 0 ? bodyW + 20 : w.w * colW + (w.w - 1) * trends::kGap;
  const int fh = w.h * trends::kRowHeight + (w.h - 1) * trends::kGap;
  const int pad = 10;
  const double zoom = 1.25;
  auto painter = gfx::Painter::New(kScale * zoom);
  const gfx::Theme& t = gfx::ThemeOf(light);
  gfx::Canvas canvas(static_cast<int>((fw + 2 * pad) * zoom), static_cast<int>((fh + 2 * pad) * zoom));
  const gfx::Dc dc(canvas, *painter, t);
  dc.Fill({0, 0, fw + 2 * pad, fh + 2 * pad}, t[gfx::kBg], 0, t[gfx::kBg]);
  ui::GlyphCheck glyphs;
  ui::IconCache icons(kScale * zoom);
  trends::DcPen pen(dc, glyphs, icons, StandinPictures());
  const trends::Frame f = trends::FrameOf({pad, pad, fw, fh});
  trends::Drawn drawn;
  std::map<std::string, int> first;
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
    trends::ClipTo clip(pen, f.body);
    trends::DrawTrendsBody(pen, f.body, w, c);
  }
  return WriteShot(canvas, folder / std::string(file));
}

}  // namespace

int TrendsShots(const fs::path& folder) {
  auto fx = trends::LoadFixture(fs::path(BD_SOURCE_ROOT) / "internal/trends/testdata/trends-fixture.json");
  if (!fx) {
    fmt::print(stderr, "uishot: {}\n", fx.error());
    return 1;
  }
  const TabShot tabs[] = {
      {.file = "trends-board-dark.png"},
      {.file = "trends-board-light.png", .light = true},
      {.file = "trends-loading.png",
       .w = 1000,
       .h = 700,
       .edit = [](trends::TabScene& s) { s.data = {.region = "NA", .server = "Scania", .loading = true}; }},
      {.file = "trends-failed.png",
       .light = true,
       .w = 1000,
       .h = 700,
       .edit = [](trends::TabScene& s) { s.data = {.region = "NA", .server = "Scania", .err = true}; }},
  };
  int failed = 0;
  for (const TabShot& s : tabs) failed |= TabPicture(s, *fx, folder);
  for (const trends::Kind& k : trends::Kinds()) {
    failed |= KindPicture(k.kind, *fx, false, folder, fmt::format("trends-kind-{}.png", k.kind));
  }
  failed |= KindPicture("table", *fx, true, folder, "trends-table-narrow.png", 430, 2);
  return failed;
}

}  // namespace bd::uishot
