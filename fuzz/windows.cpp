// Windows drawn from server answers, laid out, painted and presented as the
// program does, on the simulated desktop: the Market's listing card (its
// lines, its map picture and the store's place on it), the Market window
// with a page of listings, the hover prices popup and the world map's
// island view. The first byte chooses the window and the scale; the rest is
// the answer. The sizes come from the answers, so this is where a window
// too large to draw would show.
#include <map>
#include <memory>

#include "applog/log.h"
#include "base/wire.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "harness.h"
#include "img/image.h"
#include "market/draw.h"
#include "market/form.h"
#include "market/keys.h"
#include "market/layout.h"
#include "market/lines.h"
#include "platform/sim/sim_platform.h"
#include "prices/draw.h"
#include "prices/layout.h"
#include "prices/lookup.h"
#include "protocol/market.h"
#include "protocol/prices.h"
#include "protocol/world.h"
#include "ui/icon_cache.h"
#include "ui/item_card.h"
#include "ui/present.h"
#include "worldmap/draw.h"
#include "worldmap/layout.h"
#include "worldmap/world.h"

namespace {

namespace p = bd::protocol;
namespace pf = bd::platform;

constexpr int64_t kWindowsNow = 1772716029000;  // unix ms of the paint

// Desk is the simulated desktop with one layered window to present on.
struct Desk {
  pf::sim::SimPlatform sim;
  pf::Handle window = pf::Handle::kNone;
  Desk() {
    sim.SimDesktop().SetMonitors({{pf::Rect::XYWH(0, 0, 1920, 1080), pf::Rect::XYWH(0, 0, 1920, 1040), 96, true}});
    (void)sim.SimWindows().RegisterClass({"Fuzz", [](const pf::Message&) { return std::optional<int64_t>(); }});
    window = *sim.SimWindows().Create({"Fuzz", "tool", pf::Rect::XYWH(100, 100, 60, 40), {.layered = true}});
    (void)sim.SimWindows().Show(window, pf::ShowCommand::kShowNoActivate);
  }
};

Desk& TheDesk() {
  static Desk* desk = new Desk();
  return *desk;
}

const bd::gfx::Painter& PainterAt(double scale) {
  static std::map<double, std::unique_ptr<bd::gfx::Painter>> painters;
  auto& painter = painters[scale];
  if (!painter) painter = bd::gfx::Painter::New(scale);
  return *painter;
}

// A small picture: every picture the answers name is held as this one.
bd::ui::Picture Held() {
  static const bd::ui::Picture pic = [] {
    auto im = std::make_shared<bd::img::Image>(bd::img::Rect::XYWH(0, 0, 24, 16));
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 24; ++x) im->Set(x, y, {static_cast<uint8_t>(x * 10), 90, static_cast<uint8_t>(y * 15), 255});
    }
    return im;
  }();
  return pic;
}

void Present(int w, int h, double scale, const bd::ui::PaintFn& paint) {
  Desk& d = TheDesk();
  bd::ui::Presenter presenter(d.sim, nullptr);
  bd::ui::Layered job;
  job.window = d.window;
  job.width = w;
  job.height = h;
  job.scale = scale;
  job.paint = paint;
  (void)presenter.Present(job, {}, bd::gfx::ThemeOf(false), PainterAt(scale));
}

// ListingCard is the card beside a hovered listing, as the Market shows it.
void ListingCard(const p::MarketListing& l, double scale) {
  namespace m = bd::market;
  const bd::gfx::Canvas probe(1, 1);
  const bd::gfx::Dc measure(probe, PainterAt(scale), bd::gfx::ThemeOf(false));
  m::Painting painting;
  painting.pictures = [](std::string_view) { return Held(); };
  m::TipView v;
  v.lines = m::CardLines(kWindowsNow, m::kCardWidth,
                         [&](std::string_view text) { return bd::ui::TextW(measure, text, bd::gfx::Font::kScSmall); }, l);
  m::TipMinimap(l, painting, nullptr, v);
  Present(m::kTipW, m::TipHeight(v), scale, [&](const bd::gfx::Dc& dc) { m::DrawListingTip(dc, v, painting); });
}

// MarketWindow is the Market with a page of listings, as a table and as
// cards.
void MarketWindow(const p::MarketPage& page, double scale, bool cards) {
  namespace m = bd::market;
  m::Scene sc;
  sc.settings.Set(m::kMarketCards, cards);
  sc.layout = m::LayoutMarket(false, m::kMinW, m::kMinH, false);
  sc.asked = true;
  sc.now = kWindowsNow;
  sc.info.page = page;
  int first = 0;
  sc.first = &first;
  sc.hover = 0;
  m::Form form = m::NewForm();
  sc.form = &form;
  m::Painting painting;
  painting.pictures = [](std::string_view) { return Held(); };
  Present(sc.layout.w, sc.layout.h, scale, [&](const bd::gfx::Dc& dc) { m::DrawMarket(dc, sc, painting); });
}

// PricesPopup is the hover prices popup of a looked-up name.
void PricesPopup(const p::PriceLookup& answer, double scale, int source, bool wide, bool graph) {
  namespace pr = bd::prices;
  const std::string key = pr::PriceKey(answer.name, "");
  const pr::PriceInfo info =
      pr::PriceInfoOf(key, pr::PriceEntry{.answered = true, .at = {}, .pending = false, .res = answer, .err = {}});
  const pr::Look look{source, wide, graph, false};
  const bd::gfx::Canvas probe(1, 1);
  const bd::gfx::Dc measure(probe, PainterAt(scale), bd::gfx::ThemeOf(false));
  const pr::Size size = pr::PricesSize(look, info, &measure);
  bd::ui::IconCache icons(scale);
  Present(size.w, size.h, scale, [&](const bd::gfx::Dc& dc) { pr::DrawPrices(dc, icons, look, info); });
}

// WorldMap is the world map's island view of the chosen island, its
// pictures held, a spot hovered with its card.
void WorldMap(const p::WorldMapAnswer& data, double scale, int region, bool bare) {
  namespace w = bd::worldmap;
  w::WorldMapInfo info;
  info.regions = data.regions;
  for (const std::string& name : w::WorldPictureNames(data)) info.pictures[name] = Held();
  if (info.regions.empty()) return;
  region = region % static_cast<int>(info.regions.size());
  const w::Room room{.fitW = 1800, .fitH = 1000, .limitW = 1880, .limitH = 1000};
  w::WorldScene scene;
  scene.info = &info;
  scene.layout = w::LayoutWorld(info, region, room, bare, 0);
  scene.nowMs = kWindowsNow;
  const auto& spots = info.regions[static_cast<size_t>(region)].spots;
  if (!spots.empty()) {
    scene.hover = 0;
    const auto lines = w::WorldCardLinesFor(info.here, "", spots.front());
    scene.card = w::WorldCardRect(scene.layout.SpotRect(spots.front()), static_cast<int>(lines.size()), scene.layout);
  }
  w::WorldIcons icons(scale);
  Present(scene.layout.w, scene.layout.h, scale, [&](const bd::gfx::Dc& dc) { w::DrawWorldMap(dc, scene, icons); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bd::applog::ScopedLogCapture quiet;
  const uint8_t pick = data[0];
  const std::string_view text = bd::fuzz::Bytes(data + 1, size - 1);
  const double scale = 1 + (pick >> 2) % 3 * 0.5;  // 1, 1.5 or 2
  switch (pick % 4) {
    case 0:
      if (auto l = bd::wire::Unmarshal<p::MarketListing>(text)) ListingCard(*l, scale);
      break;
    case 1:
      if (auto page = bd::wire::Unmarshal<p::MarketPage>(text)) MarketWindow(*page, scale, (pick >> 4) & 1);
      break;
    case 2:
      if (auto answer = bd::wire::Unmarshal<p::PriceLookup>(text)) {
        PricesPopup(*answer, scale, (pick >> 4) % 4, (pick >> 6) & 1, (pick >> 7) & 1);
      }
      break;
    default:
      if (auto world = bd::wire::Unmarshal<p::WorldMapAnswer>(text)) WorldMap(*world, scale, pick >> 4, (pick >> 6) & 1);
      break;
  }
  return 0;
}
