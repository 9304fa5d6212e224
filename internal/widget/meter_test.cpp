/*
 * Checks the meter's texts and small formatters by comparing finished strings, and the run kinds
 * where colour matters. The cell cases start from the full record of Measuring() and change one
 * thing at a time, so a failure points at one field. The language test switches the translation
 * source and the language, and must put both back before it ends, or other tests would no longer
 * read English.
 */
#include "widget/meter.h"

#include <functional>

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"
#include "widget/meter_draw.h"

namespace bd::widget {
namespace {

using gfx::Seg;

// Text joins runs' texts.
std::string Text(const std::vector<Seg>& runs) {
  // Joining drops the borders between runs and their kinds, so tests that care about either
  // compare the Seg values directly.
  std::string s;
  for (const Seg& r : runs) s += r.text;
  return s;
}

// Measuring is a record of a running measurement, in a party, with an
// estimate of the next level.
feature::ClientInfo Measuring() {
  // The figures are picked so that rounding shows: 45.0749 reads "45.07%", 1.254 reads "+1.25%",
  // and 725.9 seconds must be cut to 725, not rounded to 726.
  feature::ClientInfo c;
  c.level = 87;
  c.exp = 1234567;
  c.percent = 45.0749;
  c.expOK = true;
  c.measuring = true;
  c.durationSeconds = 725.9;
  c.gain = 2841220;
  c.percentGain = 1.254;
  c.averagePerMinute = 123088;
  c.percentPerMinute = 0.0512;
  c.etaOK = true;
  c.etaSeconds = 723;
  c.etaClock = "22:41";
  c.partyOnMap = 2;
  c.partyTotal = 4;
  return c;
}

TEST(Meter, NothingReadShowsDashesAndWaits) {
  // A default record has no level, no reading and no measurement, so what is left is the
  // placeholders ExpMeter starts from.
  const MeterLines m = ExpMeter(false, feature::ClientInfo{});
  EXPECT_EQ(m.level, (std::vector<Seg>{{"Lv ", kMeterPlain}, {"—", kMeterLevel}, {"   ", kMeterPlain},
                                       {"—", kMeterPercent}}));
  EXPECT_TRUE(m.total.empty());
  const std::vector<std::string> labels = {"Gained", "Time", "Rate", "Lv↑", "Party"};
  const std::vector<std::string> values = {"Waiting for the map…", "—", "—", "—", "Solo"};
  // Label and text are checked by index, which also pins the order of the cells to MeterRow.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(m.cells[i].label, labels[i]);
    EXPECT_EQ(Text(m.cells[i].value), values[i]) << labels[i];
    EXPECT_TRUE(m.cells[i].side.empty()) << labels[i];
  }
}

TEST(Meter, EdgeCases) {
  struct Case {
    const char* name;
    bool minimal;
    std::function<void(feature::ClientInfo&)> change;
    MeterRow row;  // the cell looked at, or -1 for the first line's total
    std::string value, side;
  };
  // The expected rate follows from Measuring(): 123088 / 1000 is 123.088, shown with one decimal
  // as "123.1k", and 0.0512 lies below 0.1 and so keeps four decimals.
  const std::vector<Case> cases = {
      {"the note stands for the total", false, [](auto& c) { c.expOK = false, c.expNote = "Reading EXP…"; },
       MeterRow(-1), "Reading EXP…", ""},
      {"a reading wins over the note", false, [](auto& c) { c.expNote = "Reading EXP…"; }, MeterRow(-1),
       "EXP  1,234,567", ""},
      {"gained in full", false, [](auto&) {}, kRowGained, "+2,841,220 EXP", "+1.25%"},
      {"time cut to whole seconds", false, [](auto&) {}, kRowTime, "12m 05s", ""},
      {"rate per minute and per cent", false, [](auto&) {}, kRowRate, "123.1k /min", "0.0512 %/min"},
      {"a rate shows with no run", false, [](auto& c) { c.measuring = false; }, kRowRate, "—", "0.0512 %/min"},
      {"no per cent rate, no side", false, [](auto& c) { c.percentPerMinute = 0; }, kRowRate, "123.1k /min", ""},
      {"full: its own row with the clock", false, [](auto&) {}, kRowLevelUp, "12m 03s", "at 22:41"},
      {"full: no clock time, no side", false, [](auto& c) { c.etaClock.clear(); }, kRowLevelUp, "12m 03s", ""},
      {"minimal: the estimate on the time row", true, [](auto&) {}, kRowTime, "12m 05s", "Lv↑ in 12m 03s"},
      {"minimal: its row keeps the dash", true, [](auto&) {}, kRowLevelUp, "—", ""},
      {"party", false, [](auto&) {}, kRowParty, "2 on map", "4 in party"},
      {"no party total is solo", false, [](auto& c) { c.partyTotal = 0; }, kRowParty, "Solo", ""},
      {"no estimate", false, [](auto& c) { c.etaOK = false; }, kRowLevelUp, "—", ""},
  };
  for (const Case& c : cases) {
    // A fresh record for each case keeps one case's change from reaching the next.
    feature::ClientInfo info = Measuring();
    c.change(info);
    const MeterLines m = ExpMeter(c.minimal, info);
    // The total's marker of -1 has to be handled before the casts below, where it would become a
    // huge index.
    if (c.row < 0) {
      EXPECT_EQ(Text(m.total), c.value) << c.name;
      continue;
    }
    EXPECT_EQ(Text(m.cells[static_cast<size_t>(c.row)].value), c.value) << c.name;
    EXPECT_EQ(Text(m.cells[static_cast<size_t>(c.row)].side), c.side) << c.name;
  }
  const MeterLines m = ExpMeter(false, Measuring());
  EXPECT_EQ(Text(m.level), "Lv 87   45.07%");
  // The joined text cannot show a wrong colour, so the kinds of the leading runs are checked here.
  EXPECT_EQ(m.cells[kRowGained].value[0].kind, kMeterGain);
  EXPECT_EQ(m.cells[kRowGained].side, (std::vector<Seg>{{"+1.25%", kMeterPercent}})) << "a number and its unit: one run";
  EXPECT_EQ(m.cells[kRowTime].value[0].kind, kMeterTime);
  EXPECT_EQ(m.cells[kRowRate].value[0].kind, kMeterRate);
}

// Times and minutes come in the player's language, units included: built
// in English ("8h 18m", "10 min") they could not be looked up.
TEST(Meter, TimesAndMinutesInThePlayersLanguage) {
  // The source answers for the Russian file alone. Its keys are the English patterns with their
  // placeholders, so a text finds its translation only if it is looked up before the numbers are
  // filled in.
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/ru.json") return std::nullopt;
    return R"({"{hours}h {minutes}m": "{hours} ч {minutes} м", "{minutes}m {seconds}s": "{minutes} м {seconds} с",
               "{n} min": {"one": "{n} минута", "few": "{n} минуты", "many": "{n} минут", "other": "{n} минут"}})";
  });
  i18n::Set("ru");
  const std::string hours = Uptime(3 * 3600 + 5 * 60);
  const std::string minutes = Uptime(12 * 60 + 5);
  // The record's 725.9 seconds come out as "12 м 05 с", which shows that the meter's cells go
  // through the same translation as Uptime.
  const MeterLines m = ExpMeter(false, Measuring());
  // The strings above are already built, so English can come back before the checks. The last
  // expectation needs it, since it calls Uptime again.
  i18n::Set("en");
  i18n::SetSource(nullptr);
  EXPECT_EQ(hours, "3 ч 05 м");
  EXPECT_EQ(minutes, "12 м 05 с");
  EXPECT_EQ(Text(m.cells[kRowTime].value), "12 м 05 с");
  EXPECT_EQ(Uptime(3 * 3600 + 5 * 60), "3h 05m") << "English again once the language is";
}

TEST(Meter, ShownRows) {
  EXPECT_EQ(ShownRows(false, false), (std::vector<MeterRow>{kRowGained, kRowTime, kRowRate, kRowLevelUp}));
  EXPECT_EQ(ShownRows(false, true), (std::vector<MeterRow>{kRowGained, kRowTime, kRowRate, kRowLevelUp, kRowParty}));
  // Dropping Lv↑ must not drop or move Party: the list goes from 2 straight to 4.
  EXPECT_EQ(ShownRows(true, true), (std::vector<MeterRow>{kRowGained, kRowTime, kRowRate, kRowParty}));
}

TEST(Meter, SendSegs) {
  struct Case {
    std::string mode;
    bool measuring, frozen;
    int64_t left;
    std::string want;
  };
  // The first two cases have seconds left but no measurement, so the mode stands alone. 6005 is
  // 100 * 60 + 5, which shows that minutes do not turn into hours, and the frozen case has 30
  // seconds left to prove that frozen wins over the countdown.
  const Case cases[] = {
      {"auto", false, false, 125, "Auto"},
      {"timer", false, false, 125, "Timer"},
      {"Timer", true, false, 125, "Auto · 2:05"},  // only "timer" exactly is the timer
      {"", true, false, -1, "Auto · done"},
      {"timer", true, false, 0, "Timer · 0:00"},
      {"timer", true, false, -1, "Timer · done"},
      {"timer", true, false, 6005, "Timer · 100:05"},
      {"timer", true, true, 30, "Timer · sent, ↻ starts again"},
  };
  for (const Case& c : cases) {
    feature::ClientInfo info;
    info.sendMode = c.mode;
    info.measuring = c.measuring;
    info.frozen = c.frozen;
    info.sendLeftSeconds = c.left;
    const std::vector<Seg> runs = SendSegs(info);
    EXPECT_EQ(Text(runs), c.want) << c.mode << " " << c.left;
    // The mode is the first run in every outcome, so this index holds even when nothing follows
    // it.
    EXPECT_EQ(runs[0].kind, kMeterTotal);
  }
}

TEST(Meter, Formatters) {
  // The values sit on and around the limits: 10, 1 and 0.1 belong to the upper range, and 9.999
  // takes its decimals from the lower one.
  const std::pair<double, const char*> pct[] = {{12.34, "12.3"}, {10, "10.0"},     {9.999, "10.00"},
                                                {1, "1.00"},     {0.5, "0.500"},   {0.1, "0.100"},
                                                {0.0512, "0.0512"}, {0, "0.0000"}, {-2, "-2.0000"}};
  for (const auto& [x, want] : pct) EXPECT_EQ(PctRate(x), want) << x;
  // 1.25 and 1.125 are stored exactly, so their ties go to the even digit: "1.2k" and "1.12M".
  // 1.35 is stored slightly above the half and rounds up to "1.4k".
  const std::pair<double, const char*> compact[] = {
      {950, "950"},       {999.5, "1000"},     {-1500, "-1500"},   {1000, "1.0k"},      {1250, "1.2k"},
      {1350, "1.4k"},     {12345, "12.3k"},    {999999, "1000.0k"}, {1000000, "1.00M"}, {1250000, "1.25M"},
      {1125000, "1.12M"}, {12345678, "12.35M"}};
  for (const auto& [x, want] : compact) EXPECT_EQ(Compact(x), want) << x;
  // From an hour on the seconds are dropped: 3725 is 1 h 2 min 5 s and reads "1h 02m".
  const std::pair<int64_t, const char*> up[] = {{0, "0m 00s"},    {65, "1m 05s"},    {3599, "59m 59s"},
                                                {3600, "1h 00m"}, {3725, "1h 02m"},  {97200, "27h 00m"}};
  for (const auto& [s, want] : up) EXPECT_EQ(Uptime(s), want) << s;
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(42), "42");
}

}  // namespace
}  // namespace bd::widget
