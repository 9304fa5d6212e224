/*
 * Tests the icon caches by what they hold, how many icons they have made and whether the same
 * pointer comes back. Limits are crossed with many small pictures, each its own object and so its
 * own key. Other tests draw on a canvas or present a window of the simulated platform and read
 * single pixels back, and one covers the item card.
 */
#include "ui/icon_cache.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "gfx/canvas.h"
#include "platform/sim/sim_platform.h"
#include "ui/glow.h"
#include "ui/item_card.h"

namespace bd::ui {
namespace {

// A solid picture w × h, left half red, right half blue.
Picture Solid(int w, int h) {
  // Each call builds a new image, so two equal-looking pictures still count as different ones to a
  // cache.
  img::Image im(img::Rect::XYWH(0, 0, w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) im.Set(x, y, x < w / 2 ? img::RGBA{255, 0, 0, 255} : img::RGBA{0, 0, 255, 255});
  return std::make_shared<const img::Image>(im);
}

TEST(IconCacheTest, EmojiAtTwentyLogicalPixelsMadeOnce) {
  IconCache cache(1.5);
  Icon a = cache.Emoji(0);
  ASSERT_TRUE(a);
  // 20 logical pixels at scale 1.5 are 30 device pixels.
  EXPECT_EQ(a->width, 30);
  EXPECT_EQ(cache.Emoji(0), a);
  EXPECT_EQ(cache.Made(), 1);
  // A kind without a picture is remembered as failed and not retried.
  EXPECT_FALSE(cache.Emoji(99));
  EXPECT_FALSE(cache.Emoji(99));
  // The failed kind was asked for twice but counts as one attempt.
  EXPECT_EQ(cache.Made(), 2);
}

TEST(IconCacheTest, PictureCacheEmptiesWholesalePastItsLimit) {
  IconCache cache(1);
  std::vector<Picture> pictures;
  for (size_t i = 0; i <= kPictureLimit; ++i) pictures.push_back(Solid(4, 4));
  // One glow and one mirrored picture are put in first, to show later that they go together with
  // the picture icons.
  ASSERT_TRUE(cache.Glow(pictures[0], 16, kGlowGold));
  ASSERT_TRUE(cache.Facing(pictures[0], true));
  for (const Picture& p : pictures) ASSERT_TRUE(cache.Monster(p, 16));
  // The check is "more than 512" and runs before the insert, so the 513th picture still goes in
  // without emptying anything.
  EXPECT_EQ(cache.Pictures(), kPictureLimit + 1);
  const int made = cache.Made();
  // Even a cached picture first empties the caches.
  ASSERT_TRUE(cache.Monster(pictures[5], 16));
  EXPECT_EQ(cache.Pictures(), 1u);
  EXPECT_EQ(cache.Glows(), 0u);
  EXPECT_EQ(cache.Mirrored(), 0u);
  // The icon of picture 5 was made a second time, because its first copy went with the rest.
  EXPECT_EQ(cache.Made(), made + 1);
  // Same picture, another size: another icon; missing: none.
  EXPECT_EQ(cache.Monster(pictures[5], 20)->width, 20);
  EXPECT_FALSE(cache.Monster(nullptr, 16));
}

TEST(IconCacheTest, GlowCachesAndTheirLimits) {
  IconCache cache(1);
  std::vector<Picture> pictures;
  for (size_t i = 0; i <= kGlowLimit; ++i) pictures.push_back(Solid(8, 8));
  for (const Picture& p : pictures) cache.Glow(p, 24, kGlowAmber);
  // 65 entries: the last insert saw 64, which is not yet past the limit.
  EXPECT_EQ(cache.Glows(), kGlowLimit + 1);
  const int made = cache.Made();
  cache.Glow(pictures[0], 24, kGlowAmber);  // cached: nothing made, nothing emptied
  EXPECT_EQ(cache.Made(), made);
  cache.Glow(pictures[0], 24, kGlowGold);  // a miss past the limit empties first
  EXPECT_EQ(cache.Glows(), 1u);
  for (size_t i = 0; i <= kGlowPixelLimit; ++i) ASSERT_TRUE(cache.GlowPixels(pictures[i], 24, kGlowGold));
  EXPECT_EQ(cache.GlowPixelSets(), kGlowPixelLimit + 1);
  // Picture 40 has no pixel set yet, so this is a miss with 17 sets held; the map is emptied and
  // then holds the new one alone.
  cache.GlowPixels(pictures[40], 24, kGlowGold);
  EXPECT_EQ(cache.GlowPixelSets(), 1u);
  EXPECT_FALSE(cache.GlowPixels(nullptr, 24, kGlowGold));
}

TEST(IconCacheTest, GlowLooksAndStraightColour) {
  EXPECT_EQ(GlowPad(16), 2);
  EXPECT_EQ(GlowPad(40), 5);
  const gfx::GlowLook gold = GlowLookOf(kGlowGold, 3), amber = GlowLookOf(kGlowAmber, 3), none = GlowLookOf(0, 3);
  EXPECT_EQ((std::array{gold.r, gold.g, gold.b}), (std::array<uint8_t, 3>{255, 214, 64}));
  EXPECT_EQ((std::array{amber.r, amber.g, amber.b}), (std::array<uint8_t, 3>{255, 170, 40}));
  EXPECT_EQ(gold.strength, 0.95);
  EXPECT_EQ(none.strength, 0);
  // Four BGRA pixels: half clear, fully clear, fully solid, and one whose colours exceed its alpha
  // and so hit the cap.
  gfx::Pixels px = {50, 100, 128, 128, 10, 20, 30, 0, 1, 2, 3, 255, 200, 200, 200, 100};
  Unpremultiply(px);
  EXPECT_EQ(px, (gfx::Pixels{99, 199, 255, 128, 10, 20, 30, 0, 1, 2, 3, 255, 255, 255, 255, 100}));
}

TEST(IconCacheTest, FacingMirrorsOnceAndOnlyWhenFlipped) {
  IconCache cache(1);
  Picture p = Solid(6, 2);
  // Without the flip the very same pointer comes back, not a copy.
  EXPECT_EQ(cache.Facing(p, false), p);
  EXPECT_EQ(cache.Facing(nullptr, true), nullptr);
  Picture m = cache.Facing(p, true);
  ASSERT_NE(m, p);
  EXPECT_EQ(cache.Facing(p, true), m);
  // The source is red on the left, so blue at the left edge and red at the right show that the
  // columns were swapped.
  EXPECT_EQ(m->At(0, 0), (img::RGBA{0, 0, 255, 255}));
  EXPECT_EQ(m->At(5, 1), (img::RGBA{255, 0, 0, 255}));
}

// The first row with any ink on a canvas, -1 when it is blank.
int FirstInkRow(const gfx::Canvas& c) {
  c.Flush();
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (c.At(x, y).a != 0) return y;
  return -1;
}

TEST(IconCacheTest, HeaderPictureIsCentredInItsBox) {
  auto painter = gfx::Painter::New(1);
  IconCache cache(1);
  gfx::Canvas canvas(60, 40);
  gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false));
  DrawHeaderPicture(dc, cache, Solid(10, 10), 4, 40, 24);
  // A picture 24 high in a box of 40 leaves 16 rows, 8 of them above it.
  EXPECT_EQ(FirstInkRow(canvas), 8);
  // Column 4 is the first one drawn and column 3 is still clear, which fixes the left edge at x.
  EXPECT_EQ(canvas.At(4, 8).a, 255);
  EXPECT_EQ(canvas.At(3, 8).a, 0);
  gfx::Canvas blank(60, 40);
  gfx::Dc dc2(blank, *painter, gfx::ThemeOf(false));
  DrawHeaderPicture(dc2, cache, nullptr, 4, 40, 24);
  // With no picture nothing is drawn at all, so the canvas stays blank.
  EXPECT_EQ(FirstInkRow(blank), -1);
}

TEST(IconCacheTest, GlowButtonBlendsItsGlowAfterTheAlphaFix) {
  FakeClock clock;
  ScopedClock clockScope(clock);
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope(sim);
  (void)sim.Windows().RegisterClass({"Test", [](const platform::Message&) { return std::optional<int64_t>(); }});
  auto window = *sim.Windows().Create({"Test", "tool", platform::Rect::XYWH(0, 0, 60, 60), {.layered = true}});
  const gfx::Theme& theme = gfx::ThemeOf(false);
  auto painter = gfx::Painter::New(1);
  IconCache cache(1);
  Presenter pr(sim, nullptr);
  Picture p = Solid(16, 16);
  // Paints the same button with the given glow and returns the bitmap the window received, so that
  // overlays blended after the paint are included.
  auto present = [&](uint8_t glow) {
    gfx::Canvas probe(60, 60);
    Layered job{window, 60, 60, 1.0, 255, [&](const gfx::Dc& dc) {
                  dc.Fill({0, 0, 60, 60}, theme[gfx::kBg], 0, theme[gfx::kBg]);
                  DrawGlowButton(dc, cache, pr, p, 10, 10, 40, glow);
                }};
    EXPECT_TRUE(pr.Present(job, settingsfile::Settings{}, theme, *painter));
    return *sim.Windows().LastBitmap(window);
  };
  // Just inside the glowing square's edge, left of the picture: the glow
  // tints the dark background gold; without glow it stays the background.
  const size_t at = (30 * 60 + 13) * 4;
  // The offset is row 30, column 13, four bytes a pixel in BGRA order, so +2 is red and +0 is
  // blue. The button starts at column 10, which puts the sample 3 pixels inside it.
  auto plain = present(kGlowNone);
  EXPECT_EQ(plain.bgra[at + 2], theme[gfx::kBg].r);
  EXPECT_EQ(plain.bgra[at + 0], theme[gfx::kBg].b);
  auto glowing = present(kGlowGold);
  // The margin of 40 asks for a clearly visible tint; gold has far more red than blue, which the
  // next check relies on.
  EXPECT_GT(glowing.bgra[at + 2], theme[gfx::kBg].r + 40);
  EXPECT_GT(glowing.bgra[at + 2], glowing.bgra[at + 0]);
  // Two paints but one set: the paint without a glow left none in the cache.
  EXPECT_EQ(cache.GlowPixelSets(), 1u);
  // The picture itself is drawn in both.
  const size_t mid = (30 * 60 + 22) * 4;
  // Column 22 lies left of the button's middle at 30, in the red half of the picture.
  EXPECT_EQ(plain.bgra[mid + 2], 255);
  EXPECT_EQ(glowing.bgra[mid + 2], 255);
}

TEST(ItemCardTest, HeightAndFrame) {
  std::vector<CardLine> lines = {{.label = "Steel Sword", .title = true, .rarity = 2, .tiered = true, .pill = "+7"},
                                 {.label = "Price", .value = "12,000", .kind = gfx::kSegPrice},
                                 {.label = "Seen", .segs = {{"3", gfx::kSegQty}, {" days", gfx::kSegDim}}},
                                 {.label = "A plain note"}};
  // One title line of 24 and three lines of 19, with 10 above and below, make 101.
  EXPECT_EQ(CardHeight(lines), 10 + 24 + 19 * 3 + 10);
  auto painter = gfx::Painter::New(1);
  const gfx::Theme& theme = gfx::ThemeOf(false);
  gfx::Canvas canvas(280, CardHeight(lines));
  gfx::Dc dc(canvas, *painter, theme);
  DrawItemCard(dc, lines, 280, CardHeight(lines));
  canvas.Flush();
  // Rounded corner left clear, the border in the line colour, the inside
  // the background.
  EXPECT_EQ(canvas.At(0, 0).a, 0);
  EXPECT_EQ(canvas.At(140, 0), (gfx::Pixel{theme[gfx::kLine].r, theme[gfx::kLine].g, theme[gfx::kLine].b, 255}));
  EXPECT_EQ(canvas.At(276, 60), (gfx::Pixel{theme[gfx::kBg].r, theme[gfx::kBg].g, theme[gfx::kBg].b, 255}));
}

TEST(IconCacheTest, SizedIconsAreKeptByPictureAndSizeAndBoundedOutsidePaints) {
  IconCache cache(1.5);
  const Picture pic = Solid(4, 4);
  // Sized takes device pixels, so the cache's scale of 1.5 plays no part and the icon is exactly
  // 30 by 20.
  Icon a = cache.Sized(pic, 30, 20);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->width, 30);
  EXPECT_EQ(a->height, 20);
  EXPECT_EQ(cache.Sized(pic, 30, 20), a);
  // Width and height are separate parts of the key, so the swapped size is another icon.
  EXPECT_NE(cache.Sized(pic, 20, 30), a);
  EXPECT_EQ(cache.Made(), 2);
  // A failure is kept too: a target over the pixel limit is not tried again.
  EXPECT_FALSE(cache.Sized(pic, 10000, 5000));
  EXPECT_FALSE(cache.Sized(pic, 10000, 5000));
  EXPECT_EQ(cache.Made(), 3);
  // A missing picture or a zero width returns before the cache is touched, so neither is stored or
  // counted.
  EXPECT_FALSE(cache.Sized(nullptr, 4, 4));
  EXPECT_FALSE(cache.Sized(pic, 0, 4));

  // Past the entry limit the cache empties, but not while a paint holds it.
  std::vector<Picture> pictures;
  for (size_t i = 0; i <= kPictureLimit; ++i) pictures.push_back(Solid(2, 2));
  {
    // The hold lasts to the end of this block, whose closing brace triggers the emptying checked
    // after it.
    auto hold = cache.HoldForPaint();
    for (const Picture& p : pictures) ASSERT_TRUE(cache.Sized(p, 3, 3));
    ASSERT_TRUE(cache.Sized(Solid(2, 2), 3, 3));
    // Three entries from above and 514 new ones make 517, well past 512, yet nothing has been
    // dropped.
    EXPECT_GT(cache.SizedIcons(), kPictureLimit + 1);
    EXPECT_EQ(cache.Sized(pic, 30, 20), a) << "an icon of this paint is still there";
  }
  EXPECT_EQ(cache.SizedIcons(), 0u) << "emptied once the paint ended";

  // Past the pixel bound as well: three large icons, then a fourth empties.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(cache.Sized(pictures[static_cast<size_t>(i)], 2400, 2400));
  // Each icon takes 2400 × 2400 × 4 = 23,040,000 bytes. Two stay under the bound of 67,108,864 and
  // the third crosses it, but only the next miss acts on that.
  EXPECT_GT(cache.SizedBytes(), kSizedByteLimit);
  ASSERT_TRUE(cache.Sized(pic, 8, 8));
  EXPECT_EQ(cache.SizedIcons(), 1u);
  // The byte count restarted with the map, so it covers the new 8 by 8 icon alone.
  EXPECT_EQ(cache.SizedBytes(), 8u * 8 * 4);
}

}  // namespace
}  // namespace bd::ui
