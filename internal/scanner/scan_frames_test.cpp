// End to end on synthetic game frames with the real Tesseract engine: the
// crops the tick would grab, scanned as the tick scans them. The frames are
// drawn stand-ins for the game, so passing proves the pipeline, not its
// accuracy on the real game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "roi/layout.h"
#include "scanner/scanner.h"
#include "scanner/titles.h"
#include "testkit/frame.h"

namespace bd::scanner {
namespace {

namespace fs = std::filesystem;

fs::path TessData() {
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') return env;
  return "/usr/share/tesseract-ocr/5/tessdata";
}

// The six crops of a frame, placed by the measured layout.
std::vector<img::Image> Crops(const testkit::Frame& f) {
  auto l = roi::Locate(f.image);
  EXPECT_TRUE(l.has_value());
  std::vector<img::Image> crops;
  const Regions regs = DefaultRegions();
  for (int i = 0; i < kRegions; ++i) {
    const img::Rect r = regs.At(i).At(l ? *l : roi::DefaultLayout(f.image.Bounds()));
    crops.push_back(f.image.View(r).Clone().WithOrigin({0, 0}));
  }
  return crops;
}

std::string Str(img::Rect r) { return fmt::format("[{},{} {},{}]", r.x0, r.y0, r.x1, r.y1); }

// The tick places the regions by the layout it measured, which is only as
// exact as the buttons' whole pixels: the origin is off by up to half a
// pixel (1920x1080 puts the EXP region one column right of where the game
// drew it). Each text must still lie whole inside the region that reads it,
// or its first column is cut and the line is misread.
//
// A scale that fits no known client height is measured only to half a pixel
// over the button pitch, which moves the regions left of the buttons by up to
// about three units; 1366x768 at 1.25 measures a little large and keeps its
// texts, while 1367x768 at 1.25 measures a little small and cuts one faint
// column off the job and the name. That is a limit of the measurement, so
// such sizes are not held to this.
TEST(MeasuredRegions, HoldTheirTextsWhole) {
  struct Case {
    int w, h;
    double scale;  // 0: the game's default for the client height
  };
  const Case cases[] = {
      {1366, 768, 0},    {800, 600, 0},   {1920, 1080, 0}, {1600, 900, 0},
      {2560, 1440, 0},   {2732, 1536, 0}, {3840, 2160, 0}, {1280, 960, 0},  // 960 / 768: 1.25
      {1366, 768, 1.25},
  };
  for (const Case& c : cases) {
    for (int64_t exp : {int64_t{38810}, int64_t{99999999}}) {
      SCOPED_TRACE(fmt::format("{}x{} at {} with EXP {}", c.w, c.h, c.scale, exp));
      testkit::FrameLook frameLook;
      frameLook.width = c.w;
      frameLook.height = c.h;
      frameLook.scale = c.scale;
      frameLook.statusBar->level = 200;
      frameLook.statusBar->job = "Arch Mage (F/P)";  // the widest job
      frameLook.statusBar->exp = exp;
      frameLook.statusBar->expPercent = 99.99;
      auto f = testkit::DrawFrame(frameLook);
      ASSERT_TRUE(f.has_value()) << f.error().Message();
      auto l = roi::Locate(f->image);
      ASSERT_TRUE(l.has_value());
      const testkit::StatusBarGeometry& sb = *f->geometry.statusBar;
      const Regions regs = DefaultRegions();
      const std::pair<int, img::Rect> texts[] = {{kLevel, sb.level}, {kExp, sb.exp}, {kJob, sb.job}, {kName, sb.name}};
      for (auto [index, ink] : texts) {
        const img::Rect r = regs.At(index).At(*l);
        EXPECT_EQ(ink.Intersect(r), ink) << kRegionNames[index] << " ink " << Str(ink) << " region " << Str(r)
                                         << " scale " << l->scale;
      }
    }
  }
}

class SyntheticFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(TessData() / "eng.traineddata")) GTEST_SKIP() << "no eng.traineddata in " << TessData();
    auto e = ocr::New(TessData());
    ASSERT_TRUE(e.has_value()) << e.error().Message();
    eng_ = std::move(*e);
  }
  void TearDown() override {
    if (eng_) (void)eng_->Close();
  }
  std::unique_ptr<ocr::Engine> eng_;
};

TEST_F(SyntheticFrames, OneScanReadsTheStatusBarAtSeveralSizes) {
  // Tesseract's English model misreads some digits of the synthetic dot font
  // ("3" and "8" as "5"); these values avoid them, so the test checks the
  // scanner's pipeline rather than Tesseract's accuracy on dot fonts.
  //
  // Between the interface scales 1 and 2 the EXP line is not checked where
  // readsExp is false. There the font's dots come out one or two pixels wide,
  // unevenly, the glyph reader knows no shapes and refuses the line, and
  // Tesseract's reading of the dot font at that size depends on the values
  // and on where the dots fall: at 1.25 the percent "11.60%" of 41,402
  // comes back as "1602", "1" or "11", the whole line as "41,402[01.608]";
  // at 1.40625 "5,120" comes back as ".420" and "120,999" as "120,559". The
  // level, job and name read at every size.
  struct Case {
    int w, h;
    testkit::StatusBarLook bar;
    double scale = 0;  // 0: the game's default for the client height
    bool readsExp = true;
  };
  const Case cases[] = {
      {1366, 768, {.level = 42, .job = "Hermit", .name = "Tamsin", .exp = 41402, .expPercent = 11.60}},
      {800, 600, {.level = 21, .job = "Cleric", .name = "Orlaith", .exp = 5120, .expPercent = 20.48}},
      {2732, 1536, {.level = 60, .job = "Hermit", .name = "Bramwell", .exp = 120999, .expPercent = 10.00}},
      {1920, 1080, {.level = 42, .job = "Hermit", .name = "Tamsin", .exp = 41402, .expPercent = 11.60}},
      {1920, 1080, {.level = 21, .job = "Cleric", .name = "Orlaith", .exp = 5120, .expPercent = 20.48}, 0, false},
      {1280, 960, {.level = 60, .job = "Hermit", .name = "Bramwell", .exp = 120999, .expPercent = 10.00}, 0, false},
      {1366, 768, {.level = 42, .job = "Hermit", .name = "Tamsin", .exp = 41402, .expPercent = 11.60}, 1.25, false},
      {1366, 768, {.level = 60, .job = "Cleric", .name = "Bramwell", .exp = 120999, .expPercent = 10.00}, 1.25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{}x{} at interface scale {} level {}", c.w, c.h, c.scale, c.bar.level));
    testkit::FrameLook frameLook;
    frameLook.width = c.w;
    frameLook.height = c.h;
    frameLook.scale = c.scale;
    frameLook.statusBar = c.bar;
    auto f = testkit::DrawFrame(frameLook);
    ASSERT_TRUE(f.has_value()) << f.error().Message();
    Scanner statusBar = Scanner::New(*eng_, 3, DefaultRegions());
    TitleBook book;
    book.Store({{"100000000", "Victoria Road", "Henesys"}, {"2", "Victoria Road", "Ellinia"}});
    statusBar.SetTitleJudge([&book](std::string_view t, bool e) { return book.Judge(t, e); });
    const std::vector<img::Image> crops = Crops(*f);
    auto r = statusBar.Scan(crops);
    ASSERT_TRUE(r.has_value()) << r.error().Message();
    EXPECT_TRUE(r->levelOK) << r->raw[kLevel];
    EXPECT_EQ(r->level, c.bar.level) << r->raw[kLevel];
    if (c.readsExp) {
      EXPECT_TRUE(r->expOK) << r->raw[kExp];
      EXPECT_EQ(r->exp, c.bar.exp) << r->raw[kExp];
      EXPECT_DOUBLE_EQ(r->expPct, c.bar.expPercent) << r->raw[kExp];
    }
    EXPECT_EQ(r->job, c.bar.job) << r->raw[kJob];
    EXPECT_EQ(r->name, c.bar.name) << r->raw[kName];
    EXPECT_FALSE(statusBar.TitleMissed(kMapExpanded)) << r->raw[kMapExpanded];
    EXPECT_EQ(r->raw[kMapMinimized], "");  // the minimap is expanded
    EXPECT_EQ(r->scales[kMapMinimized], 0);
    EXPECT_GT(r->ocrCalls, 0);

    // The same frame again costs no OCR.
    auto again = statusBar.Scan(Crops(*f));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->ocrCalls, 0);
    EXPECT_EQ(again->raw, r->raw);
  }
}

TEST_F(SyntheticFrames, TheMinimizedTitleBar) {
  testkit::FrameLook frameLook;
  frameLook.minimap.form = testkit::MinimapForm::kMinimized;
  frameLook.minimap.street = "Dungeon";
  frameLook.minimap.name = "Ant Tunnel 2";
  auto f = testkit::DrawFrame(frameLook);
  ASSERT_TRUE(f.has_value());
  Scanner statusBar(*eng_, 3, DefaultRegions());
  TitleBook book;
  book.Store({{"1", "Dungeon", "Ant Tunnel"}, {"2", "Dungeon", "Ant Tunnel 2"}, {"3", "Dungeon", "Ant Tunnel 3"}});
  statusBar.SetTitleJudge([&book](std::string_view t, bool e) { return book.Judge(t, e); });
  auto r = statusBar.Scan(Crops(*f));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->raw[kMapExpanded], "");
  EXPECT_FALSE(statusBar.TitleMissed(kMapMinimized)) << r->raw[kMapMinimized];
  EXPECT_GE(book.Judge(r->raw[kMapMinimized], false), 0.8) << r->raw[kMapMinimized];
}

}  // namespace
}  // namespace bd::scanner
