/*
 * Tests the tools from the scale arithmetic up to a full OCR run. PictureScale and
 * CalibrationReport are called directly with values made by hand, so they need neither a picture
 * nor an engine. The remaining tests go through OcrImage, with an empty path, a blank screenshot
 * or a drawn frame, and look at the files and log lines it leaves. The last one needs English OCR
 * data on the machine and is skipped without it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "applog/log.h"
#include "base/files.h"
#include "calibrate/calibrate.h"
#include "img/codec.h"
#include "testkit/corpus.h"
#include "testkit/frame.h"
#include "testkit/tempdir.h"

namespace bd::calibrate {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Reading is a setup that reads with the default regions at the usual
// enlargement, with OCR data from tessdata.
Setup Reading(const fs::path& tessdata) {
  // The window and backend fields stay empty: only Calibrate uses them, and these tests enter
  // through OcrImage.
  Setup s;
  s.tessdata = tessdata.string();
  s.ocrScale = 3;
  s.regions = scanner::DefaultRegions();
  return s;
}

TEST(Calibrate, PictureScale) {
  // The last two rows show the rounding at its ends: (10 x 3 + 50) / 100 gives 0 and is raised to
  // 1, while (16 x 4 + 18) / 36 = 82 / 36 gives 2.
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

// ImagesFolder is the report's folder as the system makes it absolute (a
// drive's letter and backslashes on Windows).
std::string ImagesFolder(const char* dir) { return PathUtf8(std::filesystem::absolute(dir)); }

TEST(Calibrate, ReportLines) {
  scanner::Result r;
  // The job's raw text differs from r.job on purpose. The quote inside it must come out escaped,
  // and the region line must print "Hermit" by parsing the raw text, not by copying the field.
  r.raw = {"Victoria Road\nHenesys", "", "38", "38,810[13.19%]", "Her\"mit", "Tamsin"};
  r.level = 38;
  r.levelOK = true;
  r.exp = 38810;
  r.expPct = 13.19;
  r.expOK = true;
  r.job = "Hermit";
  r.name = "Tamsin";
  r.scales = {3, 0, 3, 2, 3, 3};
  r.verdicts = {scanner::Verdict{97, true, ""}, scanner::Verdict{0, false, "no title shown"},
                scanner::Verdict{83, true, ""}, scanner::Verdict{100, true, ""},
                scanner::Verdict{40, false, "confidence 40 below 65"}, scanner::Verdict{95, true, ""}};
  std::string rep = CalibrationReport(img::Rect::XYWH(0, 0, 1366, 768), "/abs/out", 1.0, r, {true, 0, 0});
  // Compared as a whole, so a change in column width, line order or number format shows up here.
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
            "images        " + ImagesFolder("/abs/out") + "\n"
            "layout        status bar found: scale 1.000, corner (0, 0)\n"
            "mapExpanded   raw \"Victoria Road\\nHenesys\" parsed \"Victoria Road\\nHenesys\" confidence 97 good\n"
            "mapMinimized  raw \"\" parsed none confidence 0 refused: no title shown\n"
            "level         raw \"38\" parsed 38 confidence 83 good\n"
            "exp           raw \"38,810[13.19%]\" parsed 38810 13.19% confidence 100 good\n"
            "job           raw \"Her\\\"mit\" parsed \"Hermit\" confidence 40 refused: confidence 40 below 65\n"
            "name          raw \"Tamsin\" parsed \"Tamsin\" confidence 95 good\n");

  // Without the status bar the report says which layout placed the regions.
  rep = CalibrationReport(img::Rect::XYWH(0, 0, 800, 600), "/abs/out", 1.0, r, {false, 0, 0});
  // The same r is used again with its good verdicts: CalibrationReport only words the placement,
  // and it is Analyse that withdraws the readings.
  EXPECT_THAT(rep, HasSubstr("layout        status bar not found (no Cash Shop and Menu buttons along the "
                             "bottom); the default layout for 800x600 placed the regions, so no reading counts\n"));
}

// The empty path is refused before anything is decoded, so the OCR folder named here is not
// touched.
TEST(Calibrate, OcrNeedsAnImage) {
  auto r = OcrImage("", Reading("bin/tessdata"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().Message(), "-image is required");
}

// A plain grey picture holds no buttons to locate, and the OCR folder does not exist in the new
// temporary directory. OcrImage must still succeed, because a missing engine only costs the
// report.
TEST(Calibrate, PicturesWithoutAStatusBarUseTheDefaultLayout) {
  testkit::TempDir dir{"calibrate"};
  img::Image blank(img::Rect::XYWH(0, 0, 800, 600));
  blank.Fill(blank.Bounds(), {20, 20, 20, 255});
  ASSERT_TRUE(img::WritePNG(dir.path / "shot.png", blank));
  applog::ScopedLogCapture log;
  auto r = OcrImage(dir.path / "shot.png", Reading(dir.path / "no-tessdata"));
  ASSERT_TRUE(r) << r.error().Message();
  EXPECT_THAT(log.Text(), HasSubstr("calibrate: status bar found=false, UI scale 1.000"));
  for (const char* f : {"mapExpanded.png", "mapMinimized.png", "level.png", "exp.png", "job.png", "name.png",
                        "regions.png", "frame.png", "party.png"}) {
    EXPECT_TRUE(fs::exists(dir.path / "calibration" / f)) << f;
  }
  auto regions = img::DecodeFile(dir.path / "calibration" / "regions.png");
  ASSERT_TRUE(regions);
  // The overview picture keeps the size of the client; only the pictures of single regions are
  // enlarged.
  EXPECT_EQ(regions->Width(), 800);
}

// The OCR command end to end on synthetic screenshots: the report says the
// bar was found and every status-bar value counts; in the same frame dimmed
// (as behind a dialog) the bar's colours are not found, the log and the
// report say the default layout was used, and nothing counts although the
// default regions hold the texts.
TEST(Calibrate, OcrReportsLayoutAndVerdicts) {
  const fs::path tessdata = "/usr/share/tesseract-ocr/5/tessdata";
  if (!fs::exists(tessdata / "eng.traineddata")) GTEST_SKIP() << "no eng.traineddata";
  struct Case {
    double dim;
    std::vector<std::string> want;
  };
  // Each wanted text may stand anywhere in the report. The first case expects the drawn values
  // back in the report's own format, so 41402 has no comma and 11.60 keeps two decimals.
  const Case cases[] = {
      {1,
       {"layout        status bar found: scale 1.000", "parsed        level=42(ok=true) exp=41402 pct=11.60(ok=true)",
        "job=\"Hermit\" name=\"Tamsin\"", "level         raw \"42\" parsed 42 confidence", "name          raw "}},
      {0.55,
       {"layout        status bar not found", "(ok=false)", "job=\"\" name=\"\"",
        "refused: status bar not found"}},
  };
  for (const Case& c : cases) {
    // Adds the dim value to failure messages, since both cases run the same checks.
    SCOPED_TRACE(c.dim);
    testkit::TempDir dir{"ocrreport"};
    testkit::FrameLook frameLook;
    frameLook.statusBar->level = 42;
    frameLook.statusBar->job = "Hermit";
    frameLook.statusBar->name = "Tamsin";
    frameLook.statusBar->exp = 41402;
    frameLook.statusBar->expPercent = 11.60;
    auto f = testkit::DrawFrame(frameLook);
    ASSERT_TRUE(f.has_value()) << f.error().Message();
    ASSERT_TRUE(img::WritePNG(dir.path / "shot.png", testkit::Dimmed(f->image, c.dim)));
    applog::ScopedLogCapture log;
    auto r = OcrImage(dir.path / "shot.png", Reading(tessdata));
    ASSERT_TRUE(r) << r.error().Message();
    std::ifstream in(dir.path / "calibration" / "report.txt");
    const std::string report{std::istreambuf_iterator<char>(in), {}};
    for (const std::string& w : c.want) EXPECT_THAT(report, HasSubstr(w));
    if (c.dim == 1) {
      // Looks only for the refusal that a missing bar causes; the map regions may be refused for
      // reasons of their own and are not checked.
      EXPECT_THAT(report, ::testing::Not(HasSubstr("refused: status bar")));
      for (const char* field : {"level ", "exp ", "job ", "name "}) {
        // A region's name begins two lines, the raw text near the top and the verdict near the
        // end, so the search runs from the back. The newline put in front ties the match to the
        // start of a line and passes over "level=" in the "parsed" line.
        const auto at = report.rfind(std::string(field).insert(0, "\n"));
        ASSERT_NE(at, std::string::npos) << field;
        // at is the newline before the line, so the text starts one further on: with newlines at
        // 100 and 150 it takes 49 characters, 101 to 149.
        const std::string line = report.substr(at + 1, report.find('\n', at + 1) - at - 1);
        EXPECT_THAT(line, ::testing::EndsWith(" good")) << line;
      }
    } else {
      EXPECT_THAT(log.Text(), HasSubstr("calibrate: status bar not found"));
    }
  }
}

}  // namespace
}  // namespace bd::calibrate
