#include "ocr/picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace bd::ocr::detail {
namespace {

using img::Gray;
using img::Rect;

// A white picture of w × h with ink (0) at the given points.
Gray Inked(int w, int h, std::initializer_list<std::pair<int, int>> ink) {
  Gray g(Rect{0, 0, w, h}, 255);
  for (auto [x, y] : ink) g.Set(x, y, 0);
  return g;
}

TEST(Sort, TellsTheShapeAndWhereTheInkIs) {
  struct Case {
    const char* name;
    Gray pic;
    Shape shape;
    Rect ink;  // inkX0, inkY0, inkX1, inkY1 when binary
  };
  // Widths around the 16-byte steps, so the odd value or the ink may sit in
  // the stepped part of a row or in its tail.
  std::vector<Case> cases;
  cases.push_back({"all white", Gray(Rect{0, 0, 37, 5}, 255), Shape::kUniform, {}});
  cases.push_back({"all black", Gray(Rect{0, 0, 37, 5}, 0), Shape::kUniform, {}});
  cases.push_back({"one ink pixel in the tail", Inked(37, 5, {{36, 4}}), Shape::kBinary, {36, 4, 37, 5}});
  cases.push_back({"ink spread", Inked(40, 6, {{3, 1}, {20, 4}, {31, 2}}), Shape::kBinary, {3, 1, 32, 5}});
  cases.push_back({"ink in the first column", Inked(16, 3, {{0, 0}, {0, 2}}), Shape::kBinary, {0, 0, 1, 3}});
  for (int x : {0, 15, 16, 31, 33}) {
    Gray g = Inked(34, 4, {{1, 1}});
    g.Set(x, 3, 254);
    cases.push_back({"a grey value", std::move(g), Shape::kGray, {}});
  }
  {
    // Ink on a quarter of the pixels or more: Tesseract might take the
    // white as ink, so it goes over as bytes.
    Gray quarter(Rect{0, 0, 20, 4}, 255);
    for (int x = 0; x < 20; ++x) quarter.Set(x, 2, 0);
    cases.push_back({"a quarter inked", std::move(quarter), Shape::kGray, {}});
    Gray under(Rect{0, 0, 20, 4}, 255);
    for (int x = 0; x < 19; ++x) under.Set(x, 2, 0);
    cases.push_back({"just under a quarter", std::move(under), Shape::kBinary, {0, 2, 19, 3}});
  }
  for (const Case& c : cases) {
    const Sorted s = Sort(c.pic);
    EXPECT_EQ(s.shape, c.shape) << c.name;
    if (c.shape != Shape::kBinary) continue;
    EXPECT_EQ((Rect{s.inkX0, s.inkY0, s.inkX1, s.inkY1}), c.ink) << c.name;
  }
}

TEST(Sort, AViewCountsOnlyItsOwnPixels) {
  // The parent's ink outside the view and its odd values are not the view's.
  Gray parent(Rect{-5, -5, 60, 20}, 128);
  Gray view = parent.View(Rect{10, 2, 45, 9});
  for (int y = 2; y < 9; ++y) {
    for (int x = 10; x < 45; ++x) view.Set(x, y, 255);
  }
  view.Set(30, 6, 0);
  const Sorted s = Sort(view);
  EXPECT_EQ(s.shape, Shape::kBinary);
  EXPECT_EQ((Rect{s.inkX0, s.inkY0, s.inkX1, s.inkY1}), (Rect{20, 4, 21, 5}));
}

TEST(PackZeros, SetsTheLeftmostPixelAsTheHighestBit) {
  // Every width around the 32-pixel words, ink at every column of a row and
  // nowhere else; a view that starts off the parent's first column.
  for (int w = 1; w <= 70; ++w) {
    const int wpl = (w + 31) / 32;
    for (int ink = 0; ink < w; ++ink) {
      Gray parent(Rect{-3, 0, w + 5, 2}, 255);
      Gray pic = parent.View(Rect{0, 0, w, 2});
      pic.Set(ink, 1, 0);
      std::vector<uint32_t> words(static_cast<size_t>(2 * wpl), 0);
      PackZeros(pic, words.data(), wpl);
      for (int i = 0; i < 2 * wpl; ++i) {
        const bool mine = i == wpl + ink / 32;
        const uint32_t want = mine ? 0x80000000u >> (ink % 32) : 0;
        ASSERT_EQ(words[static_cast<size_t>(i)], want) << "width " << w << " ink " << ink << " word " << i;
      }
    }
  }
}

}  // namespace
}  // namespace bd::ocr::detail
