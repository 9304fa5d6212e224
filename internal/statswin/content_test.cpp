// The panel's content drawn on a canvas: its messages, the Records tab's
// tiles, sort presses, pager and hot rectangles, the Trend tab's buckets,
// scale and tip, and the Party & level tab's tiles, each from the fixture.
#include "statswin/content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "expstats/format.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "gfx/palette.h"
#include "statswin/fixture_test.h"
#include "statswin/keys.h"
#include "statswin/panel.h"

namespace bd::statswin {
namespace {
namespace content_test {

using fixture::kHour;
using fixture::kNow;

// Desk draws the content of a 660 × 600 panel at scale 1 in the dark theme.
struct Desk {
  Desk() : zone(LoadZone("UTC")), painter(gfx::Painter::New(1)) {}
  void Draw(const ContentView& v) {
    canvas = std::make_unique<gfx::Canvas>(660, 1400);
    const gfx::Dc dc(*canvas, *painter, gfx::ThemeOf(false));
    DrawStatsContent(dc, r, v, s, st, kNow, *zone);
    canvas->Flush();
  }
  void Draw(const Selection& sel) { Draw(ContentView{.ok = true, .note = "", .mapName = "Ant Tunnel", .sel = &sel}); }
  widget::TableStore Store() {
    return {.update = [this](const std::function<void(settingsfile::Settings&)>& f) { f(s); }, .save = [this] { ++saves; }};
  }
  const ContentHit* Find(std::string_view kind, std::string_view key = {}) const {
    for (const ContentHit& h : st.hits)
      if (h.kind == kind && (key.empty() || h.key == key)) return &h;
    return nullptr;
  }
  bool Press(std::string_view kind, std::string_view key = {}) {
    const ContentHit* h = Find(kind, key);
    if (h == nullptr) return false;
    return StatsContentClick(st, h->r.x + h->r.w / 2, h->r.y + h->r.h / 2, Store());
  }

  std::unique_ptr<Zone> zone;
  std::unique_ptr<gfx::Painter> painter;
  std::unique_ptr<gfx::Canvas> canvas;
  Rect r{8, 150, 644, 442};
  settingsfile::Settings s;
  ContentState st;
  int saves = 0;
};

TEST(StatsContent, MessagesInPlaceOfATab) {
  const Selection none;
  Selection rows;
  rows.rows = {fixture::Row(kNow - kHour, 0, 40, 1, 600, 6000)};
  struct Case {
    ContentView v;
    std::string message;
  };
  const Case cases[] = {
      {{.ok = true, .note = "", .mapName = "", .sel = &none}, std::string(kNoExpHere)},
      {{.ok = true, .note = "", .mapName = "", .sel = &rows}, ""},
      {{.ok = false, .note = "Not connected to the server.", .mapName = "", .sel = nullptr},
       "Not connected to the server."},
      {{.ok = false, .note = "", .mapName = "", .sel = nullptr}, std::string(kLoadingStats)},
  };
  for (const Case& c : cases) EXPECT_EQ(StatsContentMessage(c.v), c.message);
  // A message fills the content: nothing scrolls and nothing can be pressed.
  Desk d;
  d.st.scroll = 200;
  d.Draw(none);
  EXPECT_TRUE(d.st.hits.empty());
  EXPECT_EQ(d.st.contentH, d.r.h);
}

TEST(StatsContent, RecordTilesKnowOnlyTheChosenCharactersRuns) {
  protocol::MapStatsBundle b = fixture::Bundle();
  // Juno plays now and has no runs here: the current character shows "—"…
  b.live = "Juno";
  const Selection juno = StatsSelect(false, b);
  EXPECT_FALSE(juno.merged);
  for (const Tile& t : RecordTiles(juno)) EXPECT_EQ(t.value, "\u2014") << t.label;
  // …and all characters, Juno among them, have numbers.
  const Selection all = StatsSelect(true, b);
  EXPECT_TRUE(all.merged);
  EXPECT_EQ(all.characters, 2);
  EXPECT_EQ(RecordTiles(all)[2].value, expstats::Num(25'500'000 + 9'000'000));
  // A current character not among the bundle's has nothing of its own.
  b.live = "Stranger";
  const Selection stranger = StatsSelect(false, b);
  EXPECT_FALSE(stranger.merged);
  EXPECT_TRUE(stranger.runs.empty());
  EXPECT_TRUE(stranger.rows.empty());
  EXPECT_EQ(StatsLiveIndex(b), -1);
  EXPECT_FALSE(StatsLiveHas(b));
}

TEST(StatsContent, RecordSortPressesAndThePager) {
  Desk d;
  const Selection sel = StatsSelect(true, fixture::Bundle());
  d.st.all = true;
  // The pager lies below the page: scrolled to it as the wheel would.
  auto toEnd = [&] {
    d.st.scroll = 0;
    d.Draw(sel);
    d.st.scroll = std::max(d.st.contentH - d.r.h, 0);
    d.Draw(sel);
  };
  toEnd();
  // 25 runs, ten a page: on the first page only "›" may be pressed.
  EXPECT_EQ(d.Find(kHitPrev), nullptr);
  ASSERT_TRUE(d.Press(kHitNext));
  toEnd();
  EXPECT_EQ(d.st.page, 1);
  ASSERT_TRUE(d.Press(kHitNext));
  toEnd();
  EXPECT_EQ(d.st.page, 2);
  EXPECT_EQ(d.Find(kHitNext), nullptr) << "the last page";
  EXPECT_NE(d.Find(kHitPrev), nullptr);

  struct Press {
    std::string key;
    std::string sort;
    bool asc;
  };
  const Press presses[] = {
      {"level", "", true},            // the default column flips
      {"level", "", false},           // and back
      {"perHour", "perHour", false},  // another column starts descending
      {"perHour", "perHour", true},   // the same head flips
      {"character", "character", true},  // Character starts ascending
      {"level", "", false},           // "Lv" is kept as the empty key
  };
  for (const Press& p : presses) {
    d.st.page = 2;
    d.st.scroll = 0;
    d.Draw(sel);
    ASSERT_TRUE(d.Press(kHitRecordSort, p.key)) << p.key;
    EXPECT_EQ(d.s.Get(kStatsSort), p.sort) << p.key;
    EXPECT_EQ(d.s.Get(kStatsSortAsc), p.asc) << p.key;
    EXPECT_EQ(d.st.page, 0) << "back to the first page";
  }
  EXPECT_EQ(d.saves, 6);

  // A single page reads 1 / 1 with neither button.
  Selection few = sel;
  few.runs.resize(4);
  d.Draw(few);
  EXPECT_EQ(d.Find(kHitPrev), nullptr);
  EXPECT_EQ(d.Find(kHitNext), nullptr);
}

TEST(StatsContent, HotRectanglesAreCutAtTheContentsEdge) {
  Desk d;
  d.r.h = 250;
  const Selection sel = StatsSelect(true, fixture::Bundle());
  d.st.all = true;
  d.Draw(sel);
  const size_t unscrolled = d.st.hits.size();
  // Scrolled so that the heads lie above the content: their rectangles are
  // gone or cut, none reaches outside.
  d.st.scroll = d.st.contentH - d.r.h;
  ASSERT_GT(d.st.scroll, 100);
  d.Draw(sel);
  EXPECT_LT(d.st.hits.size(), unscrolled);
  for (const ContentHit& h : d.st.hits) {
    EXPECT_GE(h.r.y, d.r.y) << h.kind << " " << h.key;
    EXPECT_LE(h.r.y + h.r.h, d.r.y + d.r.h) << h.kind << " " << h.key;
    EXPECT_GE(h.r.w, 1);
    EXPECT_GE(h.r.h, 1);
  }
  // A press above the content finds nothing.
  EXPECT_FALSE(StatsContentClick(d.st, d.r.x + 20, d.r.y - 5, d.Store()));
}

// BarPixels counts the bar colour's pixels in the column of x between two
// rows (scale 1).
int BarPixels(const gfx::Canvas& c, int x, int y0, int y1) {
  const gfx::Colour bar = gfx::ThemeOf(false)[gfx::kSeries1];
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    const auto p = c.At(x, y);
    if (p.r == bar.r && p.g == bar.g && p.b == bar.b) ++n;
  }
  return n;
}

TEST(StatsContent, TrendBucketsAndScale) {
  Desk d;
  d.s.Set(kStatsTab, 1);
  Selection sel;
  // Nothing in the range: only the sentence, 60 px high.
  sel.rows = {fixture::Row(kNow - 400 * 24 * kHour, 0, 40, 1, 600, 6000)};
  d.Draw(sel);
  EXPECT_EQ(d.st.contentH, 60);
  EXPECT_TRUE(d.st.cols.empty());

  // Rows without seconds: rates 0, ticks 0 and 1, no bars and no star.
  sel.rows = {fixture::Row(kNow - kHour, 0, 40, 1, 0, 6000), fixture::Row(kNow - 30 * kHour, 0, 40, 1, 0, 10)};
  d.Draw(sel);
  ASSERT_EQ(d.st.cols.size(), 30u) << "30 day buckets, today last";
  for (const Rect& c : d.st.cols) EXPECT_EQ(BarPixels(*d.canvas, c.x + c.w / 2, c.y, c.y + c.h), 0);
  const auto trend = expstats::TrendOf(sel.rows, 30, kNow, *d.zone);
  ASSERT_TRUE(trend);
  EXPECT_EQ(expstats::NiceTicks(4, 0), (std::vector<double>{0, 1}));
  EXPECT_EQ(TrendTiles(*trend, 30, *d.zone)[1].value, "\u2014");
  EXPECT_EQ(TrendTiles(*trend, 30, *d.zone)[1].note, "");

  // A year: weeks from the Monday on or before the range's first day, and
  // the four-week average.
  d.s.Set(kStatsRange, 365);
  sel.rows = fixture::YearRows();
  d.Draw(sel);
  const auto year = expstats::TrendOf(sel.rows, 365, kNow, *d.zone);
  ASSERT_TRUE(year);
  EXPECT_EQ(year->Roll, 4);
  EXPECT_EQ(d.st.cols.size(), year->Starts.size());
  EXPECT_GE(d.st.cols.size(), 53u);
  const widget::SortTable table = TrendTable(*year, d.r.w, *d.zone);
  EXPECT_EQ(table.cols.front().head, "Week");
}

// The Trend's tiles, bars and bucket rows show the same buckets.
TEST(StatsContent, TrendFiguresAgree) {
  Desk d;
  d.s.Set(kStatsTab, 1);
  d.s.Set(kStatsRange, 90);
  Selection sel;
  sel.rows = fixture::YearRows();
  d.Draw(sel);
  const auto trend = expstats::TrendOf(sel.rows, 90, kNow, *d.zone);
  ASSERT_TRUE(trend);
  const widget::SortTable table = TrendTable(*trend, d.r.w, *d.zone);
  const std::vector<Tile> tiles = TrendTiles(*trend, 90, *d.zone);
  // The rows hold every bucket with time; their sums are the tiles'.
  double sec = 0, gain = 0, best = -1;
  int bestRef = -1;
  for (const widget::TableRow& row : table.rows) {
    sec += row.vals[2];
    gain += row.vals[3];
    if (row.vals[1] > best) best = row.vals[1], bestRef = row.ref;
  }
  EXPECT_EQ(tiles[2].value, Hours(sec));
  EXPECT_DOUBLE_EQ(gain, trend->All.Gain);
  EXPECT_EQ(tiles[1].value, expstats::Short(best));
  EXPECT_EQ(bestRef, trend->Best);
  EXPECT_EQ(tiles[1].note, table.rows[static_cast<size_t>(std::distance(
                                           table.rows.begin(), std::ranges::find_if(table.rows, [&](const auto& r) {
                                             return r.ref == bestRef;
                                           })))]
                               .cells[0]);
  // The tallest bar drawn is that bucket's.
  int tallest = -1, most = -1;
  for (size_t k = 0; k < d.st.cols.size(); ++k) {
    const Rect& c = d.st.cols[k];
    const BarRect b = StatsColumnBar(d.r.x + 44, c.y, d.r.w - 52, 150, static_cast<int>(d.st.cols.size()),
                                     static_cast<int>(k));
    const int h = BarPixels(*d.canvas, b.x + b.w / 2, c.y, c.y + c.h);
    if (h > most) most = h, tallest = static_cast<int>(k);
  }
  EXPECT_EQ(tallest, bestRef);
  // The hovered bar is drawn 30 % towards the background.
  d.st.hoverCol = tallest;
  d.Draw(sel);
  const Rect& c = d.st.cols[static_cast<size_t>(tallest)];
  const BarRect b = StatsColumnBar(d.r.x + 44, c.y, d.r.w - 52, 150, static_cast<int>(d.st.cols.size()), tallest);
  const gfx::Theme& th = gfx::ThemeOf(false);
  const gfx::Colour lit = gfx::Blend(th[gfx::kSeries1], th[gfx::kBg], 0.3);
  const auto px = d.canvas->At(b.x + b.w / 2, c.y + c.h - 2);
  EXPECT_EQ((gfx::Colour{px.r, px.g, px.b}), lit);
}

TEST(StatsContent, TrendTipFlipsAtTheContentsEdge) {
  const Rect r{8, 150, 644, 442};
  const int y1 = 300;
  struct Case {
    BarRect bar;
    int barH, tw, th;
    gfx::Point at;
  };
  const Case cases[] = {
      {{100, 0, 16, 150}, 80, 200, 100, {124, 300 + 186 - 80 - 50}},  // right of the bar
      {{600, 0, 16, 150}, 80, 200, 100, {392, 356}},                  // flipped left
      {{40, 0, 16, 150}, 0, 640, 60, {8, 300 + 186 - 30}},            // never left of the content
      {{100, 0, 16, 150}, 150, 200, 100, {124, 336}},                 // never above the plot
  };
  for (const Case& c : cases) EXPECT_EQ(TrendTipAt(c.bar, c.barH, c.tw, c.th, r, y1), c.at) << c.bar.x;
}

TEST(StatsContent, PartyTiles) {
  const std::unique_ptr<Zone> utc = LoadZone("UTC");
  auto party = [&](std::vector<protocol::HistoryRow> rows) {
    auto p = expstats::PartyOf(rows, 30, kNow, *utc);
    EXPECT_TRUE(p);
    return PartyTiles(*p);
  };
  // Only solo rows: no party rate, and its change against solo is −100 %.
  std::vector<Tile> t = party({fixture::Row(kNow - kHour, 0, 40, 1, 900, 90'000)});
  EXPECT_EQ(t[0].value, "\u2014");
  EXPECT_EQ(t[0].note, "\u2212100% vs solo");
  EXPECT_EQ(t[0].tone, -1);
  EXPECT_EQ(t[1].value, "360K");
  EXPECT_EQ(t[2].value, "Lv 40");
  EXPECT_EQ(t[2].note, "360K / h");
  // Only party rows: no solo rate, no change; no level with ten minutes.
  t = party({fixture::Row(kNow - kHour, 0, 41, 3, 500, 90'000)});
  EXPECT_EQ(t[1].value, "\u2014");
  EXPECT_EQ(t[0].note, "");
  EXPECT_EQ(t[0].tone, 0);
  EXPECT_EQ(t[2].value, "\u2014");
  EXPECT_EQ(t[2].note, "");
  EXPECT_EQ(t[3].value, "0.0");
}

TEST(StatsContent, PartyTabWithNoRowInTheRange) {
  Desk d;
  d.s.Set(kStatsTab, 2);
  Selection sel;
  sel.rows = {fixture::Row(kNow - 40 * 24 * kHour, 0, 40, 1, 600, 6000)};
  d.Draw(sel);
  EXPECT_EQ(d.st.contentH, 60);
  d.s.Set(kStatsRange, 90);
  d.Draw(sel);
  EXPECT_GT(d.st.contentH, 60);
  // The folds start closed and open on a press; their tables then draw.
  ASSERT_TRUE(d.Press(kHitFold, "party"));
  d.Draw(sel);
  EXPECT_NE(d.Find(widget::kHitSort, "stats.party|key"), nullptr);
  EXPECT_EQ(d.Find(widget::kHitSort, "stats.level|key"), nullptr);
}

}  // namespace content_test
}  // namespace
}  // namespace bd::statswin
