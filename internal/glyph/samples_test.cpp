// The embedded samples: how they are made from synthetic frames, that the
// committed pictures are exactly what the generator makes, what they teach,
// and the matcher reading the status bar's number lines of synthetic frames.
//
// To remake the samples after a change of the frames or the preparation:
//   BD_UPDATE_SAMPLES=1 glyph_test --gtest_filter='Samples.*'
// then rebuild, so that the new pictures are embedded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/files.h"
#include "glyph/glyph.h"
#include "img/codec.h"
#include "roi/layout.h"
#include "roi/roi.h"
#include "testkit/frame.h"

namespace bd::glyph {
namespace {

namespace fs = std::filesystem;

// The number regions of the HP and MP lines, beside the six scanner regions.
const roi::Region kHPNumbers{"bl", 518, -30, 90, 10, 0};
const roi::Region kMPNumbers{"bl", 630, -30, 90, 10, 0};

constexpr fs::perms kSampleFileMode = fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::others_read;

// The OCR enlargement the scanner starts from.
constexpr int kBaseScale = 3;

// The enlargement for a region `units` high captured h pixels high: text of a
// large client is enlarged less, so glyphs keep about the size they have at
// scale 1.
int Enlargement(int base, int units, int h) {
  return units < h ? std::max(1, (base * units + h / 2) / h) : base;
}

// The EXP crop up to and including its closing bracket, split as the scanner
// splits it at its two green brackets; the whole crop when they are not
// found.
img::Image UpToClosingBracket(const img::Image& crop) {
  const img::Rect b = crop.Bounds();
  const int h = b.Dy();
  std::vector<std::pair<int, int>> runs;
  for (int x = b.x0; x < b.x1; ++x) {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y) {
      img::RGBA p = crop.At(x, y);
      n += p.g - p.r > 25 && p.g - p.b > 60;
    }
    if (n < std::max(2, h / 8)) continue;
    const int col = x - b.x0;
    if (!runs.empty() && runs.back().second == col - 1) {
      runs.back().second = col;
    } else {
      runs.push_back({col, col});
    }
  }
  const int widest = std::max(3, h / 3);
  if (runs.size() != 2 || runs[0].first < 2 || runs[1].first - runs[0].second < 4 ||
      runs[0].second - runs[0].first + 1 > widest || runs[1].second - runs[1].first + 1 > widest) {
    return crop;
  }
  return crop.View({b.x0, b.y0, b.x0 + runs[1].second + 1, b.y1});
}

// The normal preparation of a number line: bright text of any colour, ruled
// lines dropped.
img::Gray PrepareLine(const img::Image& crop, int scale) {
  return roi::DropLines(roi::Prepare(crop, scale));
}

// The level's preparation: white text only (the scanner's for the level
// box, whose gauge-coloured ground a bright-text preparation would keep).
img::Gray PrepareLevel(const img::Image& crop, int scale) {
  return roi::DropLines(roi::PrepareWhite(crop, scale));
}

enum class Line { kExp, kHP, kMP, kLevel };

// One sample: which frame, which line, which enlargement.
struct SampleLook {
  std::string file;
  int width, height;
  double interfaceScale;  // 0: the game's default for the client height
  Line line;
  int64_t exp = 0;
  double percent = 0;
  int points = 0;  // HP or MP, shown as "[points/points]"
  int scale = 1;
  int level = 38;
};

// The interface scale of a 3840x2160 client: 2160 / 768. The game measures
// it from its buttons' distance in whole pixels as 2.811; frames drawn at
// that scale round the number font's dots otherwise, which is what the
// "exp-4kb" group holds.
constexpr double k4KScale = 2160.0 / 768;
constexpr double k4KMeasured = 2.811;

// In the label file's order; the order settles which shape wins a tie.
const SampleLook kSamples[] = {
    {"exp-4k-1x-a.png", 3840, 2160, 0, Line::kExp, 38810, 13.19, 0, 1},
    {"exp-4k-1x-b.png", 3840, 2160, 0, Line::kExp, 51807, 17.61, 0, 1},
    {"exp-4k-2x-a.png", 3840, 2160, 0, Line::kExp, 38810, 13.19, 0, 2},
    {"exp-4k-2x-b.png", 3840, 2160, 0, Line::kExp, 52368, 17.80, 0, 2},
    {"exp-4k-3x-a.png", 3840, 2160, 0, Line::kExp, 38810, 13.19, 0, 3},
    {"exp-4k-3x-b.png", 3840, 2160, 0, Line::kExp, 52427, 17.82, 0, 3},
    {"exp-low-3x-a.png", 800, 600, 0, Line::kExp, 32411, 6.92, 0, 3},
    {"exp-4k-1x-hp.png", 3840, 2160, 0, Line::kHP, 0, 0, 1386, 1},
    {"exp-low-3x-hp.png", 1366, 768, 0, Line::kHP, 0, 0, 1064, 3},
    {"exp-low-3x-mp.png", 800, 600, 0, Line::kMP, 0, 0, 1978, 3},
    {"exp-4kb-1x-a.png", 3840, 2160, k4KMeasured, Line::kExp, 53919, 8.23, 0, 1},
    // The level's digits, twice the number lines' size: every digit once.
    {"level-low-3x-a.png", 1366, 768, 0, Line::kLevel, 0, 0, 0, 3, 138},
    {"level-low-3x-b.png", 1366, 768, 0, Line::kLevel, 0, 0, 0, 3, 240},
    {"level-low-3x-c.png", 1366, 768, 0, Line::kLevel, 0, 0, 0, 3, 569},
    {"level-low-3x-d.png", 1366, 768, 0, Line::kLevel, 0, 0, 0, 3, 7},
};

std::string LabelOf(const SampleLook& s) {
  switch (s.line) {
    case Line::kExp:
      return testkit::ExpLineText(s.exp, s.percent);
    case Line::kHP:
    case Line::kMP:
      return testkit::PointsText(s.points, s.points);
    case Line::kLevel:
      return std::to_string(s.level);
  }
  return {};
}

const char* kLabelsHeader =
    "# Glyph samples: the status bar's number lines (EXP, HP, MP) and its level,\n"
    "# prepared as the scanner prepares them for the glyph matcher.\n"
    "# Made by internal/glyph/samples_test.cpp (BD_UPDATE_SAMPLES=1) from the\n"
    "# synthetic frames of internal/testkit (bitmap number font):\n"
    "#   exp-4k   3840x2160 client at the game's interface scale 2160/768 = 2.8125\n"
    "#            (its buttons measure 2.811), enlargements 1, 2 and 3; its HP line\n"
    "#   exp-low  800x600 (EXP, MP) and 1366x768 (HP) clients, scale 1, enlargement 3\n"
    "#   exp-4kb  3840x2160 client drawn at scale 2.811, whose dots round otherwise,\n"
    "#            enlargement 1\n"
    "#   level-low  1366x768 client, scale 1, enlargement 3 (twice the number\n"
    "#            lines' dots; it reads the level of every client size)\n"
    "# Each crop is the region placed by the layout measured from the frame (EXP:\n"
    "# \"bl\" 748,-34 100x16, cut after its green closing bracket; HP: \"bl\" 518,-30\n"
    "# 90x10; MP: \"bl\" 630,-30 90x10; level: \"bl\" 322,-28 40x22), prepared with\n"
    "# roi::Prepare (brightest channel; the level: roi::PrepareWhite, dimmest\n"
    "# channel), Otsu's threshold, block enlargement, 4-pixel margin, and\n"
    "# roi::DropLines, and saved as an 8-bit gray PNG.\n"
    "# <file> <text>\n";

struct Made {
  std::string file, label;
  img::Gray pic;
};

Result<img::Gray> MakeSample(const SampleLook& s) {
  testkit::FrameLook frameLook;
  frameLook.width = s.width;
  frameLook.height = s.height;
  frameLook.scale = s.interfaceScale;
  frameLook.statusBar->exp = s.exp;
  frameLook.statusBar->expPercent = s.percent;
  frameLook.statusBar->level = s.level;
  if (s.line == Line::kHP) frameLook.statusBar->hp = frameLook.statusBar->hpMax = s.points;
  if (s.line == Line::kMP) frameLook.statusBar->mp = frameLook.statusBar->mpMax = s.points;
  testkit::Frame f = BD_TRY(testkit::DrawFrame(frameLook));
  std::optional<roi::Layout> layout = roi::Locate(f.image);
  if (!layout) return Failf("{}: the frame's status bar is not found", s.file);
  const roi::Region& region = s.line == Line::kExp     ? roi::regions::kExp
                              : s.line == Line::kHP    ? kHPNumbers
                              : s.line == Line::kLevel ? roi::regions::kLevel
                                                       : kMPNumbers;
  img::Image crop = f.image.View(region.At(*layout)).Clone();
  if (s.line == Line::kLevel) return PrepareLevel(crop, s.scale);
  if (s.line == Line::kExp) crop = UpToClosingBracket(crop);
  return PrepareLine(crop, s.scale);
}

std::vector<Made> MakeAll() {
  std::vector<Made> out;
  for (const SampleLook& s : kSamples) {
    auto pic = MakeSample(s);
    EXPECT_TRUE(pic.has_value()) << pic.error().Message();
    if (pic) out.push_back({s.file, LabelOf(s), *pic});
  }
  return out;
}

std::string LabelsFile(const std::vector<Made>& made) {
  std::string out = kLabelsHeader;
  for (const Made& m : made) out += m.file + " " + m.label + "\n";
  return out;
}

// The samples as the build embedded them.
std::vector<Sample> MustLoadEmbedded() {
  auto s = LoadSamples(EmbeddedFiles(), "samples");
  EXPECT_TRUE(s.has_value()) << s.error().Message();
  return s ? *s : std::vector<Sample>{};
}

TEST(Samples, CommittedSamplesAreWhatTheGeneratorMakes) {
  std::vector<Made> made = MakeAll();
  ASSERT_EQ(made.size(), std::size(kSamples));
  if (const char* v = std::getenv("BD_UPDATE_SAMPLES"); v != nullptr && std::string(v) == "1") {
    const fs::path dir = fs::path(BD_SOURCE_ROOT) / "resources" / "samples";
    fs::create_directories(dir);
    for (const Made& m : made) ASSERT_TRUE(img::WritePNG(dir / m.file, m.pic).has_value());
    ASSERT_TRUE(WriteFileAtomic(dir / "labels.txt", LabelsFile(made), kSampleFileMode).has_value());
    GTEST_SKIP() << "samples written to " << dir << "; rebuild to embed them";
  }
  auto labels = EmbeddedFiles()("samples/labels.txt");
  ASSERT_TRUE(labels.has_value()) << labels.error().Message();
  EXPECT_EQ(*labels, LabelsFile(made));
  std::vector<Sample> embedded = MustLoadEmbedded();
  ASSERT_EQ(embedded.size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(made[i].file);
    EXPECT_EQ(embedded[i].text, made[i].label);
    EXPECT_TRUE(embedded[i].img.SamePixels(made[i].pic))
        << "the committed picture differs from the generator's: remake the samples";
  }
}

TEST(Samples, LearningThemGivesTheFiftyTwoShapes) {
  const Result<Reader>& hud = HUD();
  ASSERT_TRUE(hud.has_value()) << hud.error().Message();
  std::map<std::string, std::u32string> byGroup;
  for (const Shape& s : hud->Shapes()) byGroup[s.group] += s.ch;
  for (auto& [group, chars] : byGroup) std::sort(chars.begin(), chars.end());
  EXPECT_EQ(hud->Shapes().size(), 52u);
  EXPECT_EQ(byGroup["exp-4k"], U"%,./0123456789[]");
  EXPECT_EQ(byGroup["exp-low"], U"%,./012346789[]");
  EXPECT_EQ(byGroup["exp-4kb"], U"%,.123589[]");
  EXPECT_EQ(byGroup["level-low"], U"0123456789");
  EXPECT_EQ(byGroup.size(), 4u);
  // Each group's first shape is the first character of its first sample.
  EXPECT_EQ(hud->Shapes()[0].group, "exp-4k");
  EXPECT_EQ(hud->Shapes()[0].ch, U'3');
  // HUD keeps one reader for the run.
  EXPECT_EQ(&HUD(), &hud);
}

TEST(Samples, EverySampleReadsAsItsLabel) {
  const Result<Reader>& hud = HUD();
  ASSERT_TRUE(hud.has_value()) << hud.error().Message();
  for (const Sample& s : MustLoadEmbedded()) {
    EXPECT_EQ(hud->Read(s.img), s.text) << s.group;
  }
}

// The matcher reads the EXP, HP and MP lines of synthetic frames at the
// interface scales 1, 2 and 2.8125 (the frame sizes whose level, job, name
// and title the OCR tests read) and at 800x600, with values that no sample
// shows, at the enlargement the scanner and the HP reader would use.
TEST(SyntheticFrameGlyphs, ReadsTheNumberLinesAtThreeScales) {
  const Result<Reader>& hud = HUD();
  ASSERT_TRUE(hud.has_value()) << hud.error().Message();
  struct Case {
    int width, height;
    testkit::StatusBarLook bar;
  };
  auto bar = [](int64_t exp, double pct, int hp, int hpMax, int mp, int mpMax) {
    testkit::StatusBarLook b;
    b.exp = exp, b.expPercent = pct, b.hp = hp, b.hpMax = hpMax, b.mp = mp, b.mpMax = mpMax;
    return b;
  };
  const Case cases[] = {
      {1366, 768, bar(1234567, 45.06, 250, 4096, 77, 913)},
      {2732, 1536, bar(9087, 0.5, 30000, 30000, 1, 20)},
      {3840, 2160, bar(246813579, 99.99, 5432, 6789, 808, 1500)},
      {800, 600, bar(0, 0, 0, 12, 3690, 4702)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    testkit::FrameLook frameLook;
    frameLook.width = c.width, frameLook.height = c.height;
    frameLook.statusBar = c.bar;
    auto f = testkit::DrawFrame(frameLook);
    ASSERT_TRUE(f.has_value()) << f.error().Message();
    std::optional<roi::Layout> layout = roi::Locate(f->image);
    ASSERT_TRUE(layout.has_value());

    struct Want {
      const roi::Region& region;
      std::string text;
      bool exp;
    } wants[] = {
        {roi::regions::kExp, testkit::ExpLineText(c.bar.exp, c.bar.expPercent), true},
        {kHPNumbers, testkit::PointsText(c.bar.hp, c.bar.hpMax), false},
        {kMPNumbers, testkit::PointsText(c.bar.mp, c.bar.mpMax), false},
    };
    for (const Want& w : wants) {
      img::Image crop = f->image.View(w.region.At(*layout)).Clone();
      if (w.exp) crop = UpToClosingBracket(crop);
      const int scale = Enlargement(kBaseScale, w.region.h, crop.Height());
      EXPECT_EQ(hud->Read(PrepareLine(crop, scale)), w.text) << "enlargement " << scale;
    }
  }
}

// The level's digits are twice the number lines' size, so their dots stay
// whole at every interface scale: the one learnt group reads the level at
// every client size, at the enlargement the scanner uses.
TEST(SyntheticFrameGlyphs, ReadsTheLevelAtEveryClientSize) {
  const Result<Reader>& hud = HUD();
  ASSERT_TRUE(hud.has_value()) << hud.error().Message();
  struct Size {
    int width, height;
    double interfaceScale;
  };
  const Size sizes[] = {{800, 600, 0},   {1280, 960, 0},  {1366, 768, 0},  {1600, 900, 0},         {1920, 1080, 0},
                        {2560, 1440, 0}, {2732, 1536, 0}, {3840, 2160, 0}, {3840, 2160, k4KMeasured}};
  for (const Size& z : sizes) {
    for (int level : {1, 9, 23, 47, 60, 85, 118, 200, 999}) {
      SCOPED_TRACE(::testing::Message() << z.width << "x" << z.height << " at " << z.interfaceScale << ", level "
                                        << level);
      testkit::FrameLook frameLook;
      frameLook.width = z.width, frameLook.height = z.height, frameLook.scale = z.interfaceScale;
      frameLook.statusBar->level = level;
      auto f = testkit::DrawFrame(frameLook);
      ASSERT_TRUE(f.has_value()) << f.error().Message();
      std::optional<roi::Layout> layout = roi::Locate(f->image);
      ASSERT_TRUE(layout.has_value());
      img::Image crop = f->image.View(roi::regions::kLevel.At(*layout)).Clone();
      const int scale = Enlargement(kBaseScale, roi::regions::kLevel.h, crop.Height());
      EXPECT_EQ(hud->Read(PrepareLevel(crop, scale)), std::to_string(level)) << "enlargement " << scale;
    }
  }
}

// Between the learnt scales (1280x960, 1600x900, 1920x1080, 2560x1440) the
// font's dots are one or two pixels wide, unevenly, and some glyphs lie
// farther than the limit from every learnt shape: the line is then refused,
// never misread, so that the scanner falls back to OCR.
TEST(SyntheticFrameGlyphs, RefusesRatherThanMisreadsAnUnlearntScale) {
  const Result<Reader>& hud = HUD();
  ASSERT_TRUE(hud.has_value()) << hud.error().Message();
  int refused = 0;
  struct Case {
    int width, height;
    int64_t exp;
    double pct;
  } cases[] = {{1920, 1080, 9087, 0.5},     {1920, 1080, 38810, 13.19},
               {1920, 1080, 1234567, 45.06}, {1600, 900, 52427, 17.82},
               {2560, 1440, 111, 1.11},      {2560, 1440, 9087, 0.5},
               {1280, 960, 38810, 13.19},    {1280, 960, 41402, 11.60}};
  for (auto [width, height, exp, pct] : cases) {
    testkit::FrameLook frameLook;
    frameLook.width = width, frameLook.height = height;
    frameLook.statusBar->exp = exp, frameLook.statusBar->expPercent = pct;
    auto f = testkit::DrawFrame(frameLook);
    ASSERT_TRUE(f.has_value()) << f.error().Message();
    std::optional<roi::Layout> layout = roi::Locate(f->image);
    ASSERT_TRUE(layout.has_value());
    img::Image crop = UpToClosingBracket(f->image.View(roi::regions::kExp.At(*layout)).Clone());
    std::optional<std::string> text =
        hud->Read(PrepareLine(crop, Enlargement(kBaseScale, 16, crop.Height())));
    if (!text) {
      ++refused;
      continue;
    }
    EXPECT_EQ(*text, testkit::ExpLineText(exp, pct));
  }
  EXPECT_GT(refused, 0) << "every line read: this scale is learnt now, move the case above";
}

}  // namespace
}  // namespace bd::glyph
