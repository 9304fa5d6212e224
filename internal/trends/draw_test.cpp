/*
 * Paints the widgets' shared helpers and the whole board into recording pens, then reads back the
 * operations, hits and frames. Ctx supplies the context for single helpers, and BoardFix a full
 * scene with twelve small widgets for the board and header. Both lend pointers to their own
 * members, so they must outlive what they hand out. Drawn gathers results across paints, which is
 * why a test that paints twice clears it before looking at the second. Expected text widths rest
 * on the recording pen's 6 per character.
 */
#include "trends/draw.h"

#include <gtest/gtest.h>

#include "trends/pen_recorder.h"
#include "trends/test_support.h"

namespace bd::trends {
namespace {

using Op = RecordingPen::Op;

// Ctx is a context over an answer, drawing into one board paint.
struct Ctx {
  protocol::MarketTrends view;
  std::map<std::string, protocol::MarketItemView> items;
  Board board;
  Drawn drawn;
  // The first line shown, by widget id, as paging left it; tests set it to start on a later page.
  std::map<std::string, int> first;
  // The default clip is large enough to leave the hits of these small rectangles whole; a test of
  // clipping passes its own.
  TrendsCtx Make(Rect clip = {0, 0, 2000, 2000}) {
    TrendsCtx c;
    c.view = &view;
    c.items = &items;
    c.now = WallTime{std::chrono::milliseconds(1'700'000'000'000)};
    c.board = &board;
    c.clip = clip;
    c.drawn = &drawn;
    c.first = &first;
    return c;
  }
};

TEST(TrendsWindow, PagesAndCounters) {
  // Ten lines of 20 in a room of 80: 4 would fit without a pager, the
  // pager's row leaves 64, so pages hold 3.
  struct Case {
    int first;
    std::string counter;
    bool back, next;
    Span span;
  };
  for (const Case& k : {Case{0, "1/4", false, true, {0, 3}}, Case{6, "3/4", true, true, {6, 9}},
                        Case{7, "4/4", true, false, {7, 10}}, Case{9, "4/4", true, false, {7, 10}}}) {
    Ctx x;
    x.first["w1"] = k.first;
    RecordingPen p;
    const TrendsCtx c = x.Make();
    EXPECT_EQ(TrendsWindow(p, "w1", 10, 20, 0, c, {0, 0, 200, 80}), k.span) << k.first;
    // The pair is the number of lines in all, then the lines per page.
    EXPECT_EQ(x.drawn.lines["w1"], (std::pair{10, 3}));
    const Op* counter = p.TextOp(k.counter);
    ASSERT_NE(counter, nullptr) << k.first;
    EXPECT_EQ(counter->r.y, 64) << "the pager's row is the body's last 16";
    const auto arrows = p.Of("poly");
    ASSERT_EQ(arrows.size(), 2u);
    // Back is drawn first, then next. An arrow with nowhere to go is still drawn, in the dim
    // colour, but has no hit.
    EXPECT_EQ(arrows[0].c, k.back ? p[gfx::kAccent] : p[gfx::kDim]);
    EXPECT_EQ(arrows[1].c, k.next ? p[gfx::kAccent] : p[gfx::kDim]);
    int prev = 0, next = 0;
    for (const TrendsHit& h : x.drawn.hits) {
      prev += h.what == "pgprev";
      next += h.what == "pgnext";
      EXPECT_EQ(h.id, "w1");
    }
    EXPECT_EQ(prev, k.back ? 1 : 0) << k.first;
    EXPECT_EQ(next, k.next ? 1 : 0) << k.first;
  }
}

TEST(TrendsWindow, ShrunkListAndNoPager) {
  Ctx x;
  x.first["w1"] = 9;
  RecordingPen p;
  // Five lines in a room of 80 need a pager (4 fit): pages of 3, and a
  // first line kept from a longer list goes back to 5 − 3.
  EXPECT_EQ(TrendsWindow(p, "w1", 5, 20, 0, x.Make(), {0, 0, 200, 80}), (Span{2, 5}));
  // Four lines fit whole: no pager, no hit, and the lines per page are what fits.
  RecordingPen q;
  Ctx y;
  EXPECT_EQ(TrendsWindow(q, "w2", 4, 20, 0, y.Make(), {0, 0, 200, 80}), (Span{0, 4}));
  EXPECT_TRUE(q.Of("poly").empty());
  EXPECT_TRUE(y.drawn.hits.empty());
  EXPECT_EQ(y.drawn.lines["w2"], (std::pair{4, 4}));
}

TEST(ScrollThumb, AtLeast24) {
  // The arguments are top, visible height, total height and scroll. The thumb is 400 * 400 / 1000
  // = 160 high, and at the furthest scroll, 600, it ends at the bottom: 240 + 160 = 400.
  EXPECT_EQ(ScrollThumb(0, 400, 1000, 0), (Thumb{0, 160}));
  EXPECT_EQ(ScrollThumb(0, 400, 1000, 600), (Thumb{240, 160}));
  // In proportion this would be 400 * 400 / 10000 = 16, so the minimum of 24 takes over.
  EXPECT_EQ(ScrollThumb(10, 400, 10000, 0), (Thumb{10, 24}));
  // Content that just fits needs no thumb.
  EXPECT_EQ(ScrollThumb(0, 400, 400, 0), std::nullopt);
}

TEST(AddHit, ClippedToTheBoardsVerticalExtent) {
  Ctx x;
  // The clip runs from 100 up to, but not including, 400. A hit from 90 to 110 keeps its lower 10,
  // and one starting at 400 has nothing left and is dropped.
  const TrendsCtx c = x.Make({0, 100, 500, 300});
  AddHit(c, {.r = {5, 90, 50, 20}, .what = "name"});   // straddles the top
  AddHit(c, {.r = {5, 60, 50, 20}, .what = "eye"});    // wholly above
  AddHit(c, {.r = {5, 390, 50, 20}, .what = "tip"});   // straddles the bottom
  AddHit(c, {.r = {5, 400, 50, 20}, .what = "link"});  // starts at the bottom edge
  ASSERT_EQ(x.drawn.hits.size(), 2u);
  EXPECT_EQ(x.drawn.hits[0].r, (Rect{5, 100, 50, 10}));
  EXPECT_EQ(x.drawn.hits[1].r, (Rect{5, 390, 50, 10}));
  // A context with a list of its own keeps its hits there.
  std::vector<TrendsHit> own;
  TrendsCtx side = c;
  // The copy still points to x.drawn, so the unchanged count there shows that a list of its own
  // replaces the shared one and does not add to it.
  side.hits = &own;
  AddHit(side, {.r = {5, 150, 50, 20}, .what = "name"});
  EXPECT_EQ(own.size(), 1u);
  EXPECT_EQ(x.drawn.hits.size(), 2u);
}

TEST(TrendsChange, ArrowsAndColours) {
  EXPECT_EQ(TrendsChange(std::nullopt), (TrendsVal{"\u2014", gfx::kSegDim, false}));
  EXPECT_EQ(TrendsChange(0.0), (TrendsVal{"0.0%", gfx::kSegDim, false}));
  // Rounded to one decimal. The negative case below uses U+2212 for its minus, not a hyphen.
  EXPECT_EQ(TrendsChange(12.34), (TrendsVal{"\u25B2 +12.3%", gfx::kSegBonus, false}));
  EXPECT_EQ(TrendsChange(-5.0), (TrendsVal{"\u25BC \u22125.0%", gfx::kSegMalus, false}));
}

TEST(TrendsItemCell, NameEyeAndHits) {
  Ctx x;
  // The eye's state comes from the board: a watch widget that lists the id makes the item a
  // watched one.
  x.board.widgets.push_back({.id = "wwatch1", .kind = "watch", .opts = {.items = {{.id = "i1", .name = "Ilbi"}}}});
  RecordingPen p;
  const TrendsCtx c = x.Make();
  // A watched item: the name is its width plus 4, the eye open beside it.
  TrendsItemCell(p, {10, 40, 300, 20}, 300, {.id = "i1", .name = "Ilbi"}, "ilbi.png", c);
  ASSERT_EQ(p.Of("picture").size(), 1u);
  EXPECT_EQ(p.Of("picture")[0].r, (Rect{10, 40, 20, 20}));
  // The picture ends at 30 and a gap of 4 puts the name at 34. Four characters of 6 plus 4 make
  // 28, and the eye follows 2 after that, at 64.
  EXPECT_EQ(p.TextOp("Ilbi")->r, (Rect{34, 40, 28, 20}));
  ASSERT_EQ(p.Of("eye").size(), 1u);
  EXPECT_EQ(p.Of("eye")[0].r, (Rect{64, 40, 20, 20}));
  EXPECT_TRUE(p.Of("eye")[0].flag);
  EXPECT_EQ(p.Of("eye")[0].c, p[gfx::kAccent]);
  ASSERT_EQ(x.drawn.hits.size(), 2u);
  // The eye's hit is added after the name's, and for a watched item its tip offers removal.
  EXPECT_EQ(x.drawn.hits[1].tip, "Remove from the watchlist");
  // A name cut by the right limit; an item without an id has no eye.
  RecordingPen q;
  TrendsItemCell(q, {10, 40, 300, 20}, 80, {.name = "A long name"}, "", c);
  // Uncut, the name would be 11 * 6 + 4 = 70 wide. From 34 to the limit of 80 there are 46, of
  // which 24 stay free even though no eye is drawn.
  EXPECT_EQ(q.TextOp("A long name")->r.w, 22);
  EXPECT_TRUE(q.Of("eye").empty());
  EXPECT_TRUE(q.Of("picture").empty());
  EXPECT_EQ(x.drawn.hits.back().what, "name");
}

TEST(DrawTrendsVals, RightAlignedWithCoins) {
  RecordingPen p;
  const int x0 = DrawTrendsVals(p, {0, 0, 200, 20}, {{"1,000", gfx::kSegPrice, true}, {"\u00D75", gfx::kSegQty, false}},
                                Font::kScTiny);
  // 30 + 17 for the coin, 4 apart, then 12.
  EXPECT_EQ(x0, 200 - 63);
  ASSERT_EQ(p.Of("coin").size(), 1u);
  // The coin is 14 wide and stands 3 after the 30 of text, and 3 down centres it in the row of 20.
  // The next value follows 4 later, at 47 + 4 = 51.
  EXPECT_EQ(p.Of("coin")[0].r, (Rect{x0 + 33, 3, 14, 14}));
  EXPECT_EQ(p.TextOp("\u00D75")->r.x, x0 + 51);
  EXPECT_EQ(p.TextOp("\u00D75")->c, p[gfx::kBlue]);
}

TEST(TrendsCredit, NamesTheFirstSource) {
  Ctx x;
  RecordingPen p;
  // With no outside source it takes no height and draws nothing, so a caller can pass the result
  // straight on as its foot.
  EXPECT_EQ(TrendsCredit(p, {0, 0, 300, 200}, x.Make()), 0);
  EXPECT_TRUE(p.ops.empty());
  x.view.outside = {{.source = "a", .title = "First", .link = "https://a.example/"},
                    {.source = "b", .title = "Second", .link = "https://b.example/"}};
  EXPECT_EQ(TrendsCredit(p, {0, 0, 300, 200}, x.Make()), 18);
  EXPECT_TRUE(p.HasText("First"));
  EXPECT_FALSE(p.HasText("Second"));
  ASSERT_EQ(x.drawn.hits.size(), 1u);
  EXPECT_EQ(x.drawn.hits[0].what, "link");
  EXPECT_EQ(x.drawn.hits[0].url, "https://a.example/");
  // The line fills the last 16 of 200, while the 18 returned keeps 2 more clear above it.
  EXPECT_EQ(x.drawn.hits[0].r.y, 184);
}

TEST(TrendsSummary, OnlyWhatDiffersFromTheDefaults) {
  Widget w{.id = "w1", .kind = "deals", .opts = Defaults("deals")};
  // Options equal to the kind's defaults leave the summary empty, as does a kind it does not know.
  EXPECT_EQ(TrendsSummary(w), "");
  Widget idx{.id = "w2", .kind = "index", .opts = Defaults("index")};
  idx.opts.cats = {"Hats", "Shoes"};
  EXPECT_EQ(TrendsSummary(idx), "Hats \u00B7 Shoes");
  EXPECT_EQ(TrendsSummary(Widget{.kind = "nonesuch"}), "");
}

// The board: loading states, frames beyond the bottom edge, the header.
struct BoardFix {
  TabScene sc;
  int scroll = 0;
  std::map<std::string, int> first;
  Drawn drawn;
  // Hands out pointers, so a paint can write back: a scroll that is too large is corrected in the
  // fixture itself.
  TabState St() { return {.scroll = &scroll, .first = &first, .drawn = &drawn}; }
  BoardFix() {
    sc.layout = LayoutTab(TabLayout{.w = 1200,
                                    .h = 900,
                                    .controls = {{kItemPanelToggle, {1098, 42, 92, 24}}, {kWatchToggle, {10, 42, 26, 24}}},
                                    .footerTop = 870});
    sc.region = "EU";
    sc.server = "Kradia";
    // Region and server must match the scene's own. When the server differs, the header treats the
    // data as another realm's and shows the loading status.
    sc.data.region = "EU";
    sc.data.server = "Kradia";
    sc.data.have = true;
    sc.data.view.today.sales = 12;
    sc.now = WallTime{std::chrono::milliseconds(1'700'000'000'000)};
    for (int i = 0; i < 12; ++i) {
      sc.board.widgets.push_back({.id = "w" + std::to_string(i), .kind = "today", .w = 1, .h = 1});
    }
  }
};

TEST(DrawTrendsBoard, FramesBelowTheEdgeAreRecordedButNotDrawn) {
  BoardFix f;
  RecordingPen p;
  const Rect b{10, 74, 1180, 400};
  DrawTrendsBoard(p, b, f.sc, f.St());
  // Three columns, four rows of 150 with gaps of 8: the fourth row starts
  // 474 down, below the 400-high board.
  EXPECT_EQ(f.drawn.frames.size(), 12u);
  EXPECT_EQ(f.drawn.ids.size(), 12u);
  // Four rows of 150 and three gaps of 8. Nine grips mean that only the first three rows were
  // drawn, although all twelve frames are recorded.
  EXPECT_EQ(f.drawn.total, 624);
  EXPECT_EQ(p.Of("grip").size(), 9u);
  for (size_t i = 9; i < 12; ++i) EXPECT_GT(f.drawn.frames[i].r.y, b.y + b.h);
  for (const TrendsHit& h : f.drawn.hits) EXPECT_LE(h.r.y + h.r.h, b.y + b.h);
  // Scrolled past the end: held to the packed height, and the first row
  // has left the board above.
  f.scroll = 1000;
  f.drawn = {};
  RecordingPen q;
  DrawTrendsBoard(q, b, f.sc, f.St());
  // The furthest scroll is 624 - 400 = 224. The first row then ends at 74 - 224 + 150 = 0, above
  // the board's top at 74, while the other three rows show at least in part.
  EXPECT_EQ(f.scroll, 224);
  EXPECT_EQ(f.drawn.frames.size(), 12u);
  EXPECT_EQ(f.drawn.frames[0].r.y + f.drawn.frames[0].r.h, b.y - 74);
  EXPECT_EQ(q.Of("grip").size(), 9u);
  for (const TrendsHit& h : f.drawn.hits) {
    EXPECT_GE(h.r.y, b.y);
    EXPECT_LE(h.r.y + h.r.h, b.y + b.h);
  }
  const auto thumb = ScrollThumb(b.y, b.h, 624, 224);
  ASSERT_TRUE(thumb);
  // 400 * 400 / 624 is 256.4, cut to a whole 256.
  EXPECT_EQ(thumb->h, 256);
  bool drawn = false;
  // The thumb is known by its exact rectangle, a strip 3 wide along the board's right edge.
  for (const Op& o : q.Of("fill")) drawn = drawn || o.r == Rect{b.x + b.w - 3, thumb->top, 3, thumb->h};
  EXPECT_TRUE(drawn);
}

TEST(DrawMarketTrends, HeaderStatusAndLoadingBodies) {
  struct Case {
    std::string name;
    std::function<void(BoardFix&)> set;
    std::string status;  // "" for none
    bool bodies;
  };
  const std::vector<Case> cases = {
      {"no server", [](BoardFix& f) { f.sc.server.clear(); }, "Choose a realm", false},
      {"another realm, even failed",
       [](BoardFix& f) {
         // The error came with another realm's data, so it must not show as a failure of the realm
         // now chosen.
         f.sc.data.server = "Elysium";
         f.sc.data.err = true;
       },
       "Loading\u2026", false},
      {"nothing yet",
       [](BoardFix& f) { f.sc.data.have = false; },
       "Loading\u2026", false},
      {"failed first load",
       [](BoardFix& f) {
         f.sc.data.have = false;
         f.sc.data.err = true;
       },
       "Insights could not be loaded right now.", false},
      {"built at 0", [](BoardFix&) {}, "", true},
  };
  for (const Case& k : cases) {
    BoardFix f;
    k.set(f);
    RecordingPen head, board;
    DrawMarketTrends(head, board, f.sc, f.St());
    if (k.status.empty()) {
      // No text is expected here, so the check goes by the place where a status would start, x =
      // 46.
      for (const Op& o : head.Of("text")) EXPECT_NE(o.r.x, 46) << k.name << ": " << o.text;
    } else {
      const Op* s = head.TextOp(k.status);
      ASSERT_NE(s, nullptr) << k.name;
      // The status begins 10 after the watch toggle, which ends at 10 + 26 = 36.
      EXPECT_EQ(s->r, (Rect{46, 42, 1200 - 178 - 46, 24})) << k.name;
    }
    EXPECT_EQ(board.HasText("\u2026"), !k.bodies) << k.name;
    EXPECT_EQ(board.HasText("Sales, 24 h"), k.bodies) << k.name;
  }
}

TEST(DrawMarketTrends, AgeNoticeAndItsTip) {
  BoardFix f;
  const int64_t now = 1'700'000'000'000;
  // 100 seconds read as 2 min in the notice, and the 30 seconds set further down read as just now.
  f.sc.data.view.builtAt = now - 100'000;
  RecordingPen head, board;
  DrawMarketTrends(head, board, f.sc, f.St());
  ASSERT_TRUE(head.HasText("Figures last changed 2 min ago"));
  ASSERT_FALSE(f.drawn.hits.empty());
  EXPECT_EQ(f.drawn.hits[0].what, "tip");
  // Without a feed time the tip is a single line; setting one adds a second.
  EXPECT_EQ(f.drawn.hits[0].tip.find('\n'), std::string::npos);
  f.sc.data.view.feedAt = now - 30'000;
  // Cleared so that hits[0] belongs to the second paint. The two pens are not cleared and still
  // hold the first paint's operations.
  f.drawn = {};
  DrawMarketTrends(head, board, f.sc, f.St());
  EXPECT_NE(f.drawn.hits[0].tip.find("\nThe newest listing changed just now."), std::string::npos);
}

TEST(DrawTrendsBoard, ChartSizeOffStepDrawsAs75) {
  BoardFix f;
  f.sc.board.widgets = {{.id = "wc", .kind = "chart", .w = 1, .h = 3}};
  // Clears the frames for each size, so at(0) is the frame of this paint and not one left from the
  // last.
  auto heightAt = [&](int64_t size) {
    f.sc.chartSize = size;
    f.drawn = {};
    RecordingPen p;
    DrawTrendsBoard(p, {10, 74, 1180, 700}, f.sc, f.St());
    return f.drawn.frames.at(0).r.h;
  };
  // Three stored rows show as two at 75 and as three at 150.
  EXPECT_EQ(heightAt(75), 2 * kRowPitch - kGap);
  EXPECT_EQ(heightAt(80), heightAt(75));
  EXPECT_EQ(heightAt(0), heightAt(75));
  EXPECT_EQ(heightAt(150), 3 * kRowPitch - kGap);
}

TEST(DrawTrendsBoard, DragLightsTheFrame) {
  BoardFix f;
  f.sc.board.widgets.resize(2);
  TabState st = f.St();
  st.dragID = "w1";
  RecordingPen p;
  DrawTrendsBoard(p, {10, 74, 1180, 700}, f.sc, st);
  std::vector<Colour> borders;
  for (const Op& o : p.Of("fill")) {
    // A corner of 10 picks the widget frames out of the other fills, in board order, so borders[1]
    // is w1, the one being dragged.
    if (o.corner == 10) borders.push_back(o.border);
  }
  ASSERT_EQ(borders.size(), 2u);
  EXPECT_EQ(borders[0], p[gfx::kLine]);
  EXPECT_EQ(borders[1], p[gfx::kAccent]);
}

}  // namespace
}  // namespace bd::trends
