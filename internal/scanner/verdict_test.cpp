// How the scanner judges its readings: confidence thresholds for texts, the
// level held against the EXP pair, the level box's ink, and readings taken
// where the layout was not found.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "measure/exptable.h"
#include "parse/parse.h"
#include "roi/layout.h"
#include "scanner/crops_test_support.h"
#include "scanner/detail.h"
#include "scanner/scanner.h"
#include "testkit/corpus.h"
#include "testkit/frame.h"

namespace bd::scanner {
namespace {

// ScoredEngine answers every read of a mode with one text and confidence.
class ScoredEngine : public ocr::Engine {
 public:
  using Answer = std::function<ocr::Scored(const img::Gray&, ocr::Mode)>;
  explicit ScoredEngine(Answer a) : answer_(std::move(a)) {}
  bd::Result<void> Close() override { return {}; }
  bd::Result<std::string> Read(const img::Gray& pic, ocr::Mode mode) override { return answer_(pic, mode).text; }
  bd::Result<ocr::Scored> ReadScored(const img::Gray& pic, ocr::Mode mode) override { return answer_(pic, mode); }

 private:
  Answer answer_;
};

img::Image Flat(int w, int h) {
  img::Image im(img::Rect{0, 0, w, h});
  im.Fill(im.Bounds(), {40, 40, 40, 255});
  return im;
}

// The thresholds sit between what the synthetic status bar's names and jobs
// score and what scrambled or foreign-script reads score; both sides hold.
TEST(Verdicts, TextsBelowTheirConfidenceAreRefused) {
  struct Case {
    int region;
    std::string text;
    int confidence;
    bool good;
  };
  const Case cases[] = {
      {kName, "Tamsin", kNameConfidence, true},
      {kName, "Tamsin", kNameConfidence - 1, false},
      {kName, "Tamsin", 96, true},
      {kName, "Tarn", 30, false},
      {kJob, "Hermit", kJobConfidence, true},
      {kJob, "Hermit", kJobConfidence - 1, false},
      {kJob, "Hermlt", 93, true},  // the job table puts one wrong letter right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {:?} at {}", kRegionNames[c.region], c.text, c.confidence));
    ScoredEngine eng([&c](const img::Gray&, ocr::Mode) { return ocr::Scored{c.text, c.confidence}; });
    Scanner statusBar(eng, 2, DefaultRegions());
    std::vector<img::Image> crops(kRegions);
    crops[c.region] = Flat(96, 16);
    auto r = statusBar.Scan(crops);
    ASSERT_TRUE(r.has_value());
    const Verdict& v = r->verdicts[c.region];
    EXPECT_EQ(v.good, c.good) << v.why;
    EXPECT_EQ(v.confidence, c.confidence);
    const std::string& value = c.region == kName ? r->name : r->job;
    EXPECT_EQ(value.empty(), !c.good) << value;
    if (!c.good) {
      EXPECT_EQ(v.why, fmt::format("confidence {} below {}", c.confidence,
                                   c.region == kName ? kNameConfidence : kJobConfidence));
    }
  }
}

TEST(Verdicts, AgreeingReadsAreAsSureAsTheSurest) {
  int call = 0;
  ScoredEngine eng([&call](const img::Gray&, ocr::Mode) { return ocr::Scored{"Tamsin", call++ == 0 ? 40 : 88}; });
  Scanner statusBar(eng, 2, DefaultRegions());
  std::vector<img::Image> crops(kRegions);
  crops[kName] = Flat(96, 16);
  auto r = statusBar.Scan(crops);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->verdicts[kName].confidence, 88);
  EXPECT_EQ(r->name, "Tamsin");
}

std::string LineOfLevel(int level, double share) {
  const auto amount = static_cast<int64_t>(std::llround(measure::Requirement(level) * share));
  return fmt::format("{}[{:.2f}%]", amount, std::round(amount * 10000.0 / measure::Requirement(level)) / 100);
}

// A level that the EXP pair of the same frame contradicts is not good: the
// pair proves exactly one level, and the level read is neither it nor next
// to it.
TEST(Verdicts, TheEXPPairOverrulesTheLevelDigits) {
  struct Case {
    std::string level;
    std::string exp;
    bool levelGood;
    std::string why;
  };
  const std::string proves72 = LineOfLevel(72, 0.5);
  ASSERT_EQ(measure::LevelOf(parse::Exp(proves72)->amount, parse::Exp(proves72)->percent), 72);
  const std::string provesNothing = LineOfLevel(72, 0.012);  // below 2 %: fits many levels
  const Case cases[] = {
      {"72", proves72, true, ""},
      {"2", proves72, false, "the EXP pair proves level 72"},  // a lost digit
      {"71", proves72, true, ""},                              // next to it: the EXP check allows it
      {"73", proves72, true, ""},
      {"70", proves72, false, "the EXP pair proves level 72"},
      {"27", proves72, false, "the EXP pair proves level 72"},
      {"2", provesNothing, true, ""},  // nothing proven, nothing to hold against (the EXP is refused)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level + " with " + c.exp);
    ScoredEngine eng([&c](const img::Gray& pic, ocr::Mode) {
      return ocr::Scored{pic.Width() % (40 + 8) == 0 && pic.Height() % (22 + 8) == 0 ? c.level : c.exp, 90};
    });
    Scanner statusBar(eng, 2, DefaultRegions());
    std::vector<img::Image> crops(kRegions);
    crops[kLevel] = testing::TextCrop(40, 22);
    crops[kExp] = Flat(100, 16);
    auto r = statusBar.Scan(crops);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->levelOK, c.levelGood) << r->verdicts[kLevel].why;
    EXPECT_EQ(r->verdicts[kLevel].good, c.levelGood);
    EXPECT_EQ(r->verdicts[kLevel].why, c.why);
    if (c.exp == proves72) {
      EXPECT_TRUE(r->expOK) << "the pair itself stands";
    }
  }
}

// The level box's ink, cut from synthetic frames where the layout places the
// level region: white digits are text, dimmed or not; a gauge texture alone
// or an empty box is not.
TEST(TextLikeInk, TellsDigitsFromGaugesAndGradients) {
  struct Case {
    std::string what;
    bool digits, gauge;
    double dim;
    bool want;
  };
  const Case cases[] = {
      {"white digits", true, false, 1, true},
      {"dimmed digits", true, false, 0.55, true},
      {"a gauge texture alone", false, true, 1, false},
      {"no digits at all", false, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::FrameLook frameLook;
    frameLook.statusBar->levelDigits = c.digits;
    frameLook.statusBar->levelGauge = c.gauge;
    auto f = testkit::DrawFrame(frameLook);
    ASSERT_TRUE(f.has_value()) << f.error().Message();
    auto l = roi::Locate(f->image);
    ASSERT_TRUE(l.has_value());
    img::Image crop = f->image.View(DefaultRegions().level.At(*l)).Clone().WithOrigin({0, 0});
    if (c.dim != 1) crop = testkit::Dimmed(crop, c.dim);
    EXPECT_EQ(detail::TextLikeInk(crop), c.want);
  }

  // A grey gradient and a flat crop hold no text either.
  img::Image gradient(img::Rect{0, 0, 40, 22});
  for (int x = 0; x < 40; ++x) {
    const uint8_t v = uint8_t(x * 6);
    gradient.Fill({x, 0, x + 1, 22}, {v, v, v, 255});
  }
  EXPECT_FALSE(detail::TextLikeInk(gradient));
  EXPECT_FALSE(detail::TextLikeInk(Flat(40, 22)));
  EXPECT_TRUE(detail::TextLikeInk(testing::TextCrop(40, 22)));
}

TEST(Verdicts, ALevelFromAGaugeIsRefused) {
  ScoredEngine eng([](const img::Gray&, ocr::Mode) { return ocr::Scored{"11", 80}; });
  Scanner statusBar(eng, 2, DefaultRegions());
  img::Image stripes(img::Rect{0, 0, 40, 22});
  for (int x = 0; x < 40; ++x) {
    stripes.Fill({x, 0, x + 1, 22}, x % 6 < 3 ? img::RGBA{236, 196, 60, 255} : img::RGBA{196, 150, 40, 255});
  }
  auto r = statusBar.Scan(std::vector<img::Image>{{}, {}, stripes, {}, {}, {}});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->level, 11);
  EXPECT_FALSE(r->levelOK);
  EXPECT_EQ(r->verdicts[kLevel].why, "no text-like ink in the region");
}

TEST(Verdicts, UnplacedReadingsCountForNothing) {
  ScoredEngine eng([](const img::Gray&, ocr::Mode mode) {
    return ocr::Scored{mode == ocr::Mode::kNumbers ? "38" : "Tamsin", 95};
  });
  Scanner statusBar(eng, 2, DefaultRegions());
  std::vector<img::Image> crops(kRegions);
  crops[kLevel] = testing::TextCrop(40, 22);
  crops[kName] = Flat(96, 16);
  auto r = statusBar.Scan(crops);
  ASSERT_TRUE(r.has_value());
  ASSERT_TRUE(r->levelOK);
  ASSERT_EQ(r->name, "Tamsin");
  EXPECT_EQ(r->verdicts[kExp].why, "not read");
  Unplaced(*r, "status bar not found");
  EXPECT_FALSE(r->levelOK);
  EXPECT_EQ(r->name, "");
  EXPECT_EQ(r->raw[kName], "Tamsin");  // the raw text stays, for the report
  for (const Verdict& v : r->verdicts) {
    EXPECT_FALSE(v.good);
    EXPECT_EQ(v.why, "status bar not found");
  }
}

// A map title counts when the judge scores it 0.8 or more against the known
// titles; before they are known, when OCR is sure of it.
TEST(Verdicts, MapTitlesByTheJudgeOrOCR) {
  testkit::FrameLook frameLook;
  auto f = testkit::DrawFrame(frameLook);
  ASSERT_TRUE(f.has_value()) << f.error().Message();
  auto l = roi::Locate(f->image);
  ASSERT_TRUE(l.has_value());
  const img::Image title = f->image.View(DefaultRegions().mapExpanded.At(*l)).Clone().WithOrigin({0, 0});
  struct Case {
    std::optional<double> judged;  // none: no judge
    int ocr;
    bool good;
    std::string why;
  };
  const Case cases[] = {
      {0.9, 10, true, ""},
      {0.8, 10, true, ""},
      {0.79, 99, false, "judged 79 of 100, below 80"},
      {std::nullopt, 80, true, ""},
      {std::nullopt, 79, false, "confidence 79 of 100, below 80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("judged {} OCR {}", c.judged.value_or(-1), c.ocr));
    ScoredEngine eng([&c](const img::Gray&, ocr::Mode) { return ocr::Scored{"Henesys", c.ocr}; });
    Scanner statusBar(eng, 3, DefaultRegions());
    if (c.judged) statusBar.SetTitleJudge([&c](std::string_view, bool) { return *c.judged; });
    auto r = statusBar.Scan(std::vector<img::Image>{title.Clone(), {}, {}, {}, {}, {}});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->verdicts[kMapExpanded].good, c.good) << r->verdicts[kMapExpanded].why;
    EXPECT_EQ(r->verdicts[kMapExpanded].why, c.why);
  }
}

// Without the known titles, a first try as sure as the verdict asks is taken
// alone; a doubtful one is held against the accuracy's count of tries.
TEST(Verdicts, ADoubtfulTitleIsTriedAgain) {
  testkit::FrameLook frameLook;
  frameLook.minimap.form = testkit::MinimapForm::kMinimized;
  auto f = testkit::DrawFrame(frameLook);
  ASSERT_TRUE(f.has_value()) << f.error().Message();
  auto l = roi::Locate(f->image);
  ASSERT_TRUE(l.has_value());
  const img::Image title = f->image.View(DefaultRegions().mapMinimized.At(*l)).Clone().WithOrigin({0, 0});
  struct Case {
    int ocr, accuracy, wantCalls;
  };
  const Case cases[] = {
      {kTitleConfidence, 3, 1},
      {kTitleConfidence - 1, 3, 3},
      {kTitleConfidence - 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("OCR {} accuracy {}", c.ocr, c.accuracy));
    int calls = 0;
    ScoredEngine eng([&](const img::Gray&, ocr::Mode) {
      ++calls;
      return ocr::Scored{"Henesys", c.ocr};
    });
    Scanner statusBar(eng, 3, DefaultRegions());
    statusBar.SetAccuracy(c.accuracy);
    auto r = statusBar.Scan(std::vector<img::Image>{{}, title.Clone(), {}, {}, {}, {}});
    ASSERT_TRUE(r.has_value());
    EXPECT_GT(r->scales[kMapMinimized], 0) << "no title shown";
    EXPECT_EQ(calls, c.wantCalls);
  }
}

}  // namespace
}  // namespace bd::scanner
