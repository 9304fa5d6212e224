// The scanner's voting, hashing and EXP checks, with a scripted OCR engine.
#include "scanner/scanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "measure/exptable.h"
#include "parse/parse.h"
#include "scanner/crops_test_support.h"
#include "scanner/detail.h"

namespace bd::scanner {
namespace {

// Call is one read the fake engine was asked for.
struct Call {
  int width = 0, height = 0;
  ocr::Mode mode{};
};

// FakeEngine answers from a script: a function of the picture, the mode and
// the call's number (0 first), recording every call. Every read is as sure
// as `confidence`.
class FakeEngine : public ocr::Engine {
 public:
  using Script = std::function<bd::Result<std::string>(const img::Gray&, ocr::Mode, int)>;
  explicit FakeEngine(Script s, int confidence = ocr::kSure) : confidence_(confidence), script_(std::move(s)) {}
  bd::Result<void> Close() override { return {}; }
  bd::Result<std::string> Read(const img::Gray& pic, ocr::Mode mode) override {
    calls.push_back({pic.Width(), pic.Height(), mode});
    return script_(pic, mode, static_cast<int>(calls.size()) - 1);
  }
  bd::Result<ocr::Scored> ReadScored(const img::Gray& pic, ocr::Mode mode) override {
    auto text = Read(pic, mode);
    if (!text) return Fail(text.error());
    return ocr::Scored{std::move(*text), confidence_};
  }
  std::vector<Call> calls;

 private:
  int confidence_;

 public:
 private:
  Script script_;
};

// A script that answers the listed texts in turn and then repeats the last.
FakeEngine::Script Texts(std::vector<std::string> texts) {
  return [texts](const img::Gray&, ocr::Mode, int n) -> bd::Result<std::string> {
    return texts[std::min<size_t>(n, texts.size() - 1)];
  };
}

img::Image Plain(int w, int h, img::RGBA c = {200, 200, 200, 255}) {
  img::Image im(img::Rect{0, 0, w, h});
  im.Fill(im.Bounds(), c);
  return im;
}

// Crops for the six regions with only region `index` present.
std::vector<img::Image> Only(int index, img::Image crop) {
  std::vector<img::Image> crops(kRegions);
  crops[index] = std::move(crop);
  return crops;
}

// The enlargement a prepared picture was made at: (w + 8) × s wide.
int ScaleOf(const Call& c, int cropWidth) { return c.width / (cropWidth + 8); }

// An EXP line that fits level exactly, written as the game writes it.
std::string ExpLine(int level, double share) {
  const double req = static_cast<double>(measure::Requirement(level));
  const int64_t amount = static_cast<int64_t>(req * share);
  const double pct = std::round(amount / req * 10000) / 100;
  return fmt::format("{}[{:.2f}%]", amount, pct);
}

TEST(Scan, UnchangedCropsCostNoOCR) {
  FakeEngine eng([](const img::Gray&, ocr::Mode mode, int) -> bd::Result<std::string> {
    return mode == ocr::Mode::kNumbers ? "38" : "Tamsin";
  });
  Scanner statusBar(eng, 2, DefaultRegions());
  std::vector<img::Image> crops(kRegions);
  crops[kLevel] = testing::TextCrop(40, 22);
  crops[kName] = Plain(96, 16, {210, 200, 200, 255});
  auto first = statusBar.Scan(crops);
  ASSERT_TRUE(first.has_value());
  EXPECT_GT(first->ocrCalls, 0);
  EXPECT_EQ(first->level, 38);
  EXPECT_EQ(first->name, "Tamsin");
  EXPECT_EQ(first->votes[kName], 2);

  auto second = statusBar.Scan(crops);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->ocrCalls, 0);
  EXPECT_EQ(second->votes, (std::array<int, kRegions>{}));
  EXPECT_EQ(second->raw, first->raw);
  EXPECT_EQ(second->level, 38);
  EXPECT_TRUE(second->levelOK);
  EXPECT_EQ(second->name, "Tamsin");

  // A missing crop keeps the region's last reading.
  auto third = statusBar.Scan(Only(kLevel, Plain(40, 22)));
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(third->name, "Tamsin");
  EXPECT_EQ(third->raw[kName], "Tamsin");
}

// A crop is compared as it comes, before cleaning: one that differs from
// the last where it is read is read again, the very same one is not, and
// one that differs only where cleaning masks it cleans to the picture read
// before (no read, the same value).
TEST(Scan, ACropChangedWhereItIsReadIsReadAgain) {
  Regions regs = DefaultRegions();
  regs.name.maskLeft = 10;
  regs.name.w = 96;
  FakeEngine eng([](const img::Gray&, ocr::Mode, int n) -> bd::Result<std::string> {
    return n < 2 ? "Tamsin" : "Orrin";
  });
  Scanner statusBar(eng, 2, regs);
  img::Image crop = Plain(96, 16, {210, 200, 200, 255});
  auto first = statusBar.Scan(Only(kName, crop.Clone()));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->raw[kName], "Tamsin");
  struct Step {
    const char* what;
    int x;  // the left of a 6 x 6 block inked at row 5 (-1: none)
    bool read;
    const char* want;
  } steps[] = {
      {"the same crop", -1, false, "Tamsin"},
      {"a stroke where the name is", 50, true, "Orrin"},
      {"that crop again", -1, false, "Orrin"},
      {"a stroke under the mask too", 2, false, "Orrin"},
  };
  for (const Step& st : steps) {
    if (st.x >= 0) crop.Fill(img::Rect::XYWH(st.x, 5, 6, 6), {20, 30, 40, 255});
    const size_t before = eng.calls.size();
    auto r = statusBar.Scan(Only(kName, crop.Clone()));
    ASSERT_TRUE(r.has_value()) << st.what;
    EXPECT_EQ(eng.calls.size() > before, st.read) << st.what;
    EXPECT_EQ(r->raw[kName], st.want) << st.what;
  }
}

// A changed crop whose read failed was not read: the same crop at the next
// scan is read, not taken for the picture read before.
TEST(Scan, ACropWhoseReadFailedIsReadAgain) {
  bool fail = false;
  FakeEngine eng([&fail](const img::Gray&, ocr::Mode mode, int) -> bd::Result<std::string> {
    if (fail) return Failf("the engine is gone");
    return mode == ocr::Mode::kNumbers ? "38" : "Tamsin";
  });
  Scanner statusBar(eng, 2, DefaultRegions());
  std::vector<img::Image> crops(kRegions);
  crops[kLevel] = testing::TextCrop(40, 22);
  ASSERT_TRUE(statusBar.Scan(crops).has_value());
  crops[kLevel] = testing::TwoInks(40, 22);
  fail = true;
  EXPECT_FALSE(statusBar.Scan(crops).has_value());
  fail = false;
  const size_t before = eng.calls.size();
  auto again = statusBar.Scan(crops);
  ASSERT_TRUE(again.has_value());
  EXPECT_GT(again->ocrCalls, 0);
  EXPECT_GT(eng.calls.size(), before);
}

// A crop that changes back to one read before (a map visited again, a name
// or a level seen before) is answered from the kept reads, per region.
TEST(Scan, APictureReadBeforeCostsNoOCR) {
  FakeEngine eng([](const img::Gray&, ocr::Mode mode, int n) -> bd::Result<std::string> {
    if (mode == ocr::Mode::kNumbers) return std::to_string(10 + n);
    return "Tamsin";
  });
  Scanner statusBar(eng, 2, DefaultRegions());
  std::vector<img::Image> a(kRegions), b(kRegions);
  a[kLevel] = testing::TwoInks(40, 22, 2);
  a[kName] = testing::TwoInks(96, 16, 2);
  b[kLevel] = testing::TwoInks(40, 22, 6);
  b[kName] = testing::TwoInks(96, 16, 6);
  auto first = statusBar.Scan(a);
  ASSERT_TRUE(first.has_value());
  ASSERT_GT(first->ocrCalls, 0);
  auto other = statusBar.Scan(b);
  ASSERT_TRUE(other.has_value());
  ASSERT_GT(other->ocrCalls, 0);
  EXPECT_NE(other->level, first->level);

  const size_t before = eng.calls.size();
  auto again = statusBar.Scan(a);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(eng.calls.size(), before);
  EXPECT_EQ(again->ocrCalls, 0);
  EXPECT_EQ(again->raw, first->raw);
  EXPECT_EQ(again->votes, first->votes);
  EXPECT_EQ(again->level, first->level);
  EXPECT_EQ(again->name, "Tamsin");

  // Forgotten, the same pictures go to OCR again.
  statusBar.ForgetReads();
  auto afresh = statusBar.Scan(b);
  ASSERT_TRUE(afresh.has_value());
  EXPECT_EQ(afresh->ocrCalls, other->ocrCalls);
}

// Variants of a region that prepare to the same picture are read once: the
// engine reads a picture the same way every time.
TEST(Scan, ThePictureOfTwoVariantsIsReadOnce) {
  FakeEngine eng(Texts({"38"}));
  Scanner statusBar(eng, 2, DefaultRegions());
  statusBar.SetAccuracy(5);
  // A grey crop prepares alike as bright and as white ink.
  auto r = statusBar.Scan(Only(kLevel, Plain(40, 22)));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(eng.calls.size(), 3u);  // 2×, 4× and 6×; the alternative 2× and 4× are the same pictures
  EXPECT_EQ(r->ocrCalls, 3);
  EXPECT_EQ(r->votes[kLevel], 5);
}

TEST(Scan, ReadsPerChangedRegionFollowAccuracy) {
  struct Case {
    int scale, accuracy, cropW, cropH;
    size_t wantCalls;
    std::vector<int> wantScales;
  };
  const Case cases[] = {
      {2, 1, 40, 22, 1, {2}},
      {2, 3, 40, 22, 3, {2, 4, 6}},
      {2, 5, 40, 22, 5, {2, 4, 6, 2, 4}},
      // The level region is 22 units high: a 66-pixel crop at base 1 rounds
      // 1×, 2× and 3× all to 1, so one read per preparation remains.
      {1, 3, 120, 66, 2, {1, 1}},
  };
  for (const Case& c : cases) {
    FakeEngine eng(Texts({"38"}));
    Scanner statusBar(eng, c.scale, DefaultRegions());
    statusBar.SetAccuracy(c.accuracy);
    auto r = statusBar.Scan(Only(kLevel, testing::TwoInks(c.cropW, c.cropH)));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(eng.calls.size(), c.wantCalls) << "accuracy " << c.accuracy << " crop h " << c.cropH;
    EXPECT_EQ(r->ocrCalls, static_cast<int>(c.wantCalls));
    std::vector<int> scales;
    for (const Call& k : eng.calls) scales.push_back(ScaleOf(k, c.cropW));
    EXPECT_EQ(scales, c.wantScales) << "accuracy " << c.accuracy;
    EXPECT_EQ(r->votes[kLevel], static_cast<int>(c.wantCalls));
  }
}

TEST(Scan, AnInvalidFirstReadReadsOn) {
  FakeEngine eng(Texts({"", "x?", "38"}));
  Scanner statusBar(eng, 2, DefaultRegions());
  auto r = statusBar.Scan(Only(kLevel, Plain(40, 22)));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->ocrCalls, 3);
  EXPECT_EQ(r->level, 38);
  EXPECT_EQ(r->votes[kLevel], 1);
}

TEST(Scan, VotesOutweighANoisyPreparation) {
  // The 2× read is disturbed and reads 88; the other two agree on 38.
  FakeEngine eng([](const img::Gray& pic, ocr::Mode, int) -> bd::Result<std::string> {
    return pic.Width() == (40 + 8) * 4 ? "88" : "38";
  });
  Scanner statusBar(eng, 2, DefaultRegions());
  statusBar.SetAccuracy(3);
  auto r = statusBar.Scan(Only(kLevel, Plain(40, 22)));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->level, 38);
  EXPECT_EQ(r->votes[kLevel], 2);
}

TEST(Scan, TiesGoToTheEarlierRead) {
  FakeEngine eng(Texts({"41", "14"}));
  Scanner statusBar(eng, 2, DefaultRegions());
  statusBar.SetAccuracy(2);
  auto r = statusBar.Scan(Only(kLevel, Plain(40, 22)));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->level, 41);
  EXPECT_EQ(r->votes[kLevel], 1);
}

// Only a doubtful first read is read in the accuracy's count of variants:
// one its verdict would refuse, or a job or name below its confidence gate.
// A sure name waits for one more read to agree; a level read by OCR is always
// doubtful (its glyphs were refused).
TEST(Scan, OnlyADoubtfulFirstReadReadsOtherVariants) {
  struct Case {
    const char* what;
    int region;
    std::string text;
    int confidence;
    size_t wantCalls;  // at accuracy 3
  };
  const Case cases[] = {
      {"a sure job", kJob, "Hermit", kJobConfidence, 1},
      {"a doubtful job", kJob, "Hermit", kJobConfidence - 1, 3},
      {"no job", kJob, "-", ocr::kSure, 5},
      {"a sure name", kName, "Tamsin", kNameConfidence, 2},
      {"a doubtful name", kName, "Tamsin", kNameConfidence - 1, 3},
      {"an EXP line without a level to fit", kExp, "38,810[13.19%]", 0, 1},
      {"no EXP line", kExp, "38,810", ocr::kSure, 5},
      {"a level", kLevel, "38", ocr::kSure, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeEngine eng(Texts({c.text}), c.confidence);
    Scanner statusBar(eng, 2, DefaultRegions());
    statusBar.SetAccuracy(3);
    auto r = statusBar.Scan(Only(c.region, testing::TwoInks(96, 16)));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(eng.calls.size(), c.wantCalls);
    EXPECT_EQ(r->ocrCalls, static_cast<int>(c.wantCalls));
  }
}

TEST(Scan, ADoubtfulNameReadsUntilTwoVotesWhateverTheAccuracy) {
  struct Case {
    std::vector<std::string> texts;
    size_t wantCalls;
    int wantVotes;
  };
  const Case cases[] = {
      {{"Tamsin"}, 2, 2},
      {{"Tamsin", "Tarnsin", "Tamsin"}, 3, 2},
      {{"Aa1", "Bb2", "Cc3", "Dd4", "Ee5"}, 5, 1},  // never two: five reads, the first wins
  };
  for (const Case& c : cases) {
    FakeEngine eng(Texts(c.texts), kNameConfidence - 1);
    Scanner statusBar(eng, 2, DefaultRegions());
    auto r = statusBar.Scan(Only(kName, testing::TwoInks(96, 16)));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(eng.calls.size(), c.wantCalls) << c.texts.front();
    EXPECT_EQ(r->raw[kName], c.texts.front());
    EXPECT_EQ(r->votes[kName], c.wantVotes);
  }
}

TEST(Scan, NextReadStartsWithTheWinningVariantUntilReset) {
  // Only the 3× read is valid; the next changed crop starts there.
  FakeEngine eng([](const img::Gray& pic, ocr::Mode, int) -> bd::Result<std::string> {
    return pic.Width() == (40 + 8) * 6 ? "38" : "";
  });
  Scanner statusBar(eng, 2, DefaultRegions());
  ASSERT_TRUE(statusBar.Scan(Only(kLevel, testing::TwoInks(40, 22))).has_value());
  ASSERT_EQ(eng.calls.size(), 3u);
  eng.calls.clear();
  const img::Image moved = testing::TwoInks(40, 22, 5);
  ASSERT_TRUE(statusBar.Scan(Only(kLevel, moved.Clone())).has_value());
  ASSERT_EQ(eng.calls.size(), 1u);
  EXPECT_EQ(ScaleOf(eng.calls[0], 40), 6);

  statusBar.Reset();
  eng.calls.clear();
  auto r = statusBar.Scan(Only(kLevel, moved.Clone()));  // same crop: read afresh
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->level, 38);
  ASSERT_FALSE(eng.calls.empty());
  EXPECT_EQ(ScaleOf(eng.calls[0], 40), 2);
}

TEST(Scan, EngineErrorStopsTheScanAndTheRegionIsReadAgain) {
  bool fail = true;
  FakeEngine eng([&fail](const img::Gray&, ocr::Mode, int) -> bd::Result<std::string> {
    if (fail) return Failf("tesseract broke");
    return "38";
  });
  Scanner statusBar(eng, 2, DefaultRegions());
  std::vector<img::Image> crops(kRegions);
  crops[kLevel] = Plain(40, 22);
  crops[kName] = Plain(96, 16);
  auto r = statusBar.Scan(crops);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().Message(), "tesseract broke");
  EXPECT_EQ(eng.calls.size(), 1u);  // the name region was never reached
  fail = false;
  r = statusBar.Scan(crops);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->level, 38);
}

// The EXP line: fit against the read level, near reads and the glyph reader.
class ExpScan : public ::testing::Test {
 protected:
  // Scans a level crop reading "38" and an EXP crop whose reads come from
  // expTexts, with an optional glyph reader.
  bd::Result<Result> ScanExp(std::vector<std::string> expTexts, GlyphReader glyphs = {}, std::string level = "38") {
    eng = std::make_unique<FakeEngine>(
        [level, expTexts](const img::Gray& pic, ocr::Mode, int) -> bd::Result<std::string> {
          if (pic.Width() % (40 + 8) == 0 && pic.Height() % (22 + 8) == 0) return level;
          return expTexts[std::min<size_t>(expRead++, expTexts.size() - 1)];
        });
    expRead = 0;
    statusBar = std::make_unique<Scanner>(*eng, 2, DefaultRegions(), std::move(glyphs));
    std::vector<img::Image> crops(kRegions);
    if (!level.empty()) crops[kLevel] = testing::TextCrop(40, 22);
    crops[kExp] = testing::TwoInks(100, 16);
    return statusBar->Scan(crops);
  }
  static inline size_t expRead = 0;
  std::unique_ptr<FakeEngine> eng;
  std::unique_ptr<Scanner> statusBar;
};

TEST_F(ExpScan, AFittingReadIsTaken) {
  const std::string line = ExpLine(38, 0.1319);
  auto r = ScanExp({line});
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->expOK);
  EXPECT_EQ(r->raw[kExp], line);
  EXPECT_EQ(r->votes[kExp], 1);
}

TEST_F(ExpScan, AReadOfAnotherLevelIsRefusedAndKeptWithoutVotes) {
  // Fits level 70, far from 38, and proves no single level.
  const std::string wrong = ExpLine(70, 0.015);
  ASSERT_EQ(measure::LevelOf(parse::Exp(wrong)->amount, parse::Exp(wrong)->percent), 0);
  auto r = ScanExp({wrong});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(eng->calls.size(), 6u);  // level 1 + EXP 5: no read was valid
  EXPECT_FALSE(r->expOK);
  EXPECT_EQ(r->raw[kExp], wrong);
  EXPECT_EQ(r->votes[kExp], 0);
}

TEST_F(ExpScan, AOneDigitOffReadIsKeptAsNear) {
  const std::string good = ExpLine(38, 0.4321);
  auto e = parse::Exp(good);
  ASSERT_TRUE(e.has_value());
  // Misread the percent's first digit.
  std::string off = good;
  const auto bracket = off.find('[');
  off[bracket + 1] = off[bracket + 1] == '9' ? '8' : static_cast<char>(off[bracket + 1] + 1);
  auto o = parse::Exp(off);
  ASSERT_TRUE(o.has_value());
  ASSERT_FALSE(measure::Fits(38, o->amount, o->percent));
  ASSERT_TRUE(measure::OneDigitOff(38, o->amount, o->percent));
  if (measure::LevelOf(o->amount, o->percent) != 0) GTEST_SKIP() << "the misread proves a level";
  auto r = ScanExp({"garbage", off, "more garbage"});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->raw[kExp], off);
  EXPECT_TRUE(r->expOK);
  EXPECT_EQ(r->votes[kExp], 0);
}

TEST_F(ExpScan, WithoutALevelEveryParsingLineFits) {
  const std::string any = ExpLine(70, 0.015);
  auto r = ScanExp({any}, {}, "");
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->expOK);
  EXPECT_EQ(r->votes[kExp], 1);
  EXPECT_FALSE(r->levelOK);
}

// The level and the EXP line go to the glyph reader first; what it reads
// costs no OCR call, what it refuses goes to OCR.
TEST_F(ExpScan, AGlyphReadCostsNoOCR) {
  const std::string line = ExpLine(38, 0.2);
  struct Case {
    const char* what;
    std::optional<std::string> level;  // the glyph reader's answer for the level
    size_t wantCalls;
    int wantGlyphLines;
  };
  const Case cases[] = {
      {"both read", "38", 0, 2},
      {"the level refused", std::nullopt, 1, 1},
      {"the level not a level", "3,8", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int glyphReads = 0;
    auto r = ScanExp({"never"}, [&](const img::Gray& pic) -> std::optional<std::string> {
      ++glyphReads;
      const bool levelPicture = pic.Width() % (40 + 8) == 0 && pic.Height() % (22 + 8) == 0;
      return levelPicture ? c.level : line;
    });
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(glyphReads, 2);  // the level in its normal preparation only
    EXPECT_EQ(eng->calls.size(), c.wantCalls);
    EXPECT_EQ(r->ocrCalls, static_cast<int>(c.wantCalls));
    EXPECT_EQ(r->level, 38);
    EXPECT_TRUE(r->levelOK);
    EXPECT_EQ(r->raw[kExp], line);
    EXPECT_TRUE(r->expOK);
    EXPECT_EQ(r->verdicts[kExp].confidence, ocr::kSure);
    EXPECT_EQ(statusBar->GlyphLines(), c.wantGlyphLines);
  }
}

TEST_F(ExpScan, AFailedGlyphReadFallsBackToOCR) {
  const std::string line = ExpLine(38, 0.2);
  auto r = ScanExp({line}, [](const img::Gray&) -> std::optional<std::string> { return std::nullopt; });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(eng->calls.size(), 2u);
  EXPECT_EQ(r->raw[kExp], line);
  EXPECT_EQ(statusBar->GlyphLines(), 0);
}

// --- Splitting the EXP line at its green brackets. ---

// An EXP crop of height 16 with green bracket columns at the given runs.
img::Image Brackets(int w, std::vector<std::pair<int, int>> runs) {
  img::Image im = Plain(w, 16, {30, 30, 30, 255});
  for (auto [x0, x1] : runs) im.Fill(img::Rect{x0, 2, x1 + 1, 14}, {40, 200, 60, 255});
  return im;
}

TEST(SplitExp, NeedsExactlyTwoNarrowSeparateBracketsClearOfTheEdge) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> runs;
    bool split;
  };
  const Case cases[] = {
      {"two brackets", {{50, 51}, {80, 81}}, true},
      {"one bracket", {{50, 51}}, false},
      {"three brackets", {{20, 21}, {50, 51}, {80, 81}}, false},
      {"too wide", {{50, 55}, {80, 81}}, false},  // 6 columns > max(3, 16/3)
      {"2 apart", {{50, 51}, {54, 55}}, false},
      {"3 unmarked between", {{50, 51}, {55, 56}}, true},
      {"at column 1", {{1, 2}, {80, 81}}, false},
      {"at column 2", {{2, 3}, {80, 81}}, true},
  };
  for (const Case& c : cases) {
    auto parts = detail::SplitExp(Brackets(100, c.runs));
    EXPECT_EQ(parts.has_value(), c.split) << c.what;
    if (parts && c.runs.size() == 2) {
      EXPECT_EQ(parts->number.Bounds(), (img::Rect{0, 0, c.runs[0].first, 16})) << c.what;
      EXPECT_EQ(parts->percent.Width(), c.runs[1].first - c.runs[0].second - 1) << c.what;
      EXPECT_EQ(parts->whole.Width(), c.runs[1].second + 1) << c.what;
    }
  }
}

TEST(JoinExp, KeepsOnlyAWellFormedPercent) {
  struct Case {
    const char* number;
    const char* percent;
    const char* want;
  };
  const Case cases[] = {
      {"38,810", "13.19%", "38,810 [13.19%]"},
      {",38,810.", "13,19", "38,810 [13.19%]"},
      {"38 810", ".13.19.", "38810 [13.19%]"},
      {"38,810", "1319", ""},
      {"38,810", "1319.1", ""},
      {"", "13.19", ""},
      {"38,810", "1000.00", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::JoinExp(c.number, c.percent), c.want) << c.number << " " << c.percent;
}

TEST(Scan, ASplitLineReadsItsTwoPartsPerVariant) {
  const std::string line = ExpLine(38, 0.1319);
  const auto e = parse::Exp(line);
  const std::string pct = fmt::format("{:.2f}%", e->percent);
  const std::string num = fmt::format("{}", e->amount);
  FakeEngine eng([&](const img::Gray& pic, ocr::Mode, int) -> bd::Result<std::string> {
    if (pic.Height() % (22 + 8) == 0 && pic.Width() % (40 + 8) == 0) return "38";
    return pic.Width() % (50 + 8) == 0 ? num : pct;
  });
  Scanner statusBar(eng, 2, DefaultRegions());
  std::vector<img::Image> crops(kRegions);
  crops[kLevel] = Plain(40, 22);
  crops[kExp] = Brackets(100, {{50, 51}, {80, 81}});
  auto r = statusBar.Scan(crops);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->ocrCalls, 3);
  EXPECT_TRUE(r->expOK);
  EXPECT_EQ(r->exp, e->amount);
  EXPECT_EQ(statusBar.Picture(kExp).Width(), (82 + 8) * 2);  // the whole line up to its closing bracket
}

// --- Small pure helpers. ---

TEST(FitScale, LargeCropsAreEnlargedLess) {
  EXPECT_EQ(detail::FitScale(3, 16, 16), 3);
  EXPECT_EQ(detail::FitScale(3, 16, 12), 3);  // smaller crop: unchanged
  EXPECT_EQ(detail::FitScale(3, 16, 45), 1);  // (48 + 22) / 45
  EXPECT_EQ(detail::FitScale(6, 16, 32), 3);
  EXPECT_EQ(detail::FitScale(1, 16, 160), 1);  // never below 1
  EXPECT_EQ(detail::FitScale(3, 0, 45), 3);
}

TEST(Valid, ByRegion) {
  EXPECT_TRUE(Valid(kLevel, "38"));
  EXPECT_FALSE(Valid(kLevel, "abc"));
  EXPECT_TRUE(Valid(kExp, "38,810[13.19%]"));
  EXPECT_FALSE(Valid(kExp, "38,810"));
  EXPECT_TRUE(Valid(kName, "Tamsin"));
  EXPECT_FALSE(Valid(kName, "-"));
  EXPECT_TRUE(Valid(kMapExpanded, ""));
  EXPECT_TRUE(Valid(kMapMinimized, "?"));
}

TEST(Clean, MasksByRegionWidthAndLeavesTitlesAlone) {
  img::Image crop = Plain(20, 4);
  Clean(kName, crop, 5);
  EXPECT_EQ(crop.At(4, 0), (img::RGBA{0, 0, 0, 0}));
  EXPECT_EQ(crop.At(5, 0), (img::RGBA{200, 200, 200, 255}));
  // The mask width is scaled with the crop: 10 units of a 40-unit region
  // on an 80-pixel crop clear 20 columns.
  Regions regs = DefaultRegions();
  regs.level.maskLeft = 10;
  regs.level.w = 40;
  FakeEngine eng(Texts({"38"}));
  Scanner statusBar(eng, 2, regs);
  img::Image level = Plain(80, 22);
  ASSERT_TRUE(statusBar.Scan(Only(kLevel, level)).has_value());
  EXPECT_EQ(level.At(19, 5).a, 0);
  EXPECT_EQ(level.At(20, 5).a, 255);
}

}  // namespace
}  // namespace bd::scanner
