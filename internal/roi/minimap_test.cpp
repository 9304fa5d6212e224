// Finding the player's dot and the minimap's frame around it.
#include "roi/minimap.h"

#include <gtest/gtest.h>

#include <functional>

namespace bd::roi {
namespace {

constexpr img::RGBA kGround{40, 60, 90, 255};
constexpr img::RGBA kBorder{240, 240, 240, 255};
constexpr img::RGBA kDot{255, 230, 40, 255};

// A minimap frame with a one-pixel bright border around inner, on a dark
// ground.
img::Image Map(img::Rect inner, int size = 400) {
  img::Image im(img::Rect{0, 0, size, size});
  im.Fill(im.Bounds(), kGround);
  im.Fill(img::Rect{inner.x0 - 1, inner.y0 - 1, inner.x1 + 1, inner.y1 + 1}, kBorder);
  im.Fill(inner, kGround);
  return im;
}
void Dot(const img::Image& im, int x, int y, int size = 5) { im.Fill(img::Rect::XYWH(x, y, size, size), kDot); }

TEST(Minimap, DotAndFrame) {
  const img::Rect inner{10, 20, 210, 120};
  struct Case {
    const char* what;
    std::function<void(const img::Image&)> draw;
    std::optional<std::pair<double, double>> want;
  };
  const Case cases[] = {
      {"dot at the centre", [](const img::Image& im) { Dot(im, 108, 68); }, std::pair{0.5, 0.5}},
      {"dot near the left border", [](const img::Image& im) { Dot(im, 14, 68); }, std::pair{0.03, 0.5}},
      {"a large yellow patch is no dot", [](const img::Image& im) { im.Fill(img::Rect::XYWH(50, 40, 12, 12), kDot); },
       std::nullopt},
      {"a ring is passed over, the next dot taken",
       [](const img::Image& im) {
         im.Fill(img::Rect::XYWH(30, 30, 8, 8), kDot);
         im.Fill(img::Rect::XYWH(31, 31, 6, 6), kGround);
         Dot(im, 108, 68);
       },
       std::pair{0.5, 0.5}},
      {"no dot", [](const img::Image&) {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const img::Image im = Map(inner);
    c.draw(im);
    const std::optional<MinimapPlace> got = MinimapPlaceIn(im, 1);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
    if (!got) continue;
    EXPECT_EQ(got->frame, inner) << c.what;
    EXPECT_NEAR(got->fx, c.want->first, 0.01) << c.what;
    EXPECT_NEAR(got->fy, c.want->second, 0.01) << c.what;
  }
}

TEST(Minimap, FramesTooSmallOrOpenGiveNothing) {
  // A frame of 39 units across gives nothing; the search goes on to a later
  // dot in a frame that is large enough.
  img::Image im = Map(img::Rect{10, 10, 49, 100});
  Dot(im, 27, 50);
  EXPECT_FALSE(MinimapPlaceIn(im, 1).has_value());
  im.Fill(img::Rect{99, 149, 302, 252}, kBorder);
  im.Fill(img::Rect{100, 150, 301, 251}, kGround);
  Dot(im, 198, 198);
  const auto later = MinimapPlaceIn(im, 1);
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->frame, (img::Rect{100, 150, 301, 251}));

  // Without a left border there is no frame.
  img::Image open = Map(img::Rect{10, 20, 210, 120});
  open.Fill(img::Rect{9, 19, 10, 121}, kGround);
  Dot(open, 108, 68);
  EXPECT_FALSE(MinimapPlaceIn(open, 1).has_value());
}

TEST(Minimap, AWantedShapePicksTheMatchingBorders) {
  // Two nested frames: the inner one is square, the outer one 30:13.
  img::Image im(img::Rect{0, 0, 400, 400});
  im.Fill(im.Bounds(), kGround);
  auto border = [&](img::Rect r) {
    im.Fill(img::Rect{r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y0}, kBorder);
    im.Fill(img::Rect{r.x0 - 1, r.y1, r.x1 + 1, r.y1 + 1}, kBorder);
    im.Fill(img::Rect{r.x0 - 1, r.y0, r.x0, r.y1}, kBorder);
    im.Fill(img::Rect{r.x1, r.y0, r.x1 + 1, r.y1}, kBorder);
  };
  const img::Rect outer{20, 70, 320, 200}, inner{120, 85, 220, 185};
  border(outer);
  border(inner);
  Dot(im, 168, 133);
  const auto plain = MinimapPlaceIn(im, 1);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->frame, inner);
  const auto shaped = MinimapPlaceShaped(im, 300, 130, 1);
  ASSERT_TRUE(shaped.has_value());
  EXPECT_EQ(shaped->frame, outer);
}

}  // namespace
}  // namespace bd::roi
