#include "mapview/mapview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "mapview/marks.h"

namespace bd::mapview {
namespace {

std::string ShowRect(Rect r) { return fmt::format("({}, {}, {}, {})", r.x, r.y, r.w, r.h); }

// PlaceAt is the fraction of the shown picture under (x, y), so that a mark
// placed there has its point at (x, y).
std::pair<double, double> PlaceAt(const MapViewLayout& l, int x, int y) {
  return {static_cast<double>(x - l.pic.x) / l.pic.w, static_cast<double>(y - l.pic.y) / l.pic.h};
}

MarkLists OnePortalAt(const MapViewLayout& l, int x, int y) {
  const auto [fx, fy] = PlaceAt(l, x, y);
  MarkLists m;
  m.portals.push_back({.name = "Door", .target = "100", .toName = "Road : Town", .x = fx, .y = fy});
  return m;
}

TEST(MapViewTest, LayoutOfTheStage) {
  struct Case {
    const char* name;
    MapViewLayout got;
    Rect body, fit, bar, crumbs, marksTrack;
  };
  const Case cases[] = {
      // 892 / 800 = 1.115 beats 566 / 400: the picture spans the body's
      // width, 446 high, centred 60 below the body's top.
      {"900 × 600, picture 800 × 400",
       LayoutMapView(10, 20, 900, 600, 800, 400),
       {14, 50, 892, 566},
       {14, 110, 892, 446},
       {},
       {434, 23, 320, 20},
       {782, 23, 80, 20}},
      // The bar lies over the body's foot, 6 above its bottom: the body
      // keeps its height, so a filled picture leaves no band under it.
      {"with the bar",
       LayoutMapViewBar(10, 20, 900, 600, 800, 400),
       {14, 50, 892, 566},
       {14, 110, 892, 446},
       {14, 551, 892, 59},
       {434, 23, 320, 20},
       {782, 23, 80, 20}},
      // A tall picture is fitted by its height and centred across.
      {"tall picture",
       LayoutMapView(0, 0, 900, 600, 200, 400),
       {4, 30, 892, 566},
       {308, 30, 283, 566},
       {},
       {424, 3, 320, 20},
       {772, 3, 80, 20}},
      // Under 580 wide there is no room for crumbs; the slider keeps its
      // place from the right edge.
      {"narrow stage",
       LayoutMapView(0, 0, 560, 400, 800, 400),
       {4, 30, 552, 366},
       {4, 75, 552, 276},
       {},
       {424, 3, 0, 20},
       {432, 3, 80, 20}},
      {"no picture",
       LayoutMapView(0, 0, 900, 600, 0, 0),
       {4, 30, 892, 566},
       {4, 30, 892, 566},
       {},
       {424, 3, 320, 20},
       {772, 3, 80, 20}},
      {"no body",
       LayoutMapView(0, 0, 900, 34, 800, 400),
       {4, 30, 892, 0},
       {4, 30, 892, 0},
       {},
       {424, 3, 320, 20},
       {772, 3, 80, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShowRect(c.got.body), ShowRect(c.body));
    EXPECT_EQ(ShowRect(c.got.fit), ShowRect(c.fit));
    EXPECT_EQ(ShowRect(c.got.pic), ShowRect(c.fit)) << "the picture starts fitted";
    EXPECT_EQ(ShowRect(c.got.bar), ShowRect(c.bar));
    EXPECT_EQ(ShowRect(c.got.crumbs), ShowRect(c.crumbs));
    EXPECT_EQ(ShowRect(c.got.marksTrack), ShowRect(c.marksTrack));
    EXPECT_EQ(c.got.zoom, 1);
  }
  // The row of controls from the stage's left edge, and the buttons the
  // window adds from the body and the bar.
  const MapViewLayout l = LayoutMapViewBar(10, 20, 900, 600, 800, 400);
  EXPECT_EQ(ShowRect(l.island), ShowRect({14, 23, 64, 20}));
  EXPECT_EQ(ShowRect(l.back), ShowRect({82, 23, 58, 20}));
  EXPECT_EQ(ShowRect(l.npcs), ShowRect({350, 23, 76, 20}));
  EXPECT_EQ(ShowRect(l.marksLabel), ShowRect({866, 23, 40, 20}));
  EXPECT_EQ(ShowRect(ViewStarAt(l)), ShowRect({874, 56, 26, 26}));
  EXPECT_EQ(ShowRect(ViewShareAt(l)), ShowRect({844, 56, 26, 26}));
  EXPECT_EQ(ShowRect(ViewNavAt(l)), ShowRect({737, 551, 163, 59}));
  EXPECT_EQ(ShowRect(ViewStatsAt(l)), ShowRect({20, 551, 59, 59}));
  // Filled, the picture reaches the body's foot under the bar.
  const MapViewLayout filled = WithZoom(l, 0, 0, FillZoom(l)).layout;
  EXPECT_GE(filled.pic.y + filled.pic.h, l.body.y + l.body.h);
  EXPECT_EQ(ShowRect(Visible(filled)), ShowRect(l.body));
}

TEST(MapViewTest, ZoomClampsThePan) {
  // The fit is 892 × 446 in a body of 892 × 566.
  const MapViewLayout base = LayoutMapView(0, 0, 900, 600, 800, 400);
  struct Case {
    const char* name;
    int panX, panY;
    double zoom;
    int wantX, wantY;
    double wantZoom;
    Rect pic;
  };
  const Case cases[] = {
      {"zoom 1 keeps no pan", 50, -50, 1, 0, 0, 1, {4, 90, 892, 446}},
      {"zoom 2 within", -10, 20, 2, -10, 20, 2, {-452, -113, 1784, 892}},
      {"zoom 2 clamped to ±446 and ±163", 1000, -1000, 2, 446, -163, 2, {4, -296, 1784, 892}},
      {"zoom 2 clamped the other way", -1000, 1000, 2, -446, 163, 2, {-888, 30, 1784, 892}},
      {"zoom 0.5 is 1", 30, 30, 0.5, 0, 0, 1, {4, 90, 892, 446}},
      {"zoom 7 is 3", 5000, 5000, 7, 892, 386, 3, {4, 30, 2676, 1338}},
      {"a zoom that is no number is 1", 30, 30, std::nan(""), 0, 0, 1, {4, 90, 892, 446}},
      // 1.2 makes the picture 535 high, still within the body's 566: it
      // stays centred down while it pans across.
      {"taller than the body only across", 60, 60, 1.2, 60, 0, 1.2, {-25, 45, 1070, 535}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZoomedLayout z = WithZoom(base, c.panX, c.panY, c.zoom);
    EXPECT_EQ(z.panX, c.wantX);
    EXPECT_EQ(z.panY, c.wantY);
    EXPECT_EQ(z.layout.zoom, c.wantZoom);
    EXPECT_EQ(ShowRect(z.layout.pic), ShowRect(c.pic));
    EXPECT_EQ(ShowRect(z.layout.fit), ShowRect(base.fit)) << "the fit stays";
  }
}

TEST(MapViewTest, TheFillZoomLeavesNoBandBesideThePicture) {
  struct Case {
    const char* name;
    int picW, picH;
    double want;
  };
  // The body is 892 × 566.
  const Case cases[] = {
      {"wider than the body: fills its height", 800, 400, 1.27},
      {"taller than the body: fills its width", 400, 600, 2.37},
      {"the body's own shape", 892, 566, 1},
      {"far wider: no more than 3", 3000, 100, 3},
      {"no picture", 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MapViewLayout base = LayoutMapView(0, 0, 900, 600, c.picW, c.picH);
    EXPECT_DOUBLE_EQ(FillZoom(base), c.want);
    const Rect pic = WithZoom(base, 0, 0, FillZoom(base)).layout.pic;
    if (c.want < 3) {
      EXPECT_EQ(ShowRect(Visible(WithZoom(base, 0, 0, FillZoom(base)).layout)), ShowRect(base.body))
          << "the picture " << ShowRect(pic) << " covers the body";
    }
  }
}

TEST(MapViewTest, ZoomKeepsThePointUnderTheMouse) {
  const MapViewLayout base = LayoutMapView(0, 0, 900, 600, 800, 400);
  struct Case {
    const char* name;
    double from, to;
    int x, y;
  };
  const Case cases[] = {
      {"1 to 1.1 at the centre", 1, 1.1, 450, 313},
      {"1 to 2 near the top left", 1, 2, 200, 200},
      {"2 to 3 right of the centre", 2, 3, 600, 350},
      {"3 back to 2", 3, 2, 300, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MapViewLayout before = WithZoom(base, 0, 0, c.from).layout;
    const auto [fx, fy] = PlaceAt(before, c.x, c.y);
    const gfx::Point pan = ZoomedAt(before, c.x, c.y, c.to);
    const ZoomedLayout after = WithZoom(base, pan.x, pan.y, c.to);
    ASSERT_EQ(after.panX, pan.x) << "no clamp in these cases";
    ASSERT_EQ(after.panY, pan.y);
    const gfx::Point p = Mark(after.layout, fx, fy);
    EXPECT_NEAR(p.x, c.x, 1);
    EXPECT_NEAR(p.y, c.y, 1);
  }
  // At the body's centre the pan stays 0.
  EXPECT_EQ(ZoomedAt(base, 450, 313, 1.1), (gfx::Point{0, 0}));
  // Beyond the clamp the pan is given as it is; the next layout clamps it.
  const MapViewLayout three = WithZoom(base, 892, 386, 3).layout;
  const gfx::Point far = ZoomedAt(three, 10, 40, 2);
  EXPECT_EQ(far, (gfx::Point{448, 166}));
  const ZoomedLayout clamped = WithZoom(base, far.x, far.y, 2);
  EXPECT_EQ((gfx::Point{clamped.panX, clamped.panY}), (gfx::Point{446, 163}));
  EXPECT_EQ(ZoomedAt(three, 10, 40, 9), ZoomedAt(three, 10, 40, 3)) << "the zoom is clamped to 3 first";
}

TEST(MapViewTest, PointsAndTheVisiblePart) {
  MapViewLayout l;
  l.body = {0, 0, 400, 300};
  l.pic = {100, 50, 256, 128};
  EXPECT_EQ(Mark(l, 0, 0), (gfx::Point{100, 50}));
  EXPECT_EQ(Mark(l, 1, 1), (gfx::Point{356, 178}));
  EXPECT_EQ(Mark(l, 1.0 / 512, 1.0 / 256), (gfx::Point{101, 51})) << "half away from zero";
  struct Case {
    const char* name;
    Rect pic, want;
  };
  const Case cases[] = {
      {"inside", {100, 50, 200, 100}, {100, 50, 200, 100}},
      {"over the corner", {-50, 250, 200, 100}, {0, 250, 150, 50}},
      {"larger than the body", {-100, -100, 800, 800}, {0, 0, 400, 300}},
      {"touching only", {400, 0, 50, 50}, {}},
      {"apart", {-500, -500, 100, 100}, {}},
  };
  for (const Case& c : cases) {
    l.pic = c.pic;
    EXPECT_EQ(ShowRect(Visible(l)), ShowRect(c.want)) << c.name;
  }
}

TEST(MapViewTest, HitOrder) {
  // A picture of the body's shape fills it at zoom 1: (4, 30, 892, 566).
  MapViewLayout l = LayoutMapViewBar(0, 0, 900, 600, 892, 566);
  l.star = ViewStarAt(l);    // (864, 36, 26, 26)
  l.share = ViewShareAt(l);  // (834, 36, 26, 26)
  l.nav = ViewNavAt(l);      // (727, 531, 163, 59)
  l.stats = ViewStatsAt(l);  // (10, 531, 59, 59)
  // A portal whose square reaches under the star: its centre is at
  // (877, 65) and it is hit 10 around it.
  const MarkLists underStar = OnePortalAt(l, 877, 65);
  MapViewLayout noStar = l;
  noStar.star = {};
  const MarkLists inView = OnePortalAt(l, 400, 300);
  struct Case {
    const char* name;
    const MapViewLayout& layout;
    const MarkLists& marks;
    bool showPortals;
    int x, y;
    ViewHit want;
  };
  const MarkLists none;
  const Case cases[] = {
      {"a star over a portal is the star", l, underStar, true, 877, 60, {kViewHitStar, -1}},
      {"the same point without the star is the portal", noStar, underStar, true, 877, 60, {kViewHitPortal, 0}},
      {"share", l, none, true, 840, 40, {kViewHitShare, -1}},
      {"island", l, none, true, 10, 10, {kViewHitIsland, -1}},
      {"back", l, none, true, 80, 10, {kViewHitBack, -1}},
      {"portals check", l, none, true, 150, 10, {kViewHitPortals, -1}},
      {"spawns check", l, none, true, 250, 10, {kViewHitSpawns, -1}},
      {"NPCs check", l, none, true, 350, 10, {kViewHitNPCs, -1}},
      {"mark-size slider", l, none, true, 777, 10, {kViewHitMarks, -1}},
      {"navigate", l, none, true, 800, 560, {kViewHitNav, -1}},
      {"statistics", l, none, true, 20, 560, {kViewHitStats, -1}},
      {"a portal in view", l, inView, true, 404, 296, {kViewHitPortal, 0}},
      // The bar's free stretch shows the picture: its portals are there.
      {"a portal by the bar's buttons", l, OnePortalAt(l, 400, 560), true, 400, 560, {kViewHitPortal, 0}},
      {"a portal under Navigate is Navigate", l, OnePortalAt(l, 800, 560), true, 800, 560, {kViewHitNav, -1}},
      {"portals hidden", l, inView, false, 404, 296, {}},
      {"empty picture", l, inView, true, 200, 200, {}},
      {"the crumbs are the window's", l, none, true, 500, 10, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapViewHitAt(c.showPortals, c.x, c.y, c.layout, c.marks), c.want) << c.name;
  }
}

TEST(MapViewTest, NoHiddenPortalIsHit) {
  // Zoom 3 with the bar: the picture (2676 × 1338) reaches far past the
  // body, under the row of controls, the crumbs and the bar. A portal is
  // hit only where the picture shows and only when its mark is drawn.
  MapViewLayout l = WithZoom(LayoutMapViewBar(0, 0, 900, 600, 800, 400), 0, 0, 3).layout;
  l.stats = ViewStatsAt(l);
  l.nav = ViewNavAt(l);
  ASSERT_EQ(ShowRect(l.body), ShowRect({4, 30, 892, 566}));
  ASSERT_EQ(ShowRect(l.bar), ShowRect({4, 531, 892, 59}));
  struct Case {
    const char* name;
    int markX, markY;  // where the portal's point lies
    int x, y;          // the press
    bool hit;
  };
  const Case cases[] = {
      {"under the crumbs", 500, 13, 500, 13, false},
      {"under Navigate", 800, 560, 800, 560, false},
      {"under the statistics button", 30, 560, 30, 560, false},
      {"below the body", 300, 598, 300, 598, false},
      {"right of the body", 898, 300, 898, 300, false},
      {"left of the body", 2, 300, 2, 300, false},
      // Its square would reach into the body, but it is not drawn.
      {"just below the body, pressed inside", 450, 598, 450, 593, false},
      {"in view", 450, 300, 450, 300, true},
      {"in view, on the bar's free stretch", 450, 560, 450, 560, true},
      {"in view, at the body's bottom edge", 450, 594, 450, 594, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MarkLists marks = OnePortalAt(l, c.markX, c.markY);
    const ViewHit want = c.hit ? ViewHit{kViewHitPortal, 0} : ViewHit{};
    if (!Inside(l.nav, c.x, c.y) && !Inside(l.stats, c.x, c.y)) {
      EXPECT_EQ(MapViewHitAt(true, c.x, c.y, l, marks), want);
    }
    // The hover finds no label for what is not drawn either.
    EXPECT_EQ(MarkAt(true, true, true, c.x, c.y, l, marks).kind, c.hit ? kMarkPortal : kMarkNone);
  }
}

TEST(MapViewTest, CrumbsThatFit) {
  // Short names of 4 letters at 7 pixels each: every older crumb costs
  // 14 + 28 beside the current map's 28.
  std::vector<WorldCrumb> eight;
  for (int i = 1; i <= 8; ++i) eight.push_back({std::to_string(i), fmt::format("Street {} : Map{}", i, i)});
  std::vector<WorldCrumb> ten = eight;
  ten.insert(ten.begin(), {{"a", "Old : MapA"}, {"b", "Old : MapB"}});
  const std::vector<WorldCrumb> longStreet = {{"x", "A Very Long Street Name : Ab"}};
  struct Case {
    const char* name;
    const std::vector<WorldCrumb>& trail;
    int avail;
    std::vector<int> want;
  };
  const std::vector<WorldCrumb> empty;
  const Case cases[] = {
      {"empty trail", empty, 500, {-1}},
      {"room for three", eight, 28 + 3 * 42, {5, 6, 7, -1}},
      {"a pixel short of three", eight, 28 + 3 * 42 - 1, {6, 7, -1}},
      {"the current map alone is too wide", eight, 10, {-1}},
      {"all eight", eight, 2000, {0, 1, 2, 3, 4, 5, 6, 7, -1}},
      {"never more than the newest eight", ten, 2000, {2, 3, 4, 5, 6, 7, 8, 9, -1}},
      {"measured by the short name", longStreet, 28 + 14 + 14, {0, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ViewCrumbs(c.trail, "Here", c.avail, 14, nullptr), c.want) << c.name;
  }
  // The measure given is the one used.
  const TextMeasure wide = [](std::string_view t) { return static_cast<int>(t.size()) * 20; };
  EXPECT_EQ(ViewCrumbs(eight, "Here", 80 + 2 * (14 + 80), 14, wide), (std::vector<int>{6, 7, -1}));
}

TEST(MapViewTest, ShortNames) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Victoria Road : Henesys", "Henesys"},
      {"A : B : C", "C"},
      {"Henesys", "Henesys"},
      {"Street : ", "a map"},
      {"", "a map"},
      {"Road:Town", "Road:Town"},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(CrumbName(name), want) << name;
}

TEST(MapViewTest, PictureSizeAndTheList) {
  EXPECT_EQ(PictureSize(nullptr), (PictureDims{0, 0}));
  EXPECT_EQ(PictureSize(std::make_shared<const img::Image>(img::Rect{5, 5, 25, 15})), (PictureDims{20, 10}));

  const MapListGeom g = MapListLayout({0, 0, 700, kListWindowH});
  EXPECT_EQ(ShowRect(g.head), ShowRect({10, 6, 680, 20}));
  EXPECT_EQ(ShowRect(g.npcs), ShowRect({8, 30, 338, 140}));
  EXPECT_EQ(ShowRect(g.portals), ShowRect({354, 30, 338, 140}));
  EXPECT_EQ(g.rows, 5);
  EXPECT_EQ(MapListLayout({0, 0, 700, 0}).rows, 0) << "no room is no rows, never fewer";

  MarkLists m;
  m.npcs = {{.name = "Mai"}, {.name = "Rain"}};
  m.portals = {{.name = "A"},
               {.name = "B", .target = "2", .toName = "Two"},
               {.name = "C"},
               {.name = "D", .target = "4", .toName = "Four"}};
  const MapListRows rows = MapListLines(m);
  ASSERT_EQ(rows.npcs.size(), 2u);
  EXPECT_TRUE(rows.npcs[1].npc);
  EXPECT_EQ(rows.npcs[1].name, "Rain");
  EXPECT_EQ(rows.npcs[1].index, 1);
  std::vector<std::string> order;
  for (const MapListLine& p : rows.portals) order.push_back(fmt::format("{}{}>{}", p.name, p.index, p.target));
  EXPECT_EQ(order, (std::vector<std::string>{"B1>2", "D3>4", "A0>", "C2>"})) << "known targets first, each in order";
}

TEST(MapViewTest, ListWindowSlide) {
  const img::Rect win{100, 50, 900, 650};
  struct Case {
    const char* name;
    int h;
    double progress;
    BottomSlide want;
  };
  const Case cases[] = {
      {"out", 176, 1, {{100, 650, 900, 826}, 0}},
      {"half out: its bottom half shows", 176, 0.5, {{100, 650, 900, 738}, 88}},
      {"in", 176, 0, {}},
      {"past the end", 176, 2, {{100, 650, 900, 826}, 0}},
      {"before the start", 176, -1, {}},
      {"rounded to nothing", 1, 0.4, {}},
      {"rounded to a pixel", 1, 0.5, {{100, 650, 900, 651}, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(BottomGeom(win, c.h, c.progress), c.want) << c.name;
}

}  // namespace
}  // namespace bd::mapview
