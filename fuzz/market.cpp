// The Market's answers as the Market takes them: the realms and their
// servers, the account's realm, the live stamp, a page of listings and one
// item's history. The same text is read as each answer; what decodes goes
// through the form, the refresh timer, the listing lines and cards, the live
// merge and the item panel's figures and chart.
#include <chrono>
#include <limits>

#include "base/wire.h"
#include "harness.h"
#include "market/bonus.h"
#include "market/form.h"
#include "market/itempanel.h"
#include "market/lines.h"
#include "market/window.h"
#include "pricechart/model.h"
#include "protocol/market.h"

namespace {

namespace m = bd::market;
namespace p = bd::protocol;

constexpr int64_t kMarketNow = 1772716029000;  // unix ms of the paint
const bd::WallTime kMarketWallNow = bd::FromUnixMillis(kMarketNow);

void Servers(const p::MarketServers& servers) {
  // The refresh timer's period goes to the window system in milliseconds.
  const std::chrono::seconds every = m::RefreshPeriod(servers.refreshSec);
  FUZZ_CHECK(every >= std::chrono::seconds(10));
  FUZZ_CHECK(every.count() <= std::numeric_limits<int64_t>::max() / 1000);
  (void)std::chrono::milliseconds(every).count();
  m::Form form = m::NewForm();
  for (const char* region : {"EU", "NA", ""}) {
    (void)form.SetRegion(region, servers);
    (void)m::RealmServers(region, servers);
    const auto names = m::RealmNames(region, form.server, servers);
    FUZZ_CHECK(!names.empty());
    (void)form.Query();
  }
}

void Page(const p::MarketPage& page, const p::MarketServers& servers) {
  const auto measure = [](std::string_view text) { return static_cast<int>(text.size()) * 7; };
  std::vector<int64_t> shown;
  for (const p::MarketListing& l : page.items) {
    shown.push_back(l.id);
    (void)m::CardLines(kMarketNow, m::kCardWidth, measure, l);
    (void)m::CardLines(kMarketNow, m::kCardWidth, nullptr, l);
    (void)m::PlaceLines(m::kCardWidth, measure, l);
    (void)m::Channel(l);
    (void)m::StoreTagLabel(m::StoreTag(l));
    (void)m::StoreNote(kMarketNow, l);
    (void)m::Age(l.listedAt, kMarketNow);
    (void)m::Age(l.soldAt, kMarketNow);
    (void)m::Pill(l);
    (void)m::BonusParts(l);
    for (const p::MarketStatRow& r : l.rows) (void)m::StatName(r.stat);
  }
  (void)m::Pictures(page, [](const std::string& name) { return name.size() % 2 == 0; }, servers);
  const int n = static_cast<int>(page.items.size());
  for (int first : {0, n / 2, n}) {
    const m::Merged merged = m::LiveMerge(shown, page.items, first, n - 1);
    FUZZ_CHECK(merged.first >= 0 && (n == 0 || merged.first < n));
    FUZZ_CHECK(merged.hover >= -1 && merged.hover < n);
  }
}

void Item(const p::MarketItemView& v) {
  (void)m::MarketPanelTiles(kMarketWallNow, v);
  (void)m::MarketToday(kMarketWallNow, v);
  for (const bd::pricechart::Style& style : bd::pricechart::Styles()) {
    for (int64_t days : {7, 30, 90}) {
      const bd::pricechart::Plot plot = m::MarketPanelPlot(kMarketWallNow, style.key, days, v);
      for (int i = 0; i < static_cast<int>(plot.days.size()); ++i) (void)plot.Tip(i);
      (void)plot.Legend(true);
      (void)plot.VolShown(225);
    }
  }
  for (const p::MarketItemSale& s : v.sales) (void)m::MarketSaleSegs(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = bd::fuzz::Bytes(data, size);
  p::MarketServers servers;
  if (auto got = bd::wire::Unmarshal<p::MarketServers>(text)) {
    servers = std::move(*got);
    Servers(servers);
  }
  if (auto realm = bd::wire::Unmarshal<p::ProfileAnswer>(text)) {
    m::Form form = m::NewForm();
    (void)form.SetRegion(realm->profile.region, servers);
    (void)m::RealmNames(realm->profile.region, realm->profile.server, servers);
  }
  (void)bd::wire::Unmarshal<p::MarketStampAnswer>(text);
  if (auto page = bd::wire::Unmarshal<p::MarketPage>(text)) Page(*page, servers);
  if (auto item = bd::wire::Unmarshal<p::MarketItemView>(text)) Item(*item);
  return 0;
}
