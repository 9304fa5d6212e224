/*
 * Checks the URL keys of both query records through their encoded text, and which fields make a
 * knowledge-base find count as filtering. Each test is a table of cases run in one loop. Encoding
 * sorts the keys by name and escapes the values, so the wanted texts are in alphabetical order,
 * not in the order the fields are set.
 */
#include "protocol/query.h"

#include <gtest/gtest.h>

namespace bd::protocol {
namespace {

TEST(KBQuery, ValuesTellOnlyWhatIsSet) {
  struct Case {
    std::string name;
    KBQuery q;
    std::string want;
  };
  // Several cases show a rule at its edge: an upper end of 0 is sent because hasMax is set, while
  // 900 without the flag is not. The comma of a joined list becomes %2C and a space becomes "+".
  // In the full case exp gives no "expmax" and meso no "mesomin", since those ends aren't set.
  const Case cases[] = {
      {"empty", {}, ""},
      {"kind is the find call's own", {.kind = "mob"}, ""},
      {"open upper end of 0", {.level = {.min = 0, .max = 0, .hasMax = true}}, "lvmax=0"},
      {"negative minimum", {.level = {.min = -5, .max = 0, .hasMax = false}}, ""},
      {"max without its flag", {.exp = {.min = 0, .max = 900, .hasMax = false}}, ""},
      {"lists joined", {.weak = {"fire", "ice"}, .cats = {"hat"}, .fold = {"a", "b"}},
       "cat=hat&fold=a%2Cb&weak=fire%2Cice"},
      {"paging only above 0", {.offset = 0, .limit = -1}, ""},
      {"everything",
       {.q = "blue snail",
        .words = true,
        .level = {.min = 10, .max = 30, .hasMax = true},
        .exp = {.min = 1, .max = 0, .hasMax = false},
        .meso = {.min = 0, .max = 50, .hasMax = true},
        .weak = {"fire"},
        .type = "mob",
        .gear = "hat",
        .job = "warrior",
        .cats = {"a", "b"},
        .order = "level",
        .desc = true,
        .group = "map",
        .fold = {"x"},
        .only = "boss",
        .offset = 40,
        .limit = 20,
        .facets = true},
       "cat=a%2Cb&dir=desc&expmin=1&facets=1&fold=x&gear=hat&group=map&job=warrior&limit=20&lvmax=30&lvmin=10&"
       "match=words&mesomax=50&offset=40&only=boss&order=level&q=blue+snail&type=mob&weak=fire"},
  };
  // EXPECT lets the loop go on after a mismatch, and the name tells which case failed.
  for (const Case& tc : cases) EXPECT_EQ(tc.q.Values().Encode(), tc.want) << tc.name;
}

TEST(KBQuery, FilteringCountsRangesAndNarrowingFieldsOnly) {
  struct Case {
    std::string name;
    KBQuery q;
    bool want;
  };
  // The second case sets all the fields that must not count at once, so one of them slipping into
  // Filtering turns it true. The rows that want true set a single field or range each, which shows
  // that each is enough by itself.
  const Case cases[] = {
      {"empty", {}, false},
      {"text, words, order, grouping, paging and facets",
       {.kind = "mob",
        .q = "snail",
        .words = true,
        .order = "level",
        .desc = true,
        .group = "map",
        .fold = {"x"},
        .only = "boss",
        .offset = 40,
        .limit = 20,
        .facets = true},
       false},
      {"negative minimum is no range", {.level = {.min = -5}}, false},
      {"maximum without its flag is no range", {.meso = {.max = 50}}, false},
      {"minimum above 0", {.level = {.min = 1}}, true},
      {"upper end of 0", {.exp = {.hasMax = true}}, true},
      {"meso range", {.meso = {.min = 0, .max = 9, .hasMax = true}}, true},
      {"weakness", {.weak = {"fire"}}, true},
      {"type", {.type = "mob"}, true},
      {"gear", {.gear = "hat"}, true},
      {"job", {.job = "warrior"}, true},
      {"category", {.cats = {"hat"}}, true},
  };
  for (const Case& tc : cases) EXPECT_EQ(tc.q.Filtering(), tc.want) << tc.name;
}

TEST(MarketQuery, ValuesSendEveryNonZeroNumber) {
  struct Case {
    std::string name;
    MarketQuery q;
    std::string want;
  };
  // A flagged lvMax of 0 is sent, while attMax = 9 without hasAttMax is not. The full case repeats
  // this with attmax=0 and with slotsMax = 7, which leaves no slots key. Repeated stats stay, in
  // list order, because each entry is its own "stat" key.
  const Case cases[] = {
      {"empty", {}, ""},
      {"negative price", {.minPrice = -1}, "min=-1"},
      {"empty stat skipped", {.stats = {"", "STR"}}, "stat=STR"},
      {"stats in list order", {.stats = {"STR", "DEX", "STR"}}, "stat=STR&stat=DEX&stat=STR"},
      {"ranges: negative minimum, flagged maximum of 0",
       {.lvMin = -3, .attMax = 9, .hasLvMax = true},
       "lvmax=0&lvmin=-3"},
      {"everything",
       {.region = "na",
        .server = "Scania",
        .q = "ilbi & co",
        .in = "name",
        .type = "use",
        .order = "price",
        .cursor = "c2",
        .map = "910000001",
        .minPrice = 5,
        .maxPrice = 1000,
        .category = 3,
        .job = -1,
        .seenHours = 24,
        .lvMin = 10,
        .lvMax = 50,
        .attMin = 1,
        .attMax = 0,
        .slotsMin = 0,
        .slotsMax = 7,
        .scrollsMin = 2,
        .scrollsMax = 3,
        .hasLvMax = true,
        .hasAttMax = true,
        .hasSlotsMax = false,
        .hasScrollsMax = true,
        .clean = true,
        .sold = true,
        .noNegative = true,
        .noClosing = true,
        .noPhantom = true,
        .stats = {"LUK"}},
       "attmax=0&attmin=1&cat=3&clean=1&cursor=c2&in=name&job=-1&lvmax=50&lvmin=10&map=910000001&max=1000&min=5&"
       "noclosing=1&noneg=1&nophantom=1&order=price&q=ilbi+%26+co&region=na&scrollsmax=3&scrollsmin=2&seen=24&"
       "server=Scania&sold=1&stat=LUK&type=use"},
  };
  for (const Case& tc : cases) EXPECT_EQ(tc.q.Values().Encode(), tc.want) << tc.name;
}

}  // namespace
}  // namespace bd::protocol
