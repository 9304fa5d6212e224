// The board's mouse on a headless Insights tab: every paint is a real one
// through a recording pen, so the frames and hits the input reads are the
// drawing's own, and a synchronisation paints again as the Market does.
#include "trends/interact.h"

#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "market/keys.h"
#include "market/layout.h"
#include "trends/fixture.h"
#include "trends/keys.h"
#include "trends/overlays.h"
#include "trends/pen_recorder.h"
#include "trends/tab.h"
#include "trends/watch.h"
#include "trends/zoom.h"
#include "widget/columns.h"

namespace bd::trends {
namespace {

using namespace std::chrono_literals;

// Options begin as the kind's own defaults, read before kind is moved into the widget: after the
// move the string could no longer be relied on to name the kind.
Widget W(std::string id, std::string kind, int w = 1, int h = 1) {
  Opts o = Defaults(kind);
  return Widget{.id = std::move(id), .kind = std::move(kind), .w = w, .h = h, .opts = std::move(o)};
}

Board Of(std::vector<Widget> ws) { return Board{.v = 1, .widgets = std::move(ws)}; }

// Tests compare boards by the order of their widget ids alone, so a move, an add or a removal
// shows up as one vector mismatch.
std::vector<std::string> IdsOf(const Board& b) {
  std::vector<std::string> out;
  for (const Widget& w : b.widgets) out.push_back(w.id);
  return out;
}

// The fixture is loaded once and shared by every test, so it must stay unchanged. If it cannot be
// loaded, the tests get an empty Fixture instead of a crash, and those that expect lines or hits
// then fail on their own checks.
const Fixture& Data() {
  static const Fixture f = [] {
    auto got = LoadFixture(std::filesystem::path(BD_SOURCE_ROOT) / "internal/trends/testdata/trends-fixture.json");
    return got ? *got : Fixture{};
  }();
  return f;
}

// Rig is the Insights tab of a Market window w × h with the board given,
// its input, and a face that writes down what the input asked for.
struct Rig {
  // Member order matters. The clock comes before the scope that refers to it, and the tab before
  // the input, because BoardInput keeps a reference to its Insights. Destruction runs the other
  // way round, so the input goes first.
  FakeClock clock;
  ScopedClock scope{clock};
  settingsfile::Settings s;
  InsightsBox box{[](uint32_t) {}};
  std::unique_ptr<Insights> tab;
  std::unique_ptr<BoardInput> in;
  TabLayout wl;
  MarketTrends data;
  int syncs = 0, saves = 0;
  bool captured = false;
  gfx::Point cursor{};
  std::vector<std::string> notices, questions;
  // The answer given to every question. It starts as No, so a test that wants Yes has to set it
  // before the call that asks.
  bool answer = false;
  std::vector<std::string> urls;
  std::vector<std::string> searches;  // the world map's search asked
  // Each list that opens replaces this function and nothing in the Rig empties it, so a test calls
  // it right after the press that opened its list.
  std::function<void(int)> pick;  // the drop-down list's pick, while open
  std::vector<std::string> dropLabels;

  // The board goes into the settings and the market data into the box before the tab is made, and
  // the closing Paint gives the input frames and hits to read before the first press. The lambdas
  // capture this, so a Rig must stay where it was built, neither copied nor moved.
  explicit Rig(const Board& b, int w = 1000, int h = 700) {
    wl = TabFrom(market::LayoutMarket(false, w, h, false));
    SetBoardText(s, BoardJSON(b));
    data = MarketTrends{.region = "NA", .server = "Scania", .view = Data().trends, .items = Data().items, .have = true};
    box.SetMarketTrends(data);
    InsightsFace f;
    f.settings = [this] { return s; };
    f.update = [this](const auto& change) { change(s); };
    f.save = [this] { ++saves; };
    f.marketOpen = [] { return true; };
    // Painting inside the synchronisation means that when a call on the input returns, the drawn
    // frames and marks already match the new state. The count lets a test prove that a call did
    // not repaint.
    f.syncMarket = [this] {
      ++syncs;
      Paint();
    };
    tab = std::make_unique<Insights>(std::move(f), box);
    // Slots the tests do not observe, such as showItem, repaint, closeDrop, keyboard and find,
    // stay empty, which InputFace allows.
    InputFace i;
    i.layout = [this] { return wl; };
    i.scale = [] { return 1.0; };
    i.capture = [this](bool on) { captured = on; };
    i.cursor = [this] { return cursor; };
    i.notice = [this](const std::string& t) { notices.push_back(t); };
    i.question = [this](const std::string& t) {
      questions.push_back(t);
      return answer;
    };
    i.openURL = [this](const std::string& u) { urls.push_back(u); };
    i.searchItem = [this](const std::string& id, const std::string& name, const std::string& icon) {
      searches.push_back("item " + id + "|" + name + "|" + icon);
    };
    i.searchMonster = [this](const std::string& name) { searches.push_back("monster " + name); };
    // No list is shown: the labels and the pick function are kept, and true reports that it
    // opened. A test then chooses a row by calling pick with its index.
    i.openDrop = [this](Rect, const std::vector<std::string>& labels, int, int, std::function<void(int)> p) {
      dropLabels = labels;
      pick = std::move(p);
      return true;
    };
    in = std::make_unique<BoardInput>(*tab, std::move(i));
    Paint();
  }
  double Z() const { return in->Zoom(); }
  TabLayout BL() const { return BoardLayout(Z(), wl); }
  UIState& ui() { return tab->ui(); }
  Board Now() { return tab->BoardNow(); }
  // One whole paint from the current settings, board and UI state. A test that changes s, box or
  // ui() directly must call this before reading frames or hits, because only changes made through
  // the input synchronise by themselves.
  void Paint() {
    TabScene sc;
    sc.layout = wl;
    sc.data = data;
    sc.board = tab->BoardNow();
    sc.region = "NA";
    sc.server = "Scania";
    sc.now = WallTime{std::chrono::milliseconds(Data().now)};
    sc.zoom = Z();
    sc.sources = box.ItemSources();
    sc.chartSize = s.Get(market::kMarketChartSize);
    // The scene's column widths are set only when the settings hold some; otherwise its pointer
    // keeps its default.
    if (s.colW) sc.colW = &*s.colW;
    UIState& u = ui();
    // The scroll, the lists' first lines and the drawn record go in by pointer, so the paint can
    // write back, for example a scroll clamped to the board's end. Tests read these results
    // through ui().
    TabState st{.scroll = &u.scroll,
                .first = &u.first,
                .dragID = u.dragID,
                .sizeID = u.sizeID,
                .cat = u.cat,
                .edit = u.edit.has_value(),
                .drawn = &u.drawn};
    RecordingPen head, board;
    DrawMarketTrends(head, board, sc, st);
    // The settings overlay is drawn after the board and on the same pen, from the edit state
    // itself, so the fields and chips a test presses are those of the open overlay.
    if (u.edit) DrawTrendsSettings(board, *u.edit, data.view, BL(), u.drawn.hot);
  }
  // Window coordinates of a board point.
  int WX(int bx) const { return static_cast<int>(std::ceil(bx * Z())); }
  // The ids and frames of a paint run in parallel, so the index found in one serves the other. The
  // reference points into the drawn frames, so use it before the next paint. An unknown id fails
  // the test but still returns an empty frame, so the caller can go on.
  const Frame& F(std::string_view id) {
    for (std::size_t i = 0; i < ui().drawn.ids.size(); ++i) {
      if (ui().drawn.ids[i] == id) return ui().drawn.frames[i];
    }
    ADD_FAILURE() << "no frame " << id;
    static const Frame none{};
    return none;
  }
  // These two take board units, as frames and hits do. Calls made directly on the input take
  // window pixels and need WX for both coordinates.
  bool Press(gfx::Point b) { return in->Press(WX(b.x), WX(b.y)); }
  bool Drag(gfx::Point b) { return in->Dragging(WX(b.x), WX(b.y)); }
};

gfx::Point Mid(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

TEST(BoardPress, TakesTheBoardAndActsByPart) {
  struct Case {
    const char* name;
    // Points are functions because the frames they refer to exist only once the case's own Rig has
    // painted.
    std::function<gfx::Point(Rig&)> at;
    bool taken;
    std::vector<std::string> order;  // the board after the press
    std::function<bool(Rig&)> check;
  };
  const std::vector<std::string> all{"waaaaaa", "wbbbbbb", "wcccccc"};
  const Case cases[] = {
      {"empty board space below the widgets is taken and does nothing",
       [](Rig& r) { return gfx::Point{r.BL().list.x + 20, r.F("waaaaaa").r.y + r.F("waaaaaa").r.h + 40}; }, true, all,
       [](Rig& r) { return r.ui().dragID.empty() && !r.ui().edit && !r.captured; }},
      {"outside the board area goes to the Market window", [](Rig&) { return gfx::Point{300, 10}; }, false, all,
       [](Rig& r) { return !r.captured; }},
      {"the close button removes the widget at once", [](Rig& r) { return Mid(r.F("wbbbbbb").close); }, true,
       {"waaaaaa", "wcccccc"}, [](Rig& r) { return r.questions.empty(); }},
      {"the gear opens its settings", [](Rig& r) { return Mid(r.F("wcccccc").gear); }, true, all,
       [](Rig& r) { return r.ui().edit && r.ui().edit->id == "wcccccc" && r.ui().edit->kind == "moves"; }},
      {"the handle starts a move and takes the mouse", [](Rig& r) { return Mid(r.F("waaaaaa").handle); }, true, all,
       [](Rig& r) { return r.ui().dragID == "waaaaaa" && r.ui().dragAt == -1 && r.captured; }},
      {"the grip starts a resize at the widget's size", [](Rig& r) { return Mid(r.F("waaaaaa").grip); }, true, all,
       [](Rig& r) { return r.ui().sizeID == "waaaaaa" && r.ui().drawn.sizeTo == Cells{1, 1} && r.captured; }},
  };
  for (const Case& c : cases) {
    // A new Rig for each case, since a press may remove a widget, open an overlay or leave a drag
    // under way.
    Rig r(Of({W("waaaaaa", "moves"), W("wbbbbbb", "moves"), W("wcccccc", "moves")}));
    EXPECT_EQ(r.Press(c.at(r)), c.taken) << c.name;
    EXPECT_EQ(IdsOf(r.Now()), c.order) << c.name;
    EXPECT_TRUE(c.check(r)) << c.name;
  }
}

// The world map's search from the board: a right click on an item's name
// looks the item up with its picture (not while an overlay is open); a
// click on a monster mark of an item's sources looks the monster up.
TEST(BoardSearch, ItemNamesAndMonsterMarksReachTheWorldMapsSearch) {
  Rig r(Of({W("wt", "table", 2, 2)}));
  // Returns a copy, because the next paint writes the hits anew and a reference into them would
  // not outlast it.
  auto hitOf = [&r](std::string_view what) -> std::optional<TrendsHit> {
    for (const TrendsHit& h : r.ui().drawn.hits) {
      if (h.what == what) return h;
    }
    return std::nullopt;
  };
  const std::optional<TrendsHit> name = hitOf("name");
  ASSERT_TRUE(name);
  const gfx::Point at = Mid(name->r);
  // The flag is set directly, without a paint, so the name's hit is still recorded under the
  // pointer and only the open overlay can stop the search.
  r.ui().cat = true;
  r.in->RightClick(r.WX(at.x), r.WX(at.y));
  EXPECT_TRUE(r.searches.empty()) << "the catalogue is open";
  r.ui().cat = false;
  r.in->RightClick(r.WX(at.x), r.WX(at.y));
  EXPECT_EQ(r.searches, std::vector<std::string>{"item " + name->item.id + "|" + name->item.name + "|" + name->icon});

  // The paint lists the items whose sources it shows. Giving the first of them a monster and
  // painting again is what makes a monster mark appear among the hits.
  ASSERT_FALSE(r.ui().drawn.sourceIDs.empty());
  questtypes::ItemSources src;
  src.mobs = {{.id = "m1", .name = "Snail", .level = 3, .rate = "5%", .pic = ""}};
  r.box.SetItemSources({{r.ui().drawn.sourceIDs.front(), src}});
  r.Paint();
  const std::optional<TrendsHit> mob = hitOf("mob");
  ASSERT_TRUE(mob);
  const gfx::Point on = Mid(mob->r);
  EXPECT_EQ(r.in->Cursor(r.WX(on.x), r.WX(on.y)), kCursorHand);
  {
    // Without the world map's search the mark is no link.
    InputFace i;
    i.layout = [&r] { return r.wl; };
    i.scale = [] { return 1.0; };
    // The second input works on the same tab and so reads the same hits; only its face differs. It
    // has no showItem either, yet the item name keeps the hand, because only monster and quests
    // marks are tested for somewhere to go.
    BoardInput bare(*r.tab, std::move(i));
    EXPECT_EQ(bare.Cursor(r.WX(on.x), r.WX(on.y)), kCursorArrow);
    EXPECT_EQ(bare.Cursor(r.WX(at.x), r.WX(at.y)), kCursorHand) << "the name still opens the item panel";
  }
  r.searches.clear();
  EXPECT_TRUE(r.Press(on));
  r.in->Released(false);
  EXPECT_EQ(r.searches, std::vector<std::string>{"monster Snail"});
}

TEST(BoardPress, AnOpenOverlayTakesEverythingButTheTitleBand) {
  Rig r(Of({W("waaaaaa", "moves")}));
  r.in->OpenCatalogue();
  // These are window pixels passed straight to the input, with no board conversion, since the
  // title band belongs to the Market window. False hands the press back to it.
  EXPECT_FALSE(r.in->Press(400, 20)) << "the title band keeps the Market's tabs and close button";
  EXPECT_TRUE(r.ui().cat);
  // Worked out again from the same board size and the measurements kept by the paint, so the
  // rectangles are those of the cards on screen.
  const CatLayout l = LayoutCatalogue(r.BL().w, r.BL().h, r.ui().drawn.catAbout);
  EXPECT_TRUE(r.Press({l.cards[0].x + l.cards[0].w - 10, l.cards[0].y + 10})) << "a card outside its Add button";
  EXPECT_TRUE(r.ui().cat) << "does nothing";
  EXPECT_TRUE(r.Press({l.panel.x - 5, l.panel.y + 40})) << "a press outside the panel";
  EXPECT_FALSE(r.ui().cat) << "closes it";
}

TEST(BoardMove, LandsBeforeOrAfterTheWidgetUnderThePointer) {
  struct Case {
    const char* name;
    std::function<gfx::Point(Rig&)> at;
    // The landing counts places in the order with the dragged widget taken out. Dragging b out of
    // a, b, c leaves a, c: the left half of a gives 0, its right half and the left half of c both
    // give 1, which puts b back where it was, and the right half of c gives 2. Nowhere is -1.
    int landing;
    // The drop mark is a bar 3 units wide and as tall as the widget under the pointer. After a
    // widget it starts at the right edge; before one it ends at the left edge, hence x - 3.
    std::function<Rect(Rig&)> mark;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"right half of the widget before it: no change",
       [](Rig& r) { return gfx::Point{r.F("waaaaaa").r.x + r.F("waaaaaa").r.w - 4, Mid(r.F("waaaaaa").body).y}; }, 1,
       [](Rig& r) { return Rect{r.F("waaaaaa").r.x + r.F("waaaaaa").r.w, r.F("waaaaaa").r.y, 3, r.F("waaaaaa").r.h}; },
       {"waaaaaa", "wbbbbbb", "wcccccc"}},
      {"left half of the widget after it: no change",
       [](Rig& r) { return gfx::Point{r.F("wcccccc").r.x + 4, Mid(r.F("wcccccc").body).y}; }, 1,
       [](Rig& r) { return Rect{r.F("wcccccc").r.x - 3, r.F("wcccccc").r.y, 3, r.F("wcccccc").r.h}; }, {"waaaaaa", "wbbbbbb", "wcccccc"}},
      {"right half of the last widget: moves to the end",
       [](Rig& r) { return gfx::Point{r.F("wcccccc").r.x + r.F("wcccccc").r.w - 4, Mid(r.F("wcccccc").body).y}; }, 2,
       [](Rig& r) { return Rect{r.F("wcccccc").r.x + r.F("wcccccc").r.w, r.F("wcccccc").r.y, 3, r.F("wcccccc").r.h}; },
       {"waaaaaa", "wcccccc", "wbbbbbb"}},
      {"left half of the first widget: moves to the front",
       [](Rig& r) { return gfx::Point{r.F("waaaaaa").r.x + 4, Mid(r.F("waaaaaa").body).y}; }, 0,
       [](Rig& r) { return Rect{r.F("waaaaaa").r.x - 3, r.F("waaaaaa").r.y, 3, r.F("waaaaaa").r.h}; }, {"wbbbbbb", "waaaaaa", "wcccccc"}},
      {"over the dragged widget itself: nowhere", [](Rig& r) { return Mid(r.F("wbbbbbb").body); }, -1,
       [](Rig&) { return Rect{}; }, {"waaaaaa", "wbbbbbb", "wcccccc"}},
      {"over empty board: nowhere",
       [](Rig& r) { return gfx::Point{r.BL().list.x + 20, r.F("waaaaaa").r.y + r.F("waaaaaa").r.h + 40}; }, -1,
       [](Rig&) { return Rect{}; }, {"waaaaaa", "wbbbbbb", "wcccccc"}},
  };
  for (const Case& c : cases) {
    Rig r(Of({W("waaaaaa", "moves"), W("wbbbbbb", "moves"), W("wcccccc", "moves")}));
    ASSERT_TRUE(r.Press(Mid(r.F("wbbbbbb").handle)));
    // The point and the expected mark are taken before the first drag step, so they come from the
    // frames as they stood at the press and not from what the drag paints.
    const gfx::Point at = c.at(r);
    const Rect mark = c.mark(r);
    ASSERT_TRUE(r.Drag(at)) << c.name;
    EXPECT_EQ(r.ui().dragAt, c.landing) << c.name;
    EXPECT_EQ(r.ui().drawn.dropMark, mark) << c.name;
    const int syncs = r.syncs;
    // The same point a second time leaves the landing as it is, so the synchronisation count must
    // not grow. Mouse moves come in great numbers and a repaint for each would be wasted.
    ASSERT_TRUE(r.Drag(at));
    EXPECT_EQ(r.syncs, syncs) << c.name << ": a move that changes nothing does not repaint";
    r.in->Released(false);
    EXPECT_EQ(IdsOf(r.Now()), c.after) << c.name;
    EXPECT_TRUE(r.ui().dragID.empty());
    EXPECT_EQ(r.ui().drawn.dropMark.w, 0);
    EXPECT_FALSE(r.captured);
  }
  // A cancelled drag (the Market closing) moves nothing.
  Rig r(Of({W("waaaaaa", "moves"), W("wbbbbbb", "moves"), W("wcccccc", "moves")}));
  ASSERT_TRUE(r.Press(Mid(r.F("wbbbbbb").handle)));
  // This point would land the widget at the front, as in the cases above, so an unchanged order
  // can only come from the cancel.
  ASSERT_TRUE(r.Drag({r.F("waaaaaa").r.x + 4, Mid(r.F("waaaaaa").body).y}));
  r.in->Released(true);
  EXPECT_EQ(IdsOf(r.Now()), (std::vector<std::string>{"waaaaaa", "wbbbbbb", "wcccccc"}));
  EXPECT_FALSE(r.in->Dragging(0, 0)) << "no drag is left";
}

TEST(BoardResize, FollowsTheCursorWithinTheGrid) {
  struct Case {
    const char* name;
    int64_t insightsStep;  // 200: a board narrower than 480 units
    Widget w;
    int dx, dy;  // screen pixels
    Cells want;
  };
  const Case cases[] = {
      {"a column and a row further", 0, W("waaaaaa", "moves"), 330, 200, {2, 2}},
      {"never over 3 rows or 3 columns", 0, W("waaaaaa", "moves"), 4000, 4000, {3, 3}},
      {"never narrower than 1", 0, W("waaaaaa", "moves", 2, 2), -4000, -4000, {1, 1}},
      {"one column on a board below 480 units", 200, W("waaaaaa", "moves"), 4000, 0, {1, 1}},
      {"a chart whose shown rows stay keeps its stored rows", 0, W("waaaaaa", "chart", 1, 2), 0, 10, {1, 2}},
  };
  for (const Case& c : cases) {
    Rig r(Of({c.w}));
    // The size step is set after the Rig's first paint, so the board has to be painted again
    // before its grip is looked up at the new zoom.
    r.s.Set(market::kInsightsSize, c.insightsStep);
    r.Paint();
    // A resize follows the cursor's screen position from the face, not the point given to
    // Dragging, which is why the drag below can pass 0, 0. The position at the press is the
    // origin: moving from 1000 to 1330 adds one column.
    r.cursor = {1000, 1000};
    ASSERT_TRUE(r.Press(Mid(r.F("waaaaaa").grip))) << c.name;
    r.cursor = {1000 + c.dx, 1000 + c.dy};
    ASSERT_TRUE(r.in->Dragging(0, 0));
    EXPECT_EQ(r.ui().drawn.sizeTo, c.want) << c.name;
    r.in->Released(false);
    // BoardNow gives the board by value, so it is kept in a local; a reference into the
    // temporary's widgets would dangle after this statement.
    const Board now = r.Now();
    const Widget& got = now.widgets[0];
    // The stored size is checked as well as the previewed one. In the last case a move of 10
    // pixels must not write a different row count over the chart's stored 2.
    EXPECT_EQ((Cells{got.w, got.h}), c.want) << c.name;
  }
}

TEST(BoardColumns, EdgesMoveBeyondTheDeadZoneAndNeverBelow28) {
  struct Case {
    const char* name;
    int dx;
    bool stored;
    int leftDelta;  // the left column's change
  };
  // The dead zone only decides whether the drag counts; it is not taken off the distance. At 2
  // units nothing is stored, at 3 the left column grows by the full 3. The far left case is
  // checked against the minimum of 28, so its leftDelta is unused.
  for (const Case& c : {Case{"2 units: nothing", 2, false, 0}, Case{"-2 units: nothing", -2, false, 0},
                        Case{"3 units", 3, true, 3}, Case{"far left: the column stays 28", -2000, true, 0}}) {
    Rig r(Of({W("wtttttt", "table", 3, 3)}));
    auto edge = std::find_if(r.ui().drawn.hits.begin(), r.ui().drawn.hits.end(),
                             [](const TrendsHit& h) { return h.what == "coledge" && h.edge == 1; });
    ASSERT_NE(edge, r.ui().drawn.hits.end());
    // The hit is copied because the drag paints again. Its keys and widths describe the columns as
    // they were at the press, which the checks below need as their starting point.
    const TrendsHit h = *edge;
    const gfx::Point at = Mid(h.r);
    ASSERT_TRUE(r.Press(at));
    EXPECT_EQ(r.ui().drawn.colID, "wtttttt");
    EXPECT_EQ(r.in->Cursor(r.WX(at.x), r.WX(at.y)), kCursorSizeWE);
    ASSERT_TRUE(r.Drag({at.x + c.dx, at.y}));
    const bool stored = r.s.colW && r.s.colW->contains("insights.wtttttt");
    EXPECT_EQ(stored, c.stored) << c.name;
    if (stored) {
      const auto& m = r.s.colW->at("insights.wtttttt");
      // Edge 1 lies between columns 1 and 2, so those two keys hold the pair that changes.
      const int l = static_cast<int>(m.at(h.keys[1])), rr = static_cast<int>(m.at(h.keys[2]));
      if (c.dx < -100) {
        EXPECT_EQ(l, 28) << c.name;
      } else {
        EXPECT_EQ(l, h.widths[1] + c.leftDelta) << c.name;
      }
      // What one column gains the other loses, so the table's total width stays. With the left
      // column held at 28, the right one takes all the rest of the pair.
      EXPECT_EQ(l + rr, h.widths[1] + h.widths[2]) << c.name << ": the pair keeps its sum";
    }
    r.in->Released(false);
    EXPECT_TRUE(r.ui().drawn.colID.empty());
  }
}

TEST(BoardColumns, TwoPressesOnOneTableResetItsWidths) {
  struct Case {
    const char* name;
    bool sameTable;
    std::chrono::milliseconds between;
    bool reset;
  };
  // The limit itself is too late: exactly 500 ms counts as two separate presses, so the comparison
  // is strict.
  for (const Case& c : {Case{"same table within 500 ms", true, 300ms, true},
                        Case{"same table after 500 ms", true, 500ms, false},
                        Case{"two tables", false, 100ms, false}}) {
    Rig r(Of({W("wtttttt", "table", 3, 2), W("wuuuuuu", "table", 3, 2)}));
    // Both tables begin with a stored width, so a reset shows as the table's whole entry gone from
    // the settings. The presses do not move the pointer and so store nothing themselves.
    r.s.colW.Edit()["insights.wtttttt"] = {{"typical", 120}};
    r.s.colW.Edit()["insights.wuuuuuu"] = {{"typical", 120}};
    r.Paint();
    auto edgeOf = [&](const std::string& id) {
      for (const TrendsHit& h : r.ui().drawn.hits) {
        if (h.what == "coledge" && h.id == id) return Mid(h.r);
      }
      ADD_FAILURE() << "no edge of " << id;
      return gfx::Point{};
    };
    ASSERT_TRUE(r.Press(edgeOf("wtttttt")));
    r.in->Released(false);
    // Time moves only through the fake clock, so the gap between the presses is exact however
    // slowly the test runs.
    r.clock.Advance(c.between);
    ASSERT_TRUE(r.Press(edgeOf(c.sameTable ? "wtttttt" : "wuuuuuu")));
    r.in->Released(false);
    EXPECT_EQ(!r.s.colW->contains("insights.wtttttt"), c.reset) << c.name;
    // The other table keeps its widths in every case, also when it is the one pressed second: a
    // first press on it must not pass for a double one.
    EXPECT_TRUE(r.s.colW->contains("insights.wuuuuuu")) << c.name;
  }
}

TEST(BoardWheel, PagesListsByTwoAndScrollsTheBoardBy60) {
  // A tall board: many list widgets, the first one paged.
  std::vector<Widget> ws{W("wllllll", "live", 1, 1)};
  for (int i = 0; i < 12; ++i) ws.push_back(W(fmt::format("w{:06}", i), "today", 3, 1));
  Rig r(Of(ws));
  // The pair is the number of lines the widget has and the number it shows, so the last page
  // starts at line n - s.
  const auto [n, s] = r.ui().drawn.lines.at("wllllll");
  ASSERT_LT(s, n) << "the live list is paged";
  const gfx::Point body = Mid(r.F("wllllll").body);
  int turns = 0;
  // A delta of -120 is one notch towards later lines. The limit of 100 turns ends the loop even if
  // the list never reaches its last page.
  for (; turns < 100 && r.ui().first["wllllll"] < n - s; ++turns) r.in->Wheel(r.WX(body.x), r.WX(body.y), -120);
  EXPECT_EQ(r.ui().first["wllllll"], n - s) << "stops at the last page";
  // Steps of two lines, rounded up. From 10 lines with 5 shown the list goes 0, 2, 4, 5: three
  // turns, and (10 - 5 + 1) / 2 is 3.
  EXPECT_EQ(turns, (n - s + 1) / 2);
  r.in->Wheel(r.WX(body.x), r.WX(body.y), -120);
  EXPECT_EQ(r.ui().first["wllllll"], n - s);
  // A list at its end still keeps the wheel; the extra notch is not passed on to the board.
  EXPECT_EQ(r.ui().scroll, 0) << "the board stays";
  r.in->Wheel(r.WX(body.x), r.WX(body.y), 120);
  EXPECT_EQ(r.ui().first["wllllll"], std::max(n - s - 2, 0));

  // Over a widget whose lines fit, the board scrolls, within 0 and its end.
  const gfx::Point today = Mid(r.F("w000000").body);
  r.in->Wheel(r.WX(today.x), r.WX(today.y), 120);
  EXPECT_EQ(r.ui().scroll, 0);
  r.in->Wheel(r.WX(today.x), r.WX(today.y), -120);
  EXPECT_EQ(r.ui().scroll, 60);
  // The furthest scroll leaves the board's last unit at the bottom of the visible area: total
  // height less the area's height.
  const int end = r.ui().drawn.total - r.BL().list.h;
  // The right edge is beside the paged list, on the wide widgets or between them.
  const gfx::Point side{r.BL().list.x + r.BL().list.w - 2, r.BL().list.y + 2};
  for (int i = 0; i < 100; ++i) r.in->Wheel(r.WX(side.x), r.WX(side.y), -120);
  EXPECT_EQ(r.ui().scroll, end);
  // The pager: next on the last page stays; previous on the first stays at 0.
  EXPECT_EQ(Paged(8, 10, 4, true), 6);
  // With 10 lines and 4 shown the last page starts at 10 - 4 = 6, so a page forward from 8 or from
  // 6 gives 6. Paging back from 2 would pass the start and gives 0.
  EXPECT_EQ(Paged(6, 10, 4, true), 6);
  EXPECT_EQ(Paged(2, 10, 4, false), 0);
}

TEST(BoardWatch, AToggleThatCannotChangeTheBoardSaysWhy) {
  Board fullWatch = Of({W("waaaaaa", "moves"), W("wwwwwww", "watch", 1, 2)});
  // The watchlist is filled to its limit of 30, so one more item has no place although the board
  // itself has room for widgets.
  for (int i = 0; i < 30; ++i) fullWatch.widgets[1].opts.items.push_back({std::to_string(i), "I", 1});
  Board fullBoard;
  // None of these widgets is a watchlist, so watching an item would need a new widget, and the
  // board is already at its limit.
  for (int i = 0; i < kMaxWidgets; ++i) fullBoard.widgets.push_back(W(fmt::format("w{:06}", i), "moves"));
  struct Case {
    const char* name;
    Board board;
    std::string notice;
    bool watching;
  };
  for (const Case& c : {Case{"30 watched", fullWatch, "Your watchlist is full: stop watching an item first.", false},
                        Case{"a full board without a watchlist", fullBoard, "The board is full: remove a widget first.",
                             false},
                        Case{"room", Of({W("waaaaaa", "moves")}), "", true}}) {
    Rig r(c.board);
    // The hit is made by hand and given to ActHit directly, so the case does not depend on an eye
    // mark being painted. In the last case the board has no watchlist either, and the toggle still
    // ends with the item watched.
    r.in->ActHit({.what = "eye", .item = {.id = "new", .name = "New"}});
    EXPECT_EQ(r.notices, c.notice.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.notice}) << c.name;
    EXPECT_EQ(Watching(r.Now(), "new"), c.watching) << c.name;
    EXPECT_TRUE(r.questions.empty()) << c.name << ": a notice, not a question";
  }
}

TEST(BoardRestore, ActsOnlyOnYes) {
  for (bool yes : {false, true}) {
    Board b = Of({W("waaaaaa", "moves"), W("wwwwwww", "watch", 1, 2)});
    b.widgets[1].opts.items.push_back({"5", "Cap", 1});
    Rig r(b);
    r.ui().scroll = 10;
    r.answer = yes;
    r.in->Restore();
    ASSERT_EQ(r.questions.size(), 1u);
    // The restored board does not hold this widget, so finding it tells whether the restore took
    // place. The watched item must be there after either answer.
    EXPECT_EQ(r.Now().Find("waaaaaa") >= 0, !yes);
    EXPECT_TRUE(Watching(r.Now(), "5")) << "the watchlist stays";
    if (yes) {
      EXPECT_EQ(r.ui().scroll, 0);
    }
  }
}

TEST(BoardHints, FramesPartlyOutOfViewGiveNone) {
  std::vector<Widget> ws;
  for (int i = 0; i < 9; ++i) ws.push_back(W(fmt::format("w{:06}", i), "today", 3, 1));
  Rig r(Of(ws));
  // A scroll of 100 units moves the top of the board out of view, so some handles lie above the
  // visible area.
  r.ui().scroll = 100;
  r.Paint();
  const std::vector<ui::Hint> hints = r.in->BoardHints(r.BL());
  auto has = [&](const Rect& rect) {
    return std::any_of(hints.begin(), hints.end(), [&](const ui::Hint& h) { return h.rect == rect; });
  };
  const Rect a = r.BL().list;
  int checked = 0;
  for (const Frame& f : r.ui().drawn.frames) {
    // A handle gets a hint only when its full height is inside the board area; one that is cut off
    // at the top or bottom gives none.
    const bool in = f.handle.y >= a.y && f.handle.y + f.handle.h <= a.y + a.h;
    EXPECT_EQ(has(f.handle), in) << f.r.y;
    // Despite its name this counts the handles out of view. The check after the loop makes sure
    // there was at least one, or the test would prove only that visible handles have hints.
    checked += in ? 0 : 1;
  }
  EXPECT_GT(checked, 0) << "some handle is out of view";
}

TEST(Catalogue, AddsUntilTheBoardIsFull) {
  struct Case {
    const char* name;
    int widgets;
    bool added;
  };
  for (const Case& c : {Case{"room", 3, true}, Case{"24 widgets", kMaxWidgets, false}}) {
    std::vector<Widget> ws;
    for (int i = 0; i < c.widgets; ++i) ws.push_back(W(fmt::format("w{:06}", i), "today", 1, 1));
    Rig r(Of(ws));
    r.in->OpenCatalogue();
    const CatLayout l = LayoutCatalogue(r.BL().w, r.BL().h, r.ui().drawn.catAbout);
    const std::vector<std::string_view> kinds = Catalogue();
    // The Add buttons run in the same order as the catalogue's kinds, so the position of a kind
    // among them is also the index of its button.
    const auto deals = std::find(kinds.begin(), kinds.end(), "deals") - kinds.begin();
    ASSERT_TRUE(r.Press(Mid(l.adds[static_cast<std::size_t>(deals)])));
    EXPECT_EQ(static_cast<int>(r.Now().widgets.size()), c.widgets + (c.added ? 1 : 0)) << c.name;
    // A successful add closes the catalogue; a refused one leaves it open under the notice.
    EXPECT_EQ(r.ui().cat, !c.added) << c.name;
    if (c.added) {
      EXPECT_EQ(r.Now().widgets.back().kind, "deals");
      // The scroll must be a real position by now, clamped by the paint that followed the add, and
      // 0 when the whole board fits.
      EXPECT_EQ(r.ui().scroll, std::max(0, r.ui().drawn.total - r.BL().list.h)) << "scrolled to the new widget";
      EXPECT_TRUE(r.notices.empty());
    } else {
      EXPECT_EQ(r.notices, std::vector<std::string>{"The board is full: remove a widget first."});
    }
  }
}

TEST(Catalogue, CardsCountTheKindsOnTheBoard) {
  RecordingPen p;
  const Board b = Of({W("waaaaaa", "moves"), W("wbbbbbb", "moves"), W("wcccccc", "today"), W("wwwwwww", "watch")});
  DrawTrendsCatalogue(p, b, BoardLayout(1.25, TabFrom(market::LayoutMarket(false, 1000, 700, false))), {});
  std::vector<std::string> titles;
  for (std::string_view k : Catalogue()) titles.push_back(std::string(KindOf(k)->title));
  EXPECT_EQ(titles.size(), 9u);
  for (const std::string& t : titles) EXPECT_TRUE(p.HasText(t)) << t;
  // The board has a watchlist, but the catalogue does not offer that kind, so neither its title
  // nor a count for it may appear.
  EXPECT_FALSE(p.HasText(std::string(KindOf("watch")->title)));
  EXPECT_TRUE(p.HasText("On your board: 2"));
  EXPECT_TRUE(p.HasText("On your board: 1"));
  // Only kinds on the board get a count: moves with 2 and today with 1 make two texts, and the
  // other cards have none.
  EXPECT_EQ(std::count_if(p.ops.begin(), p.ops.end(), [](const auto& o) { return o.text.starts_with("On your"); }), 2);
}

// Settings opens the gear of widget id.
void Settings(Rig& r, const std::string& id) {
  // A failed ASSERT returns from this helper only and the calling test goes on, which is also why
  // the helper must return void.
  ASSERT_TRUE(r.Press(Mid(r.F(id).gear)));
  ASSERT_TRUE(r.ui().edit);
}

TEST(SettingsOverlay, CancelKeepsTheBoardAndSaveStoresOptionsAndSizeTogether) {
  for (bool save : {false, true}) {
    Rig r(Of({W("wllllll", "listings", 1, 1)}));
    Settings(r, "wllllll");
    const SetLayout& l = r.ui().edit->lay;
    ASSERT_TRUE(r.Press(Mid(l.fields[1])));  // "Only"
    ASSERT_TRUE(r.pick);
    // The row index chooses the value, and row 1 is the second row of the list. The choice goes
    // into the overlay's own state, not the board.
    r.pick(1);  // under the typical price
    // The layout is read again from the open overlay, because the choice just made may have
    // changed it.
    ASSERT_TRUE(r.Press(Mid(r.ui().edit->lay.width)));
    r.pick(1);  // 2 columns
    const Board before = r.Now();
    EXPECT_EQ(before.widgets[0].opts.under, "") << "nothing reaches the board before Save";
    ASSERT_TRUE(r.Press(Mid(save ? r.ui().edit->lay.save : r.ui().edit->lay.cancel)));
    EXPECT_FALSE(r.ui().edit);
    const Board now = r.Now();
    const Widget& w = now.widgets[0];
    EXPECT_EQ(w.opts.under, save ? "typical" : "");
    EXPECT_EQ(w.w, save ? 2 : 1);
  }
}

TEST(SettingsOverlay, ASaveThatBreaksTheSizeRuleStoresNothing) {
  // Charts of long picks fill the account's weight to within a byte or two:
  // a category on the listings widget no longer fits.
  Board b = Of({W("wllllll", "listings"), W("wwwwwww", "watch", 1, 2)});
  // The ids are padded with zeros to 80 characters for weight. The watchlist uses 900 to 929 and
  // the charts 0 to 65, so no two picks share an id.
  for (int k = 0; k < 30; ++k) {
    b.widgets[1].opts.items.push_back({.id = fmt::format("{:0>80}", 900 + k), .name = std::string(60, 'w'), .at = 1});
  }
  for (int i = 0; i < 22; ++i) {
    Widget c = W(fmt::format("w{:06}", i), "chart");
    for (int k = 0; k < 3; ++k) {
      c.opts.items.push_back({.id = fmt::format("{:0>80}", i * 3 + k), .name = std::string(60, 'n')});
    }
    b.widgets.push_back(c);
  }
  // The board has to start too heavy, or the shortening below would do nothing and would not bring
  // it to the limit.
  ASSERT_FALSE(b.Fits());
  // Names shortened one character at a time until the board just fits.
  for (Widget& w : b.widgets) {
    for (Pick& p : w.opts.items) {
      while (!b.Fits() && p.name.size() > 1) p.name.pop_back();
    }
  }
  ASSERT_TRUE(b.Fits());
  Board tried = b;
  // Tried on a copy first, to show that the category alone is too much and that the refusal below
  // comes from the size rule.
  tried.widgets[0].opts.cat = "Longer category";
  ASSERT_FALSE(tried.Fits()) << "the board has no room left";
  Rig r(b);
  // The text comes from the tab's board and not from b, so the later comparison is with what the
  // tab itself read from the settings.
  const std::string text = BoardJSON(r.Now());
  Settings(r, "wllllll");
  // Both an option and the width are changed in the overlay. If Save stored them one after the
  // other, the width could get through while the category was refused.
  r.ui().edit->opts.cat = "Longer category";
  r.ui().edit->w = 2;
  ASSERT_TRUE(r.Press(Mid(r.ui().edit->lay.save)));
  EXPECT_TRUE(r.ui().edit) << "the overlay stays open";
  EXPECT_EQ(r.notices, std::vector<std::string>{"The board is full: remove a widget first."});
  EXPECT_EQ(BoardJSON(r.Now()), text) << "neither the options nor the size";
}

TEST(SettingsOverlay, PicksAndCategoriesKeepTheirLimits) {
  Widget index = W("wiiiiii", "index", 2, 1);
  // This category is not in the data, so it can be offered only because it is already chosen.
  index.opts.cats = {"Zzz"};
  Rig r(Of({W("wcccccc", "chart", 2, 2), index}));
  Settings(r, "wcccccc");
  r.in->AddPick("1", "One");
  // Picks are told apart by id: another name for the same id is still a repeat. With the fourth
  // refused too, five calls leave three items.
  r.in->AddPick("1", "One again");
  r.in->AddPick("2", "Two");
  r.in->AddPick("3", "Three");
  r.in->AddPick("4", "Four");
  ASSERT_EQ(r.ui().edit->opts.items.size(), 3u) << "a repeat and a fourth are not taken";
  r.Paint();
  ASSERT_TRUE(r.Press(Mid(r.ui().edit->lay.add)));
  EXPECT_FALSE(r.ui().edit->typing) << "the full item box takes no typing";
  RecordingPen p;
  DrawTrendsSettings(p, *r.ui().edit, r.data.view, r.BL(), {});
  EXPECT_TRUE(p.HasText("At most 3 items"));
  // A chip of an item takes it off.
  ASSERT_TRUE(r.Press(Mid(r.ui().edit->lay.chips[0])));
  EXPECT_EQ(r.ui().edit->opts.items.size(), 2u);
  EXPECT_EQ(r.ui().edit->opts.items[0].id, "2");
  r.in->CloseOverlay();

  // The index offers the data's five series and a chosen one it lacks.
  Settings(r, "wiiiiii");
  r.Paint();
  // A copy of the offered list, because every press below changes the overlay and paints may fill
  // its list again.
  const std::vector<std::string> offered = r.ui().edit->cats;
  ASSERT_EQ(offered.size(), 6u);
  ASSERT_EQ(offered.back(), "Zzz");
  for (std::size_t i = 0; i < 5; ++i) {
    // Painted before every press, so that each chip is looked up where it now stands.
    r.Paint();
    ASSERT_TRUE(r.Press(Mid(r.ui().edit->lay.chips[i])));
  }
  // One category is chosen already, so the first four presses bring it to the limit of five and
  // the fifth press changes nothing. New ones go to the end in the order pressed.
  EXPECT_EQ(r.ui().edit->opts.cats, (std::vector<std::string>{"Zzz", offered[0], offered[1], offered[2], offered[3]}))
      << "a sixth category is ignored";
  r.Paint();
  // The sixth chip is the category the data lacks. Taking one off works at the limit, and 5 become
  // 4.
  ASSERT_TRUE(r.Press(Mid(r.ui().edit->lay.chips[5])));
  EXPECT_EQ(r.ui().edit->opts.cats.size(), 4u) << "a chosen one is taken off";
}

TEST(SettingsOverlay, TheCategoryListHasAllTheDataAndAVanishedOne) {
  const Field* cat = nullptr;
  for (const Field& f : KindOf("listings")->fields) {
    if (f.key == "cat") cat = &f;
  }
  ASSERT_NE(cat, nullptr);
  protocol::MarketTrends t;
  // Shoes comes first and twice, so the expected lists below show that the categories are both
  // sorted and freed of repeats.
  t.items = {{.id = "1", .cat = "Shoes"}, {.id = "2", .cat = "Hats"}, {.id = "3", .cat = "Shoes"}};
  using P = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ChoiceValues(t, "", *cat), (P{{"", "All"}, {"Hats", "Hats"}, {"Shoes", "Shoes"}}));
  EXPECT_EQ(ChoiceValues(t, "Hats", *cat), (P{{"", "All"}, {"Hats", "Hats"}, {"Shoes", "Shoes"}}));
  // The vanished category goes after the sorted ones, although Capes would sort before Hats. One
  // that the data still has, as in the case above, is not added a second time.
  EXPECT_EQ(ChoiceValues(t, "Capes", *cat), (P{{"", "All"}, {"Hats", "Hats"}, {"Shoes", "Shoes"}, {"Capes", "Capes"}}));
}

TEST(SettingsOverlay, ItemWordsFromTwoCodePoints) {
  Rig r(Of({W("wcccccc", "chart", 2, 2)}));
  Settings(r, "wcccccc");
  r.Paint();
  ASSERT_TRUE(r.Press(Mid(r.ui().edit->lay.add)));
  ASSERT_TRUE(r.ui().edit->typing);
  // This letter is one code point but two bytes in UTF-8, so a limit counted in bytes would
  // already let it through.
  EXPECT_TRUE(r.in->Char(U'\u00e9'));
  EXPECT_EQ(r.in->ItemWords(), "") << "one letter gives no suggestions";
  EXPECT_TRUE(r.in->Char(U'p'));
  EXPECT_EQ(r.in->ItemWords(), "\u00e9p");
  // The words handed back are the ones ItemWords gave, so the answer belongs to what is in the box
  // now, and its suggestions open as a list.
  r.in->Found("\u00e9p", {{"7", "\u00c9pee"}});
  ASSERT_TRUE(r.pick);
  r.pick(0);
  ASSERT_EQ(r.ui().edit->opts.items.size(), 1u);
  EXPECT_EQ(r.ui().edit->opts.items[0], (Pick{.id = "7", .name = "\u00c9pee", .at = 0}));
  EXPECT_FALSE(r.ui().edit->typing) << "a pick ends the typing";
  EXPECT_TRUE(r.ui().edit->box.empty());
  // False tells the caller that the box did not take the character, so the key is free for other
  // use.
  EXPECT_FALSE(r.in->Char(U'x')) << "keys go back to the Market";
}

}  // namespace
}  // namespace bd::trends
