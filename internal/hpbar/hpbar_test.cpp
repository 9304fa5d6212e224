/*
 * Checks the bar reader from its pure parts up to whole pictures: text parsing, gauge measuring,
 * drop detection and glyph scaling first, then readings taken from drawn frames. The drawn frames
 * go through the same path a caller uses, from client rectangle to layout to reading to a watch's
 * Step. Gauge pictures are painted pixel by pixel, so their expected shares are exact, while drawn
 * frames get a tolerance. Each test builds its own watches and pictures, so no state passes
 * between them.
 */
#include "hpbar/hpbar.h"

#include <gtest/gtest.h>

#include "testkit/frame.h"

namespace bd::hpbar {
namespace {

// Both ends of the range count as valid: a current value of 0, and a current value equal to the
// maximum.
TEST(Parse, BracketedPairs) {
  struct Case {
    std::string_view text;
    std::optional<Points> want;
  };
  const Case cases[] = {
      {"[1234/5678]", Points{1234, 5678}},
      {"  [0/1] ", Points{0, 1}},
      {"[5678/5678]", Points{5678, 5678}},
      {"[12/0]", std::nullopt},       // max 0
      {"[30/20]", std::nullopt},      // current above max
      {"1234/5678", std::nullopt},    // no brackets
      {"[/]", std::nullopt},          // too short
      {"[12/]", std::nullopt},
      {"[1,234/5678]", std::nullopt},  // not plain digits
      {"[-1/5]", std::nullopt},
      {"[12/34/56]", std::nullopt},
      {"[99999999999999999999/1]", std::nullopt},  // out of range
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.want) << c.text;
}

// A 105 × 14 gauge whose middle row is painted with the given colours.
img::Image Gauge(std::vector<img::RGBA> row) {
  // The picture starts at (10, 20) rather than at zero, so a measurement that forgot to add the
  // rectangle's origin would look at the wrong pixels.
  img::Image im(img::Rect::XYWH(10, 20, 105, 14));
  im.Fill(im.Bounds(), {20, 20, 20, 255});
  // Row 27 is the middle one, 20 + 14 / 2. Pixels beyond the given colours stay dark and form the
  // empty part of the gauge.
  for (size_t i = 0; i < row.size(); ++i) im.Set(10 + int(i), 27, row[i]);
  return im;
}

TEST(GaugeFill, MeasuresFromTheLeftAlongTheMiddleRow) {
  const img::RGBA red{220, 50, 40, 255}, dark{20, 20, 20, 255}, blue{40, 90, 230, 255};
  img::Image half = Gauge(std::vector<img::RGBA>(50, red));
  EXPECT_NEAR(*detail::GaugeFill(half, half.Bounds(), detail::IsRed), 50.0 / 105, 1e-9);
  EXPECT_FALSE(detail::GaugeFill(half, half.Bounds(), detail::IsBlue));

  std::vector<img::RGBA> row(30, red);
  row[0] = dark;  // a dark first pixel, the second red: still measured
  img::Image edge = Gauge(row);
  EXPECT_NEAR(*detail::GaugeFill(edge, edge.Bounds(), detail::IsRed), 30.0 / 105, 1e-9);

  // Either of the first two pixels is enough to accept the bar, and the measured length then
  // starts at two pixels, so 2/105 is the smallest fill reported here.
  img::Image one = Gauge({red});  // colour stops after the first pixel
  EXPECT_NEAR(*detail::GaugeFill(one, one.Bounds(), detail::IsRed), 2.0 / 105, 1e-9);

  // Red from the third pixel on does not help once the first two are dark: the result is no
  // reading, which differs from a fill of 0.
  img::Image hidden = Gauge({dark, dark, red, red, red});
  EXPECT_FALSE(detail::GaugeFill(hidden, hidden.Bounds(), detail::IsRed));

  img::Image full = Gauge(std::vector<img::RGBA>(105, blue));
  EXPECT_DOUBLE_EQ(*detail::GaugeFill(full, full.Bounds(), detail::IsBlue), 1.0);
}

TEST(Watch, DropsOfNumbersAndGauge) {
  // Each helper sets only one of the two flags, so a case built from it compares numbers alone or
  // the gauge alone.
  auto nums = [](int64_t c, int64_t m) { return Watch{c, m, true, 0, false}; };
  auto gauge = [](double f) { return Watch{0, 0, false, f, true}; };
  struct Case {
    const char* name;
    Watch first, second;
    bool dropped;
  };
  // The gauge limit is an absolute share of the width: 0.5 to 0.489 loses 0.011 and stays under
  // 0.012, while 0.5 to 0.487 loses 0.013 and counts.
  const Case cases[] = {
      {"numbers down", nums(500, 1000), nums(480, 1000), true},
      {"max changed", nums(500, 1000), nums(480, 1100), false},
      {"numbers up", nums(480, 1000), nums(500, 1000), false},
      {"gauge within 1.2%", gauge(0.5), gauge(0.489), false},
      {"gauge down", gauge(0.5), gauge(0.487), true},
      {"first numbers", Watch{}, nums(1, 10), false},
      {"numbers decide over the gauge", Watch{500, 1000, true, 0.5, true},
       Watch{500, 1000, true, 0.1, true}, false},
  };
  for (const Case& c : cases) {
    Watch w;
    // The first Step on a fresh watch only sets the baseline; its result is not what the case is
    // about.
    w.Step(c.first);
    EXPECT_EQ(w.Step(c.second), c.dropped) << c.name;
  }
  Watch w;
  w.Step(nums(500, 1000));
  w.Step(gauge(0.4));  // the gauge alone keeps the numbers
  EXPECT_EQ(w, (Watch{500, 1000, true, 0.4, true}));
  w.Reset();
  EXPECT_EQ(w, Watch{});
  // Going from 500 to 10 would be a drop, but after Reset there is nothing to compare with.
  EXPECT_FALSE(w.Step(nums(10, 1000)));
}

// The reference height is 10 pixels: the setting is multiplied by 10 / h and rounded, so 4 at
// height 20 gives 2, and 1 at height 28 gives about 0.36, which is raised to 1.
TEST(GlyphScale, KeepsTheGlyphSizeOfScaleOne) {
  EXPECT_EQ(detail::GlyphScale(0, 10), 1);
  EXPECT_EQ(detail::GlyphScale(4, 10), 4);
  EXPECT_EQ(detail::GlyphScale(4, 20), 2);  // a client twice as high halves it
  EXPECT_EQ(detail::GlyphScale(3, 20), 2);  // 1.5 rounds to 2
  EXPECT_EQ(detail::GlyphScale(1, 28), 1);  // never below 1
}

testkit::Frame Draw(int width, int height, testkit::StatusBarLook bar, img::Point origin = {}) {
  testkit::FrameLook frameLook;
  frameLook.width = width;
  frameLook.height = height;
  frameLook.origin = origin;
  frameLook.statusBar = bar;
  auto f = testkit::DrawFrame(frameLook);
  EXPECT_TRUE(f.has_value()) << f.error().Message();
  return std::move(*f);
}

TEST(Read, NumbersAndGaugesOnFramesAtThreeScales) {
  const int sizes[][2] = {{1366, 768}, {2732, 1536}, {3840, 2160}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    testkit::StatusBarLook bar;
    bar.hp = 700, bar.hpMax = 1400, bar.mp = 250, bar.mpMax = 1000;
    // The client lies away from the screen's origin: regions are placed in
    // screen coordinates and moved into the frame's.
    testkit::Frame f = Draw(w, h, bar, {100, 50});
    const img::Rect client = f.image.Bounds();
    const roi::Layout layout = roi::DefaultLayout(client);
    Watch hp = Read(f.image, client, 4, layout);
    EXPECT_TRUE(hp.known);
    EXPECT_EQ(hp.cur, 700);
    EXPECT_EQ(hp.most, 1400);
    ASSERT_TRUE(hp.fillSet);
    // The share expected is 700 / 1400. The tolerance of 0.03 is about three pixels on a gauge 105
    // wide.
    EXPECT_NEAR(hp.fill, 0.5, 0.03);
    Watch mp = ReadMP(f.image, client, 4, layout);
    EXPECT_TRUE(mp.known);
    EXPECT_EQ(mp.cur, 250);
    EXPECT_EQ(mp.most, 1000);
    ASSERT_TRUE(mp.fillSet);
    EXPECT_NEAR(mp.fill, 0.25, 0.03);
  }
}

TEST(Read, ADropBetweenTwoFramesIsNoticed) {
  testkit::StatusBarLook bar;
  bar.hp = 500, bar.hpMax = 1000;
  testkit::Frame before = Draw(1366, 768, bar);
  bar.hp = 480;
  testkit::Frame after = Draw(1366, 768, bar);
  // The gauge shrinks here as well, from 480/1000 to about 0.436, well past the 0.012 limit, yet
  // the changed maximum must keep this from counting as a drop.
  bar.hp = 480, bar.hpMax = 1100;  // a buff raised the max
  testkit::Frame buffed = Draw(1366, 768, bar);
  const img::Rect client = before.image.Bounds();
  const roi::Layout layout = roi::DefaultLayout(client);
  Watch w;
  EXPECT_FALSE(w.Step(Read(before.image, client, 4, layout)));
  EXPECT_TRUE(w.Step(Read(after.image, client, 4, layout)));
  EXPECT_FALSE(w.Step(Read(buffed.image, client, 4, layout)));
  // A reading that is not a drop is still stored, so the next comparison runs against the new
  // maximum.
  EXPECT_EQ(w.cur, 480);
  EXPECT_EQ(w.most, 1100);
}

TEST(Read, NoFrameAndNoBar) {
  const img::Rect client = img::Rect::XYWH(0, 0, 1366, 768);
  const roi::Layout layout = roi::DefaultLayout(client);
  EXPECT_EQ(Read(img::Image{}, client, 4, layout), Watch{});
  testkit::FrameLook frameLook;
  // Without a status bar neither source may answer, so both flags are checked separately.
  frameLook.statusBar.reset();
  testkit::Frame f = *testkit::DrawFrame(frameLook);
  Watch w = ReadMP(f.image, client, 4, layout);
  EXPECT_FALSE(w.known);
  EXPECT_FALSE(w.fillSet);
}

TEST(Covered, CoversOverTheNumbersOrTheGauge) {
  const img::Rect client = img::Rect::XYWH(100, 50, 1366, 768);
  const roi::Layout layout = roi::DefaultLayout(client);
  img::Image frame(client);
  const img::Rect hpGauge = regions::kHPGauge.At(layout);
  const img::Rect mpNumbers = regions::kMPNumbers.At(layout);
  // The empty rectangle comes first to show that it covers nothing and does not end the search.
  // The second overlaps the HP gauge by a single pixel row, and stays clear of MP because the HP
  // gauge ends at 503 + 105 = 608 units, before the MP gauge begins at 611.
  std::vector<img::Rect> covers{img::Rect{}, hpGauge.Translate(0, hpGauge.Dy() - 1)};
  EXPECT_TRUE(Covered(frame, client, covers, layout));
  EXPECT_FALSE(CoveredMP(frame, client, covers, layout));
  // Right edges are exclusive, so a cover starting exactly where the numbers end does not touch
  // them.
  covers = {mpNumbers.Translate(mpNumbers.Dx(), 0)};  // just beside: no overlap
  EXPECT_FALSE(CoveredMP(frame, client, covers, layout));
  covers = {mpNumbers};
  EXPECT_TRUE(CoveredMP(frame, client, covers, layout));
  EXPECT_FALSE(CoveredMP(img::Image{}, client, covers, layout));
}

}  // namespace
}  // namespace bd::hpbar
