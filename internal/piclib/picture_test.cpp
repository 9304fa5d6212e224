#include "piclib/picture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "img/codec.h"
#include "testkit/gif.h"

namespace bd::piclib {
namespace {

using std::chrono::milliseconds;
using testkit::GifFrame;

// Frames numbered by their delay: frame i waits i + 2 hundredths.
std::vector<GifFrame> Numbered(int n) {
  std::vector<GifFrame> frames;
  for (int i = 0; i < n; i++) frames.push_back({img::Rect::XYWH(0, 0, 2, 2), 1 + i % 3, i + 2});
  return frames;
}

TEST(Animation, AtMost32WholeFramesEachCarryingTheDelaysItStandsFor) {
  struct Case {
    int frames;
    size_t kept;
    int64_t firstDelayMs;  // frames 0 .. step-1 summed
  };
  const Case cases[] = {
      {100, 25, (2 + 3 + 4 + 5) * 10},  // every fourth frame
      {33, 17, (2 + 3) * 10},           // every second frame
      {32, 32, 2 * 10},
      {2, 2, 2 * 10},
  };
  for (const Case& c : cases) {
    auto decoded = DecodePicture(testkit::WriteGif(2, 2, Numbered(c.frames)));
    ASSERT_TRUE(decoded.has_value()) << decoded.error().Message();
    ASSERT_NE(decoded->anim, nullptr) << c.frames;
    const Animation& a = *decoded->anim;
    EXPECT_EQ(a.frames.size(), c.kept) << c.frames;
    ASSERT_EQ(a.delays.size(), c.kept);
    EXPECT_EQ(a.delays.front(), milliseconds(c.firstDelayMs)) << c.frames;
    // Nothing is lost: the kept frames play as long as all of them did.
    EXPECT_EQ(a.total, milliseconds((int64_t{c.frames} * (c.frames - 1) / 2 + 2 * c.frames) * 10)) << c.frames;
    EXPECT_TRUE(decoded->img.SamePixels(a.frames.front()));
  }
}

TEST(Animation, KeptFramesAreWholePicturesWithDisposalApplied) {
  // A red screen; a green dot that is cleared afterwards; a blue dot that is
  // restored afterwards; a last black dot. 4 frames: all kept.
  const std::vector<GifFrame> frames = {
      {img::Rect::XYWH(0, 0, 3, 1), 1, 5},
      {img::Rect::XYWH(0, 0, 1, 1), 2, 5, 2},
      {img::Rect::XYWH(1, 0, 1, 1), 3, 5, 3},
      {img::Rect::XYWH(2, 0, 1, 1), 0, 5},
  };
  auto decoded = DecodePicture(testkit::WriteGif(3, 1, frames));
  ASSERT_TRUE(decoded.has_value());
  ASSERT_NE(decoded->anim, nullptr);
  auto row = [](const img::Image& im) {
    std::string s;
    for (int x = 0; x < 3; x++) {
      const img::RGBA c = im.At(x, 0);
      s += c.a == 0 ? '.' : c.r == 255 ? 'r' : c.g == 255 ? 'g' : c.b == 255 ? 'b' : 'k';
    }
    return s;
  };
  std::vector<std::string> rows;
  for (const img::Image& f : decoded->anim->frames) rows.push_back(row(f));
  EXPECT_THAT(rows, ::testing::ElementsAre("rrr", "grr", ".br", ".rk"));
}

TEST(Animation, ShortDelaysPlayAtATenthOfASecond) {
  std::vector<GifFrame> frames = Numbered(3);
  frames[0].delay = 0;
  frames[1].delay = 1;  // 10 ms
  frames[2].delay = 2;  // 20 ms stays
  auto decoded = DecodePicture(testkit::WriteGif(2, 2, frames));
  ASSERT_TRUE(decoded.has_value());
  ASSERT_NE(decoded->anim, nullptr);
  EXPECT_THAT(decoded->anim->delays, ::testing::ElementsAre(milliseconds(100), milliseconds(100), milliseconds(20)));
  EXPECT_EQ(decoded->anim->total, milliseconds(220));
}

TEST(Animation, StillPicturesAndGIFsOverTheAnimationLimit) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"one frame", testkit::WriteGif(2, 2, Numbered(1))},
      // 2 × 4096 × 2048 = 16,777,216 pixels, over 8,388,608: its first frame.
      {"two huge frames", testkit::WriteGif(4096, 2048, {{img::Rect::XYWH(0, 0, 2, 2), 1}, {img::Rect::XYWH(2, 0, 2, 2), 2}})},
      {"PNG", img::EncodePNG(img::Image(img::Rect::XYWH(0, 0, 3, 2))).value()},
  };
  for (const Case& c : cases) {
    auto decoded = DecodePicture(c.bytes);
    ASSERT_TRUE(decoded.has_value()) << c.what << ": " << decoded.error().Message();
    EXPECT_EQ(decoded->anim, nullptr) << c.what;
    EXPECT_FALSE(decoded->img.Empty()) << c.what;
  }
}

// 50,000 one-pixel frames pass the pixel limit (frames × screen is small):
// they were all decoded and copied before 32 were kept. The frame count is now
// bounded before any pixel is decoded, and such a GIF shows its first frame.
TEST(Animation, AGIFOfTooManyFramesShowsItsFirstAtOnce) {
  const std::string many = testkit::WriteGif(1, 1, std::vector<GifFrame>(50'000, {img::Rect::XYWH(0, 0, 1, 1), 2, 1}));
  const std::string most = testkit::WriteGif(1, 1, std::vector<GifFrame>(img::kMaxGIFFrames, {img::Rect::XYWH(0, 0, 1, 1), 2, 1}));
  const auto start = std::chrono::steady_clock::now();
  auto still = DecodePicture(many);
  auto played = DecodePicture(most);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  ASSERT_TRUE(still.has_value()) << still.error().Message();
  EXPECT_EQ(still->anim, nullptr);
  EXPECT_EQ(still->img.At(0, 0), testkit::kGifPalette[2]);
  ASSERT_TRUE(played.has_value());
  ASSERT_NE(played->anim, nullptr);
  EXPECT_EQ(played->anim->frames.size(), kMaxAnimationFrames);
  EXPECT_EQ(played->anim->total, milliseconds(img::kMaxGIFFrames * 10)) << "the kept frames carry every delay";
}

TEST(Animation, EveryDecodeKeepsThePixelLimit) {
  // A PNG header claiming 10,000 × 10,000 pixels: refused before any pixel.
  img::Image small(img::Rect::XYWH(0, 0, 1, 1));
  std::string png = img::EncodePNG(small).value();
  const unsigned char huge[8] = {0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10};
  png.replace(16, 8, reinterpret_cast<const char*>(huge), 8);
  auto decoded = DecodePicture(png);
  ASSERT_FALSE(decoded.has_value());
  EXPECT_THAT(decoded.error().Message(), ::testing::HasSubstr("limit"));
  EXPECT_FALSE(DecodePicture("JFIF not a format we read").has_value());
}

TEST(Animation, NeedsTwoFramesAndAsManyDelays) {
  std::vector<img::Image> two(2, img::Image(img::Rect::XYWH(0, 0, 1, 1)));
  EXPECT_EQ(NewAnimation(two, {milliseconds(50)}), nullptr);
  EXPECT_EQ(NewAnimation({two[0]}, {milliseconds(50)}), nullptr);
  EXPECT_NE(NewAnimation(two, {milliseconds(50), milliseconds(50)}), nullptr);
}

}  // namespace
}  // namespace bd::piclib
