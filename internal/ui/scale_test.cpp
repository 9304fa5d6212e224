/*
 * Checks the scale arithmetic, the painter cache, window placement and the seeding of a first
 * settings file. The arithmetic tests are tables of inputs and wanted values, chosen at limits and
 * fallbacks. The seeding tests run on a simulated pair of monitors and a temporary directory,
 * write a defaults file, seed from it and load the result back, so they cover the file as a later
 * start would read it.
 */
#include "ui/scale.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "base/files.h"
#include "base/proc.h"
#include "platform/sim/sim_platform.h"
#include "settingsfile/file.h"
#include "settingsfile/key.h"

namespace bd::ui {
namespace {

namespace fs = std::filesystem;
using platform::Rect;

TEST(Scale, WidgetScaleFollowsTheScreenOrWindows) {
  struct Case {
    int dpi, height;
    bool follow;
    int64_t pct;
    double want;
  } cases[] = {
      {96, 1440, false, 0, 1.0},   {144, 1440, false, 0, 1.0},  {144, 1440, true, 0, 1.5},  {96, 2160, false, 0, 1.5},
      {96, 1080, false, 0, 0.75},  {0, 0, true, 0, 1.0},        {96, 0, false, 0, 1.0},     {120, 0, false, 0, 1.25},
      {96, 1440, false, 150, 1.5}, {96, 1080, false, -5, 0.75}, {192, 1080, true, 50, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(WidgetScale(c.dpi, c.height, c.follow, c.pct), c.want)
        << c.dpi << " dpi, " << c.height << " high, follow " << c.follow << ", " << c.pct << "%";
  }
}

// A kind of window whose size step a feature declares, for the test.
constexpr int kTestKind = 3;
const settingsfile::Key<int64_t> kTestSize{"testSize", 0, {.check = settingsfile::SizeStep, .windowKind = kTestKind}};

TEST(Scale, KindScaleTakesTheWindowsStep) {
  settingsfile::Settings s;
  s.Set(kTestSize, 125);
  // A step of 125 per cent on a widget scale of 1.2 gives 1.5.
  EXPECT_DOUBLE_EQ(KindScale(s, kTestKind, 1.2), 1.5);
  EXPECT_DOUBLE_EQ(KindScale(s, 0, 1.2), 1.2);
  // No key declares a size for this kind, so it keeps the plain widget scale.
  EXPECT_DOUBLE_EQ(KindScale(s, kTestKind + 1, 1.2), 1.2);
}

TEST(Scale, InterfaceSizeSteps) {
  struct Case {
    int64_t pct;
    int dir;
    int64_t want;
  } cases[] = {{50, -1, 50}, {200, +1, 200}, {55, -1, 50}, {55, +1, 60},   {0, -1, 90},
               {0, +1, 110}, {100, +1, 110}, {30, -1, 50}, {250, +1, 200}, {250, -1, 200}};
  for (const Case& c : cases) EXPECT_EQ(StepUIScale(c.pct, c.dir), c.want) << c.pct << " " << c.dir;
}

TEST(Scale, SizeButtons) {
  EXPECT_EQ(SizeButtonOf(119)->kind, 1);
  EXPECT_EQ(SizeButtonOf(119)->direction, -1);
  EXPECT_EQ(SizeButtonOf(314)->kind, 11);
  EXPECT_EQ(SizeButtonOf(314)->direction, 1);
  // 125 comes right after the pair of kind 3 and belongs to no row.
  EXPECT_FALSE(SizeButtonOf(125));
}

TEST(Scale, PaintersAreSharedPerScaleKey) {
  Painters painters;
  gfx::Painter& main = painters.At(1.25);  // no main yet: it is made
  EXPECT_DOUBLE_EQ(main.Scale(), 1.25);
  EXPECT_EQ(&painters.At(1.25), &main);
  // The main painter is held apart from the cache, so it does not count.
  EXPECT_EQ(painters.Cached(), 0u);
  gfx::Painter& big = painters.At(1.5);
  EXPECT_EQ(&painters.At(1.5000001), &big);  // the same key
  EXPECT_EQ(painters.Cached(), 1u);
  // Keys are thousandths: 1.5000001 rounds to 1500 and shares a painter, 1.501 is 1501 and gets
  // another.
  EXPECT_NE(&painters.At(1.501), &big);
  EXPECT_EQ(painters.Cached(), 2u);
  painters.Rebuild(2);
  EXPECT_EQ(painters.Cached(), 0u);
  EXPECT_DOUBLE_EQ(painters.At(2).Scale(), 2);
  // 1234.5 lies half way between two keys and rounds away from zero.
  EXPECT_EQ(ScaleKey(1.2345), 1235);
}

TEST(Scale, MeasuringUsesThePainterOfTheScale) {
  Painters painters;
  painters.Rebuild(1);
  int small = 0, big = 0;
  Measure(painters, 1, [&](const gfx::Dc& dc) { small = dc.TextWidth("Brannockdale", gfx::Font::kBody); });
  Measure(painters, 2, [&](const gfx::Dc& dc) {
    big = dc.TextWidth("Brannockdale", gfx::Font::kBody);
    EXPECT_DOUBLE_EQ(dc.Scale(), 2);
  });
  EXPECT_GT(small, 40);
  // Text at twice the scale need not measure exactly twice as wide, so a few pixels of slack are
  // allowed.
  EXPECT_NEAR(big, 2 * small, 4);
  EXPECT_EQ(painters.Cached(), 1u);
}

TEST(Scale, BesideTheWidget) {
  // In the first case the widget's right edge 500 plus 8 gives x 508. In the third the left side
  // would give 100 - 8 - 300 = -208, which is pushed to 0, and y 1000 is pulled up to 1040 - 100 =
  // 940.
  const Rect work = Rect::XYWH(0, 0, 1920, 1040);
  // Right of the widget, 8 pixels away, offset down.
  EXPECT_EQ(BesideWidget(Rect::XYWH(100, 100, 400, 552), work, 200, 100, 10, 1), (platform::Point{508, 110}));
  // No room on the right: on the left.
  EXPECT_EQ(BesideWidget(Rect::XYWH(1500, 100, 400, 552), work, 200, 100, 0, 1.5), (platform::Point{1288, 100}));
  // Room on neither side: pushed inside the work area.
  EXPECT_EQ(BesideWidget(Rect::XYWH(100, 1000, 1700, 552), work, 300, 100, 0, 1), (platform::Point{0, 940}));
  // Larger than the work area: the top-left corner wins.
  EXPECT_EQ(BesideWidget(Rect::XYWH(100, 100, 400, 552), work, 3000, 2000, 0, 1), (platform::Point{0, 0}));
}

class SeedTest : public ::testing::Test {
 protected:
  SeedTest() : scope_(sim_) {
    // The second monitor lies left of the primary, so the virtual screen starts at a negative x
    // and differs from the primary one.
    sim_.SimDesktop().SetMonitors(
        {{Rect::XYWH(0, 0, 2560, 1440), {}, 96, true}, {Rect::XYWH(-1920, 0, 1920, 1080), {}, 96, false}});
    // The process id keeps runs side by side apart, and whatever an earlier test left under the
    // name is removed first.
    dir_ = fs::temp_directory_path() / fmt::format("seed-{}", bd::ProcessId());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "defaults");
  }
  ~SeedTest() override { fs::remove_all(dir_); }
  platform::sim::SimPlatform sim_;
  platform::ScopedPlatform scope_;
  fs::path dir_;
};

TEST_F(SeedTest, FirstStartWritesTheDefaultsPlacedForThisScreen) {
  // From -1920 to 2560 is 4480 wide; the height is that of the taller monitor.
  EXPECT_EQ(VirtualScreen(sim_), (settingsfile::ScreenRect{-1920, 0, 4480, 1440}));
  EXPECT_EQ(PrimaryScreen(sim_), (settingsfile::ScreenRect{0, 0, 2560, 1440}));
  const fs::path defaults = dir_ / "defaults" / "widget.json";
  const fs::path settings = dir_ / "widget.json";
  ASSERT_TRUE(WriteFileAtomic(
      defaults, R"({"placesOn": {"x": 0, "y": 0, "w": 1280, "h": 720}, "x": 640, "debugLog": true})", fs::perms(0644)));
  auto seeded = SeedSettings(sim_, settings, defaults);
  ASSERT_TRUE(seeded) << seeded.error().Message();
  EXPECT_TRUE(*seeded);
  const settingsfile::Settings s = settingsfile::LoadSettings(settings).settings;
  // The defaults put x at 640 on a screen 1280 wide; on the 2560 wide primary monitor that becomes
  // 1280.
  EXPECT_EQ(s.x, 1280);
  // The defaults file says true, but a first start does not take that over.
  EXPECT_FALSE(s.debugLog);
  EXPECT_EQ(s.placesOn, (settingsfile::ScreenRect{-1920, 0, 4480, 1440}));

  // A second start finds the file and writes nothing.
  ASSERT_TRUE(WriteFileAtomic(defaults, R"({"x": 1})", fs::perms(0644)));
  EXPECT_FALSE(*SeedSettings(sim_, settings, defaults));
  EXPECT_EQ(settingsfile::LoadSettings(settings).settings.x, 1280);
}

TEST_F(SeedTest, MissingOrBadDefaults) {
  const fs::path settings = dir_ / "widget.json";
  auto none = SeedSettings(sim_, settings, dir_ / "defaults" / "missing.json");
  ASSERT_TRUE(none);
  // Missing defaults are a plain false, while unreadable contents are an error; in both cases no
  // settings file appears.
  EXPECT_FALSE(*none);
  EXPECT_FALSE(fs::exists(settings));
  ASSERT_TRUE(WriteFileAtomic(dir_ / "defaults" / "bad.json", "{oops", fs::perms(0644)));
  auto bad = SeedSettings(sim_, settings, dir_ / "defaults" / "bad.json");
  ASSERT_FALSE(bad);
  EXPECT_FALSE(fs::exists(settings));
}

TEST_F(SeedTest, ShippedDefaultsSeedTheBuiltInDefaults) {
  const fs::path settings = dir_ / "widget.json";
  ASSERT_TRUE(*SeedSettings(sim_, settings, fs::path(BD_SOURCE_ROOT) / "resources" / "defaults" / "widget.json"));
  settingsfile::Settings want = settingsfile::Defaults();
  want.Normalize();
  // The recorded screen depends on the machine, so it is filled in before the whole settings are
  // compared.
  want.placesOn = VirtualScreen(sim_);
  EXPECT_EQ(settingsfile::LoadSettings(settings).settings, want);
}

}  // namespace
}  // namespace bd::ui
