#include "worldmap/draw.h"

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "gfx/palette.h"

namespace bd::worldmap {
namespace {

constexpr Room kRoomy{4000, 4000, 5000, 5000};

std::shared_ptr<const img::Image> Plain(int w, int h, img::RGBA c) {
  img::Image im(img::Rect::XYWH(0, 0, w, h));
  im.Fill(im.Bounds(), c);
  return std::make_shared<const img::Image>(im);
}

protocol::WorldSpot SpotOf(int64_t x, int64_t y, int64_t type, std::vector<std::string> ids) {
  protocol::WorldSpot s;
  s.x = x, s.y = y, s.type = type;
  for (auto& id : ids) {
    protocol::WorldEntry e;
    e.id = id;
    e.name = "Map " + id;
    e.kind = 1;
    s.maps.push_back(e);
  }
  return s;
}

// An island of one colour with spots; its picture given or not.
WorldMapInfo IslandWorld(std::vector<protocol::WorldSpot> spots, bool picture = true) {
  WorldMapInfo info;
  protocol::WorldRegion r;
  r.id = "Isle";
  r.label = "Isle";
  r.picture = "isle.png";
  r.w = 400;
  r.h = 300;
  r.spots = std::move(spots);
  info.regions.push_back(r);
  if (picture) info.pictures["isle.png"] = Plain(400, 300, {30, 120, 60, 255});
  return info;
}

// Painted is one paint of a scene at scale 1 on a canvas of its own.
struct Painted {
  std::unique_ptr<gfx::Painter> painter = gfx::Painter::New(1);
  std::unique_ptr<gfx::Canvas> canvas;
  gfx::Pixel At(int x, int y) const { return canvas->At(x, y); }
  bool Is(int x, int y, gfx::Colour c) const {
    const gfx::Pixel p = At(x, y);
    return p.r == c.r && p.g == c.g && p.b == c.b;
  }
};

Painted PaintScene(const WorldScene& s, WorldIcons& icons) {
  Painted out;
  out.canvas = std::make_unique<gfx::Canvas>(s.layout.w, s.layout.h);
  const gfx::Dc dc(*out.canvas, *out.painter, gfx::ThemeOf(false));
  DrawWorldMap(dc, s, icons);
  out.canvas->Flush();
  return out;
}

TEST(DrawWorldMap, ASmallMarkerIsDrawnSixPixelsAndItsPictureStandsInForTheDot) {
  const gfx::Theme& t = gfx::ThemeOf(false);
  // The smallest scale at the smallest zoom: a facility is 2 pixels by its
  // table size, drawn at 6 (while hit over 14, WorldLayout::SpotRect).
  for (bool marker : {false, true}) {
    WorldMapInfo info = IslandWorld({SpotOf(200, 150, 4, {"1"})});
    if (marker) info.pictures["marker-facility"] = Plain(8, 8, {250, 0, 250, 255});
    WorldScene s;
    s.info = &info;
    s.layout = LayoutWorld(info, 0, {100, 100, 100, 100}, false, 0).WithView(0, 0, 0.5);
    WorldIcons icons(1);
    const Painted p = PaintScene(s, icons);
    const gfx::Point c = s.layout.SpotCenter(info.regions[0].spots[0]);
    const gfx::Colour ink = marker ? gfx::Colour{250, 0, 250} : t[gfx::kYellow];
    int across = 0;
    for (int x = c.x - 10; x <= c.x + 10; ++x) across += p.Is(x, c.y, ink);
    // The dot of radius 3 is 7 across; the picture fills its 6-pixel square.
    EXPECT_EQ(across, marker ? 6 : 7) << (marker ? "picture" : "dot");
    EXPECT_EQ(s.layout.SpotRect(info.regions[0].spots[0]).w, kSpotHitMin);
  }
}

TEST(DrawWorldMap, HereAndTargetArrowsStandSixteenApart) {
  WorldMapInfo info = IslandWorld({SpotOf(100, 150, 1, {"a", "b"}), SpotOf(300, 150, 1, {"c"})});
  info.here = "a";
  struct Case {
    const char* name;
    std::string target;
    int spot;
    int hereDx, targetDx;  // 99: no such arrow over that spot
  } cases[] = {
      {"both on one spot", "b", 0, -8, 8},
      {"here only", "", 0, 0, 99},
      {"target elsewhere", "c", 1, 99, 0},
  };
  for (const Case& c : cases) {
    WorldScene s;
    s.info = &info;
    s.target = c.target;
    s.layout = LayoutWorld(info, 0, kRoomy, false, 0).WithView(0, 0, 1);
    WorldIcons icons(1);
    const Painted p = PaintScene(s, icons);
    const protocol::WorldSpot& spot = info.regions[0].spots[static_cast<size_t>(c.spot)];
    const gfx::Point centre = s.layout.SpotCenter(spot);
    const int tip = centre.y - static_cast<int>(17 * 1.5 * 0.5) - 2;
    // The arrow's body, a few pixels above its tip.
    if (c.hereDx != 99) {
      EXPECT_TRUE(p.Is(centre.x + c.hereDx, tip - 6, kHereRed)) << c.name;
    } else {
      EXPECT_FALSE(p.Is(centre.x, tip - 6, kHereRed)) << c.name;
    }
    if (c.targetDx != 99) {
      EXPECT_TRUE(p.Is(centre.x + c.targetDx, tip - 6, kTargetViolet)) << c.name;
    }
  }
}

TEST(DrawWorldMap, WhatShowsBeforeThePicturesCome) {
  const gfx::Theme& t = gfx::ThemeOf(false);
  // Without islands: the frame and the note, no tool row.
  WorldMapInfo none;
  WorldScene s;
  s.info = &none;
  s.layout = LayoutWorld(none, 0, kRoomy, false, 0);
  WorldIcons icons(1);
  Painted p = PaintScene(s, icons);
  EXPECT_TRUE(p.Is(200, 3, t[gfx::kPanel])) << "the title strip";
  EXPECT_TRUE(p.Is(20, s.layout.h - 15, t[gfx::kBg])) << "no zoom buttons";
  // An island without its picture: the stage waits, tabs and tool row show.
  WorldMapInfo bare = IslandWorld({SpotOf(100, 100, 0, {"a"})}, false);
  s.info = &bare;
  s.layout = LayoutWorld(bare, 0, kRoomy, false, 0);
  p = PaintScene(s, icons);
  EXPECT_TRUE(p.Is(s.layout.stage.x + 20, s.layout.stage.y + 20, t[gfx::kPanel])) << "the waiting stage";
  EXPECT_TRUE(p.Is(s.layout.zoomMinus.x + 2, s.layout.zoomMinus.y + 2, t[gfx::kPanel])) << "the zoom button";
  EXPECT_TRUE(p.Is(s.layout.tabs[0].x + 3, s.layout.tabs[0].y + 20, t[gfx::kAccent])) << "the island's tab";
  EXPECT_EQ(icons.isle.made, 0);
}

TEST(DrawWorldMap, TheIslandIconIsRemadeOnlyWhenItsVisiblePartChanges) {
  WorldMapInfo info = IslandWorld({SpotOf(100, 100, 0, {"a"})});
  info.here = "a";
  WorldScene s;
  s.info = &info;
  const WorldLayout base = LayoutWorld(info, 0, kRoomy, false, 0);
  s.layout = base.WithView(100, 100, 2);
  WorldIcons icons(1);
  PaintScene(s, icons);
  ASSERT_EQ(icons.isle.made, 1);
  // Hovering, the blink and a plain redraw reuse it.
  s.hover = 0;
  s.nowMs = 500;
  PaintScene(s, icons);
  s.card = WorldCardRect(s.layout.SpotRect(info.regions[0].spots[0]), 3, s.layout);
  PaintScene(s, icons);
  EXPECT_EQ(icons.isle.made, 1);
  // A pan of one pixel moves the same part by one pixel (a picture pixel is
  // three here); a pan past a picture pixel cuts another part.
  const IslandPart at100 = IslandView(info.pictures["isle.png"], 1, s.layout, icons.isle);
  s.layout = base.WithView(101, 100, 2);
  PaintScene(s, icons);
  EXPECT_EQ(icons.isle.made, 1);
  const IslandPart at101 = IslandView(info.pictures["isle.png"], 1, s.layout, icons.isle);
  EXPECT_EQ(at101.devX, at100.devX - 1);
  EXPECT_EQ(at101.icon, at100.icon);
  s.layout = base.WithView(104, 100, 2);
  PaintScene(s, icons);
  EXPECT_EQ(icons.isle.made, 2);
  // At zoom 2 the part cut covers the stage's share of the picture.
  EXPECT_EQ(icons.isle.src, (img::Rect{34, 33, 235, 184}));
  EXPECT_EQ(icons.isle.w, 201 * 3);
}

TEST(IslandSource, ThePartOfThePictureBehindTheStage) {
  struct Case {
    img::Rect bounds;
    Rect r, v;
    img::Rect want;
  } cases[] = {
      {{0, 0, 400, 300}, {8, 74, 600, 450}, {8, 74, 600, 450}, {0, 0, 400, 300}},      // all of it
      {{0, 0, 400, 300}, {-92, -26, 1200, 900}, {8, 74, 600, 450}, {33, 33, 234, 184}},  // zoomed and panned
      {{10, 20, 410, 320}, {8, 74, 600, 450}, {8, 74, 300, 450}, {10, 20, 210, 320}},  // bounds not at 0
  };
  for (const Case& c : cases) EXPECT_EQ(IslandSource(c.bounds, c.r, c.v), c.want);
}

TEST(DrawWorldMap, TheCurrentMapDotBlinksOnlyWhileTheMapIsKnown) {
  const gfx::Theme& t = gfx::ThemeOf(false);
  WorldMapInfo info = IslandWorld({SpotOf(100, 100, 0, {"a"})});
  WorldScene s;
  s.info = &info;
  s.layout = LayoutWorld(info, 0, kRoomy, false, 0);
  // The dot's place: the ring before the label, centred in the button.
  auto dotAt = [&](const Painted& p) {
    const Rect r = s.layout.here;
    for (int x = r.x; x < r.x + r.w / 2; ++x) {
      if (p.Is(x, r.y + r.h / 2, t[gfx::kBad])) return true;
    }
    return false;
  };
  WorldIcons icons(1);
  struct Case {
    std::string here;
    int64_t ms;
    bool dot;
  } cases[] = {{"a", 1000, true}, {"a", 1499, true}, {"a", 1500, false}, {"a", 2000, true}, {"", 1000, false}};
  for (const Case& c : cases) {
    info.here = c.here;
    s.nowMs = c.ms;
    EXPECT_EQ(dotAt(PaintScene(s, icons)), c.dot) << c.here << " at " << c.ms;
  }
}

TEST(DrawWorldMap, ThePinnedCardHasTheAccentOutline) {
  const gfx::Theme& t = gfx::ThemeOf(false);
  WorldMapInfo info = IslandWorld({SpotOf(100, 100, 0, {"a", "b"})});
  info.here = "b";
  for (bool pinned : {false, true}) {
    WorldScene s;
    s.info = &info;
    s.layout = LayoutWorld(info, 0, kRoomy, false, 0);
    if (pinned) {
      s.pinned = 0;
    } else {
      s.hover = 0;
    }
    s.card = WorldCardRect(s.layout.SpotRect(info.regions[0].spots[0]), 4, s.layout);
    WorldIcons icons(1);
    const Painted p = PaintScene(s, icons);
    EXPECT_TRUE(p.Is(s.card.x + s.card.w / 2, s.card.y, pinned ? t[gfx::kAccent] : t[gfx::kLine])) << pinned;
    // The current map's line: a red triangle.
    EXPECT_TRUE(p.Is(s.card.x + 10, s.card.y + 8 + 3 * 20 + 10, kHereRed)) << pinned;
  }
}

}  // namespace
}  // namespace bd::worldmap
