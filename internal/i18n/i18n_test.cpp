#include "i18n/i18n.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

#include "base/proc.h"
#include "i18n/table.h"

namespace bd::i18n {
namespace {

std::optional<std::string> ReadTestTable(std::string_view path) {
  std::ifstream in(std::filesystem::path(BD_TESTDATA) / path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test starts and ends in English with the test tables as the source.
class I18n : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSource([this](std::string_view path) {
      ++reads;
      return ReadTestTable(path);
    });
    Set("en");
  }
  void TearDown() override {
    Set("en");
    SetSource(nullptr);
  }
  std::atomic<int> reads = 0;
};

TEST_F(I18n, EnglishReturnsTextsUnchanged) {
  for (std::string_view s : {"Settings", "  Settings  ", "a\nb", ""}) EXPECT_EQ(T(s), s);
  EXPECT_EQ(N("{n} run", "{n} runs", 1, "1"), "1 run");
  EXPECT_EQ(N("{n} run", "{n} runs", 0, "0"), "0 runs");
  EXPECT_EQ(N("{n} run", "{n} runs", -1, "-1"), "-1 runs");
  EXPECT_EQ(N("{n} run", "{n} runs", 1234, "1,234"), "1,234 runs");
}

// The game's and the player's texts are drawn through the same calls: while
// a Verbatim lives, a word that is also an interface text stays itself, on
// this thread only, and translation comes back when it ends.
TEST_F(I18n, VerbatimKeepsTextsAsTheyAre) {
  Set("de");
  ASSERT_EQ(T("Settings"), "Einstellungen");
  {
    const Verbatim outer;
    EXPECT_EQ(T("Settings"), "Settings");
    EXPECT_EQ(F("{n} Settings", {"n", "2"}), "2 Settings");
    {
      const Verbatim inner;
      EXPECT_EQ(T("  Settings  "), "  Settings  ");
    }
    EXPECT_EQ(T("Settings"), "Settings");  // still inside the outer one
    std::string elsewhere;
    std::thread([&] { elsewhere = T("Settings"); }).join();
    EXPECT_EQ(elsewhere, "Einstellungen");
  }
  EXPECT_EQ(T("Settings"), "Einstellungen");
}

TEST_F(I18n, Lookup) {
  Set("de");
  struct Case {
    std::string text, want;
  };
  const Case cases[] = {
      {"Settings", "Einstellungen"},
      {"Unknown text", "Unknown text"},
      {"", ""},
      {"  Settings  ", "  Einstellungen  "},
      {"\tSettings\n", "\tEinstellungen\n"},
      {"   ", "   "},
      // Lines are looked up as they are, untrimmed; unknown lines stay English.
      {"Settings\nSign in", "Einstellungen\nAnmelden"},
      {"Settings\nMissing\n", "Einstellungen\nMissing\n"},
      {"Settings\n Sign in", "Einstellungen\n Sign in"},
      // A padded text of several lines is not trimmed as a whole.
      {" Settings\nSign in ", " Settings\nSign in "},
      // An empty translation leaves the text in English; other values are skipped.
      {"Close", "Close"},
      {"Odd", "Odd"},
      {"Also odd", "Also odd"},
      {"_meta", "_meta"},
      {"settings", "settings"},
  };
  for (const auto& c : cases) EXPECT_EQ(T(c.text), c.want) << c.text;
}

TEST_F(I18n, FillsAfterTranslating) {
  Set("de");
  EXPECT_EQ(F("Level {level} on {map}", {"map", "Henesys", "level", "30"}), "Stufe 30 auf Henesys");
  EXPECT_EQ(F("Server: {name}", {"name"}), "Server: {name}");  // a name without a value is ignored
  EXPECT_EQ(F("{a}{a} {b}", {"a", "x", "b"}), "xx {b}");
  // Pairs are filled one after another over the previous result.
  EXPECT_EQ(F("{a}", {"a", "{b}", "b", "y"}), "y");
  EXPECT_EQ(F("{b}", {"a", "{b}", "b", "{a}"}), "{a}");
  EXPECT_EQ(F("{a}", {}), "{a}");
}

TEST_F(I18n, PluralsGerman) {
  Set("de");
  EXPECT_EQ(N("{n} run", "{n} runs", 1, "1"), "1 Lauf");
  EXPECT_EQ(N("{n} run", "{n} runs", 2, "2"), "2 Läufe");
  EXPECT_EQ(N("{n} run", "{n} runs", 0, "0"), "0 Läufe");
  EXPECT_EQ(N("{n} map on {world}", "{n} maps on {world}", 3, "3", {"world", "Scania"}), "3 Karten in Scania");
  // An empty form falls back to "other".
  EXPECT_EQ(N("{n} day", "{n} days", 1, "1"), "1 Tage");
  // Without a plural entry the plain entries of one and other are used.
  EXPECT_EQ(N("{n} run", "{n} walks", 1, "1"), "1 Lauf");
  EXPECT_EQ(N("{n} run", "{n} walks", 5, "5"), "5 walks");
  // Plural entries without "other" or with a form that is not a text are skipped.
  EXPECT_EQ(N("No other", "No other", 1, "1"), "No other");
  EXPECT_EQ(N("Mixed", "Mixed", 1, "1"), "Mixed");
}

TEST_F(I18n, PluralFormsPerLanguage) {
  struct Case {
    std::string lang;
    int64_t n;
    std::string want;
  };
  const Case cases[] = {
      {"ru", 1, "1 забег"},      {"ru", 21, "21 забег"},    {"ru", 3, "3 забега"},
      {"ru", 12, "12 забегов"},  {"ru", 0, "0 забегов"},    {"ru", -22, "-22 забега"},
      {"ar", 0, "لا جولات"},     {"ar", 1, "جولة واحدة"},   {"ar", 2, "جولتان"},
      {"ar", 103, "103 جولات"},  {"ar", 111, "111 جولة"},   {"ar", 100, "100 جولة*"},
      {"he", 1, "ריצה אחת"},     {"he", 2, "שתי ריצות"},    {"he", 3, "3 ריצות"},
      {"fr", 0, "0 course"},     {"fr", 1, "1 course"},     {"fr", 2, "2 courses"},
      {"fr", 2'000'000, "2000000 de courses"},
  };
  for (const auto& c : cases) {
    Set(c.lang);
    EXPECT_EQ(N("{n} run", "{n} runs", c.n, std::to_string(c.n)), c.want) << c.lang << " " << c.n;
  }
}

TEST(Category, Rules) {
  struct Case {
    std::string code;
    std::vector<int64_t> counts;
    std::string want;
  };
  const Case cases[] = {
      {"ru", {1, 21, 101, -1}, "one"},
      {"ru", {2, 3, 4, 22}, "few"},
      {"ru", {0, 5, 11, 12, 14, 111, 112}, "many"},
      {"ar", {0}, "zero"},
      {"ar", {1}, "one"},
      {"ar", {2, -2}, "two"},
      {"ar", {3, 10, 103}, "few"},
      {"ar", {11, 99, 111}, "many"},
      {"ar", {100, 101, 102}, "other"},
      {"he", {1}, "one"},
      {"he", {2}, "two"},
      {"he", {0, 3, 22}, "other"},
      {"fr", {0, 1, -1}, "one"},
      {"fr", {2'000'000, 1'000'000}, "many"},
      {"fr", {2, 1'500'000}, "other"},
      {"es", {1}, "one"},
      {"es", {0, 2, 1'000'001}, "other"},
      {"es", {1'000'000}, "many"},
      {"it", {1}, "one"},
      {"it", {0, 7}, "other"},
      {"it", {3'000'000}, "many"},
      {"de", {1, -1}, "one"},
      {"de", {0, 2, 1'000'000}, "other"},
      {"en", {1}, "one"},
      {"en", {0, 2}, "other"},
      {"ja", {2}, "other"},
      {"rus", {1}, "one"},
      {"rus", {2}, "other"},
  };
  for (const auto& c : cases) {
    for (int64_t n : c.counts) EXPECT_EQ(detail::Category(c.code, n), c.want) << c.code << " " << n;
  }
  // The most negative count has a magnitude too.
  EXPECT_EQ(detail::Category("ru", std::numeric_limits<int64_t>::min()), "many");
}

TEST_F(I18n, SetChoosesSupportedLanguagesAndLoadsOnChange) {
  for (std::string_view code : {"EN", "", "xx", "DE", "de-DE", "english"}) {
    Set("de");
    Set(code);
    EXPECT_EQ(Lang(), "en") << code;
  }
  Set("ru");
  const int before = reads;
  Set("ru");
  EXPECT_EQ(reads, before) << "setting the current language again must not reload";
  Set("de");
  Set("ru");
  EXPECT_EQ(reads, before + 2) << "each switch reads the table afresh";
  EXPECT_EQ(T("Settings"), "Настройки");
}

TEST_F(I18n, MissingOrDamagedTableShowsEnglish) {
  for (std::string_view code : {"es", "it"}) {  // es has no file, it is not valid JSON
    Set("de");
    Set(code);
    EXPECT_EQ(Lang(), code);
    EXPECT_EQ(T("Settings"), "Settings");
    EXPECT_EQ(N("{n} run", "{n} runs", 1, "1"), "1 run");
  }
}

TEST_F(I18n, RightToLeft) {
  for (std::string_view code : Languages) {
    Set(code);
    EXPECT_EQ(RTL(), code == "ar" || code == "he") << code;
  }
}

// The ask watch hears every lookup: T's and F's text as given, N's plural
// text marked plural (the key its table keeps), in English as in any
// language; once taken away it hears nothing more. Key only marks a text.
TEST_F(I18n, AskWatchHearsEveryLookup) {
  std::vector<std::pair<std::string, bool>> heard;
  SetAskWatch([&heard](std::string_view text, bool plural) { heard.emplace_back(std::string(text), plural); });
  for (std::string_view code : {"en", "de"}) {
    Set(code);
    heard.clear();
    (void)T("Settings");
    (void)F("Hello, {name}", {"name", "Vistrel"});
    (void)N("{n} run", "{n} runs", 1, "1");
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{
                         {"Settings", false}, {"Hello, {name}", false}, {"{n} runs", true}}))
        << code;
  }
  SetAskWatch({});
  heard.clear();
  (void)T("Settings");
  EXPECT_TRUE(heard.empty());
  static_assert(Key("Settings") == "Settings");
  Set("en");
}

TEST(Resolve, FirstSupportedCandidate) {
  EXPECT_EQ(Resolve({"", "xx", "de"}), "de");
  EXPECT_EQ(Resolve({"", "", ""}), "en");
  EXPECT_EQ(Resolve({}), "en");
  EXPECT_EQ(Resolve({"fr", "de"}), "fr");
  EXPECT_EQ(Resolve({"FR", "he"}), "he");
}

TEST_F(I18n, LookupsRunWhileLanguagesSwitch) {
  std::atomic<bool> stop = false;
  std::vector<std::jthread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        const std::string s = T("Settings");
        EXPECT_TRUE(s == "Einstellungen" || s == "Настройки" || s == "Settings") << s;
        N("{n} run", "{n} runs", 3, "3");
      }
    });
  }
  for (int i = 0; i < 200; ++i) Set(i % 2 == 0 ? "de" : "ru");
  stop = true;
}

}  // namespace
}  // namespace bd::i18n
