// Real Tesseract reads. The status-bar and title tests read synthetic frames
// drawn by testkit: passing proves the engine's modes and the pipeline, not
// the accuracy on the real game.
#include "ocr/ocr.h"

#include <gtest/gtest.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "applog/log.h"
#include "base/files.h"
#include "parse/parse.h"
#include "roi/layout.h"
#include "roi/roi.h"
#include "roi/title.h"
#include "testkit/frame.h"

namespace bd::ocr {
namespace {

namespace fs = std::filesystem;

// The installed English data: TESSDATA_PREFIX names the folder when set,
// else Debian's place for Tesseract 5.
fs::path TessData() {
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') {
    return env;
  }
  return "/usr/share/tesseract-ocr/5/tessdata";
}

#define REQUIRE_TESSDATA()                                                                                             \
  do {                                                                                                                 \
    if (!fs::exists(TessData() / "eng.traineddata")) {                                                                 \
      GTEST_SKIP() << "no eng.traineddata in " << TessData() << " (install tesseract-ocr-eng or set TESSDATA_PREFIX)"; \
    }                                                                                                                  \
  } while (0)

std::unique_ptr<Engine> MustNew() {
  auto e = New(TessData());
  EXPECT_TRUE(e.has_value()) << e.error().Message();
  return e ? std::move(*e) : nullptr;
}

// The frame's layout as the program measures it from the status bar.
roi::Layout MustLocate(const testkit::Frame& f) {
  std::optional<roi::Layout> layout = roi::Locate(f.image);
  EXPECT_TRUE(layout.has_value()) << "no status bar found";
  return layout ? *layout : roi::DefaultLayout(f.image.Bounds());
}

img::Image Crop(const testkit::Frame& f, const roi::Region& r) { return f.image.View(r.At(MustLocate(f))).Clone(); }

// The scanner's enlargement for a region H units high captured h pixels
// high: text of a large client is enlarged less.
int Enlargement(int base, int unitsHigh, int h) {
  return unitsHigh < h ? std::max(1, (base * unitsHigh + h / 2) / h) : base;
}

// The enlargement that brings a title crop to about 144 pixels.
int TitleEnlargement(int h) { return std::clamp((h / 2 + 144) / std::max(h, 1), 1, 8); }

img::Gray Inked(int w, int h, img::Rect ink) {
  img::Gray g(img::Rect{0, 0, w, h}, 255);
  g.Fill(ink, 0);
  return g;
}

struct Size {
  int w, h;
};
// Interface scales 1, 2 and 2.8125. The glyph matcher's tests read the
// number lines of frames of these sizes.
const Size kSizes[] = {{1366, 768}, {2732, 1536}, {3840, 2160}};

// Synthetic frames at three interface scales: level, job and name read in
// their modes from their prepared regions and parse to what was drawn.
TEST(SyntheticFrameOCR, ReadsLevelJobAndNameAtThreeScales) {
  REQUIRE_TESSDATA();
  auto eng = MustNew();
  ASSERT_NE(eng, nullptr);
  struct Bar {
    int level;
    std::string job, name;
  };
  // Tesseract's English model misreads some digits of the synthetic dot
  // font ("3" as "5", a lone "7" dropped) at some sizes; these levels are
  // ones it reads at their scale, so the test checks the numbers mode and
  // the preparation rather than Tesseract's accuracy on dot fonts.
  const Bar bars[] = {{99, "Hermit", "Tamsin"}, {43, "Dragon Knight", "Brimble7"}, {113, "Wizard (I/L)", "Orvandel"}};
  for (std::size_t i = 0; i < std::size(kSizes); ++i) {
    const Size z = kSizes[i];
    const Bar& bar = bars[i];
    SCOPED_TRACE(::testing::Message() << z.w << "x" << z.h);
    testkit::FrameLook frameLook;
    frameLook.width = z.w, frameLook.height = z.h;
    frameLook.statusBar->level = bar.level;
    frameLook.statusBar->job = bar.job;
    frameLook.statusBar->name = bar.name;
    auto frame = testkit::DrawFrame(frameLook);
    ASSERT_TRUE(frame.has_value()) << frame.error().Message();
    img::Image level = Crop(*frame, roi::regions::kLevel);
    img::Image job = Crop(*frame, roi::regions::kJob);
    img::Image name = Crop(*frame, roi::regions::kName);

    auto levelText =
        eng->Read(roi::DropLines(roi::PrepareWhite(level, Enlargement(3, 22, level.Height()))), Mode::kNumbers);
    ASSERT_TRUE(levelText.has_value()) << levelText.error().Message();
    EXPECT_EQ(parse::Level(*levelText), bar.level) << *levelText;

    auto jobText = eng->Read(roi::DropLines(roi::Prepare(job, Enlargement(3, 15, job.Height()))), Mode::kWords);
    ASSERT_TRUE(jobText.has_value()) << jobText.error().Message();
    EXPECT_EQ(parse::Job(*jobText), bar.job) << *jobText;

    auto nameText = eng->Read(roi::DropLines(roi::Prepare(name, Enlargement(3, 16, name.Height()))), Mode::kWords);
    ASSERT_TRUE(nameText.has_value()) << nameText.error().Message();
    EXPECT_EQ(parse::Name(*nameText), bar.name) << *nameText;
  }
}

// Synthetic frames at three scales: the expanded title's two lines read as
// one block in the text mode, the minimized bar's one line in the line mode.
TEST(SyntheticFrameOCR, ReadsTheMapTitleAtThreeScales) {
  REQUIRE_TESSDATA();
  auto eng = MustNew();
  ASSERT_NE(eng, nullptr);
  const testkit::MinimapLook maps[] = {
      {testkit::MinimapForm::kExpanded, "Victoria Road", "Henesys"},
      {testkit::MinimapForm::kMinimized, "Hidden Street", "Sleepywood Dungeon"},
      {testkit::MinimapForm::kExpanded, "Ossyria", "Orbis Park"},
      {testkit::MinimapForm::kMinimized, "", "Ellinia"},
  };
  int n = 0;
  for (const Size& z : kSizes) {
    for (const testkit::MinimapLook& m : maps) {
      // Every form at 1366x768, one of each form at the other scales.
      if (z.w != 1366 && ++n % 2 == 0) continue;
      SCOPED_TRACE(::testing::Message() << z.w << "x" << z.h << " " << m.name);
      testkit::FrameLook frameLook;
      frameLook.width = z.w, frameLook.height = z.h;
      frameLook.minimap = m;
      auto frame = testkit::DrawFrame(frameLook);
      ASSERT_TRUE(frame.has_value()) << frame.error().Message();
      if (m.form == testkit::MinimapForm::kExpanded) {
        img::Image crop = Crop(*frame, roi::regions::kMapExpanded);
        roi::TrimPanel(crop);
        img::Gray pic = roi::PrepareSmooth(crop, TitleEnlargement(crop.Height()), roi::WhitenessOf);
        auto text = eng->Read(pic, Mode::kText);
        ASSERT_TRUE(text.has_value()) << text.error().Message();
        EXPECT_EQ(*text, m.street + "\n" + m.name);
      } else {
        img::Image crop = Crop(*frame, roi::regions::kMapMinimized);
        roi::CleanTitleBar(crop);
        img::Gray pic = roi::PrepareSmooth(crop, TitleEnlargement(crop.Height()), roi::DarkOf);
        auto text = eng->Read(pic, Mode::kLine);
        ASSERT_TRUE(text.has_value()) << text.error().Message();
        EXPECT_EQ(*text, testkit::MinimizedTitle(m));
      }
    }
  }
}

// The whitelists hold whatever the picture shows: words read in the numbers
// mode give no letter, an EXP line read in the words mode no "," "." or "%".
TEST(SyntheticFrameOCR, WhitelistsKeepEachModeToItsCharacters) {
  REQUIRE_TESSDATA();
  auto eng = MustNew();
  ASSERT_NE(eng, nullptr);
  testkit::FrameLook frameLook;
  frameLook.statusBar->job = "Crossbowman";
  auto frame = testkit::DrawFrame(frameLook);
  ASSERT_TRUE(frame.has_value()) << frame.error().Message();
  img::Gray job = roi::Prepare(Crop(*frame, roi::regions::kJob), 3);
  img::Gray exp = roi::Prepare(Crop(*frame, roi::regions::kExp), 3);

  auto numbers = eng->Read(job, Mode::kNumbers);
  ASSERT_TRUE(numbers.has_value()) << numbers.error().Message();
  EXPECT_TRUE(std::all_of(numbers->begin(), numbers->end(), [](char c) {
    return std::string_view("0123456789,.[]% ").find(c) != std::string_view::npos;
  })) << *numbers;

  auto words = eng->Read(exp, Mode::kWords);
  ASSERT_TRUE(words.has_value()) << words.error().Message();
  EXPECT_EQ(words->find_first_of(",.%"), std::string::npos) << *words;
  // The same line in the text mode keeps its punctuation: the whitelist is
  // what removed it.
  auto text = eng->Read(exp, Mode::kText);
  ASSERT_TRUE(text.has_value()) << text.error().Message();
  EXPECT_NE(text->find_first_of(",.%"), std::string::npos) << *text;
}

TEST(OCR, AModeOutsideTheFourReadsLikeText) {
  REQUIRE_TESSDATA();
  auto eng = MustNew();
  ASSERT_NE(eng, nullptr);
  testkit::FrameLook frameLook;
  frameLook.minimap = {testkit::MinimapForm::kExpanded, "Victoria Road", "Henesys"};
  auto frame = testkit::DrawFrame(frameLook);
  ASSERT_TRUE(frame.has_value()) << frame.error().Message();
  img::Image crop = Crop(*frame, roi::regions::kMapExpanded);
  roi::TrimPanel(crop);
  img::Gray pic = roi::PrepareSmooth(crop, 4, roi::WhitenessOf);
  auto asText = eng->Read(pic, Mode::kText);
  auto as7 = eng->Read(pic, Mode(7));
  auto asMinus = eng->Read(pic, Mode(-1));
  ASSERT_TRUE(asText && as7 && asMinus);
  EXPECT_EQ(*as7, *asText);
  EXPECT_EQ(*asMinus, *asText);
  EXPECT_NE(asText->find('\n'), std::string::npos) << "a block keeps its line break: " << *asText;
}

TEST(OCR, APictureWithoutInkReadsAsEmptyText) {
  REQUIRE_TESSDATA();
  auto eng = MustNew();
  ASSERT_NE(eng, nullptr);
  for (Mode m : {Mode::kText, Mode::kNumbers}) {
    auto text = eng->Read(img::Gray(img::Rect{0, 0, 120, 40}, 255), m);
    ASSERT_TRUE(text.has_value()) << text.error().Message();
    EXPECT_EQ(*text, "");
  }
}

// A scored read gives the same text as a plain one, sure of a clearly drawn
// name, unsure of the same picture smeared, and 0 with no text at all.
TEST(OCR, AScoredReadTellsHowSureItIs) {
  REQUIRE_TESSDATA();
  auto eng = MustNew();
  ASSERT_NE(eng, nullptr);
  testkit::FrameLook frameLook;
  frameLook.statusBar->name = "Tamsin";
  auto frame = testkit::DrawFrame(frameLook);
  ASSERT_TRUE(frame.has_value()) << frame.error().Message();
  img::Image name = Crop(*frame, roi::regions::kName);
  img::Gray pic = roi::DropLines(roi::Prepare(name, 3));
  auto plain = eng->Read(pic, Mode::kWords);
  auto scored = eng->ReadScored(pic, Mode::kWords);
  ASSERT_TRUE(plain && scored);
  EXPECT_EQ(scored->text, *plain);
  EXPECT_EQ(parse::Name(scored->text), "Tamsin");
  EXPECT_GE(scored->confidence, 90);

  // Every other column of ink dropped: the letters fall apart.
  img::Gray torn = pic.Clone();
  for (int y = torn.Bounds().y0; y < torn.Bounds().y1; ++y) {
    for (int x = torn.Bounds().x0; x < torn.Bounds().x1; x += 2) torn.Set(x, y, 255);
  }
  auto doubtful = eng->ReadScored(torn, Mode::kWords);
  ASSERT_TRUE(doubtful.has_value());
  EXPECT_LT(doubtful->confidence, scored->confidence - 20) << doubtful->text;

  auto none = eng->ReadScored(img::Gray(img::Rect{0, 0, 120, 40}, 255), Mode::kWords);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none->text, "");
  EXPECT_EQ(none->confidence, 0);
}

// A black-on-white picture goes to Tesseract as one bit a pixel, its white
// columns and rows far from the ink left out; the same picture with one grey
// pixel in its white margin goes as bytes, whole. Both must read alike, word
// for word and to the confidence, in every mode that reads one line, also
// with the text far inside a wide and tall white picture (a wrong bit order,
// a lost row or a misplaced cut would show here).
TEST(OCR, ATwoValuedPictureReadsAsItsBytesWould) {
  REQUIRE_TESSDATA();
  auto eng = MustNew();
  ASSERT_NE(eng, nullptr);
  testkit::FrameLook frameLook;
  frameLook.statusBar->name = "Bramwell";
  frameLook.statusBar->job = "Bandit";
  auto frame = testkit::DrawFrame(frameLook);
  ASSERT_TRUE(frame.has_value()) << frame.error().Message();
  struct Case {
    roi::Region region;
    Mode mode;
    int scale;
  };
  const Case cases[] = {{roi::regions::kName, Mode::kWords, 3},
                        {roi::regions::kJob, Mode::kLine, 2},
                        {roi::regions::kExp, Mode::kNumbers, 3},
                        {roi::regions::kLevel, Mode::kNumbers, 1}};
  for (const Case& c : cases) {
    const img::Gray pic = roi::DropLines(roi::Prepare(Crop(*frame, c.region), c.scale));
    img::Gray wide(img::Rect{0, 0, pic.Width() + 900, pic.Height() + 400}, 255);
    for (int y = 0; y < pic.Height(); ++y) {
      for (int x = 0; x < pic.Width(); ++x) wide.Set(x + 600, y + 250, pic.At(x, y));
    }
    for (const img::Gray& p : {pic, wide}) {
      img::Gray bytes = p.Clone();
      bytes.Set(bytes.Bounds().x0, bytes.Bounds().y0, 254);
      auto bits = eng->ReadScored(p, c.mode);
      auto grey = eng->ReadScored(bytes, c.mode);
      ASSERT_TRUE(bits && grey);
      EXPECT_FALSE(bits->text.empty());
      EXPECT_EQ(bits->text, grey->text) << p.Width();
      EXPECT_EQ(bits->confidence, grey->confidence) << bits->text << " " << p.Width();
    }
  }
}

// A view keeps its parent's row stride and need not start at (0, 0).
TEST(OCR, ReadsAViewOfALargerPicture) {
  REQUIRE_TESSDATA();
  auto eng = MustNew();
  ASSERT_NE(eng, nullptr);
  testkit::FrameLook frameLook;
  frameLook.statusBar->job = "Bishop";
  auto frame = testkit::DrawFrame(frameLook);
  ASSERT_TRUE(frame.has_value()) << frame.error().Message();
  img::Gray job = roi::Prepare(Crop(*frame, roi::regions::kJob), 3);
  img::Gray wide(img::Rect{-50, 10, job.Width() + 150, job.Height() + 40}, 0);
  for (int y = 0; y < job.Height(); ++y) {
    for (int x = 0; x < job.Width(); ++x) wide.Set(x + 30, y + 20, job.At(x, y));
  }
  img::Gray view = wide.View(img::Rect{30, 20, 30 + job.Width(), 20 + job.Height()});
  auto text = eng->Read(view, Mode::kWords);
  ASSERT_TRUE(text.has_value()) << text.error().Message();
  EXPECT_EQ(*text, "Bishop");
}

TEST(OCR, RefusesPicturesItCannotRead) {
  auto eng = New(TessData());
  ASSERT_TRUE(eng.has_value());
  auto empty = (*eng)->Read(img::Gray(), Mode::kText);
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error().Message(), "ocr: empty picture");
  auto huge = (*eng)->Read(Inked(40000, 1, {}), Mode::kText);
  ASSERT_FALSE(huge.has_value());
  EXPECT_EQ(huge.error().Message(), "ocr: picture of 40000x1 pixels is too large");
}

// A missing data folder shows at the first read of each mode, not at New.
// The engine's start names the libraries and the model it reads with.
TEST(OCR, StartLogsTheLibraryVersionsAndTheModel) {
  struct Case {
    fs::path dir;
    std::string model;
  };
  // The model's path as the system joins it (a backslash before the file's
  // name on Windows).
  auto model = [](const fs::path& dir) { return PathUtf8(dir / "eng.traineddata"); };
  const fs::path installed = "/usr/share/tesseract-ocr/5/tessdata";
  const Case cases[] = {
      {installed, fs::exists(installed / "eng.traineddata") ? model(installed) : model(installed) + " (missing)"},
      {"/nonexistent-tessdata", model("/nonexistent-tessdata") + " (missing)"},
      {"", "eng.traineddata in Tesseract's default folder"},
  };
  for (const Case& c : cases) {
    applog::ScopedLogCapture log;
    auto e = New(c.dir);
    ASSERT_TRUE(e.has_value()) << e.error().Message();
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << log.Text();
    const std::string want = fmt::format("ocr: Tesseract {}, Leptonica ", tesseract::TessBaseAPI::Version());
    EXPECT_TRUE(lines[0].find(want) != std::string::npos) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(", model " + c.model)) << lines[0];
    EXPECT_TRUE(lines[0].find("Leptonica 1.") != std::string::npos) << lines[0];
  }
}

TEST(OCR, ABadDataFolderFailsEveryRead) {
  auto eng = New(fs::path(testing::TempDir()) / "no-tessdata-here");
  ASSERT_TRUE(eng.has_value()) << eng.error().Message();
  img::Gray pic = Inked(60, 30, {10, 10, 20, 20});
  for (Mode m : {Mode::kNumbers, Mode::kNumbers, Mode::kWords}) {
    auto text = (*eng)->Read(pic, m);
    ASSERT_FALSE(text.has_value());
    EXPECT_NE(text.error().Message().find("cannot load the language \"eng\""), std::string::npos)
        << text.error().Message();
  }
  EXPECT_TRUE((*eng)->Close().has_value());
}

TEST(OCR, CloseEndsEveryModeAndLaterReadsFail) {
  REQUIRE_TESSDATA();
  // Never read: closing ends the handles without loading anything.
  auto fresh = MustNew();
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->Close().has_value());
  EXPECT_TRUE(fresh->Close().has_value());

  auto used = MustNew();
  ASSERT_NE(used, nullptr);
  img::Gray pic = Inked(60, 30, {10, 10, 50, 20});
  ASSERT_TRUE(used->Read(pic, Mode::kWords).has_value());
  EXPECT_TRUE(used->Close().has_value());
  for (Mode m : {Mode::kText, Mode::kNumbers, Mode::kWords, Mode::kLine}) {
    auto text = used->Read(pic, m);
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error().Message(), "ocr: engine closed");
  }
}

}  // namespace
}  // namespace bd::ocr
