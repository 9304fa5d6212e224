// Parallel regions run serially on their caller's thread, whole, and
// Tesseract's reads go through them.
#include "ocr/serial_regions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "ocr/ocr.h"
#include "roi/layout.h"
#include "roi/roi.h"
#include "testkit/frame.h"

namespace bd::ocr {
namespace {

TEST(SerialRegions, AParallelLoopRunsEveryIterationOnceOnTheCaller) {
  const uint64_t before = detail::SerialRegions();
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<int> runs(1000, 0);
  std::vector<std::thread::id> where(runs.size());
  const int n = static_cast<int>(runs.size());
#pragma omp parallel for num_threads(4)
  for (int i = 0; i < n; ++i) {
    ++runs[i];
    where[i] = std::this_thread::get_id();
  }
  EXPECT_EQ(detail::SerialRegions(), before + 1);
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(runs[i], 1) << "iteration " << i;
    ASSERT_EQ(where[i], caller) << "iteration " << i;
  }
}

TEST(SerialRegions, ParallelSectionsRunEachSectionOnceEvenNested) {
  std::vector<int> runs(5, 0);
  const std::thread::id caller = std::this_thread::get_id();
  bool elsewhere = false;
  auto note = [&](int i) {
    ++runs[i];
    if (std::this_thread::get_id() != caller) elsewhere = true;
  };
#pragma omp parallel sections num_threads(3)
  {
#pragma omp section
    note(0);
#pragma omp section
    {
      // An inner region of sections must not use up the outer one's.
#pragma omp parallel sections num_threads(2)
      {
#pragma omp section
        note(1);
#pragma omp section
        note(2);
      }
      note(3);
    }
#pragma omp section
    note(4);
  }
  EXPECT_EQ(runs, (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_FALSE(elsewhere);
}

// Tesseract's own regions bind to the serial ones; were they left to the
// OpenMP runtime, every read would pay for its team set-up again.
TEST(SerialRegions, TesseractReadsGoThroughThem) {
  std::filesystem::path data = "/usr/share/tesseract-ocr/5/tessdata";
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') data = env;
  if (!std::filesystem::exists(data / "eng.traineddata")) GTEST_SKIP() << "no eng.traineddata in " << data;
  auto eng = New(data);
  ASSERT_TRUE(eng.has_value()) << eng.error().Message();
  testkit::FrameSpec drawn;
  drawn.statusBar->name = "Tamsin";
  auto frame = testkit::DrawFrame(drawn);
  ASSERT_TRUE(frame.has_value()) << frame.error().Message();
  const auto layout = roi::Locate(frame->image);
  ASSERT_TRUE(layout.has_value());
  img::Gray pic = roi::DropLines(roi::Prepare(frame->image.View(roi::regions::kName.At(*layout)).Clone(), 3));
  const uint64_t before = detail::SerialRegions();
  auto text = (*eng)->Read(pic, Mode::kWords);
  ASSERT_TRUE(text.has_value()) << text.error().Message();
  EXPECT_EQ(*text, "Tamsin");
  EXPECT_GT(detail::SerialRegions(), before + 100);
  (void)(*eng)->Close();
}

}  // namespace
}  // namespace bd::ocr
