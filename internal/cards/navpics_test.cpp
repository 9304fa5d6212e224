// The navigation pictures the program carries: every one decoded, the
// spinner's frames turned from its picture, and the turning itself.
#include "cards/navpics.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string_view>

namespace bd::cards {
namespace {

TEST(Turned, ClockwiseOntoItsDiagonal) {
  // A 6 × 8 picture, blue with its top-left pixel red: its diagonal is 10.
  img::Image pic(img::Rect::XYWH(0, 0, 6, 8));
  pic.Fill(pic.Bounds(), {0, 0, 255, 255});
  pic.Set(0, 0, {255, 0, 0, 255});
  const img::Image quarter = Turned(pic, std::numbers::pi / 2);
  EXPECT_EQ(quarter.Width(), 10);
  EXPECT_EQ(quarter.Height(), 10);
  // Turned a quarter clockwise, the top-left corner goes to the top right:
  // its centre (−2.5, −3.5) from the middle comes to (3.5, −2.5).
  EXPECT_EQ(quarter.At(8, 2), (img::RGBA{255, 0, 0, 255}));
  EXPECT_EQ(quarter.At(1, 7), (img::RGBA{0, 0, 255, 255}));
  EXPECT_EQ(quarter.At(0, 0).a, 0);  // outside the picture: transparent
  EXPECT_EQ(quarter.At(0, 1).a, 0);
  // A whole turn gives the picture back in the middle of the square.
  const img::Image whole = Turned(pic, 2 * std::numbers::pi);
  EXPECT_EQ(whole.At(2, 1), (img::RGBA{255, 0, 0, 255}));
  EXPECT_EQ(whole.At(3, 1), (img::RGBA{0, 0, 255, 255}));
  // Blending with the transparent outside never darkens an edge's colour.
  const img::Image tilted = Turned(pic, 0.3);
  for (int y = 0; y < tilted.Height(); ++y) {
    for (int x = 0; x < tilted.Width(); ++x) {
      const img::RGBA c = tilted.At(x, y);
      if (c.a > 0) {
        EXPECT_NEAR(c.r + c.b, 255, 2) << x << "," << y;
      }
    }
  }
  // An empty picture turns into an empty square, not a crash.
  EXPECT_EQ(Turned(img::Image{}, 1).Width(), 0);
}

TEST(NavPictures, AllCarriedAndTheSpinnerTurns) {
  for (std::string_view name : kNavPictures) {
    const auto pic = NavPicture(name);
    ASSERT_NE(pic, nullptr) << name;
    EXPECT_GT(pic->Width(), 0) << name;
  }
  EXPECT_EQ(NavPicture("arrow-up"), nullptr);
  EXPECT_EQ(NavPicture("worldmap-button")->Width(), 558);
  EXPECT_EQ(NavPicture("worldmap-button")->Height(), 320);
  const auto& frames = SpinFrames();
  ASSERT_EQ(frames.size(), static_cast<size_t>(kSpinFrames));
  // Frame i is the spinner turned by i × 15°; made once.
  const img::Image six = Turned(*NavPicture("spinner"), 6 * std::numbers::pi / 12);
  ASSERT_EQ(frames[6]->Width(), six.Width());
  EXPECT_EQ(frames[6]->At(20, 100), six.At(20, 100));
  EXPECT_EQ(&SpinFrames(), &frames);
  int differ = 0;
  for (int x = 0; x < frames[0]->Width(); ++x) differ += frames[0]->At(x, 68) != frames[3]->At(x, 68);
  EXPECT_GT(differ, 0);
}

}  // namespace
}  // namespace bd::cards
