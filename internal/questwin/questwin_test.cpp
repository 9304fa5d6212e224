/*
 * Exercises the window finder, the header, row and own-name readers, the level parser, the cursor
 * box and the pixel hash. Most reader tests draw a frame with Draw, let Find turn it into a Box
 * and hand both to the call under test, so an ASSERT on Find guards what follows. Where a limit
 * matters to the pixel, the frame is painted by hand on Bare instead. FakeEngine stands in for OCR
 * with scripted replies, which must be listed in the order the code asks for them. The last test
 * runs the same path through Tesseract.
 */
#include "questwin/questwin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ocr/ocr.h"
#include "testkit/frame_questwin.h"

namespace bd::questwin {
namespace {

// FakeEngine answers its texts in turn ("" when they run out) and records
// the size of every picture it was asked to read.
class FakeEngine : public ocr::Engine {
 public:
  // With no texts given, each read succeeds with an empty string, which suits tests that expect no
  // read at all.
  explicit FakeEngine(std::vector<Result<std::string>> texts = {}) : texts_(std::move(texts)) {}
  Result<void> Close() override { return {}; }
  // Size and mode are recorded before the reply is chosen, so failing reads and reads past the end
  // of the script are counted too. A scripted error is handed on like a text and uses up its turn.
  Result<std::string> Read(const img::Gray& pic, ocr::Mode mode) override {
    sizes.push_back({pic.Width(), pic.Height()});
    modes.push_back(mode);
    if (next_ >= texts_.size()) return std::string();
    return texts_[next_++];
  }
  std::vector<img::Point> sizes;
  std::vector<ocr::Mode> modes;

 private:
  std::vector<Result<std::string>> texts_;
  size_t next_ = 0;
};

// A failed drawing is reported but does not stop the test here; the empty frame returned instead
// makes the caller's ASSERT on Find stop it.
testkit::QuestWindowFrame Draw(const testkit::QuestWindowLook& look) {
  auto f = testkit::DrawQuestWindow(look);
  EXPECT_TRUE(f.has_value()) << (f ? "" : f.error().Message());
  return f ? *f : testkit::QuestWindowFrame{};
}

constexpr img::RGBA kBlue{68, 136, 187, 255};
constexpr img::RGBA kSel{51, 102, 153, 255};
constexpr img::RGBA kGround{20, 20, 20, 255};

// Bare is a frame with nothing but what a test paints on it.
img::Image Bare(int w = 900, int h = 700) {
  img::Image im(img::Rect{0, 0, w, h});
  im.Fill(im.Bounds(), kGround);
  return im;
}

// PaintConfirmable paints a header run of the given length at (x0, y) with
// the two pixels that confirm a window, the one 77 units down in `white`.
void PaintConfirmable(const img::Image& im, int x0, int y, int len, double s, img::RGBA white) {
  // The run ends at x0 + len exclusive, so len is its exact pixel count, which the limit cases
  // below depend on.
  im.Fill({x0, y, x0 + len, y + 1}, kBlue);
  // The confirming column lies 4 units in, truncated: x0 + 4 at scale 1 and x0 + 6 at 1.5. The
  // minimum of 2 pixels matters only below scale 0.5.
  const int tx = std::max(x0 + static_cast<int>(4 * s), x0 + 2);
  // The + 1 makes the row 66 units down part of the column, because a rectangle's lower edge is
  // exclusive.
  im.Fill({tx, y, tx + 1, y + static_cast<int>(66 * s) + 1}, kBlue);
  // Truncated like the other offsets: at scale 1.5, 77 units are 115.5 and the pixel goes to row y
  // + 115.
  im.Set(tx, y + static_cast<int>(77 * s), white);
}

TEST(Find, FindsTheDrawnWindowAtBothScales) {
  for (double s : {1.0, 1.5}) {
    testkit::QuestWindowLook look;
    look.scale = s;
    const auto f = Draw(look);
    Box box;
    ASSERT_TRUE(Find(f.image, s, box)) << s;
    EXPECT_EQ(box, (Box{f.corner.x, f.corner.y, s})) << s;
    // The title region's hash follows its pixels only.
    const uint64_t h = box.Hash(f.image);
    // The clone holds equal pixels in another image, so the hash may not depend on which image
    // object it is given.
    EXPECT_EQ(h, box.Hash(f.image.Clone()));
    testkit::QuestWindowLook other = look;
    other.title = "The Lost Ring";
    const auto g = Draw(other);
    EXPECT_NE(h, box.Hash(g.image)) << s;
  }
}

// The accepted lengths are 140 to 300 units with both ends included, hence 210 to 450 pixels at
// scale 1.5; each end is tried together with the length one pixel outside it. The confirming pixel
// passes at 235 in its channels, and a red of 234 alone rejects it even with green and blue at
// 255.
TEST(Find, TestsOnlyRunsOfTheWindowsLength) {
  struct Case {
    double s;
    int len;
    img::RGBA under;
    bool found;
  } cases[] = {
      {1, 140, {235, 235, 235, 255}, true},   {1, 139, {235, 235, 235, 255}, false},
      {1, 300, {235, 235, 235, 255}, true},   {1, 301, {235, 235, 235, 255}, false},
      {1, 140, {234, 255, 255, 255}, false},  {1.5, 210, {235, 235, 235, 255}, true},
      {1.5, 209, {235, 235, 235, 255}, false}, {1.5, 450, {235, 235, 235, 255}, true},
      {1.5, 451, {235, 235, 235, 255}, false}, {1.5, 210, {234, 255, 255, 255}, false},
  };
  for (const Case& c : cases) {
    const img::Image im = Bare();
    PaintConfirmable(im, 100, 60, c.len, c.s, c.under);
    Box box;
    EXPECT_EQ(Find(im, c.s, box), c.found) << c.s << " " << c.len;
    if (c.found) {
      EXPECT_EQ(box, (Box{100, 60, c.s}));
    }
  }
}

TEST(Find, ClimbsToTheTopAndSkipsUnconfirmedRuns) {
  const img::Image im = Bare();
  // A blue run without the confirming pixels comes first.
  im.Fill({50, 10, 250, 11}, kBlue);
  // The window's header is several rows tall; the search meets it below its top.
  im.Fill({300, 101, 500, 106}, kBlue);
  // The column at 304 is 4 right of the run's start and covers rows 101 to 167, with the white
  // pixel on row 178. These offsets count from the header's top row: measured from row 103, 77
  // down would be row 180, which is plain ground.
  im.Fill({304, 101, 305, 101 + 67}, kBlue);
  im.Set(304, 101 + 77, {255, 255, 255, 255});
  Box box;
  ASSERT_TRUE(Find(im, 1, box));
  EXPECT_EQ(box, (Box{300, 101, 1}));
  // A default image has no pixels, and the search must answer false for it.
  EXPECT_FALSE(Find(img::Image{}, 1, box));
}

// "Lv 1234" shows the three-digit limit, giving 123. A slash turns "3/10" into 0 although it
// starts with a digit, and the completed mark counts in either case of letters.
TEST(ParseLevel, ReadsTheFirstDigits) {
  struct Case {
    std::string_view text;
    int level;
  } cases[] = {
      {"Lv. 35", 35}, {"Level 120 and up", 120}, {"Lv 1234", 123}, {"3/10", 0},
      {"Completed", 0}, {"COMPLETE", 0}, {"no level", 0}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLevel(c.text), c.level) << c.text;
}

TEST(Read, ReadsTitleAndLevelAtTheScalesUpscale) {
  for (double s : {1.0, 1.5}) {
    testkit::QuestWindowLook look;
    look.scale = s;
    const auto f = Draw(look);
    Box box;
    ASSERT_TRUE(Find(f.image, s, box));
    // The title's reply must come first and the level's second; the blanks around the title check
    // that Read trims it.
    FakeEngine eng({std::string("  Dances with Balrog "), std::string("Lv. 35")});
    auto got = Read(f.image, box, eng);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->text, "Dances with Balrog");
    EXPECT_EQ(got->level, 35);
    // The title crop, with the preparation's margin, at ×round(4/s).
    const int up = static_cast<int>(std::lround(4 / s));
    const img::Rect t = box.TitleRect();
    // The count is asserted before the elements are indexed, and it also shows that Read asks for
    // just the title and the level.
    ASSERT_EQ(eng.sizes.size(), 2u);
    // The 8 extra pixels are added before enlarging: at scale 1 the 156 by 22 title becomes 164 by
    // 30, then 656 by 120.
    EXPECT_EQ(eng.sizes[0], (img::Point{(t.Dx() + 8) * up, (t.Dy() + 8) * up})) << s;
    EXPECT_EQ(eng.modes[0], ocr::Mode::kLine);
  }
}

TEST(Read, FailsOnlyWithTheTitle) {
  testkit::QuestWindowLook look;
  const auto f = Draw(look);
  Box box;
  ASSERT_TRUE(Find(f.image, 1, box));
  FakeEngine bad({Result<std::string>(Failf("ocr: broken"))});
  EXPECT_FALSE(Read(f.image, box, bad).has_value());
  // The first reply serves the title and the second fails for the level, so the title must survive
  // with level 0.
  FakeEngine levelBad({std::string("Dances"), Result<std::string>(Failf("ocr: broken"))});
  auto got = Read(f.image, box, levelBad);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->text, "Dances");
  EXPECT_EQ(got->level, 0);
}

TEST(SelectedBeside, FindsTheHighlightedRow) {
  for (double s : {1.0, 1.5}) {
    testkit::QuestWindowLook look;
    look.scale = s;
    const auto f = Draw(look);
    Box box;
    ASSERT_TRUE(Find(f.image, s, box));
    img::Rect row;
    ASSERT_TRUE(box.SelectedBeside(f.image, {}, row)) << s;
    // Top and bottom must be exact, since the row is cropped by them for OCR; the left and right
    // edges are given some slack below.
    EXPECT_EQ(row.y0, f.selected.y0) << s;
    EXPECT_EQ(row.y1, f.selected.y1) << s;
    // The edges lie within the band, at most d inside its ends.
    EXPECT_GE(row.x0, f.selected.x0);
    EXPECT_LE(row.x1, f.selected.x1);

    // With no row highlighted in the drawing, the search must say so rather than settle for an
    // ordinary row.
    look.selected = -1;
    EXPECT_FALSE(box.SelectedBeside(Draw(look).image, {}, row)) << s;
  }
}

TEST(SelectedBeside, SkipsABandTooThinAndStepsAroundLeaveOuts) {
  for (double s : {1.0, 1.5}) {
    // The least height accepted is 8 units: 8 rows at scale 1 and 12 at 1.5.
    const int h = static_cast<int>(8 * s);
    const img::Image im = Bare(1400, 900);
    const Box box{600, 100, s};
    // The band spans 220 to 34 units left of the window's corner, which is x 380 to 566 at scale 1
    // and 270 to 549 at 1.5.
    const int l = 600 - static_cast<int>(std::lround(220 * s)), r = 600 - static_cast<int>(std::lround(34 * s));
    const int top = 100 + static_cast<int>(40 * s);
    im.Fill({l, top, r, top + h - 1}, kSel);               // one row short
    // At scale 1 the thin band fills rows 140 to 146 and this one starts at 158, so eleven rows of
    // ground keep them from being taken for one.
    const int below = top + h + 10;
    im.Fill({l, below, r, below + h}, kSel);               // just tall enough
    img::Rect row;
    ASSERT_TRUE(box.SelectedBeside(im, {}, row)) << s;
    EXPECT_EQ(row.y0, below) << s;
    EXPECT_EQ(row.y1, below + h) << s;

    // A window of the program's own over the middle of the band, painted
    // black as the capture does: the band is still found, to its full height.
    const img::Rect cover{l + (r - l) / 3, below - 2, l + 2 * (r - l) / 3, below + h + 2};
    im.Fill(cover, {0, 0, 0, 255});
    const img::Rect covers[] = {cover};
    ASSERT_TRUE(box.SelectedBeside(im, covers, row)) << s;
    EXPECT_EQ(row.y0, below);
    EXPECT_EQ(row.y1, below + h);
    // A cover over the band's left end: the left probe steps right of it.
    const img::Image im2 = Bare(1400, 900);
    im2.Fill({l, below, r, below + h}, kSel);
    // At scale 1 the band is 186 wide, so this cover hides its first 46 columns, x 380 to 425,
    // where the highlight colour is gone.
    const img::Rect leftCover{l - 10, below - 2, l + (r - l) / 4, below + h + 2};
    im2.Fill(leftCover, {0, 0, 0, 255});
    const img::Rect covers2[] = {leftCover};
    ASSERT_TRUE(box.SelectedBeside(im2, covers2, row)) << s;
    EXPECT_EQ(row.y1, below + h);
  }
}

TEST(SelectedBeside, NothingLeftOfTheFrame) {
  const auto f = Draw(testkit::QuestWindowLook{});
  // With the corner at x 100, the list's left end falls at 100 − 220 = −120, outside the frame,
  // and no row may be reported.
  const Box box{100, f.corner.y, 1};
  img::Rect row;
  EXPECT_FALSE(box.SelectedBeside(f.image, {}, row));
}

TEST(OwnName, FindsTheLineWithAndWithoutASummary) {
  for (double s : {1.0, 1.5}) {
    for (bool summary : {true, false}) {
      testkit::QuestWindowLook look;
      look.scale = s;
      look.summary = summary;
      const auto f = Draw(look);
      Box box;
      ASSERT_TRUE(Find(f.image, s, box));
      img::Rect line;
      ASSERT_TRUE(box.OwnName(f.image, line)) << s << summary;
      // An intersection equal to f.own means that the line contains it; the line itself may be
      // larger.
      EXPECT_EQ(line.Intersect(f.own), f.own) << s << summary;  // the whole name lies in it
      FakeEngine eng({std::string(" Dances with Balrog ")});
      auto got = ReadOwn(f.image, box, eng);
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, "Dances with Balrog");

      // With the name gone the line's place is blank, so OwnName has to notice missing text in
      // both layouts.
      look.own.clear();
      const auto g = Draw(look);
      EXPECT_FALSE(box.OwnName(g.image, line)) << s << summary;
      FakeEngine none;
      got = ReadOwn(g.image, box, none);
      // A missing line is a success with an empty text, not an error, so callers can tell it from
      // an OCR failure.
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, "");
      EXPECT_TRUE(none.sizes.empty());  // no read without a line
    }
  }
}

// A read without dots still gains the ellipsis, and one that ends in dots gets a single ellipsis
// in their place. Blanks or dots alone leave no name, so the result is empty instead of a lone
// ellipsis.
TEST(ReadRow, MarksEveryReadAsPossiblyCut) {
  struct Case {
    std::string read, want;
  } cases[] = {
      {"Dances with Bal...", "Dances with Bal\u2026"},
      {"Dances with Balrog", "Dances with Balrog\u2026"},
      {"Maya and the\u2026", "Maya and the\u2026"},
      {"  ", ""},
      {"..", ""},
  };
  const auto f = Draw(testkit::QuestWindowLook{});
  Box box;
  ASSERT_TRUE(Find(f.image, 1, box));
  for (const Case& c : cases) {
    FakeEngine eng({c.read});
    auto got = ReadRow(f.image, box, f.selected, eng);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.want) << c.read;
  }
  FakeEngine bad({Result<std::string>(Failf("ocr: broken"))});
  EXPECT_FALSE(ReadRow(f.image, box, f.selected, bad).has_value());
}

// Around the point the box reaches 6 units left and up, 32 right and 36 down; at scale 1.5 these
// become 9, 48 and 54 pixels.
TEST(CursorBox, CoversTheArrow) {
  EXPECT_EQ(CursorBox({100, 200}, 1), (img::Rect{94, 194, 132, 236}));
  EXPECT_EQ(CursorBox({100, 200}, 1.5), (img::Rect{91, 191, 148, 254}));
}

TEST(HashRect, IsFnv1aOfTheClippedPixels) {
  img::Image im(img::Rect{0, 0, 2, 1});
  im.Set(0, 0, {1, 2, 3, 4});
  im.Set(1, 0, {5, 6, 7, 8});
  uint64_t want = 0xcbf29ce484222325ULL;
  // The bytes go in as red, green, blue, alpha, pixel by pixel, with the XOR before the
  // multiplication; swapping the two would give the FNV-1 hash instead.
  for (uint8_t b : {1, 2, 3, 4, 5, 6, 7, 8}) {
    want ^= b;
    want *= 0x100000001b3ULL;
  }
  const Box box;
  EXPECT_EQ(box.HashRect(im, {-5, -5, 10, 10}), want);
  // A rectangle wholly outside the frame clips to nothing, so the hash stays at its starting
  // value.
  EXPECT_EQ(box.HashRect(im, {5, 5, 6, 6}), 0xcbf29ce484222325ULL);
}

std::filesystem::path TessData() {
  // A variable that is set but empty counts as unset, so the default directory is used.
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') return env;
  return "/usr/share/tesseract-ocr/5/tessdata";
}

// The whole road with the real engine, to prove the crops and preparations
// give it something readable; not a measure of accuracy on the game's font.
TEST(QuestWindowTesseract, ReadsTheDrawnWindow) {
  // Without the language data the test is skipped, so a machine lacking it still passes the suite.
  if (!std::filesystem::exists(TessData() / "eng.traineddata")) GTEST_SKIP() << "no eng.traineddata";
  auto engine = ocr::New(TessData());
  ASSERT_TRUE(engine.has_value());
  for (double s : {1.0, 1.5}) {
    testkit::QuestWindowLook look;
    look.scale = s;
    const auto f = Draw(look);
    Box box;
    ASSERT_TRUE(Find(f.image, s, box));
    auto title = Read(f.image, box, **engine);
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(title->text, "Dances with Balrog") << s;
    EXPECT_EQ(title->level, 35) << s;
    auto own = ReadOwn(f.image, box, **engine);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(*own, "Dances with Balrog") << s;
  }
}

}  // namespace
}  // namespace bd::questwin
