/*
 * Pins the geometry of the world map window with worked pixel values: window size, picture scale,
 * tool rows, sliders, pan and zoom, hit testing, the card beside a spot, and the island shown
 * first. Small builders make regions, spots and maps, LayoutWorld turns them and a Room into a
 * WorldLayout, and WorldHitAt is then asked about points taken from that same layout. WithView
 * returns a changed copy of a layout, so one base layout can serve many cases. The language test
 * is the one that changes global state, and it puts this back before its checks.
 */
#include "worldmap/layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "i18n/i18n.h"

namespace bd::worldmap {
namespace {

// The first two numbers bound the normal fit, the last two are the limit that an enlarged window
// may reach. With this much room the scale stops at its own cap of 1.5, so expected values don't
// depend on the room.
constexpr Room kAmple{4000, 4000, 5000, 5000};

// The name must be built before the id is moved out of the parameter; Map("m3") gives id "m3" and
// name "Map m3". Kind 1 is the ordinary case, while kind 2 is expected to show as a ghost line on
// the card.
protocol::WorldEntry Map(std::string id, int64_t kind = 1) {
  protocol::WorldEntry e;
  e.name = "Map " + id;
  e.id = std::move(id);
  e.kind = kind;
  return e;
}

// The cases below treat type 0 as a town and type 4 as a facility, and neither shows a level range
// on its card. Title, levels, town mark and server count are left for the caller to set.
protocol::WorldSpot Spot(int64_t x, int64_t y, int64_t type, std::vector<protocol::WorldEntry> maps = {}) {
  protocol::WorldSpot s;
  s.x = x;
  s.y = y;
  s.type = type;
  s.maps = std::move(maps);
  return s;
}

// The label is derived from the id and so must be set before the id is moved away. It differs from
// the id on purpose, so lookups by label and by id can be told apart.
protocol::WorldRegion Island(std::string id, int64_t w, int64_t h, std::vector<protocol::WorldSpot> spots = {}) {
  protocol::WorldRegion r;
  r.label = id + " label";
  r.id = std::move(id);
  r.w = w;
  r.h = h;
  r.spots = std::move(spots);
  return r;
}

WorldMapInfo WorldOf(std::vector<protocol::WorldRegion> regions) {
  WorldMapInfo info;
  info.regions = std::move(regions);
  return info;
}

TEST(WorldSize, NotSetIsOneAndTheRestIsClamped) {
  // Only a stored 0 means "not set" and gives 1. Other values are held between 0.5 and 3, so -1 is
  // not taken as unset but raised to 0.5, and 7 drops to 3.
  const std::pair<double, double> cases[] = {{0, 1}, {0.2, 0.5}, {7, 3}, {1.25, 1.25}, {-1, 0.5}};
  for (auto [stored, want] : cases) EXPECT_DOUBLE_EQ(WorldSize(stored), want) << stored;
}

TEST(LayoutWorld, PictureScaleAndWindowSize) {
  struct Case {
    const char* name;
    int64_t pw, ph;
    Room room;
    double size;
    // The window is the scaled picture plus 8 pixels on each side: 400 × 1.5 + 16 = 616. Below 460
    // the window stops shrinking and the picture is centred instead: (460 − 150) / 2 = 155. The
    // height adds 44 for the caption and 68 for the rows around the picture.
    double scale;
    int w, h, stageX;
  } cases[] = {
      // Ample room: at most 1.5, and the window at least 460 wide.
      {"400x300 ample", 400, 300, kAmple, 0, 1.5, 616, 44 + 450 + 68, 8},
      {"100x100 ample", 100, 100, kAmple, 0, 1.5, 460, 44 + 150 + 68, 155},
      // Size factor 0.2 counts as 0.5.
      {"factor 0.5", 400, 300, kAmple, 0.2, 0.75, 460, 44 + 225 + 68, 80},
      // Factor 3 of a fit of 1.5 stays within the limit room (its height).
      {"factor 3 within the limit", 400, 300, {616, 600, 1000, 800}, 7, 680.0 / 300, 923, 44 + 680 + 68, 8},
      // A limit below 0.25 loses to 0.25.
      {"limit below the smallest", 400, 300, {100, 100, 100, 100}, 0, 0.25, 460, 44 + 75 + 68, 180},
      // A picture without a size counts as 1 by 1.
      {"no size", 0, -5, kAmple, 0, 1.5, 460, 44 + 2 + 68, 229},
  };
  for (const Case& c : cases) {
    // In the limit case the factor asks for 3 × 1.5 = 4.5. The limit height 800 leaves 800 − 44 −
    // 68 − 8 = 680 for the picture, so the scale is 680 / 300, about 2.27, and the width is 907 +
    // 16 = 923.
    const WorldLayout l = LayoutWorld(WorldOf({Island("A", c.pw, c.ph)}), 0, c.room, false, c.size);
    EXPECT_NEAR(l.scale, c.scale, 1e-9) << c.name;
    EXPECT_EQ(l.w, c.w) << c.name;
    EXPECT_EQ(l.h, c.h) << c.name;
    EXPECT_EQ(l.stage.x, c.stageX) << c.name;
    EXPECT_EQ(l.stage.y, 44 + 30) << c.name;
    EXPECT_EQ(l.zoom, 1) << c.name;
  }
}

TEST(LayoutWorld, WithoutIslandsOnlyTheCloseButton) {
  for (int region : {0, 3, -1}) {
    // Three ways to have no island to show: an empty list with index 0, an index past the end of a
    // list of one, and a negative index.
    const WorldMapInfo info = region == 3 ? WorldOf({Island("A", 10, 10)}) : WorldOf({});
    for (bool bare : {false, true}) {
      const WorldLayout l = LayoutWorld(info, region, kAmple, bare, 0);
      EXPECT_EQ(l.w, 460);
      EXPECT_EQ(l.h, (bare ? 0 : 44) + 140);
      EXPECT_EQ(l.close, (Rect{424, bare ? 2 : 10, 28, 24}));
      EXPECT_EQ(l.scale, 0);
      EXPECT_TRUE(l.tabs.empty());
      // Absent controls are expected to have zero width, which keeps the hit test from finding
      // them.
      for (Rect r : {l.stage, l.search, l.here, l.zoomTrack, l.grip, l.bottom}) EXPECT_EQ(r.w, 0);
      // Only the close button and the title strip answer.
      EXPECT_EQ(WorldHitAt({}, 430, bare ? 5 : 15, info, l).kind, kHitClose);
      EXPECT_EQ(WorldHitAt({}, 200, 20, info, l).kind, kHitCaption);
      EXPECT_EQ(WorldHitAt({}, 200, 100, info, l).kind, kHitNone);
    }
  }
}

TEST(LayoutWorld, TabWidths) {
  struct Case {
    const char* name;
    int islands;
    int64_t pw;
    bool bare;
    bool compact;  // the buttons shrunk to their pictures
    // Each tab gets an equal share of the space from the first tab to 4 pixels before "Current
    // map", less 4 between tabs. Three in 800: (604 − 318 − 8) / 3 = 92. A single tab would have
    // 286 there but stops at 150.
    int tab;
    bool hereWords = true;  // "Current map" keeps its words
  } cases[] = {
      // Narrow: the buttons give up their labels before the tabs shrink,
      // "Current map" last of all.
      {"eight in 460", 8, 100, false, true, (362 - 4 - 130 - 28) / 8, false},
      {"three in 460", 3, 100, false, true, (362 - 4 - 130 - 8) / 3, false},
      {"one in 800", 1, 784, false, false, 150},
      {"three in 800", 3, 784, false, false, (604 - 318 - 8) / 3},
      {"three in 800 bare", 3, 784, true, false, (572 - 318 - 8) / 3},
      {"four in 700", 4, 684, false, true, (520 - 4 - 130 - 12) / 4},
  };
  for (const Case& c : cases) {
    std::vector<protocol::WorldRegion> islands;
    for (int i = 0; i < c.islands; ++i) islands.push_back(Island(fmt::format("I{}", i), c.pw, 100));
    const WorldMapInfo info = WorldOf(islands);
    // A room exactly 16 wider than the picture gives scale 1, so the window is as wide as the case
    // says; pictures 100 wide end at the 460 minimum.
    const WorldLayout l = LayoutWorld(info, 0, {static_cast<int>(c.pw) + 16, 2000, 5000, 5000}, c.bare, 0);
    ASSERT_EQ(l.tabs.size(), static_cast<size_t>(c.islands)) << c.name;
    const int top = c.bare ? 0 : 44;
    // With words on the buttons the tabs start at 314, with pictures alone at 130. Four in 700
    // would get only (504 − 318 − 12) / 4 = 43 each beside worded buttons, so the compact row is
    // expected, with 93 each.
    const int first = c.compact ? 130 : 314;
    for (int i = 0; i < c.islands; ++i) {
      EXPECT_EQ(l.tabs[i], (Rect{first + i * (c.tab + 4), top + 2, c.tab, 24})) << c.name << " tab " << i;
    }
    // In the bare look the close button shares this row, so the row's controls end 40 before the
    // window's edge. With a caption the close button sits up there and the row runs to the usual 8
    // pixel margin.
    const int right = c.bare ? l.w - 40 : l.w - 8;
    if (c.compact) {
      EXPECT_EQ(l.search.w, kPullCompact) << c.name;
      EXPECT_EQ(l.lists, (Rect{right - 56, top + 2, 56, 24})) << c.name;
      const int here = c.hereWords ? 112 : kHereCompact;
      EXPECT_EQ(l.here, (Rect{right - 56 - 4 - here, top + 2, here, 24})) << c.name;
    } else {
      EXPECT_EQ(l.here, (Rect{right - 188, top + 2, 112, 24})) << c.name;
      EXPECT_EQ(l.lists, (Rect{right - 72, top + 2, 72, 24})) << c.name;
    }
    EXPECT_EQ(l.close.y, c.bare ? 2 : 10) << c.name;
    // Every tab is reached where it is drawn: no control lies over it.
    for (int i = 0; i < c.islands; ++i) {
      const Rect r = l.tabs[i];
      for (int x = r.x; x < r.x + r.w; x += 3) {
        EXPECT_EQ(WorldHitAt({}, x, r.y + 5, info, l), (WorldHit{kHitTab, i})) << c.name << " tab " << i << " at " << x;
      }
    }
  }
}

// Measured names: where equal tabs would cut a long name but the names
// fit the row together, each tab takes its name's width and a share of the
// rest, in order and without holes; where they do not fit, the tabs are
// equal again (and the names end in "…").
TEST(LayoutWorld, TabsGiveTheirNamesTheRoomTheyNeed) {
  // 6 logical pixels a letter.
  const auto width = [](std::string_view text) { return static_cast<int>(text.size()) * 6; };
  const struct {
    const char* name;
    std::vector<std::string> labels;
    int64_t pw;
    bool whole;
  } cases[] = {
      {"600 wide: the long name whole", {"Victoria Road", "Frostmere", "Sunreach Isles"}, 584, true},
      {"460 wide: too long together", {"Victoria Road", "Frostmere", "Sunreach Isles"}, 100, false},
  };
  // A name needs its text width plus 12: 90, 66 and 96, together 252. At 600 the compact row has
  // 278 for tabs, so the names fit, though equal tabs of 92 would cut the last one. At 460 there
  // are only 220, so equal tabs of 73 return.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<protocol::WorldRegion> islands;
    for (const std::string& label : c.labels) {
      islands.push_back(Island(label, c.pw, 100));
      islands.back().label = label;
    }
    const WorldMapInfo info = WorldOf(islands);
    const Room room{static_cast<int>(c.pw) + 16, 2000, 5000, 5000};
    const WorldLayout equal = LayoutWorld(info, 0, room, false, 0);
    const WorldLayout l = LayoutWorld(info, 0, room, false, 0, true, width);
    ASSERT_EQ(l.tabs.size(), c.labels.size());
    // Guards the test itself: if equal tabs already held the longest name, the checks below would
    // pass without the measured layout doing anything.
    ASSERT_LT(equal.tabs[2].w - 12, width(c.labels[2])) << "equal tabs already hold the long name";
    // The row is the same: from the same first tab to the same end.
    EXPECT_EQ(l.tabs.front().x, equal.tabs.front().x);
    // Equal tabs lose the remainder of the division: 278 / 3 is 92 with 2 left over. Measured tabs
    // may hand out that remainder too, hence the 2 pixels of leeway.
    EXPECT_LE(l.tabs.back().x + l.tabs.back().w, equal.tabs.back().x + equal.tabs.back().w + 2);
    for (size_t i = 0; i < l.tabs.size(); ++i) {
      if (i > 0) {
        EXPECT_EQ(l.tabs[i].x, l.tabs[i - 1].x + l.tabs[i - 1].w + 4) << "tab " << i;
      }
      if (c.whole) {
        EXPECT_GE(l.tabs[i].w - 12, width(c.labels[i])) << c.labels[i] << " cut";
      } else {
        EXPECT_EQ(l.tabs[i], equal.tabs[i]) << "tab " << i;
      }
      // The point is taken near the right end, where a hit test working from equal widths would
      // report a neighbour or nothing.
      EXPECT_EQ(WorldHitAt({}, l.tabs[i].x + l.tabs[i].w - 2, l.tabs[i].y + 5, info, l), (WorldHit{kHitTab, static_cast<int>(i)}));
    }
  }
}

// Where the names fit only beside the buttons' pictures, the buttons give
// up their words (as they do for readable tabs) and every name stays whole;
// unmeasured, the same row keeps its worded buttons and readable tabs.
TEST(LayoutWorld, TheButtonsGiveUpTheirWordsForWholeNames) {
  const auto width = [](std::string_view text) { return static_cast<int>(text.size()) * 6; };
  const std::vector<std::string> labels = {"Victoria Road", "Frostmere", "Sunreach Isles"};
  std::vector<protocol::WorldRegion> islands;
  for (const std::string& label : labels) {
    islands.push_back(Island(label, 734, 100));
    islands.back().label = label;
  }
  const WorldMapInfo info = WorldOf(islands);
  // 750 wide: 228 for the tabs beside worded buttons, three readable tabs
  // of 76, but the names need 90 + 66 + 96 = 252.
  const Room room{750, 2000, 5000, 5000};
  const WorldLayout unmeasured = LayoutWorld(info, 0, room, false, 0);
  EXPECT_EQ(unmeasured.search.w, 112);
  // Passing a width function is what makes the names count. Beside compact buttons the tabs have
  // 742 − 56 − 4 − 112 − 4 − 130 − 8 = 428 pixels, well over the 252 needed, so "Current map" has
  // no need to shrink as well.
  const WorldLayout l = LayoutWorld(info, 0, room, false, 0, true, width);
  EXPECT_EQ(l.search.w, kPullCompact);
  EXPECT_EQ(l.here.w, 112) << "Current map keeps its words";
  ASSERT_EQ(l.tabs.size(), labels.size());
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_GE(l.tabs[i].w - 12, width(labels[i])) << labels[i] << " cut";
    EXPECT_EQ(WorldHitAt({}, l.tabs[i].x + 2, l.tabs[i].y + 5, info, l), (WorldHit{kHitTab, static_cast<int>(i)}));
  }
  EXPECT_LE(l.tabs.back().x + l.tabs.back().w, l.here.x - 4) << "the last tab ends before Current map";
}

// A language whose word for "Lists" is longer than English's: the button
// grows leftwards to hold it with its arrow and their gap, its right margin
// kept; Current map moves with it and never lies under it.
TEST(LayoutWorld, TheListsButtonHoldsItsLabelWhole) {
  // Only the text "Lists" gets the given width; other texts keep 6 pixels a letter. The two
  // layouts therefore differ by that one label, and 30 is what the plain rule gives for its five
  // letters.
  const auto width = [](int lists) {
    return [lists](std::string_view text) { return text == "Lists" ? lists : static_cast<int>(text.size()) * 6; };
  };
  // 460 is the minimum window width, where the row is tight, and 800 has room for worded buttons,
  // so the growth is checked in both forms of the row.
  for (const int w : {460, 800}) {
    SCOPED_TRACE(w);
    const WorldMapInfo info = WorldOf({Island("A", w - 16, 200), Island("B", w - 16, 200), Island("C", w - 16, 200)});
    const Room room{w, 2000, 5000, 5000};
    const WorldLayout english = LayoutWorld(info, 0, room, false, 0, true, width(30));
    const WorldLayout longer = LayoutWorld(info, 0, room, false, 0, true, width(50));
    EXPECT_EQ(longer.lists.x + longer.lists.w, english.lists.x + english.lists.w) << "the right margin";
    EXPECT_GE(longer.lists.w, 50 + kPullArrowW + 3 * kPullPad);
    EXPECT_LE(longer.here.x + longer.here.w + 4, longer.lists.x);
    EXPECT_LE(longer.tabs.back().x + longer.tabs.back().w, longer.here.x);
  }
}

TEST(LayoutWorld, ToolRowByWidth) {
  struct Case {
    int w;
    // The hint starts at 367 and ends 8 before the fit button: at 598 wide that button starts at
    // 598 − 84 − 20 = 494, leaving 494 − 8 − 367 = 119. A negative remainder, as at 460, becomes
    // 0.
    int fitSize, hint;
    bool listInRow;
    // The bottom button joins the tool row once that space reaches 120, which happens between 598
    // and 599. It is at most 168 wide and centred in the space: at 800, 367 + (321 − 168) / 2 =
    // 443.
    int listX, listW;
  } cases[] = {
      {479, 84, 0, false, 0, 168},    {598, 84, 119, false, 0, 168}, {599, 84, 120, true, 367, 120},
      {800, 84, 321, true, 443, 168}, {460, 77, 0, false, 0, 168},
  };
  for (const Case& c : cases) {
    // A picture w − 16 wide at scale 1 makes a window w wide.
    const WorldLayout l = LayoutWorld(WorldOf({Island("A", c.w - 16, 200)}), 0, {c.w, 2000, 5000, 5000}, false, 0);
    ASSERT_EQ(l.w, std::max(c.w, 460)) << c.w;
    const int row = l.h - 26;
    EXPECT_EQ(l.sizeReset, (Rect{l.w - c.fitSize - 20, row, c.fitSize, 22})) << c.w;
    EXPECT_EQ(l.hint, (Rect{367, row, c.hint, 22})) << c.w;
    EXPECT_EQ(l.grip, (Rect{l.w - 16, l.h - 16, 16, 16})) << c.w;
    if (c.listInRow) {
      EXPECT_EQ(l.bottom, (Rect{c.listX, row, c.listW, 22})) << c.w;
    } else {
      // Without space in the row the button is centred over the picture instead. The stage starts
      // at 74, so this y puts its 20 pixels exactly on the stage's lowest 20.
      EXPECT_EQ(l.bottom, (Rect{l.stage.x + (l.stage.w - 168) / 2, 44 + l.stage.h + 10, 168, 20})) << c.w;
    }
  }
}

TEST(WorldLayout, SliderEnds) {
  const WorldLayout l = LayoutWorld(WorldOf({Island("A", 400, 300)}), 0, kAmple, false, 0);
  const Rect zt = l.zoomTrack, at = l.alphaTrack;
  // The track runs linearly from 50 to 300, so a fifth of the way is 50 + 250 / 5 = 100. Halfway
  // is 175, yet 180 is expected: the value is rounded to tens. Points beyond either end take that
  // end's value.
  const std::pair<int, int> zoom[] = {{zt.x - 30, 50}, {zt.x, 50}, {zt.x + zt.w / 5, 100}, {zt.x + zt.w, 300},
                                      {zt.x + zt.w + 50, 300}, {zt.x + zt.w / 2, 180}};
  for (auto [x, want] : zoom) EXPECT_EQ(l.ZoomAt(x), want) << x;
  const std::pair<int, int> alpha[] = {{at.x - 1, 20}, {at.x, 20}, {at.x + at.w, 100}, {at.x + at.w / 2, 60}};
  for (auto [x, want] : alpha) EXPECT_EQ(l.AlphaAt(x), want) << x;
  // A slider without width counts as one pixel wide.
  WorldLayout thin = l;
  // A zero width would otherwise be a division by zero when a position is turned into a share of
  // the track.
  thin.zoomTrack.w = 0;
  EXPECT_EQ(thin.ZoomAt(thin.zoomTrack.x + 1), 300);
}

TEST(WorldLayout, ViewClampsZoomAndPan) {
  const WorldLayout l = LayoutWorld(WorldOf({Island("A", 400, 300)}), 0, kAmple, false, 0);
  struct Case {
    int panX, panY;
    double zoom;
    double wantZoom;
    int wantX, wantY;
  } cases[] = {
      {50, 70, 1, 1, 0, 0},           // the picture fits: centred, no pan
      {-20, -20, 2, 2, 0, 0},         // never before the picture's start
      {5000, 5000, 2, 2, 600, 450},   // never past its end
      {100, 100, 9, 3, 100, 100},     // at most 300 %
      {100, 100, 0.1, 0.5, 0, 0},     // at least 50 %, centred
  };
  for (const Case& c : cases) {
    // The largest pan is the zoomed picture less the stage. At zoom 2 the 600 × 450 stage shows a
    // 1200 × 900 picture, so the pan stops at 600 and 450. Zoom is clamped first, since the pan's
    // range depends on it.
    const WorldLayout v = l.WithView(c.panX, c.panY, c.zoom);
    EXPECT_DOUBLE_EQ(v.zoom, c.wantZoom);
    EXPECT_EQ(v.panX, c.wantX) << c.zoom;
    EXPECT_EQ(v.panY, c.wantY) << c.zoom;
  }
  const WorldLayout half = l.WithView(0, 0, 0.5);
  // A picture smaller than the stage is centred: (600 − 300) / 2 = 150 and (450 − 225) / 2 = 112,
  // the half pixel dropped. A larger one is shifted left and up by the pan.
  EXPECT_EQ(half.IslandRect(), (Rect{l.stage.x + 150, l.stage.y + 112, 300, 225}));
  const WorldLayout two = l.WithView(40, 30, 2);
  EXPECT_EQ(two.IslandRect(), (Rect{l.stage.x - 40, l.stage.y - 30, 1200, 900}));
}

TEST(WorldLayout, ZoomingAtAPointKeepsThePictureUnderIt) {
  const WorldLayout l = LayoutWorld(WorldOf({Island("A", 400, 300)}), 0, kAmple, false, 0).WithView(0, 0, 1);
  // The picture point under a window point, in picture pixels.
  auto under = [](const WorldLayout& v, int x, int y) {
    const Rect r = v.IslandRect();
    return std::pair{(x - r.x) / (v.scale * v.zoom), (y - r.y) / (v.scale * v.zoom)};
  };
  struct Case {
    double from, to;
    int x, y;
  } cases[] = {{1, 2, 300, 250}, {2, 3, 120, 400}, {3, 1.5, 30, 150}, {1.5, 2.5, 30, 90}};
  for (const Case& c : cases) {
    const WorldLayout before = l.WithView(0, 0, c.from);
    // At zoom 1 the picture just fills the stage and cannot be panned, so only the enlarged starts
    // get a pan. That pan makes the test cover a view that is already shifted.
    const WorldLayout moved = c.from > 1 ? before.WithView(200, 150, c.from) : before;
    const auto was = under(moved, c.x, c.y);
    const gfx::Point pan = moved.ZoomedAt(c.x, c.y, c.to);
    // ZoomedAt only works out the pan; WithView applies it, with its clamping. The points are
    // chosen so that the needed pan lies inside the allowed range, because at a clamped edge the
    // picture would have to slide under the pointer.
    const WorldLayout after = moved.WithView(pan.x, pan.y, c.to);
    const auto now = under(after, c.x, c.y);
    // The pan is in whole window pixels, so the point can move by a fraction of a picture pixel;
    // exact equality would fail on rounding alone.
    EXPECT_NEAR(now.first, was.first, 1.0) << c.from << " to " << c.to;
    EXPECT_NEAR(now.second, was.second, 1.0) << c.from << " to " << c.to;
  }
}

TEST(WorldLayout, SpotsFollowZoomAndNeverHitSmallerThan14) {
  const WorldMapInfo info = WorldOf({Island("A", 400, 300, {Spot(100, 80, 4), Spot(200, 150, 0)})});
  // At the smallest scale and zoom a facility is 2 pixels: hit over 14.
  const WorldLayout small = LayoutWorld(info, 0, {100, 100, 100, 100}, false, 0).WithView(0, 0, 0.5);
  ASSERT_DOUBLE_EQ(small.scale, 0.25);
  const Rect r = small.SpotRect(info.regions[0].spots[0]);
  EXPECT_EQ(r.w, kSpotHitMin);
  EXPECT_EQ(r.h, kSpotHitMin);
  const gfx::Point c = small.SpotCenter(info.regions[0].spots[0]);
  EXPECT_EQ(r.x, c.x - 7);
  // A rectangle of 14 around the centre covers −7 up to and including +6. This point is its last
  // column and first row, so an off-by-one on either side shows up here.
  EXPECT_EQ(WorldHitAt({}, c.x + 6, c.y - 7, info, small), (WorldHit{kHitSpot, 0}));
  // At scale 1.5 and zoom 2 a town is 66 pixels, centred on its spot.
  const WorldLayout big = LayoutWorld(info, 0, kAmple, false, 0).WithView(0, 0, 2);
  const protocol::WorldSpot& town = info.regions[0].spots[1];
  // The spot's picture position 200, 150 is multiplied by scale and zoom, 1.5 × 2 = 3, then added
  // to the picture's corner.
  EXPECT_EQ(big.SpotCenter(town), (gfx::Point{big.IslandRect().x + 600, big.IslandRect().y + 450}));
  EXPECT_EQ(big.SpotRect(town).w, 66);
}

TEST(WorldHitAt, OrderOfTheTests) {
  // Two spots overlap; the later one is drawn on top and wins.
  WorldMapInfo info = WorldOf({Island("A", 400, 300, {Spot(100, 100, 0), Spot(104, 102, 0), Spot(300, 250, 1)}),
                             Island("B", 400, 300)});
  const WorldLayout l = LayoutWorld(info, 0, kAmple, false, 0);
  // At scale 1.5 a town is 33 wide, so spot 0 reaches about 16 to each side, and spot 1 lies 6
  // right and 3 below it. A point 14 up and left is therefore in spot 0 alone, while 3 right and 2
  // down is in both.
  const gfx::Point a = l.SpotCenter(info.regions[0].spots[0]);
  const Rect card{20, 100, 200, 76};
  struct Case {
    const char* name;
    Rect card;
    int x, y;
    WorldHit want;
  } cases[] = {
      {"later spot on top", {}, a.x + 3, a.y + 2, {kHitSpot, 1}},
      {"first spot where only it lies", {}, a.x - 14, a.y - 14, {kHitSpot, 0}},
      {"the card over the spots", {l.stage.x, l.stage.y, 400, 200}, a.x + 3, a.y + 2, {kHitCardLine, (a.y + 2 - l.stage.y - 8) / 20}},
      {"card line 2", card, 30, 100 + 8 + 45, {kHitCardLine, 2}},
      {"close over everything", {l.close.x, 0, 40, 60}, l.close.x + 1, l.close.y + 1, {kHitClose, 0}},
      {"zoom out", {}, 10, l.h - 20, {kHitZoomStep, -1}},
      {"zoom in", {}, 130, l.h - 20, {kHitZoomStep, 1}},
      {"zoom reset", {}, 200, l.h - 20, {kHitZoomStep, 0}},
      {"zoom slider", {}, 40, l.h - 20, {kHitZoomTrack, 0}},
      {"opacity slider", {}, 250, l.h - 20, {kHitAlphaTrack, 0}},
      {"fit size", {}, l.sizeReset.x + 2, l.h - 20, {kHitSizeReset, 0}},
      {"grip", {}, l.w - 2, l.h - 2, {kHitGrip, 0}},
      {"title strip", {}, 200, 20, {kHitCaption, 0}},
      {"search", {}, 10, 50, {kHitSearch, 0}},
      {"favourites", {}, l.favs.x + 2, 50, {kHitFavs, 0}},
      {"all stats", {}, l.allStats.x + 2, 50, {kHitAllStats, 0}},
      {"second tab", {}, l.tabs[1].x + 2, 50, {kHitTab, 1}},
      {"lists", {}, l.lists.x + 2, 50, {kHitLists, 0}},
      {"stage", {}, l.stage.x + 380, l.stage.y + 20, {kHitStage, 0}},
      {"outside the stage", {}, 3, l.stage.y + 20, {kHitNone, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(WorldHitAt(c.card, c.x, c.y, info, l), c.want) << c.name;
  // The bare look: its caption is the row's free space above y 30.
  const WorldLayout bare = LayoutWorld(info, 0, kAmple, true, 0);
  // At 616 wide the row's last button ends at 576 and the close button starts at 580, so x 578 is
  // in the gap between them. The stage starts at y 30 here, which makes y 40 part of the picture.
  EXPECT_EQ(WorldHitAt({}, 578, 20, info, bare).kind, kHitCaption);
  EXPECT_EQ(WorldHitAt({}, 600, 40, info, bare).kind, kHitStage);
}

std::vector<std::string> Texts(const std::vector<CardLine>& lines) {
  std::vector<std::string> out;
  for (const CardLine& l : lines) out.push_back(l.text);
  return out;
}

TEST(WorldCardLinesFor, TitleAndLevelLine) {
  auto maps = [](int n) {
    std::vector<protocol::WorldEntry> out;
    for (int i = 0; i < n; ++i) out.push_back(Map(fmt::format("m{}", i)));
    return out;
  };
  struct Case {
    const char* name;
    protocol::WorldSpot spot;
    // Only the leading lines are given, since map lines follow them. The map count appears from
    // two maps on, and a server count larger than the list replaces the list's length. When
    // neither levels nor a count apply, the second line is left out altogether.
    std::vector<std::string> head;
  } cases[] = {
      {"field 21-30 with four maps", [&] {
         auto s = Spot(0, 0, 3, maps(4));
         s.title = "Ant Tunnel", s.levelMin = 21, s.levelMax = 30;
         return s;
       }(), {"Ant Tunnel", "Lv 21\u201330 \u00b7 4 maps"}},
      {"level 35 alone, one map", [&] {
         auto s = Spot(0, 0, 1, maps(1));
         s.title = "Ledge", s.levelMin = s.levelMax = 35;
         return s;
       }(), {"Ledge", "Lv 35"}},
      {"town with six maps", [&] {
         auto s = Spot(0, 0, 0, maps(6));
         s.title = "Harbour", s.levelMin = 1, s.levelMax = 10;
         return s;
       }(), {"Harbour", "6 maps"}},
      {"a spot marked town", [&] {
         auto s = Spot(0, 0, 1, maps(1));
         s.title = "Camp", s.town = true, s.levelMin = 5, s.levelMax = 9;
         return s;
       }(), {"Camp"}},
      {"facility without a level", [&] {
         auto s = Spot(0, 0, 4, maps(1));
         s.title = "Shop", s.levelMin = 5, s.levelMax = 9;
         return s;
       }(), {"Shop"}},
      {"server count above the list", [&] {
         auto s = Spot(0, 0, 2, maps(2));
         s.title = "Caves", s.mapCount = 40;
         return s;
       }(), {"Caves", "40 maps"}},
      {"no title: the first map's name", Spot(0, 0, 1, maps(1)), {"Map m0"}},
      {"neither title nor maps", Spot(0, 0, 1), {"Unmapped location"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> texts = Texts(WorldCardLinesFor("", "", c.spot));
    ASSERT_GE(texts.size(), c.head.size()) << c.name;
    EXPECT_EQ(std::vector(texts.begin(), texts.begin() + static_cast<long>(c.head.size())), c.head) << c.name;
    // A head of one line means no level line, so the next line must already be a map. rfind with
    // position 0 returns 0 only when the text begins with "Lv".
    if (c.head.size() == 1 && texts.size() > 1) {
      EXPECT_NE(texts[1].rfind("Lv", 0), 0u) << c.name;
    }
  }
}

// The card's level line and its "more" line are in the player's language;
// the title and the maps are names and stay as they are (a card joined in
// English showed "Lv 21–30 · 4 maps" in every language).
TEST(WorldCardLinesFor, TheLinesAreInThePlayersLanguage) {
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/ru.json") return std::nullopt;
    // "Map" is deliberately in the table: a title or map name wrongly sent through translation
    // would come out as "Карта". Twelve takes the Russian "many" form, so the count line must end
    // in "карт", not "карты".
    return R"({"Lv {min}–{max}": "Ур. {min}–{max}", "Map": "Карта",
               "{n} maps": {"one": "{n} карта", "few": "{n} карты", "many": "{n} карт", "other": "{n} карты"},
               "+{n} more": {"one": "ещё {n}", "few": "ещё {n}", "many": "ещё {n}", "other": "ещё {n}"}})";
  });
  i18n::Set("ru");
  std::vector<protocol::WorldEntry> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back(Map(fmt::format("m{}", i)));
  twelve[0].name = "Map";
  protocol::WorldSpot spot = Spot(0, 0, 3, twelve);
  spot.title = "Map";
  spot.levelMin = 21, spot.levelMax = 30;
  const std::vector<std::string> texts = Texts(WorldCardLinesFor("", "", spot));
  // The language and its source are global to the process. They are restored before the first
  // check, because a failed ASSERT leaves the test at once and later tests would then run in
  // Russian.
  i18n::Set("en");
  i18n::SetSource(nullptr);
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], "Map") << "a name, though it is also an interface text";
  EXPECT_EQ(texts[1], "Ур. 21–30 · 12 карт");
  EXPECT_EQ(texts[2], "Map");
  EXPECT_EQ(texts.back().rfind("ещё ", 0), 0u) << texts.back();
}

TEST(WorldCardLinesFor, CurrentMapAndTargetTakeTheLastSlots) {
  std::vector<protocol::WorldEntry> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back(Map(fmt::format("m{}", i), i == 3 ? 2 : 1));
  protocol::WorldSpot spot = Spot(0, 0, 3, twelve);
  spot.title = "Deep";
  spot.mapCount = 40;
  auto ids = [](const std::vector<CardLine>& lines) {
    std::vector<std::string> out;
    for (const CardLine& l : lines) {
      if (l.kind == kCardMap) out.push_back(l.id);
    }
    return out;
  };
  struct Case {
    const char* name;
    std::string here, target;
    // Ten map lines fit. The current map, if beyond them, takes the tenth slot and the target the
    // one before, pushing out m10 and m9. When m10 is itself the current map it stays last and
    // only m9 gives way. A current map this spot doesn't hold takes no slot.
    std::vector<std::string> maps;
  } cases[] = {
      {"neither", "", "", {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m10"}},
      {"current map twelfth", "m12", "", {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m12"}},
      {"both beyond ten", "m12", "m11", {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m11", "m12"}},
      {"tenth is the current map", "m10", "m12", {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m12", "m10"}},
      {"target only", "", "m11", {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m11"}},
      {"current map elsewhere", "x9", "m12", {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m12"}},
  };
  for (const Case& c : cases) {
    const std::vector<CardLine> lines = WorldCardLinesFor(c.here, c.target, spot);
    EXPECT_EQ(ids(lines), c.maps) << c.name;
    EXPECT_EQ(lines[1].text, "40 maps") << c.name;
    // The rest is counted from the maps in the list, 12 − 10 = 2, not from the server's 40 that
    // the count line shows.
    EXPECT_EQ(lines.back(), (CardLine{.text = "+2 more", .kind = kCardMore})) << c.name;
    for (const CardLine& l : lines) {
      if (l.kind != kCardMap) continue;
      EXPECT_EQ(l.here, l.id == c.here) << c.name << " " << l.id;
      EXPECT_EQ(l.target, !c.target.empty() && l.id == c.target) << c.name << " " << l.id;
      EXPECT_EQ(l.ghost, l.id == "m3") << c.name << " " << l.id;
    }
  }
}

TEST(WorldCardRect, BelowInTheUpperHalfAboveOtherwise) {
  const WorldLayout l = LayoutWorld(WorldOf({Island("A", 400, 300)}), 0, kAmple, false, 0);
  ASSERT_EQ(l.h, 562);
  ASSERT_EQ(l.stage, (Rect{8, 74, 600, 450}));
  struct Case {
    const char* name;
    Rect spot;
    int lines;
    // Each card is 270 wide, centred on the spot, and 20 high per line plus 16: three lines give
    // 76. It sits 16 below the spot (170 + 16 = 186) or 24 above it (350 − 24 − 76 = 250). Twelve
    // lines above the same spot would start at 70 and are held at 74.
    Rect want;
  } cases[] = {
      {"upper half: below", {300, 150, 20, 20}, 3, {175, 186, 270, 76}},
      {"lower half: above", {300, 350, 20, 20}, 3, {175, 250, 270, 76}},
      {"upper, but would pass the bottom", {300, 290, 20, 20}, 12, {175, 74, 270, 256}},
      {"upper and fits below", {300, 90, 20, 20}, 12, {175, 126, 270, 256}},
      {"never above y 74", {300, 350, 20, 20}, 12, {175, 74, 270, 256}},
      {"kept 8 from the left", {0, 150, 14, 14}, 2, {8, 180, 270, 56}},
      {"kept 8 from the right", {600, 150, 14, 14}, 2, {616 - 278, 180, 270, 56}},
  };
  for (const Case& c : cases) EXPECT_EQ(WorldCardRect(c.spot, c.lines, l), c.want) << c.name;
  // A narrow window: the card is the window less 16.
  WorldLayout narrow = l;
  narrow.w = 200;
  EXPECT_EQ(WorldCardRect({90, 150, 20, 20}, 2, narrow).w, 184);
}

TEST(WorldStart, ChoosesInTurn) {
  WorldMapInfo info = WorldOf({Island("MapleIsland", 10, 10, {Spot(1, 1, 0, {Map("100")})}),
                             Island("VictoriaIsland", 10, 10, {Spot(1, 1, 0, {Map("200")})}),
                             Island("Ossyria", 10, 10, {Spot(1, 1, 0, {Map("300")})})});
  info.regions[2].label = "El Nath Mountains";
  struct Case {
    const char* name;
    // Sources are tried in this order: the current map, then the last one, then the saved island,
    // then the default. An unknown map id is not the end of its step, as the group name is still
    // tried.
    std::string here, hereGroup, lastHere, lastGroup, saved;
    // Group names match an island's id or label regardless of case and spaces, so "Maple Island"
    // finds "MapleIsland". The saved value must equal the id exactly, which is why "ossyria" falls
    // through to the default at index 1.
    IslandChoice want;
  } cases[] = {
      {"current map", "300", "", "100", "", "MapleIsland", {2, kFromHere}},
      {"current group by label", "999", " el nath mountains ", "", "", "", {2, kFromHere}},
      {"current group by id", "999", "ossyria", "", "", "", {2, kFromHere}},
      {"unknown current map falls to the last", "999", "nowhere", "100", "", "", {0, kFromLast}},
      {"last map", "", "", "300", "", "VictoriaIsland", {2, kFromLast}},
      {"last group", "", "", "999", "Maple Island", "", {0, kFromLast}},
      {"saved island", "", "", "", "", "Ossyria", {2, kFromSaved}},
      {"saved island is exact", "", "", "", "", "ossyria", {1, kFromDefault}},
      {"the default island", "", "", "", "", "", {1, kFromDefault}},
  };
  for (const Case& c : cases) {
    // Each case fills a copy, so the fields of one case can't leak into the next.
    WorldMapInfo i = info;
    i.here = c.here, i.hereGroup = c.hereGroup, i.lastHere = c.lastHere, i.lastGroup = c.lastGroup;
    EXPECT_EQ(WorldStart(c.saved, i), c.want) << c.name;
  }
  // With no island of the default's id the first one is used, still reported as the default. The
  // lookups below return -1 instead of falling back, and a group name of spaces alone counts as no
  // name.
  WorldMapInfo noDefault = WorldOf({Island("A", 1, 1), Island("B", 1, 1)});
  EXPECT_EQ(WorldStart("", noDefault), (IslandChoice{0, kFromDefault}));
  EXPECT_EQ(HereIsland(noDefault), -1);
  EXPECT_EQ(IslandByGroup("   ", noDefault), -1);
}

}  // namespace
}  // namespace bd::worldmap
