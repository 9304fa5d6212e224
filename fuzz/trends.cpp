// The Trends board's answers as the Insights tab takes them: the trends of a
// realm and the item sources of its items, read from the same text. What
// decodes goes through every widget's view with every choice of its
// settings, the hover texts, the sparklines, and a whole paint of a board
// holding one widget of every kind (a pen that records instead of drawing,
// so the layout's arithmetic runs without pixels).
#include <map>
#include <vector>

#include "base/wire.h"
#include "harness.h"
#include "protocol/trends.h"
#include "questtypes/questtypes.h"
#include "trends/board.h"
#include "trends/draw.h"
#include "trends/layout.h"
#include "trends/pen_recorder.h"
#include "trends/sources.h"
#include "trends/views.h"

namespace {

namespace t = bd::trends;
namespace p = bd::protocol;

const bd::WallTime kTrendsNow = bd::FromUnixMillis(1772716029000);

// Variants are every kind's default options and each with one choice
// changed: what the settings overlay can set.
const std::vector<t::Opts>& Variants() {
  static const std::vector<t::Opts> all = [] {
    std::vector<t::Opts> out;
    for (const t::Kind& k : t::Kinds()) {
      const t::Opts base = t::Defaults(k.kind);
      out.push_back(base);
      for (const t::Field& f : k.fields) {
        if (f.type != t::FieldType::kChoice) continue;
        for (const t::Choice& c : f.values) {
          t::Opts o = base;
          o.Set(f.key, c.value);
          out.push_back(std::move(o));
        }
      }
    }
    return out;
  }();
  return all;
}

void Views(const p::MarketTrends& tr) {
  for (const t::Opts& o : Variants()) {
    FUZZ_CHECK(t::Moves(tr, t::kMovesRows, o).size() <= static_cast<size_t>(t::kMovesRows));
    FUZZ_CHECK(t::Traded(tr, t::kTradedRows, o).size() <= static_cast<size_t>(t::kTradedRows));
    for (const t::Event& e : t::Live(tr, t::kLiveRows, o)) (void)t::FeedTip(kTrendsNow, e);
    (void)t::Listings(tr, o);
    (void)t::Table(tr, o);
  }
  std::vector<t::Pick> picks;
  for (const p::MarketTrendsItem& i : tr.items) {
    if (picks.size() < 4) picks.push_back({.id = i.id, .name = i.name, .at = 0});
    (void)t::ItemLink(tr, i.name);
    (void)t::Slug(i.name);
    (void)t::WeekChange(i.spark);
    for (const t::Polyline& line : t::SparkPoints(i.spark, 60, 18)) {
      for (const t::Point& pt : line) FUZZ_CHECK(pt.x >= 0 && pt.x <= 60 && pt.y >= 0 && pt.y <= 18);
    }
    (void)t::WatchTip({.item = i, .quiet = false});
    (void)t::VsTypical(i.now, 1, i.typical);
  }
  (void)t::ChartItems(tr, picks);
  (void)t::ChartItems(tr, {});
  const std::vector<std::string> cats = t::Categories(tr);
  (void)t::IndexOf(tr, cats);
  (void)t::IndexOf(tr, {});
  for (const p::MarketTrendsDeal& d : tr.deals) (void)t::DealTip(kTrendsNow, d);
  (void)t::FlashKey(tr.region + "|" + tr.server, tr.builtAt, tr.feedAt);
}

void Sources(const bd::questtypes::SourcesAnswer& a) {
  t::SourcesHeld held;
  std::vector<std::string> ids;
  for (const auto& [id, src] : a.items) {
    ids.push_back(id);
    held.held[id] = {.src = src, .at = bd::MonoTime{}};
    for (const bd::questtypes::SourceMob& m : src.mobs) (void)t::MobHint(m);
    (void)t::QuestsHint(src.quests);
  }
  (void)held.Want(ids, bd::MonoTime{} + std::chrono::hours(1));
  (void)held.Shown(bd::MonoTime{} + std::chrono::minutes(1));
  (void)t::SourcesWant(ids, {}, {}, bd::MonoTime{});
}

// Paint draws a board of one widget of every kind, the watchlist holding
// the answer's first items, over the answer and the sources.
void Paint(const p::MarketTrends& tr, const t::Sources& sources) {
  t::TabScene sc;
  sc.layout = t::LayoutTab(t::TabLayout{.w = 1200,
                                        .h = 900,
                                        .controls = {{t::kItemPanelToggle, {1098, 42, 92, 24}},
                                                     {t::kWatchToggle, {10, 42, 26, 24}}},
                                        .footerTop = 870});
  sc.region = sc.data.region = tr.region;
  sc.server = sc.data.server = tr.server.empty() ? "Scania" : tr.server;
  sc.data.view = tr;
  sc.data.have = true;
  sc.now = kTrendsNow;
  sc.sources = sources;
  int n = 0;
  for (const t::Kind& k : t::Kinds()) {
    t::Widget w{.id = "w" + std::to_string(100000 + n++), .kind = std::string(k.kind), .w = k.w, .h = k.h,
                .opts = t::Defaults(k.kind)};
    for (const p::MarketTrendsItem& i : tr.items) {
      if (w.opts.items.size() >= t::PickLimit(k.kind)) break;
      w.opts.items.push_back({.id = i.id, .name = i.name, .at = 0});
    }
    sc.board.widgets.push_back(std::move(w));
  }
  int scroll = 0;
  std::map<std::string, int> first;
  t::Drawn drawn;
  const t::TabState st{.scroll = &scroll, .first = &first, .drawn = &drawn};
  t::RecordingPen head, board;
  t::DrawMarketTrends(head, board, sc, st);
  FUZZ_CHECK(scroll >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = bd::fuzz::Bytes(data, size);
  t::Sources sources;
  if (auto a = bd::wire::Unmarshal<bd::questtypes::SourcesAnswer>(text)) {
    Sources(*a);
    sources = a->items;
  }
  auto tr = bd::wire::Unmarshal<p::MarketTrends>(text);
  if (!tr) return 0;
  Views(*tr);
  Paint(*tr, sources);
  return 0;
}
