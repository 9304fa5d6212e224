/*
 * Checks the texts, tags, picture list and page merge of a listing with fixed inputs and a fixed
 * time. Most tests are tables of cases that change only the fields a rule depends on, starting
 * from a default listing or from the fully filled one that Cape builds. Passing a null measure
 * makes each character 7 px wide, so wrapping can be worked out by hand. The expected texts are
 * English, which makes them depend on the language set in i18n; the one test that switches it sets
 * it back.
 */
#include "market/lines.h"

#include <gtest/gtest.h>

#include "i18n/i18n.h"

namespace bd::market {
namespace {

// A fixed time in Unix ms, so ages do not depend on the clock of the machine running the tests.
constexpr int64_t kNow = 1'800'000'000'000;
constexpr int64_t kMin = 60'000;

// A scrolled item (5 of 7 slots left) in an open store, with nearly every card line filled. Its
// rows cover the four cases CardLines tells apart: a gain, a loss, only a clean value, and no
// value at all. Several expected texts below are built on these numbers, so changing one here
// breaks them.
protocol::MarketListing Cape() {
  protocol::MarketListing l;
  l.id = 7;
  l.name = "Red Cape";
  l.type = "equip";
  l.rarity = 2;
  l.price = 1250000;
  l.qty = 1;
  l.reqLevel = 30;
  l.job = "Thief";
  l.seller = "Mira";
  l.title = "Cheap capes";
  l.mapName = "Free Market 3";
  l.channel = 4;
  l.storeOpen = true;
  l.storeState = "open";
  l.listedAt = kNow - 10 * kMin;
  l.upgradesLeft = 5;
  l.cleanSlots = 7;
  l.bonusTotal = 3;
  l.rows = {{.stat = "LUK", .clean = 2, .value = 5, .bonus = 3},
            {.stat = "Avoidability", .clean = 4, .value = 2, .bonus = -2},
            {.stat = "DEX", .clean = 1, .value = std::nullopt, .bonus = 0},
            {.stat = "Jump", .clean = std::nullopt, .value = std::nullopt, .bonus = 0}};
  return l;
}

// Flattens each line to "label = value", or to the label alone when it has no value. Colours,
// flags and segments are lost, so they need checks of their own.
std::vector<std::string> Shown(const std::vector<ui::CardLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.value.empty() ? l.label : l.label + " = " + l.value);
  return out;
}

TEST(MarketLines, CardLines) {
  struct Case {
    const char* name;
    void (*edit)(protocol::MarketListing&);
    std::vector<std::string> want;
  };
  // "Avoidability" comes out as "Evasion" because the label goes through StatName, and the Jump
  // row, which has no value, is missing. The sold listing is also phantom, yet shows no note. The
  // last case has a type without a label, no clean slots and no time seen, and each of these drops
  // its line.
  const Case cases[] = {
      {"an open listing",
       [](protocol::MarketListing&) {},
       {"Red Cape", "Equip", "Req Lv = 30", "Job = Thief", "LUK = 5 (+3)", "Evasion = 2 (\u22122)", "DEX = 1",
        "Slots left = 5 / 7", "Price = 1,250,000 mesos", "Mira \u00b7 Cheap capes", "Free Market 3 \u00b7 Ch 4",
        "Seen 10 min ago"}},
      {"sold: no store note whatever its state",
       [](protocol::MarketListing& l) {
         l.rows.clear();
         l.type = "etc";
         l.job.clear();
         l.reqLevel = 0;
         l.qty = 20;
         l.bundle = 5;
         l.seller.clear();
         l.title.clear();
         l.channel = 0;
         l.storeState = "phantom";
         l.soldAt = kNow - 3 * 3600 * 1000;
       },
       {"Red Cape", "Etc", "Slots left = 5 / 7", "Price = 1,250,000 mesos", "Quantity = 20 \u00d7 5", "anonymous",
        "Free Market 3", "Sold 3 h ago"}},
      {"closing within the minute",
       [](protocol::MarketListing& l) {
         l.rows.clear();
         l.type = "weird";
         l.storeState = "closing";
         l.storeUntil = kNow + 30'000;
         l.listedAt = 0;
         l.cleanSlots = 0;
       },
       {"Red Cape", "Req Lv = 30", "Job = Thief", "Price = 1,250,000 mesos", "Mira \u00b7 Cheap capes",
        "Free Market 3 \u00b7 Ch 4", "Closing: it leaves the Market in 1 min unless it is seen open again"}},
  };
  // Each case edits a fresh cape, so changes do not carry over from one case to the next.
  for (const Case& c : cases) {
    protocol::MarketListing l = Cape();
    c.edit(l);
    // Wide enough that nothing wraps.
    EXPECT_EQ(Shown(CardLines(kNow, 1000, nullptr, l)), c.want) << c.name;
  }
  // Looks at what Shown drops. Index 5 is the Avoidability row and index 8 the price, counted in
  // the list of the open listing above.
  const auto lines = CardLines(kNow, 1000, nullptr, Cape());
  EXPECT_TRUE(lines[0].title && lines[0].tiered);
  // The cape counts as scrolled because 5 of 7 slots are left, so its bonus total of 3 appears.
  EXPECT_EQ(lines[0].pill, "+3");
  EXPECT_EQ(lines[5].segs, (std::vector<gfx::Seg>{{"2", gfx::kSegText}, {" (\u22122)", gfx::kSegMalus}}));
  EXPECT_EQ(lines[8].kind, gfx::kSegPrice);
}

TEST(MarketLines, StoreTagsAndNotes) {
  struct Case {
    const char* name;
    std::string state;
    bool open;
    int64_t sold, until, since;
    std::string tag, note;
  };
  // The second and third cases differ only in the state: an unopened store counts as closing just
  // when no state is given. A closing time 5 min past still says 1 min, and 4 min 1 s rounds up to
  // 5. The sold listing has both a closing state and a time, and shows neither tag nor note.
  const Case cases[] = {
      {"open", "open", true, 0, 0, 0, "", ""},
      {"open state, store not open", "open", false, 0, 0, 0, "", ""},
      {"no state, store not open", "", false, 0, 0, 0, "closing",
       "Closing: it leaves the Market soon unless it is seen open again"},
      {"closing in 30 s", "closing", true, 0, kNow + 30'000, 0, "closing",
       "Closing: it leaves the Market in 1 min unless it is seen open again"},
      {"closing time past", "closing", true, 0, kNow - 5 * kMin, 0, "closing",
       "Closing: it leaves the Market in 1 min unless it is seen open again"},
      {"closing in 4 min 1 s", "closing", true, 0, kNow + 4 * kMin + 1000, 0, "closing",
       "Closing: it leaves the Market in 5 min unless it is seen open again"},
      {"phantom, never seen", "phantom", true, 0, 0, 0, "phantom",
       "Phantom: its seller's Brannockdale cannot see the store right now; it was open when last seen"},
      {"phantom, seen 2 h ago", "phantom", true, 0, 0, kNow - 2 * 3600 * 1000, "phantom",
       "Phantom: its seller's Brannockdale has not seen the store for 2 h; it was open then"},
      {"sold", "closing", false, kNow - kMin, kNow + kMin, 0, "", ""},
  };
  for (const Case& c : cases) {
    protocol::MarketListing l;
    l.storeState = c.state;
    l.storeOpen = c.open;
    l.soldAt = c.sold;
    l.storeUntil = c.until;
    l.storeSince = c.since;
    EXPECT_EQ(StoreTag(l), c.tag) << c.name;
    EXPECT_EQ(StoreNote(kNow, l), c.note) << c.name;
  }
  EXPECT_EQ(StoreTagLabel("closing"), "Closing");
  EXPECT_EQ(StoreTagLabel("phantom"), "Phantom");
  // A state that has no tag has no label either, so an unknown word does not reach the screen.
  EXPECT_EQ(StoreTagLabel("open"), "");
}

TEST(MarketLines, Ages) {
  struct Case {
    int64_t ago;  // ms
    std::string want;
  };
  // Pairs sit on both sides of each switch: 89.999 s is still "now" and 90 s is 1 min, 5399 s is
  // 89 min and 5400 s is 1 h, 172799 s is 47 h and 172800 s is 2 d. The negative one is a time 5 s
  // in the future.
  const Case cases[] = {{89'999, "now"},       {90'000, "1 min"},    {5'399'000, "89 min"}, {5'400'000, "1 h"},
                        {172'799'000, "47 h"}, {172'800'000, "2 d"}, {-5000, "now"}};
  for (const Case& c : cases) EXPECT_EQ(Age(kNow - c.ago, kNow), c.want) << c.ago;
  // Zero stands for no time, not for 1970, so there is no age to show.
  EXPECT_EQ(Age(0, kNow), "");
}

// The Seen column's ages are counts of the player's language: its words
// and its plural forms (Russian's three), not an English unit after a
// number.
TEST(MarketLines, AgesInThePlayersLanguage) {
  // Serves a small Russian table from memory and answers nothing for other paths, so the test
  // needs no language file on disk.
  i18n::SetSource([](std::string_view path) -> std::optional<std::string> {
    if (path != "lang/ru.json") return std::nullopt;
    return R"({"now": "сейчас",
               "{n} min": {"one": "{n} минута", "few": "{n} минуты", "many": "{n} минут", "other": "{n} минут"},
               "{n} h": {"one": "{n} час", "few": "{n} часа", "many": "{n} часов", "other": "{n} часов"},
               "{n} d": {"one": "{n} день", "few": "{n} дня", "many": "{n} дней", "other": "{n} дней"}})";
  });
  i18n::Set("ru");
  struct Case {
    int64_t ago;  // ms
    std::string want;
  };
  // Russian picks the form by the last digits, not by one against many: 21 takes the singular
  // "минута", 3 takes "минуты", while 11 takes "минут". 25 hours stay hours, since days begin at
  // 48.
  const Case cases[] = {{1'000, "сейчас"},         {60'000 * 21, "21 минута"}, {60'000 * 3, "3 минуты"},
                        {60'000 * 11, "11 минут"}, {3'600'000 * 2, "2 часа"},  {3'600'000 * 25, "25 часов"},
                        {86'400'000 * 5, "5 дней"}};
  // The results are gathered first and compared after the language is back to English. Language
  // and source are shared by the whole process, and the other tests expect English texts.
  std::vector<std::string> got;
  for (const Case& c : cases) got.push_back(Age(kNow - c.ago, kNow));
  i18n::Set("en");
  i18n::SetSource(nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(got[i], cases[i].want) << cases[i].ago;
}

TEST(MarketLines, PlaceLines) {
  struct Case {
    const char* name;
    std::string map;
    int64_t channel;
    int width;
    std::vector<std::string> labels;
    size_t channelRuns;  // runs on the last line
  };
  const Case cases[] = {
      {"the channel joins the last line", "Free Market 3", 4, 200, {"Free Market 3 \u00b7 Ch 4"}, 2},
      {"no room: a line of its own", "Free Market 3", 4, 100, {"Free Market 3", "Ch 4"}, 1},
      {"wrapped name, channel on the last line",
       "Henesys Free Market Entrance",
       12,
       140,
       {"Henesys Free Market", "Entrance \u00b7 Ch 12"},
       2},
      {"wrapped name, no room on the last line",
       "Henesys Free Market Entrance",
       12,
       120,
       {"Henesys Free", "Market Entrance", "Ch 12"},
       1},
      {"channel 0 has no text", "Free Market 3", 0, 200, {"Free Market 3"}, 0},
      {"no map, a channel", "", 2, 200, {"Ch 2"}, 1},
  };
  for (const Case& c : cases) {
    protocol::MarketListing l;
    l.mapName = c.map;
    l.channel = c.channel;
    const auto lines = PlaceLines(c.width, nullptr, l);
    std::vector<std::string> labels;
    for (const auto& x : lines) labels.push_back(x.label);
    EXPECT_EQ(labels, c.labels) << c.name;
    // Taking the last line is valid because each case has a map or a channel; with neither there
    // would be no line. Two runs mean the channel shares the line with the name, one that it
    // stands alone, none that there is no channel.
    EXPECT_EQ(lines.back().runs.size(), c.channelRuns) << c.name;
    if (c.channelRuns > 0) {
      // The channel is the last run in both forms, and only that run has its own colour.
      EXPECT_EQ(lines.back().runs.back().kind, gfx::kSegMonster) << c.name;
    }
    // The line as a whole keeps the place's colour, also where the channel stands alone.
    for (const auto& x : lines) EXPECT_EQ(x.kind, gfx::kSegInfo) << c.name;
  }
}

TEST(MarketLines, Pills) {
  struct Case {
    const char* name;
    int64_t upgrades, clean;
    std::optional<int64_t> plus;
    int64_t rarity, total;
    std::string want;
  };
  // Plus outranks the slots both ways: 2 makes an item with 7 of 7 slots scrolled, and 0 makes one
  // with 3 of 7 unscrolled. The last two are scrolled but have no rarity or no total, and the pill
  // stays empty.
  const Case cases[] = {
      {"unscrolled, even with a total", 7, 7, std::nullopt, 2, 5, ""},
      {"scrolled", 5, 7, std::nullopt, 2, 5, "+5"},
      {"plus 2", 7, 7, 2, 2, 5, "+5"},
      {"plus 0 is unscrolled", 3, 7, 0, 2, 5, ""},
      {"no rarity", 5, 7, std::nullopt, 0, 5, ""},
      {"no total", 5, 7, std::nullopt, 3, 0, ""},
  };
  for (const Case& c : cases) {
    protocol::MarketListing l;
    l.upgradesLeft = c.upgrades;
    l.cleanSlots = c.clean;
    l.plus = c.plus;
    l.rarity = c.rarity;
    l.bonusTotal = c.total;
    EXPECT_EQ(Pill(l), c.want) << c.name;
  }
}

TEST(MarketLines, NameExtras) {
  struct Case {
    int cell, pill, tag;
    std::pair<int, int> want;
  };
  // The cells sit at the limits: both extras need 40 + 50 + 36 = 126, the pill alone 40 + 30 = 70,
  // the tag alone 50 + 30 = 80. One pixel less, at 69 and 79, leaves nothing beside the name.
  const Case cases[] = {
      {100, 40, 50, {40, 0}},  // 100 < 126 drops the tag, 100 >= 70 keeps the pill
      {126, 40, 50, {40, 50}}, {69, 40, 50, {0, 0}}, {80, 0, 50, {0, 50}}, {79, 0, 50, {0, 0}}, {70, 40, 0, {40, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(NameExtras(c.cell, c.pill, c.tag), c.want) << c.cell;
}

TEST(MarketLines, Pictures) {
  protocol::MarketPage page;
  // Holds an empty name, a repeat and a picture already held; none of the three may add an entry.
  for (const char* icon : {"a.png", "", "b.png", "a.png", "held.png"}) {
    protocol::MarketListing l;
    l.icon = icon;
    page.items.push_back(l);
  }
  protocol::MarketServers servers;
  servers.eu = {"E1", "E2"};
  servers.na = {"N1"};
  // The icons are given out of order on purpose: the result must follow the EU list and then the
  // NA list. E1 shares b.png with a listing, so it adds nothing.
  servers.icons = {{"N1", "n1.png"}, {"E2", "e2.png"}, {"E1", "b.png"}};
  const auto held = [](const std::string& n) { return n == "held.png"; };
  EXPECT_EQ(Pictures(page, held, servers), (std::vector<std::string>{"a.png", "b.png", "e2.png", "n1.png"}));
}

// Sets nothing but the ids, which is enough since LiveMerge reads no other field of a listing.
std::vector<protocol::MarketListing> Page(std::vector<int64_t> ids) {
  std::vector<protocol::MarketListing> items;
  for (int64_t id : ids) {
    protocol::MarketListing l;
    l.id = id;
    items.push_back(l);
  }
  return items;
}

// The upper end is left out: Ids(100, 120) is twenty listings, and listing 110 stands at index 10.
std::vector<int64_t> Ids(int from, int to) {
  std::vector<int64_t> ids;
  for (int i = from; i < to; ++i) ids.push_back(i);
  return ids;
}

TEST(MarketLines, LiveMerge) {
  struct Case {
    const char* name;
    std::vector<int64_t> shown, now;
    int first, hover;
    Merged want;
  };
  // Two listings come in above the old ones: listing 110 moves from 10 to 12.
  std::vector<int64_t> twoAbove{901, 902};
  for (int64_t id : Ids(100, 120)) twoAbove.push_back(id);
  // Listing 110 is gone and 111 moved from 11 to 11 (one came above).
  std::vector<int64_t> gone{901};
  for (int64_t id : Ids(100, 120)) {
    if (id != 110) gone.push_back(id);
  }
  // Hovering over index 3 is listing 103, which moves to 5 when two come in above. In the second
  // case the hovered listing 110 is the one that left, so hover falls back to -1. With only 555 in
  // the new page no old listing is found, so first stays 15 until it is clamped to 0.
  const Case cases[] = {
      {"the top listing stays on top", Ids(100, 120), twoAbove, 10, 3, {12, 5, {901, 902}}},
      {"the top one gone: the next keeps its offset", Ids(100, 120), gone, 10, 10, {10, -1, {901}}},
      {"nothing shown before: nothing fresh", {}, twoAbove, 0, -1, {0, -1, {}}},
      {"first held within the new page", Ids(100, 120), {555}, 15, -1, {0, -1, {555}}},
      {"an empty page", Ids(100, 120), {}, 5, 2, {0, -1, {}}},
      {"hover outside the shown list", Ids(100, 103), Ids(100, 103), 0, 7, {0, -1, {}}},
  };
  for (const Case& c : cases) {
    const Merged m = LiveMerge(c.shown, Page(c.now), c.first, c.hover);
    // The fields are compared one by one, since Merged defines no equality; a failure then also
    // tells which part went wrong.
    EXPECT_EQ(m.first, c.want.first) << c.name;
    EXPECT_EQ(m.hover, c.want.hover) << c.name;
    EXPECT_EQ(m.fresh, c.want.fresh) << c.name;
  }
}

}  // namespace
}  // namespace bd::market
