/*
 * Checks which name readings are accepted, how the two OCR passes follow each other and how long a
 * name is held. The engine is scripted, so the texts are fixed and the number of calls tells
 * whether the second pass ran. Times are passed to PriceWindow as plain values, so nothing here
 * sleeps.
 */
#include "tooltips/tipname.h"

#include <gtest/gtest.h>

#include "tooltips/test_support.h"
#include "tooltips/tooltip.h"
#include "testkit/frame_tooltip.h"

namespace bd::tooltips {
namespace {

TEST(TipName, PlausibleNames) {
  struct Case {
    const char* text;
    bool plausible;
  };
  const Case cases[] = {
      {"Red Hat (+5)", true},   {"Red Hat i+5)", true},     {"HP", false},
      {"A1 B2 C3", false},      {"Red Hat & Co.", true},     {"Red_Hat", false},
      {"R\xc3\xa9" "d Hat", false}, {"Abcde 1234", false},  // 5 letters, 4 digits: 50 >= 54 fails
      {"Abcdef 1234", true},    // 6 letters, 4 digits: 60 >= 60
  };
  for (const Case& c : cases) EXPECT_EQ(PlausibleName(c.text), c.plausible) << c.text;
}

TEST(TipName, PriceWindowHoldsTwoSeconds) {
  const MonoTime t0{};
  using std::chrono::milliseconds;
  struct Step {
    int ms;
    const char* name;
    bool held;
    const char* item;
  };
  // The name seen at 1000 ms is held through 3000 ms, and the empty look at 2000 ms does not renew
  // it. The row at 3500 ms shows that a dropped name stays away until a new one comes.
  const Step held[] = {{1000, "Red Hat", true, "Red Hat"},
                       {2000, "", true, "Red Hat"},
                       {3000, "", true, "Red Hat"},  // exactly 2 s after the name
                       {3001, "", false, ""},
                       {3500, "", false, ""},
                       {3600, "Blue Hat", true, "Blue Hat"}};
  PriceWindow w;
  for (const Step& s : held) {
    const auto [h, item] = w.Step(t0 + milliseconds(s.ms), s.name);
    EXPECT_EQ(h, s.held) << s.ms;
    EXPECT_EQ(item, s.item) << s.ms;
  }
  // Without a first name there is no time to measure from, so even the look at 0 ms holds nothing.
  PriceWindow never;
  for (int ms : {0, 1000, 5000}) EXPECT_EQ(never.Step(t0 + milliseconds(ms), ""), std::make_pair(false, std::string()));
}

TEST(TipName, ReadsBrightFirstThenOrdinary) {
  auto c = testkit::Canvas::Make({0, 0, 400, 200});
  ASSERT_TRUE(c.has_value());
  ASSERT_TRUE(testkit::DrawItemTooltip(*c, {50, 40}, 1, {"Red Hat", {}}).has_value());
  const img::Image frame = c->ToImage();
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    std::string want;
    std::size_t calls;
  };
  // One call means the first reading was accepted. In the last row neither is plausible: the
  // second reading loses its leading dashes and is returned all the same, so a caller cannot take
  // success for a plausible name.
  const Case cases[] = {
      {"bright is plausible", {"Red Hat", "never asked"}, "Red Hat", 1},
      {"leading specks dropped", {"'. Red Hat .", ""}, "Red Hat", 1},
      {"ordinary after a poor bright", {"R3 d", "Red Hat"}, "Red Hat", 2},
      {"neither: the last text", {"Rd", "-- H4t"}, "H4t", 2},
  };
  for (const Case& k : cases) {
    testing::ScriptEngine eng(k.answers);
    auto got = ReadTooltipName(frame, {50, 40}, eng, 1);
    ASSERT_TRUE(got.has_value()) << k.name;
    EXPECT_EQ(*got, k.want) << k.name;
    EXPECT_EQ(eng.calls.size(), k.calls) << k.name;
    for (const testing::Call& call : eng.calls) EXPECT_EQ(call.mode, ocr::Mode::kLine) << k.name;
  }
  testing::ScriptEngine broken;
  // The very first call fails, and the error comes back without trying the other preparation.
  broken.failAt = 0;
  EXPECT_FALSE(ReadTooltipName(frame, {50, 40}, broken, 1).has_value());
}

TEST(TipName, UpScale) {
  EXPECT_EQ(TipUpScale(1), 3);
  EXPECT_EQ(TipUpScale(0.8), 4);  // 3.75
  EXPECT_EQ(TipUpScale(1.2), 3);  // 2.5, halves away from zero
  EXPECT_EQ(TipUpScale(2), 2);    // 1.5
  // 3 / 4 is 0.75, which rounds to 1.
  EXPECT_EQ(TipUpScale(4), 1);
  // Zero is caught before the division.
  EXPECT_EQ(TipUpScale(0), 1);
}

}  // namespace
}  // namespace bd::tooltips
