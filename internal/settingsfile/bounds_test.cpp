#include "settingsfile/bounds.h"

#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "applog/log.h"
#include "settingsfile/file.h"
#include "settingsfile/places.h"

namespace bd::settingsfile {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A place a feature declares under names that do not say they are one, and
// a size it declares.
const Key<int64_t> kBoundLeft{"boundTestLeft", 0};
const Key<int64_t> kBoundTop{"boundTestTop", 0};
const PlaceKeys kBoundPlace{kBoundLeft, kBoundTop};
const Key<int64_t> kBoundPanelW{"boundTestPanelW", 0};
// A whole number that is no place: a time in milliseconds.
const Key<int64_t> kBoundStamp{"boundTestStamp", 0};
// A saved size a feature declares: scaled with the desktop, never below 1.
const Key<int64_t> kBoundAtW{"boundTestAtW", 0};
const Key<int64_t> kBoundAtH{"boundTestAtH", 0};
const SizeKeys kBoundAt{kBoundAtW, kBoundAtH};

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Positions and sizes of any integer are clipped to ±2^20 as they are read,
// with a line naming the key; other whole numbers are read as they are, and
// what cannot be a whole number falls back.
TEST(SettingsBounds, PositionsAndSizesAreClippedAndLogged) {
  struct Case {
    const char* json;
    int64_t (*get)(const Settings&);
    int64_t want;
    const char* line;  // the log line, empty for none
  } cases[] = {
      {R"({"placesOn": {"x": -9223372036854775808, "y": 0, "w": 1920, "h": 1080}})",
       [](const Settings& s) { return s.placesOn.x; }, -kMeasureLimit,
       "widget: settings: placesOn.x -9223372036854775808 is outside -1048576..1048576; using -1048576"},
      {R"({"placesOn": {"x": 0, "y": 0, "w": 18446744073709551615, "h": 1080}})",
       [](const Settings& s) { return s.placesOn.w; }, kMeasureLimit,
       "widget: settings: placesOn.w 18446744073709551615 is outside -1048576..1048576; using 1048576"},
      {R"({"x": 9223372036854775807})", [](const Settings& s) { return s.x; }, kMeasureLimit,
       "widget: settings: x 9223372036854775807 is outside -1048576..1048576; using 1048576"},
      {R"({"expWinY": -1048577})", [](const Settings& s) { return s.expWinY; }, -kMeasureLimit,
       "widget: settings: expWinY -1048577 is outside -1048576..1048576; using -1048576"},
      {R"({"expWinX": 5000000})", [](const Settings& s) { return s.expWinX; }, kMeasureLimit,
       "widget: settings: expWinX 5000000 is outside -1048576..1048576; using 1048576"},
      {R"({"boundTestTop": -9223372036854775807})", [](const Settings& s) { return s.Get(kBoundTop); },
       -kMeasureLimit, "widget: settings: boundTestTop -9223372036854775807 is outside -1048576..1048576; using -1048576"},
      {R"({"boundTestPanelW": 99999999999})", [](const Settings& s) { return s.Get(kBoundPanelW); }, kMeasureLimit,
       "widget: settings: boundTestPanelW 99999999999 is outside -1048576..1048576; using 1048576"},
      {R"({"expWinX": -1048576})", [](const Settings& s) { return s.expWinX; }, -kMeasureLimit, ""},
      {R"({"boundTestStamp": 1767225600000})", [](const Settings& s) { return s.Get(kBoundStamp); }, 1767225600000,
       ""},
  };
  for (const Case& c : cases) {
    applog::ScopedLogCapture log;
    Settings s = Defaults();
    auto problems = DecodeSettings(c.json, s, Defaults());
    ASSERT_TRUE(problems) << c.json;
    EXPECT_TRUE(problems->empty()) << c.json;
    EXPECT_EQ(c.get(s), c.want) << c.json;
    if (*c.line != '\0') {
      EXPECT_THAT(log.Lines(), Contains(c.line)) << c.json;
      EXPECT_EQ(log.Lines().size(), 1u) << c.json;
    } else {
      EXPECT_TRUE(log.Lines().empty()) << c.json;
    }
  }

  // What is no whole number keeps the fallback's value and is named.
  struct Refused {
    const char* json;
    const char* problem;
  } refused[] = {
      {R"({"x": 1e300})", "x: 1e+300 is not a whole number"},
      {R"({"placesOn": {"x": -1e19}})", "placesOn: x: -10000000000000000000 is not a whole number"},
      {R"({"boundTestLeft": 0.5})", "boundTestLeft: 0.5 is not a whole number"},
  };
  for (const Refused& r : refused) {
    Settings fallback = Defaults();
    fallback.x = 7, fallback.placesOn = {1, 2, 3, 4};
    fallback.Set(kBoundLeft, 9);
    Settings s = fallback;
    auto problems = DecodeSettings(r.json, s, fallback);
    ASSERT_TRUE(problems) << r.json;
    ASSERT_EQ(problems->size(), 1u) << r.json;
    EXPECT_THAT(problems->front(), HasSubstr(r.problem)) << r.json;
    EXPECT_EQ(s, fallback) << r.json;
  }
  // A number beyond a double's range is refused alone: the key is named and
  // keeps its fallback, the rest of the file is read.
  Settings s = Defaults();
  auto problems = DecodeSettings(R"({"opacity": 1e400, "x": 5})", s, Defaults());
  ASSERT_TRUE(problems);
  ASSERT_EQ(problems->size(), 1u);
  EXPECT_THAT(problems->front(), HasSubstr("opacity"));
  Settings want = Defaults();
  want.x = 5;
  EXPECT_EQ(s, want);
}

// The widget remaps the saved places onto the desktop at every start and
// after an import: the extremes of the file's integers, read and remapped,
// give places within the bound and no overflow (the sanitizers watch).
TEST(SettingsBounds, ExtremePlacesRemapWithinTheBound) {
  const std::string json = fmt::format(
      R"({{"placesOn": {{"x": {0}, "y": {1}, "w": 1, "h": {1}}}, "x": {1}, "y": {0}, "boundTestAtW": {1},)"
      R"( "boundTestAtH": 1, "newsWinX": {0}, "boundTestLeft": {1}, "boundTestTop": {0}}})",
      kMin, kMax);
  Settings s = Defaults();
  {
    applog::ScopedLogCapture quiet;
    ASSERT_TRUE(DecodeSettings(json, s, Defaults()));
  }
  s.Normalize();
  ASSERT_TRUE(s.RemapPlaces({-3840, -2160, 7680, 4320}));
  for (const Place& p : Places()) {
    EXPECT_LE(std::abs(s.*p.x), kMeasureLimit) << p.xKey;
    EXPECT_LE(std::abs(s.*p.y), kMeasureLimit) << p.yKey;
  }
  EXPECT_LE(std::abs(s.Get(kBoundLeft)), kMeasureLimit);
  EXPECT_LE(std::abs(s.Get(kBoundTop)), kMeasureLimit);
  EXPECT_EQ(s.Get(kBoundAtW), kMeasureLimit);
  EXPECT_GE(s.Get(kBoundAtH), 1);

  // A record set by hand, not read, may hold any integer: still no overflow.
  Settings set = Defaults();
  set.placesOn = {kMin, kMax, kMax, kMax};
  set.x = kMax, set.y = kMin;
  set.Set(kBoundAtW, kMax);
  set.Set(kBoundAtH, kMax);
  ASSERT_TRUE(set.RemapPlaces({kMax, kMin, kMax, 1}));
  EXPECT_EQ(set.x, kMeasureLimit);
  EXPECT_EQ(set.y, -kMeasureLimit);
  EXPECT_EQ(set.Get(kBoundAtH), 1);
}

TEST(SettingsBounds, MeasureNamesAndClipping) {
  for (const char* name : {"x", "y", "w", "h", "pricesX", "newsWinH", "marketWatchW", "storeBtnY"}) {
    EXPECT_TRUE(IsMeasure(name)) << name;
  }
  for (const char* name : {"", "X", "tab", "navMax", "layoutVer", "goalDate", "clock12", "mapSize", "aBX"}) {
    EXPECT_FALSE(IsMeasure(name)) << name;
  }
  const std::pair<double, int64_t> reals[] = {
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), kMeasureLimit},
      {-std::numeric_limits<double>::infinity(), -kMeasureLimit},
      {1e300, kMeasureLimit},
      {-2.9, -2},
      {1048575.9, 1048575},
  };
  for (auto [in, want] : reals) EXPECT_EQ(ClipMeasure(in), want) << in;
}

// ReadBack is s written and read again over the defaults, normalised, with
// the problems of the reading.
std::pair<Settings, std::vector<std::string>> ReadBack(const Settings& s) {
  Settings back = Defaults();
  auto problems = DecodeSettings(EncodeSettings(s), back, Defaults());
  EXPECT_TRUE(problems);
  back.Normalize();
  return {back, problems.value_or(std::vector<std::string>{})};
}

// Read, normalised, written and read again, a record is the same: also
// when its maps of tables are empty, null or hold tables with no entries.
TEST(SettingsBounds, EmptyTablesReadBackTheSame) {
  struct Case {
    const char* json;
    bool colW;  // a map of widths is held
    bool sorts;
  } cases[] = {
      {R"({"colW": {}})", false, false},
      {R"({"colW": null})", false, false},
      {R"({"tableSort": {}})", false, false},
      {R"({"tableSort": null})", false, false},
      {R"({"colW": {"runs": {}}, "tableSort": {"runs": null}})", false, false},
      {R"({"colW": {"runs": {"map": null}}})", false, false},
      {R"({"colW": {"runs": {}, "stats": {"date": 80}}})", true, false},
      {R"({"tableSort": {"runs": {}}})", false, true},
  };
  for (const Case& c : cases) {
    Settings s = Defaults();
    auto problems = DecodeSettings(c.json, s, Defaults());
    ASSERT_TRUE(problems && problems->empty()) << c.json;
    s.Normalize();
    EXPECT_EQ(s.colW.has_value(), c.colW) << c.json;
    EXPECT_EQ(s.tableSort.has_value(), c.sorts) << c.json;
    auto [back, again] = ReadBack(s);
    EXPECT_TRUE(again.empty()) << c.json;
    EXPECT_EQ(back, s) << c.json << " wrote " << EncodeSettings(s, false);
  }
  // Merged over a record that holds the table, an empty one removes it.
  Settings live = Defaults();
  ASSERT_TRUE(DecodeSettings(R"({"colW": {"runs": {"map": 90}, "stats": {"date": 80}}})", live, Defaults()));
  auto merged = MergeSettings(R"({"colW": {"runs": {}}})", live);
  ASSERT_TRUE(merged);
  EXPECT_FALSE(merged->colW->contains("runs"));
  EXPECT_EQ(merged->colW->at("stats").at("date"), 80);
}

// A map of column widths far beyond any real use (2,000 tables of 50
// columns, 3.4 MB) keeps the first tables up to the bound, with one line
// saying what was left out; so do columns and names beyond theirs.
TEST(SettingsBounds, LargeTablesAreCutToTheirBounds) {
  std::string json = R"({"colW": {"wide": {)";
  for (int c = 0; c < 100; ++c) json += fmt::format(R"({}"c{:03}": {})", c ? "," : "", c, 40 + c);
  json += fmt::format(R"(}}, "{}": {{"a": 1}}, "t": {{"{}": 5, "b": 6}})", std::string(kMaxNameBytes + 1, 'n'),
                      std::string(kMaxNameBytes + 1, 'c'));
  for (int t = 0; t < 2000; ++t) {
    json += fmt::format(R"(, "table{:04}": {{)", t);
    for (int c = 0; c < 50; ++c) json += fmt::format(R"({}"the column named {:02} in here": {})", c ? "," : "", c, 1000 + c);
    json += "}";
  }
  json += R"(}, "tableSort": {)";
  for (int t = 0; t < 300; ++t) json += fmt::format(R"({}"table{:04}": {{"key": "c", "asc": true}})", t ? "," : "", t);
  json += fmt::format(R"(, "long": {{"key": "{}"}}}}}})", std::string(kMaxNameBytes + 1, 'k'));
  ASSERT_GT(json.size(), 3'400'000u);

  applog::ScopedLogCapture log;
  Settings s = Defaults();
  auto problems = DecodeSettings(json, s, Defaults());
  ASSERT_TRUE(problems && problems->empty());
  ASSERT_TRUE(s.colW.has_value());
  EXPECT_EQ(s.colW->size(), kMaxTables);
  for (const auto& [table, columns] : *s.colW) {
    EXPECT_LE(table.size(), kMaxNameBytes);
    EXPECT_LE(columns.size(), kMaxColumns) << table;
  }
  EXPECT_EQ(s.colW->at("wide").size(), kMaxColumns);
  EXPECT_EQ(s.colW->at("wide").rbegin()->first, "c063") << "the first columns are kept";
  EXPECT_EQ(s.colW->at("t"), (std::map<std::string, int64_t>{{"b", 6}}));
  EXPECT_TRUE(s.colW->contains("table0253"));
  EXPECT_FALSE(s.colW->contains("table0254"));
  EXPECT_EQ(s.tableSort->size(), kMaxTables);
  EXPECT_FALSE(s.tableSort->contains("long"));
  EXPECT_THAT(log.Lines(),
              ElementsAre("widget: settings: colW keeps at most 256 tables of 64 columns, names of at most 128 bytes; "
                          "1747 tables and 37 columns are left out",
                          "widget: settings: tableSort keeps at most 256 tables of 64 columns, names of at most 128 "
                          "bytes; 45 tables and 0 columns are left out"));
  // What is kept is written and reads back the same, without a cut.
  s.Normalize();
  const size_t lines = log.Lines().size();
  auto [back, again] = ReadBack(s);
  EXPECT_TRUE(again.empty());
  EXPECT_EQ(back, s);
  EXPECT_EQ(log.Lines().size(), lines);
}

// A text beyond the longest kept is cut on a character boundary with a
// line; a value kept as JSON beyond its bound is refused, the key keeping
// its fallback.
TEST(SettingsBounds, LongTextsAreCutAndLongValuesRefused) {
  // Three-byte characters that straddle the bound.
  std::string text;
  while (text.size() < kMaxTextBytes + 10) text += "\u20ac";
  const std::string big = "[\"" + std::string(kMaxRawBytes, 'a') + "\"]";
  const std::string json =
      fmt::format(R"({{"language": "{}", "newerKey": {}, "keptKey": [2]}})", text, big);
  Settings fallback = Defaults();
  Settings s = fallback;
  applog::ScopedLogCapture log;
  auto problems = DecodeSettings(json, s, fallback);
  ASSERT_TRUE(problems);
  EXPECT_EQ(s.language.size(), kMaxTextBytes - kMaxTextBytes % 3);
  EXPECT_TRUE(text.starts_with(s.language));
  EXPECT_THAT(log.Lines(), ElementsAre(fmt::format("widget: settings: language is {} bytes long; cut to {}",
                                                   text.size(), s.language.size())));
  const std::string refused = "holds more than the 1048576 bytes of JSON kept";
  EXPECT_THAT(*problems, ElementsAre("newerKey: " + refused));
  EXPECT_FALSE(s.more.contains("newerKey"));
  EXPECT_EQ(*s.more.at("keptKey").raw, "[2]");

  // A value of exactly the bound is kept, one byte more is not.
  for (size_t size : {kMaxRawBytes, kMaxRawBytes + 1}) {
    const std::string value = R"([{"k": ")" + std::string(size - 12, 'a') + R"("}, 1])";
    Settings t = Defaults();
    auto read = DecodeSettings(fmt::format(R"({{"newerKey": {}}})", value), t, Defaults());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->empty(), size == kMaxRawBytes) << size;
    EXPECT_EQ(t.more.contains("newerKey"), size == kMaxRawBytes) << size;
  }
}

// A copy of the record shares its large values, whatever their size; a
// change to either side gives that side its own, and the other keeps what
// it had.
TEST(SettingsBounds, CopiesShareLargeValuesUntilOneChanges) {
  std::string json = R"({"newerKey": [1, 2, 3], "colW": {)";
  for (int t = 0; t < 200; ++t) json += fmt::format(R"({}"t{}": {{"a": 1, "b": 2}})", t ? "," : "", t);
  json += R"(}, "tableSort": {"t1": {"key": "a"}}})";
  Settings a = Defaults();
  ASSERT_TRUE(DecodeSettings(json, a, Defaults()));
  a.Set(kBoundPanelW, 300);

  Settings b = a;
  EXPECT_EQ(&*a.colW, &*b.colW);
  EXPECT_EQ(&*a.tableSort, &*b.tableSort);
  EXPECT_EQ(&*a.more.at("newerKey").raw, &*b.more.at("newerKey").raw);
  EXPECT_EQ(&*a.order.keys, &*b.order.keys);

  b.colW.Edit()["t1"]["a"] = 5;
  b.Set(kBoundPanelW, 400);
  ASSERT_TRUE(DecodeSettings(R"({"newerKey": "changed", "laterKey": 1})", b, Defaults()));
  EXPECT_EQ(a.colW->at("t1").at("a"), 1);
  EXPECT_EQ(b.colW->at("t1").at("a"), 5);
  EXPECT_EQ(a.Get(kBoundPanelW), 300);
  EXPECT_EQ(*a.more.at("newerKey").raw, "[1,2,3]");
  EXPECT_FALSE(a.more.contains("laterKey"));
  EXPECT_EQ(a.order.keys->size(), 3u);
  EXPECT_EQ(EncodeSettings(a), EncodeSettings(Settings(a))) << "a copy writes the same file";
  EXPECT_NE(a, b);
  b = a;
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace bd::settingsfile
