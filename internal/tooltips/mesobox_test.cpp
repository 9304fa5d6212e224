// The meso box and the sold totals with a scripted OCR engine.
#include "tooltips/mesobox.h"

#include <gtest/gtest.h>

#include "tooltips/test_support.h"

namespace bd::tooltips {
namespace {

using testing::ScriptEngine;

TEST(MesoBox, AmountGrammar) {
  struct Case {
    const char* text;
    std::optional<int64_t> want;
  };
  // With separators, the first group has one to three digits and each later one exactly three,
  // which rules out "12,34" and "1234,567". The limit of 13 digits holds only without separators:
  // 14 plain digits are refused, 15 grouped ones accepted.
  const Case cases[] = {
      {"1,234,567", 1234567},
      {"1234567", 1234567},
      {" 12.345 ", 12345},
      {"12,34", std::nullopt},
      {"1,2345", std::nullopt},
      {"1234,567", std::nullopt},
      {"1234567890123", 1234567890123},
      {"12345678901234", std::nullopt},
      {"", std::nullopt},
      {"12a", std::nullopt},
      {"999,999,999,999,999", 999999999999999},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMesoBox(c.text), c.want) << c.text;
}

TEST(MesoBox, SoldAmountGrammar) {
  struct Case {
    const char* text;
    std::optional<int64_t> want;
  };
  // The word may only follow the amount, and no other word is accepted. "12,34 mesos" has the
  // right outer form but fails on its grouping.
  const Case cases[] = {
      {"1,000,000 mesos.", 1000000}, {"1,000,000 Meso", 1000000}, {"1,000,000", 1000000}, {"1,000,000.", 1000000},
      {"900,000MESOS", 900000},      {"mesos 100", std::nullopt}, {"a100", std::nullopt}, {"100 coins", std::nullopt},
      {"12,34 mesos", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSoldAmount(c.text), c.want) << c.text;
}

TEST(MesoBox, BothModesMustAgree) {
  struct Case {
    const char* line;
    const char* numbers;
    std::optional<int64_t> want;
  };
  // In the last case the line reading starts with a letter l instead of a 1; a good numbers
  // reading does not make up for it.
  const Case cases[] = {
      {"1,234,567", "1234567", 1234567},
      {"1,234,567", "1,234,568", std::nullopt},
      {"1,234,567", "", std::nullopt},
      {"l,234,567", "1,234,567", std::nullopt},
  };
  // The frame is blank because the texts come from the script, not from the pixels.
  img::Image frame(img::Rect{0, 0, 400, 300});
  const Window w{{100, 100}, 1, false};
  for (const Case& c : cases) {
    ScriptEngine eng({c.line, c.numbers});
    auto got = ReadMesoBox(frame, w, eng);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.want) << c.line << " / " << c.numbers;
    ASSERT_EQ(eng.calls.size(), 2u);
    EXPECT_EQ(eng.calls[0].mode, ocr::Mode::kLine);
    EXPECT_EQ(eng.calls[1].mode, ocr::Mode::kNumbers);
  }
  ScriptEngine failing;
  // The first reading succeeds and the second fails, which must give an error and not the empty
  // optional of a disagreement.
  failing.failAt = 1;
  EXPECT_FALSE(ReadMesoBox(frame, w, failing).has_value());
  // The quotients 3, 2.13, 1.5 and 1.07 each gain 0.5 before truncation, giving 3, 2, 2 and 1.
  EXPECT_EQ(MoneyUpScale(1), 3);
  EXPECT_EQ(MoneyUpScale(1.40625), 2);
  EXPECT_EQ(MoneyUpScale(2), 2);
  EXPECT_EQ(MoneyUpScale(2.8125), 1);
}

TEST(SoldPanel, OpenOnlyWhenEveryProbeIsBlue) {
  testkit::StoreWindowLook scene;
  scene.soldPanel = testkit::SoldPanelLook{1000000, 950000};
  testing::StoreFrame f = testing::DrawStore(scene);
  EXPECT_TRUE(SoldOpen(f.image, f.window));
  // Another window over one probe closes it.
  const img::Point probe = f.window.Pt(584, 58.3 * 2 - 30.9 + 18 + 2);
  f.image.Set(probe.x, probe.y, {40, 40, 40, 255});
  EXPECT_FALSE(SoldOpen(f.image, f.window));
  testing::StoreFrame closed = testing::DrawStore(testkit::StoreWindowLook{});
  EXPECT_FALSE(SoldOpen(closed.image, closed.window));
}

TEST(SoldPanel, TotalsAreTakenOnlyWhenPlausible) {
  struct Case {
    const char* what;
    std::vector<std::string> reads;
    std::optional<SoldTotals> want;
  };
  const std::string sales = "1,000,000 mesos";
  // The readings run in order: one label for each block until the totals are found, then two
  // readings of the sales and two of the received amount. When the sales readings disagree, the
  // received amount is not read, so that script ends after three texts. Without a full label, all
  // four blocks are tried and nothing else is read.
  const Case cases[] = {
      {"accepted", {"Sale 1", "Total sales", sales, "1000000", "900,000 mesos", "900000"}, SoldTotals{1000000, 900000}},
      {"too little received", {"Sale 1", "Total sales", sales, "1000000", "899,999", "899999"}, std::nullopt},
      {"more received than sold", {"Total received", sales, "1000000", "1,000,001", "1000001"}, std::nullopt},
      {"the two reads disagree", {"Total sales", sales, "1000001"}, std::nullopt},
      {"no totals label", {"Sale 1", "Sale 2", "Total", "Sales"}, std::nullopt},
  };
  testkit::StoreWindowLook scene;
  scene.soldPanel = testkit::SoldPanelLook{};
  const testing::StoreFrame f = testing::DrawStore(scene);
  for (const Case& c : cases) {
    ScriptEngine eng(c.reads);
    auto got = ReadSoldTotals(f.image, f.window, eng);
    ASSERT_TRUE(got.has_value()) << c.what;
    EXPECT_EQ(*got, c.want) << c.what;
    EXPECT_EQ(eng.calls.size(), c.reads.size()) << c.what << ": later blocks are not tried after the totals";
  }
}

}  // namespace
}  // namespace bd::tooltips
