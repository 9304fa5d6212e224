#include "charstat/read.h"

#include <gtest/gtest.h>

#include "charstat/test_support.h"

namespace bd::charstat {
namespace {

using testing::Paint;

TEST(VoteDigits, RunsOfDigitsAfterTheUsualConfusions) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"1,386", "1386"},       {"45 (40+5)", "45 40 5"}, {"O1I", "011"},
      {"Lvl. 3S", "1 35"},     {"", ""},                 {"none", "0"},
  };
  for (auto [text, want] : cases) EXPECT_EQ(detail::VoteDigits(text), want) << text;
}

TEST(Vote, SingleLineNumbersAndWords) {
  struct Case {
    std::string a, b;
    const char* c;  // the words read; nullptr: it must not be asked for
    std::string want;
    bool uncertain;
  };
  const Case cases[] = {
      {"38", "38", nullptr, "38", false},
      {"1,386", "1386", nullptr, "1,386", false},  // the same digits: the single line
      {"|38!", "38", nullptr, "38", false},        // a label edge beside the digits
      {"3B", "38", "38", "38", false},             // the words side with the numbers
      {"38", "36", "38", "38", false},             // ... or with the single line
      {"38", "", "38", "38", false},
      {"38", "36", "35", "38", true},              // no two agree
      {"", "", nullptr, "", true},                 // agreed, but nothing to read
      {"Lv", "", nullptr, "Lv", true},
  };
  for (const Case& c : cases) {
    bool uncertain = false, asked = false;
    const std::string got = detail::Vote(c.a, c.b, [&] {
      asked = true;
      return std::string(c.c ? c.c : "");
    }, uncertain);
    EXPECT_EQ(got, c.want) << c.a << " | " << c.b;
    EXPECT_EQ(uncertain, c.uncertain) << c.a << " | " << c.b;
    EXPECT_EQ(asked, c.c != nullptr) << c.a << " | " << c.b;
  }
}

// A strip 40 × 6 of light ground with ink in the given columns.
img::Image Strip(std::initializer_list<int> inkColumns, uint8_t ink = 30) {
  img::Image im(img::Rect{100, 50, 140, 56});
  im.Fill(im.Bounds(), {238, 234, 222, 255});
  for (int x : inkColumns) im.Set(100 + x, 53, {ink, ink, uint8_t(ink + 100), 255});
  return im;
}

TEST(InkEnd, CutsAfterTheFirstRunOfInk) {
  struct Case {
    img::Image im;
    double s;
    int want;  // frame x
  };
  const Case cases[] = {
      {Strip({2, 3, 4, 10}), 1, 112},   // a gap of 5 columns keeps the run (g = 5)
      {Strip({2, 3, 4, 11}), 1, 106},   // a gap of 6 ends it: 4 + max(2, 5 / 2)
      {Strip({2, 12}), 2, 116},         // g = 9 at scale 2; the end is 12 + 4
      {Strip({}), 1, 140},              // no ink: the whole rectangle
      {Strip({39}), 1, 140},            // never beyond the rectangle
      {Strip({2, 3}, 145), 1, 140},     // 145 is no ink
      {Strip({2, 3}, 144), 1, 105},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::InkEnd(c.im, c.im.Bounds(), c.s), c.want);
  }
}

TEST(Red, EightRedPixelsInTheRow) {
  auto with = [](int n, img::RGBA c) {
    img::Image im(img::Rect{0, 0, 20, 4});
    im.Fill(im.Bounds(), {238, 234, 222, 255});
    for (int i = 0; i < n; ++i) im.Set(i, 1, c);
    im.Set(19, 3, {255, 0, 0, 255});  // outside the row tested below
    return detail::Red(im, img::Rect{0, 0, 19, 3});
  };
  EXPECT_TRUE(with(8, {200, 90, 90, 255}));
  EXPECT_FALSE(with(7, {255, 0, 0, 255}));
  EXPECT_FALSE(with(12, {199, 0, 0, 255}));
  EXPECT_FALSE(with(12, {255, 91, 0, 255}));
  EXPECT_FALSE(with(12, {203, 79, 130, 255}));  // the pink of the labels
}

TEST(Read, KeepsTheFirstOCRError) {
  testing::Failing eng(3);
  const testing::Painted p = Paint(1366, 768, {});
  Window w;
  ASSERT_TRUE(Find(p.image, 1, w));
  Reading r = Read(p.image, w, eng);
  ASSERT_TRUE(r.err.has_value());
  EXPECT_EQ(r.err->Message(), "read 3 failed");
  EXPECT_GT(eng.reads, 3);  // the rest is still read
}

// Real OCR of the synthetic window.
class ReadPainted : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing::SharedEngine() == nullptr) GTEST_SKIP() << "no eng.traineddata";
  }
  ocr::Engine& Engine() { return *testing::SharedEngine(); }

  // The expected reading of the default window.
  static Stats Painted(bool detail) {
    Stats s;
    s.name = "Tamsin";
    s.level = 38;
    s.hpCur = s.hpMax = 1386;
    s.mpCur = s.mpMax = 1064;
    s.fame = 3;
    s.primary = {Primary{45, 40, 5}, Primary{120}, Primary{4}, Primary{35, 40, -5}};
    if (detail) {
      s.detail = true;
      s.attackMin = 120, s.attackMax = 150;
      const int64_t v[] = {80, 4, 70, 60, 40, 5, 150, 120, 100};
      for (int k = 0; k < kDetailRows; ++k) s.details[size_t(k)].value = v[k];
    }
    return s;
  }

  Reading ReadOf(const testkit::StatWindowLook& st, ocr::Engine& eng, int w = 1366, int h = 768,
                 double s = 1) {
    const testing::Painted p = Paint(w, h, st);
    Window win;
    EXPECT_TRUE(Find(p.image, s, win));
    return Read(p.image, win, eng);
  }
};

struct Size {
  int w, h;
  double s;
  bool detail;
};

class ReadAtScale : public ReadPainted, public ::testing::WithParamInterface<Size> {};

TEST_P(ReadAtScale, GivesThePaintedValuesAndRedRows) {
  const Size z = GetParam();
  testkit::StatWindowLook st;
  st.detail = z.detail;
  st.primaryRed[1] = true;
  st.attackRed = z.detail;
  st.detailRed[kSpeed] = z.detail;
  Reading r = ReadOf(st, Engine(), z.w, z.h, z.s);
  ASSERT_FALSE(r.err.has_value()) << r.err->Message();
  Stats want = Painted(z.detail);
  want.primary[1].red = true;
  want.attackRed = z.detail;
  want.details[kSpeed].red = z.detail;
  EXPECT_EQ(r.stats, want);
  EXPECT_TRUE(r.stats.Plausible());
}

INSTANTIATE_TEST_SUITE_P(Scales, ReadAtScale,
                         ::testing::Values(Size{1366, 768, 1, true}, Size{1708, 960, 1.25, false},
                                           Size{2049, 1152, 1.5, true}),
                         [](const auto& info) { return "height" + std::to_string(info.param.h); });

// Reads that never add up are read again at twice and three times the size,
// then the reading is uncertain (and so not sent) with the last read kept.
TEST_F(ReadPainted, UnsettledReadsAreRetriedThenUncertain) {
  struct Case {
    const char* what;
    void (*paint)(testkit::StatWindowLook&);
    bool (*kept)(const Stats&);
  };
  const Case cases[] = {
      {"HP above its max", [](testkit::StatWindowLook& st) { st.hp = "1500 / 1386"; },
       [](const Stats& s) { return s.hpCur == 1500 && s.hpMax == 1386; }},
      {"a bracket that does not add up",
       [](testkit::StatWindowLook& st) { st.primary[0] = "45 (40+6)"; },
       [](const Stats& s) { return s.primary[0] == Primary{45, 40, 6}; }},
      {"speed 30", [](testkit::StatWindowLook& st) { st.detail = true, st.details[kSpeed] = "30"; },
       [](const Stats& s) { return s.details[kSpeed].value == 30; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::StatWindowLook st;
    c.paint(st);
    testing::Recorder rec(Engine());
    Reading r = ReadOf(st, rec);
    ASSERT_FALSE(r.err.has_value());
    EXPECT_TRUE(r.stats.uncertain);
    EXPECT_FALSE(r.stats.Plausible());
    EXPECT_TRUE(c.kept(r.stats));
    // Somewhere the same row was read as a single line at sizes 1 : 2 : 3.
    bool tripled = false;
    for (size_t i = 0; i + 2 < rec.calls.size(); ++i) {
      const int h = rec.calls[i].height;
      tripled |= rec.calls[i].mode == ocr::Mode::kLine && rec.calls[i + 1].height == 2 * h &&
                 rec.calls[i + 2].height == 3 * h;
    }
    EXPECT_TRUE(tripled);
  }
}

TEST_F(ReadPainted, ACleanWindowNeedsNoLargerRead) {
  testing::Recorder rec(Engine());
  Reading r = ReadOf({}, rec);
  EXPECT_EQ(r.stats, Painted(false));
  const int smallest = std::min_element(rec.calls.begin(), rec.calls.end(), [](auto a, auto b) {
                         return a.height < b.height;
                       })->height;
  for (const testing::Recorder::Call& c : rec.calls) EXPECT_LT(c.height, 2 * smallest);
}

}  // namespace
}  // namespace bd::charstat
