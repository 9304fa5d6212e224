// The robustness corpus end to end with the real Tesseract engine: the HUD
// the program reads, HUD variants of other game clients and lossy copies of
// both. Whatever the frame, a value is read right or refused; a wrong value
// marked good would corrupt a player's EXP runs and statistics.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "roi/layout.h"
#include "scanner/scanner.h"
#include "testkit/corpus.h"
#include "testkit/frame_png.h"

namespace bd::scanner {
namespace {

namespace fs = std::filesystem;

fs::path CorpusTessData() {
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') return env;
  return "/usr/share/tesseract-ocr/5/tessdata";
}

struct Counts {
  int right = 0, refused = 0, wrong = 0;
};

// ScanFrame reads a frame as the capture loop does: the regions placed by the
// measured layout, or by the default one when the status bar is not found,
// whose readings then count for nothing. The title regions are left out:
// their judge needs the map titles, and the corpus is about the status bar.
bd::Result<scanner::Result> ScanFrame(ocr::Engine& eng, const img::Image& frame) {
  const auto found = roi::Locate(frame);
  const roi::Layout layout = found ? *found : roi::DefaultLayout(frame.Bounds());
  const Regions regs = DefaultRegions();
  std::vector<img::Image> crops(kRegions);
  for (int i = kLevel; i <= kName; ++i) {
    const img::Rect r = regs.At(i).At(layout).Intersect(frame.Bounds());
    if (!r.Empty()) crops[i] = frame.View(r).Clone().WithOrigin({0, 0});
  }
  Scanner statusBar = Scanner::New(eng, 3, regs);
  scanner::Result res = BD_TRY(statusBar.Scan(crops));
  if (!found) Unplaced(res, "status bar not found");
  return res;
}

TEST(RobustnessCorpus, NeverAWrongValueMarkedGood) {
  if (!fs::exists(CorpusTessData() / "eng.traineddata")) GTEST_SKIP() << "no eng.traineddata in " << CorpusTessData();
  auto corpus = testkit::RobustnessCorpus();
  ASSERT_TRUE(corpus.has_value()) << corpus.error().Message();
  auto eng = ocr::New(CorpusTessData());
  ASSERT_TRUE(eng.has_value()) << eng.error().Message();

  Counts all;
  for (const testkit::CorpusFrame& f : *corpus) {
    SCOPED_TRACE(f.what);
    std::string file = "corpus-" + f.what;
    for (char& ch : file) {
      if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-') ch = '_';
    }
    ASSERT_TRUE(testkit::SaveForLooking(file, f.image));
    auto r = ScanFrame(**eng, f.image);
    ASSERT_TRUE(r.has_value()) << r.error().Message();
    struct Field {
      std::string_view what;
      bool good;
      bool right;
      std::string got;
    };
    const Field fields[] = {
        {"level", r->levelOK, f.level == r->level, fmt::format("{}", r->level)},
        {"EXP", r->expOK, f.exp == r->exp && std::abs(f.expPercent - r->expPct) < 0.005,
         fmt::format("{} {:.2f}%", r->exp, r->expPct)},
        {"job", !r->job.empty(), f.job == r->job, r->job},
        {"name", !r->name.empty(), f.name == r->name, r->name},
    };
    for (const Field& x : fields) {
      if (!x.good) {
        ++all.refused;
        // The HUD the program reads, as drawn, is read whole.
        EXPECT_FALSE(f.target && !f.lossy) << x.what << " refused: " << r->raw[kLevel] << " | " << r->raw[kExp] << " | "
                                           << r->raw[kJob] << " | " << r->raw[kName];
      } else if (x.right) {
        ++all.right;
      } else {
        ++all.wrong;
        ADD_FAILURE() << x.what << " " << x.got << " marked good, and it is wrong";
      }
    }
  }
  std::printf("corpus of %zu frames: %d right, %d refused, %d wrong marked good\n", corpus->size(), all.right,
              all.refused, all.wrong);
  EXPECT_EQ(all.wrong, 0);
  (void)(*eng)->Close();
}

}  // namespace
}  // namespace bd::scanner
