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
  struct Case {
    int w, h;
    testkit::StatusBarSpec bar;
  };
  const Case cases[] = {
      {1366, 768, {.level = 42, .job = "Hermit", .name = "Tamsin", .exp = 41402, .expPercent = 11.60}},
      {800, 600, {.level = 21, .job = "Cleric", .name = "Orlaith", .exp = 5120, .expPercent = 20.48}},
      {2732, 1536, {.level = 60, .job = "Hermit", .name = "Bramwell", .exp = 120999, .expPercent = 10.00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{}x{}", c.w, c.h));
    testkit::FrameSpec frameSpec;
    frameSpec.width = c.w;
    frameSpec.height = c.h;
    frameSpec.statusBar = c.bar;
    auto f = testkit::DrawFrame(frameSpec);
    ASSERT_TRUE(f.has_value()) << f.error().Message();
    Scanner sc = Scanner::New(*eng_, 3, DefaultRegions());
    TitleBook book;
    book.Store({{"100000000", "Victoria Road", "Henesys"}, {"2", "Victoria Road", "Ellinia"}});
    sc.SetTitleJudge([&book](std::string_view t, bool e) { return book.Judge(t, e); });
    const std::vector<img::Image> crops = Crops(*f);
    auto r = sc.Scan(crops);
    ASSERT_TRUE(r.has_value()) << r.error().Message();
    EXPECT_TRUE(r->levelOK) << r->raw[kLevel];
    EXPECT_EQ(r->level, c.bar.level) << r->raw[kLevel];
    EXPECT_TRUE(r->expOK) << r->raw[kExp];
    EXPECT_EQ(r->exp, c.bar.exp) << r->raw[kExp];
    EXPECT_DOUBLE_EQ(r->expPct, c.bar.expPercent) << r->raw[kExp];
    EXPECT_EQ(r->job, c.bar.job) << r->raw[kJob];
    EXPECT_EQ(r->name, c.bar.name) << r->raw[kName];
    EXPECT_FALSE(sc.TitleMissed(kMapExpanded)) << r->raw[kMapExpanded];
    EXPECT_EQ(r->raw[kMapMinimized], "");  // the minimap is expanded
    EXPECT_EQ(r->scales[kMapMinimized], 0);
    EXPECT_GT(r->ocrCalls, 0);

    // The same frame again costs no OCR.
    auto again = sc.Scan(Crops(*f));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->ocrCalls, 0);
    EXPECT_EQ(again->raw, r->raw);
  }
}

TEST_F(SyntheticFrames, TheMinimizedTitleBar) {
  testkit::FrameSpec frameSpec;
  frameSpec.minimap.form = testkit::MinimapForm::kMinimized;
  frameSpec.minimap.street = "Dungeon";
  frameSpec.minimap.name = "Ant Tunnel 2";
  auto f = testkit::DrawFrame(frameSpec);
  ASSERT_TRUE(f.has_value());
  Scanner sc(*eng_, 3, DefaultRegions());
  TitleBook book;
  book.Store({{"1", "Dungeon", "Ant Tunnel"}, {"2", "Dungeon", "Ant Tunnel 2"}, {"3", "Dungeon", "Ant Tunnel 3"}});
  sc.SetTitleJudge([&book](std::string_view t, bool e) { return book.Judge(t, e); });
  auto r = sc.Scan(Crops(*f));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->raw[kMapExpanded], "");
  EXPECT_FALSE(sc.TitleMissed(kMapMinimized)) << r->raw[kMapMinimized];
  EXPECT_GE(book.Judge(r->raw[kMapMinimized], false), 0.8) << r->raw[kMapMinimized];
}

}  // namespace
}  // namespace bd::scanner
