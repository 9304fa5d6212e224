#include "channel/channel.h"

#include <gtest/gtest.h>

#include "testkit/frame.h"

namespace bd::channel {
namespace {

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{1366, 768}, {2049, 1152}, {2732, 1536}};

testkit::Frame Draw(Size sz, const testkit::FrameLook& base) {
  testkit::FrameLook frameLook = base;
  frameLook.width = sz.width;
  frameLook.height = sz.height;
  auto f = testkit::DrawFrame(frameLook);
  EXPECT_TRUE(f.has_value()) << f.error().Message();
  return std::move(*f);
}

testkit::Frame Dialog(Size sz, testkit::ChangeChannelLook d) {
  testkit::FrameLook frameLook;
  frameLook.origin = {200, 100};
  frameLook.changeChannel = std::move(d);
  return Draw(sz, frameLook);
}

TEST(Find, ReadsTheDialogAtThreeScales) {
  struct Case {
    std::vector<int> grey, blue;
    int current, selected;
  };
  const Case cases[] = {
      {{1}, {}, 1, 0},
      {{12}, {30}, 12, 30},
      {{40}, {3}, 40, 3},
      {{7}, {}, 7, 0},  // the current channel above the OK button
      {{}, {17}, 17, 0},  // only a blue cell: it is the current channel
  };
  for (Size sz : kSizes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << sz.width << " current " << c.current);
      testkit::ChangeChannelLook d;
      d.greyCells = c.grey;
      d.blueCells = c.blue;
      testkit::Frame f = Dialog(sz, d);
      channel::Dialog got;
      ASSERT_TRUE(Find(f.image, got));
      EXPECT_EQ(got.current, c.current);
      EXPECT_EQ(got.selected, c.selected);
      // Across, the band is taken as the eight columns of the grid.
      const img::Rect band = f.geometry.changeChannel->band;
      const img::Rect grid = f.geometry.changeChannel->grid;
      EXPECT_NEAR(got.world.x0, grid.x0, 1);
      EXPECT_NEAR(got.world.x1, band.x1 + (grid.x0 - band.x0), 2);
      EXPECT_EQ(got.world.y0, band.y0);
      EXPECT_EQ(got.world.y1, band.y1);
    }
  }
}

TEST(Find, ReadsTheDialogInViewsCutAtAnyColumn) {
  // Unlikely pixels are skipped four at a time: the runs the search starts
  // from must be found wherever the view's columns begin.
  testkit::ChangeChannelLook d;
  d.greyCells = {12};
  d.blueCells = {30};
  testkit::Frame f = Dialog(kSizes[0], d);
  const img::Rect b = f.image.Bounds();
  for (int cut = 0; cut < 8; ++cut) {
    channel::Dialog got;
    ASSERT_TRUE(Find(f.image.View(img::Rect{b.x0 + cut, b.y0, b.x1 - 1, b.y1}), got)) << cut;
    EXPECT_EQ(got.current, 12) << cut;
    EXPECT_EQ(got.selected, 30) << cut;
  }
}

TEST(Find, RefusesGridsThatAreNotTheDialog) {
  struct Case {
    const char* name;
    testkit::ChangeChannelLook d;
  };
  testkit::ChangeChannelLook base;
  base.greyCells = {5};
  std::vector<Case> cases;
  auto add = [&](const char* name, auto change) {
    testkit::ChangeChannelLook d = base;
    change(d);
    cases.push_back({name, d});
  };
  add("two grey", [](auto& d) { d.greyCells = {5, 9}; });
  add("two blue", [](auto& d) { d.blueCells = {2, 9}; });
  add("seven columns", [](auto& d) { d.columns = 7; });
  add("nine columns", [](auto& d) { d.columns = 9; });
  add("six rows", [](auto& d) { d.rows = 6; });
  add("no OK and Cancel", [](auto& d) { d.buttons = false; });
  add("no world band", [](auto& d) { d.band = false; });
  for (const Case& c : cases) {
    channel::Dialog got;
    EXPECT_FALSE(Find(Dialog(kSizes[0], c.d).image, got)) << c.name;
  }
  channel::Dialog got;
  EXPECT_FALSE(Find(Draw(kSizes[0], testkit::FrameLook{}).image, got));
  EXPECT_FALSE(Find(img::Image{}, got));
}

// A picture whose share of black sample points is exactly black / 2304.
img::Image Sampled(int width, int height, int black) {
  img::Image im(img::Rect::XYWH(5, 7, width, height));
  im.Fill(im.Bounds(), {0, 0, 0, 255});
  int lit = 64 * 36 - black;
  for (int i = 0; i < 36 && lit > 0; ++i) {
    for (int j = 0; j < 64 && lit > 0; ++j, --lit) {
      int x = 5 + (2 * j + 1) * width / 128, y = 7 + (2 * i + 1) * height / 72;
      im.Set(x, y, {24, 0, 0, 255});  // one channel at 24 is not black
    }
  }
  return im;
}

TEST(Black, NinetySevenPercentOfTheSamples) {
  EXPECT_TRUE(Black(Sampled(1366, 768, 2304)));
  EXPECT_TRUE(Black(Sampled(1366, 768, 2235)));   // 97.0 %
  EXPECT_FALSE(Black(Sampled(1366, 768, 2234)));  // 96.96 %
  EXPECT_FALSE(Black(Sampled(1366, 768, 2212)));  // 96 %
  EXPECT_FALSE(Black(img::Image{}));
  testkit::FrameLook frameLook;
  frameLook.black = true;
  EXPECT_TRUE(Black(Draw(kSizes[1], frameLook).image));
  EXPECT_FALSE(Black(Draw(kSizes[1], testkit::FrameLook{}).image));
}

TEST(FindLogin, ChannelAndWorldBandAtThreeScales) {
  for (Size sz : {Size{1366, 768}, Size{1920, 1080}, Size{3840, 2160}}) {
    for (int chosen : {1, 8, 21, 40}) {
      SCOPED_TRACE(::testing::Message() << sz.height << " channel " << chosen);
      testkit::FrameLook frameLook;
      frameLook.origin = {-300, 40};
      frameLook.login = testkit::LoginLook{"Scania", chosen, 40};
      testkit::Frame f = Draw(sz, frameLook);
      Login got;
      ASSERT_TRUE(FindLogin(f.image, got));
      EXPECT_EQ(got.channel, chosen);
      const img::Rect band = f.geometry.login->band;
      EXPECT_NEAR(got.world.x0, band.x0, 1);
      EXPECT_NEAR(got.world.y1, band.y1, 1);
    }
  }
}

TEST(FindLogin, ButtonCountAndMissingMark) {
  testkit::FrameLook frameLook;
  frameLook.login = testkit::LoginLook{"Scania", 0, 32};
  Login got;
  ASSERT_TRUE(FindLogin(Draw(kSizes[0], frameLook).image, got));
  EXPECT_EQ(got.channel, 0);  // no red mark: no channel, the band still
  EXPECT_FALSE(got.world.Empty());
  frameLook.login->buttons = 31;
  EXPECT_FALSE(FindLogin(Draw(kSizes[0], frameLook).image, got));
  EXPECT_FALSE(FindLogin(Draw(kSizes[0], testkit::FrameLook{}).image, got));
  EXPECT_FALSE(FindLogin(img::Image{}, got));
}

TEST(IsTitle, NeedsEightyPointsInsideAndEightyPercentMatching) {
  // A table of 100 points on a 2160-row frame, painted with their colours.
  img::Image im(img::Rect::XYWH(0, 0, 3840, 2160));
  im.Fill(im.Bounds(), {0, 0, 0, 255});
  std::vector<TitlePoint> table;
  for (int k = 0; k < 100; ++k) {
    TitlePoint p{int16_t(-1800 + 36 * k), int16_t(24 + 21 * k), uint8_t(2 * k), 100, 200};
    table.push_back(p);
    im.Set(1920 + p.dx, p.row, {p.r, p.g, p.b, 255});
  }
  EXPECT_TRUE(detail::MatchTitle(im, table));
  for (int k = 0; k < 20; ++k) im.Set(1920 + table[k].dx, table[k].row, {0, 0, 0, 255});
  EXPECT_TRUE(detail::MatchTitle(im, table));  // 80 of 100 still match
  im.Set(1920 + table[20].dx, table[20].row, {0, 0, 0, 255});
  EXPECT_FALSE(detail::MatchTitle(im, table));
  // Only 79 points inside the frame: not enough to judge.
  EXPECT_FALSE(detail::MatchTitle(im.View(img::Rect{0, 0, 3840, 24 + 21 * 79}), table));

  // The known points alone are too few: no frame counts as a title screen.
  img::Image title(img::Rect::XYWH(0, 0, 3840, 2160));
  title.Fill(title.Bounds(), {0, 0, 0, 255});
  for (const TitlePoint& p : detail::TitleTable()) {
    title.Set(1920 + p.dx, p.row, {p.r, p.g, p.b, 255});
  }
  EXPECT_FALSE(IsTitle(title));
}

}  // namespace
}  // namespace bd::channel
