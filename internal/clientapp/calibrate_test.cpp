/*
 * Checks the calibration helpers from the outside: the enlargement chosen for a cut-out picture,
 * the exact text of the report, and a whole OcrImage run on a file. The first two work on plain
 * values. The last two go through OcrImage, once failing on an empty path and once writing its
 * pictures into a temporary directory.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/log.h"
#include "clientapp/calibrate.h"
#include "img/codec.h"
#include "testkit/tempdir.h"

namespace bd::clientapp {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(Calibrate, PictureScale) {
  struct Case {
    int ocrScale, h, cropH, want;
  } cases[] = {
      {3, 12, 24, 2},  // 12 x 3 / 24 = 1.5, rounded half up
      {3, 12, 12, 3},  // cut out at its unit height
      {3, 12, 10, 3},  // below it
      {3, 0, 24, 3},   // no unit height
      {3, 10, 100, 1}, // never below 1
      {4, 16, 36, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PictureScale(c.ocrScale, c.h, c.cropH), c.want) << c.ocrScale << " " << c.h << " " << c.cropH;
  }
}

TEST(Calibrate, ReportLines) {
  scanner::Result r;
  // The newline and the quote must come out escaped, so that each raw text keeps to one report
  // line.
  r.raw = {"Victoria Road\nHenesys", "", "38", "38,810[13.19%]", "Her\"mit", "Tamsin"};
  r.level = 38;
  r.levelOK = true;
  r.exp = 38810;
  r.expPct = 13.19;
  r.expOK = true;
  r.job = "Hermit";
  r.name = "Tamsin";
  // Same order as raw: the 2 at index 3 is reported as exp=2x.
  r.scales = {3, 0, 3, 2, 3, 3};
  std::string rep = CalibrationReport(img::Rect::XYWH(0, 0, 1366, 768), "/abs/out", 1.0, r);
  EXPECT_EQ(rep,
            "mapExpanded   \"Victoria Road\\nHenesys\"\n"
            "mapMinimized  \"\"\n"
            "level         \"38\"\n"
            "exp           \"38,810[13.19%]\"\n"
            "job           \"Her\\\"mit\"\n"
            "name          \"Tamsin\"\n"
            "parsed        level=38(ok=true) exp=38810 pct=13.19(ok=true) job=\"Hermit\" name=\"Tamsin\"\n"
            "enlarged      mapExpanded=3x mapMinimized=0x level=3x exp=2x job=3x name=3x\n"
            "client        1366x768 (scale 1.000 of 1366x768)\n"
            "images        /abs/out\n");
}

TEST(Calibrate, OcrNeedsAnImage) {
  auto r = OcrImage("", DefaultConfig());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Message(), "-image is required");
}

TEST(Calibrate, PicturesWithoutAStatusBarUseTheDefaultLayout) {
  testkit::TempDir dir{"calibrate"};
  img::Image blank(img::Rect::XYWH(0, 0, 800, 600));
  blank.Fill(blank.Bounds(), {20, 20, 20, 255});
  ASSERT_TRUE(img::WritePNG(dir.path / "shot.png", blank));
  Config cfg = DefaultConfig();
  // This directory is not created, yet the run must still succeed and write its pictures.
  cfg.tessdata = (dir.path / "no-tessdata").string();
  // Installed before OcrImage runs, so that the status bar line is captured.
  applog::ScopedLogCapture log;
  auto r = OcrImage(dir.path / "shot.png", cfg);
  ASSERT_TRUE(r) << r.error().Message();
  EXPECT_THAT(log.Text(), HasSubstr("calibrate: status bar found=false, UI scale 1.000"));
  for (const char* f : {"mapExpanded.png", "mapMinimized.png", "level.png", "exp.png", "job.png", "name.png",
                        "regions.png", "frame.png", "party.png"}) {
    EXPECT_TRUE(fs::exists(dir.path / "calibration" / f)) << f;
  }
  auto regions = img::DecodeFile(dir.path / "calibration" / "regions.png");
  ASSERT_TRUE(regions);
  // The regions picture keeps the width of the 800x600 shot.
  EXPECT_EQ(regions->Width(), 800);
}

}  // namespace
}  // namespace bd::clientapp
