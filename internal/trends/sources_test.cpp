/*
 * Checks which ids are requested, how answers age, the week change, and the marks and hover texts
 * of a cell. The choosing functions take the time as an argument, while the asker's five-minute
 * rule is stepped through with a fake clock. The asker talks to a fake server and its startTask
 * runs the task in place, so storing and delivery are done when Ask returns. Cells are drawn with
 * a recording pen, and the hits collected in Drawn show which marks were placed and where.
 */
#include "trends/sources.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ctl/ctl.h"
#include "testkit/server.h"
#include "trends/draw.h"
#include "trends/pen_recorder.h"

namespace bd::trends {
namespace {

using namespace std::chrono_literals;

// Gives n decimal ids counting up from from: Ids(0, 150) is "0" to "149". The checks on first and
// last ids rely on this order.
std::vector<std::string> Ids(int from, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(std::to_string(from + i));
  return out;
}

TEST(SourcesWant, SkipsSourcelessRepeatedKnownAndRecentlyAsked) {
  const MonoTime now = MonoTime{} + 10000s;
  const Sources known{{"k", {.crafted = true}}};
  // The two times sit on either side of the limit: at 299 s an id is still skipped, at exactly 300
  // s it is wanted again.
  const std::map<std::string, MonoTime> asked{{"a1", now - 299s}, {"a2", now - 300s}};
  struct Case {
    std::vector<std::string> ids;
    std::vector<std::string> want;
  };
  for (const Case& c : {
           Case{{"", "n:5", "1", "1", "2"}, {"1", "2"}},
           Case{{"k", "3"}, {"3"}},
           Case{{"a1", "a2"}, {"a2"}},
       }) {
    EXPECT_EQ(SourcesWant(c.ids, known, asked, now), c.want) << fmt::format("{}", fmt::join(c.ids, ","));
  }
  const std::vector<std::string> many = Ids(0, 150);
  const std::vector<std::string> first = SourcesWant(many, {}, {}, now);
  ASSERT_EQ(first.size(), 100u);
  EXPECT_EQ(first.back(), "99");
  // SourcesWant does not record what it picks, so the test notes the times itself, as a caller
  // must. With the first 100 noted, the other 50 come next.
  std::map<std::string, MonoTime> asked2;
  for (const std::string& id : first) asked2[id] = now;
  const std::vector<std::string> rest = SourcesWant(many, {}, asked2, now + 1s);
  ASSERT_EQ(rest.size(), 50u);
  EXPECT_EQ(rest.front(), "100");
  EXPECT_EQ(SourcesWant(many, {}, asked2, now + 300s).size(), 100u) << "stale again after 300 s";
}

TEST(SourcesHeld, WantsFreshOnlyAndForgetsAfterAnHour) {
  const MonoTime t0 = MonoTime{} + 100000s;
  SourcesHeld h;
  h.held["fresh"] = {.src = {.crafted = true}, .at = t0 - 299s};
  // This entry is past the 300 s limit but well within the hour, so it must be both wanted again
  // and still shown.
  h.held["stale"] = {.src = {.crafted = true}, .at = t0 - 300s};
  h.held["empty"] = {.src = {}, .at = t0 - 10s};
  // Exactly an hour old already counts as expired, because Shown compares with >=.
  h.held["old"] = {.src = {.crafted = true}, .at = t0 - 3600s};
  h.asking.insert("busy");
  EXPECT_EQ(h.Want({"fresh", "stale", "empty", "busy", "new", "new", "", "n:1"}, t0),
            (std::vector<std::string>{"stale", "new"}));
  const Sources shown = h.Shown(t0);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown.contains("fresh") && shown.contains("stale"));
  EXPECT_FALSE(shown.contains("empty")) << "empty answers never reach the widget";
  EXPECT_TRUE(h.held.contains("empty")) << "but they are held, so not asked again at once";
  EXPECT_FALSE(h.held.contains("old")) << "an answer an hour old is forgotten";
}

// Keeps a copy of each delivery, so a test can count the deliveries as well as look into them.
struct Sink final : SourcesSink {
  std::vector<Sources> got;
  void SetItemSources(const Sources& s) override { got.push_back(s); }
};

TEST(SourcesAsker, AsksAHundredAtATimeAndEachIdOncePerFiveMinutes) {
  FakeClock clock;
  ScopedClock scope{clock};
  testkit::FakeServer server;
  // The answer has sources for "0", an empty entry for "1" and nothing for the other 98 ids. All
  // hundred must end up held, though just one is shown. The second request gets the same text, and
  // its entries for "0" and "1" are ignored because they were not requested.
  server.Handle("GET", "/api/kb/item-sources",
                testkit::Answer::JSON(R"({"items":{"0":{"mobs":[{"id":"m1","name":"Snail"}]},"1":{}}})"),
                testkit::Match::kPrefix);
  auto client = ctl::Client::New(server.URL(), "token", "inst");
  Sink sink;
  // Running the task in place also proves that Ask has released its lock by then, since the task
  // takes the same non-recursive mutex.
  SourcesAsker asker({.sink = &sink,
                      .server = [&] { return client; },
                      .startTask = [](std::string, std::function<void()> fn) { fn(); }});
  const std::vector<std::string> ids = Ids(0, 150);
  asker.Ask(ids);
  ASSERT_EQ(server.Count("GET", "/api/kb/item-sources"), 1u);
  const std::string first = server.Last().query;
  // %2C is the encoded comma between ids, so the query also shows that they keep the order given.
  EXPECT_NE(first.find("ids=0%2C1%2C"), std::string::npos) << first;
  EXPECT_NE(first.find("%2C99"), std::string::npos);
  EXPECT_EQ(first.find("%2C100"), std::string::npos) << "at most 100 ids a request";
  ASSERT_EQ(sink.got.size(), 1u);
  EXPECT_EQ(sink.got[0].size(), 1u) << "only the non-empty answer reaches the widget";
  EXPECT_TRUE(sink.got[0].contains("0"));

  // The fake clock has not moved, so the first hundred are still fresh and the request carries
  // "100" to "149".
  asker.Ask(ids);
  ASSERT_EQ(server.Count("GET", "/api/kb/item-sources"), 2u);
  EXPECT_EQ(server.Last().query.find("ids=100%2C101"), 0u) << server.Last().query;
  // Now all 150 are held and fresh: Want gives nothing and no task starts.
  asker.Ask(ids);
  EXPECT_EQ(server.Count("GET", "/api/kb/item-sources"), 2u) << "held ids are not asked again within 300 s";
  // Moves the age of "0" to exactly 300 s, the first moment at which it may be requested again.
  clock.Advance(300s);
  asker.Ask({"0"});
  EXPECT_EQ(server.Count("GET", "/api/kb/item-sources"), 3u);
  EXPECT_TRUE(asker.HeldCopy().asking.empty());
}

// After an error the sink is not called and no empty answer is stored, which would block the id
// for 300 s. The id must also leave the in-flight set, or it could not be requested again.
TEST(SourcesAsker, AFailedRequestStoresNothing) {
  testkit::FakeServer server;
  server.Handle("GET", "/api/kb/item-sources", testkit::Answer::Text("down", 500), testkit::Match::kPrefix);
  auto client = ctl::Client::New(server.URL(), "token", "inst");
  Sink sink;
  SourcesAsker asker({.sink = &sink,
                      .server = [&] { return client; },
                      .startTask = [](std::string, std::function<void()> fn) { fn(); }});
  asker.Ask({"1"});
  EXPECT_EQ(server.Count("GET", "/api/kb/item-sources"), 1u);
  EXPECT_TRUE(sink.got.empty());
  const SourcesHeld h = asker.HeldCopy();
  EXPECT_TRUE(h.held.empty());
  EXPECT_TRUE(h.asking.empty());
}

TEST(WeekChange, FirstToLastPositiveRoundedAwayFromZero) {
  struct Case {
    std::vector<int64_t> series;
    std::optional<double> want;
  };
  // 16 to 17 and 16 to 15 are both 6.25 per cent, halfway between two tenths, so they show the
  // rounding for each sign. In the last case -5 is skipped and 10 to 10 gives 0, which differs
  // from no value at all.
  for (const Case& c : {Case{{0, 100, 0, 110}, 10.0}, Case{{0, 0, 50}, std::nullopt}, Case{{200, 150}, -25.0},
                        Case{{16, 17}, 6.3}, Case{{16, 15}, -6.3}, Case{{}, std::nullopt}, Case{{-5, 10, 10}, 0.0}}) {
    EXPECT_EQ(WeekChange(c.series), c.want) << fmt::format("{}", fmt::join(c.series, ","));
  }
}

// Ctx points at this object's drawn, so the Cell has to live as long as the context is used.
struct Cell {
  Drawn drawn;
  TrendsCtx Ctx() {
    TrendsCtx c;
    c.clip = {0, 0, 4000, 4000};
    c.drawn = &drawn;
    return c;
  }
};

// Has something for each kind of mark. The second monster lacks a name so that the question mark
// is reached.
questtypes::ItemSources Full() {
  return {.mobs = {{.id = "m1", .name = "Snail", .level = 3, .rate = "5%", .pic = "/images/mob/snail.png"},
                   {.id = "m2", .name = "", .pic = "/images/mob/none.png"}},
          .moreMobs = 7,
          .quests = {{.id = "q1", .name = "Lost", .lvMin = 10}},
          .crafted = true};
}

TEST(SourcesCell, MarksInOrderWhileTheyFitWhole) {
  // bulb, hammer, two monsters (18 + 3 each), then "+7" (24): 2 + 4 × 21 +
  // 24 = 110 for everything.
  struct Case {
    int w;
    std::vector<std::string> kinds;
  };
  // 110 is an exact fit and one unit less loses only the "+7". 20 holds the left margin of 2 and
  // one mark of 18. At 19 nothing is drawn, not even the dash, which is kept for items without
  // marks.
  for (const Case& k : {Case{110, {"quests", "tip", "mob", "mob", "tip"}}, Case{109, {"quests", "tip", "mob", "mob"}},
                        Case{20, {"quests"}}, Case{19, {}}}) {
    Cell c;
    RecordingPen p;
    // With no picture held, both monsters fall back to text.
    p.heldAll = false;
    SourcesCell(p, {0, 0, k.w, 20}, true, {.id = "5", .name = "Cap"}, Full(), c.Ctx());
    std::vector<std::string> kinds;
    for (const TrendsHit& h : c.drawn.hits) kinds.push_back(h.what);
    EXPECT_EQ(kinds, k.kinds) << k.w;
    if (kinds.size() == 5) {
      EXPECT_EQ(c.drawn.hits[0].r, (Rect{2, 1, 18, 18}));
      // Four marks of 18 with gaps of 3 come before it: 2 + 4 × 21 = 86.
      EXPECT_EQ(c.drawn.hits[4].r, (Rect{86, 1, 24, 18}));
      EXPECT_EQ(c.drawn.hits[2].item.name, "Snail");
      EXPECT_TRUE(p.HasText("+7"));
      EXPECT_TRUE(p.HasText("S")) << "a monster without its picture shows its first letter";
      EXPECT_TRUE(p.HasText("?")) << "and one without a name a question mark";
      EXPECT_EQ(c.drawn.hits[4].tip, "7 more monsters drop it");
    }
  }
}

TEST(SourcesCell, APictureOnceHeldReplacesTheLetter) {
  Cell c;
  RecordingPen p;
  p.heldAll = false;
  p.held = {"/images/mob/snail.png"};
  SourcesCell(p, {0, 0, 200, 20}, true, {.id = "5"}, Full(), c.Ctx());
  const auto pics = p.Of("picture");
  ASSERT_EQ(pics.size(), 1u);
  // The first monster is the third mark, so its box starts at 2 + 2 × 21 = 44; the picture is
  // inset by 1 and measures 18 - 2 = 16. The second monster's picture is not held, hence a single
  // picture.
  EXPECT_EQ(pics[0].r, (Rect{2 + 2 * 21 + 1, 2, 16, 16}));
  EXPECT_FALSE(p.HasText("S"));
}

TEST(SourcesCell, DashForNameOnlyItemsAndBlankWhileUnknown) {
  struct Case {
    std::string id;
    bool found;
    questtypes::ItemSources src;
    bool dash, blank;
  };
  // The middle case passes full sources with found false: the cell must stay blank whatever src
  // holds. The other two have empty sources and get the dash, one through its "n:" id and one
  // because its empty answer is known.
  for (const Case& k : {Case{"n:Cap", false, {}, true, false}, Case{"5", false, Full(), false, true},
                        Case{"5", true, {}, true, false}}) {
    Cell c;
    RecordingPen p;
    SourcesCell(p, {10, 0, 120, 20}, k.found, {.id = k.id}, k.src, c.Ctx());
    EXPECT_EQ(p.HasText("\u2014"), k.dash) << k.id;
    EXPECT_EQ(p.ops.empty(), k.blank) << k.id;
  }
}

TEST(SourcesHints, MonsterPartsAndFiveQuestsAtMost) {
  EXPECT_EQ(MobHint({.name = "Snail", .level = 3, .rate = "5%"}),
            "Snail \u00b7 Lv. 3 \u00b7 5% drop rate\nClick to look it up in the world map's Search.");
  // Without a level or a rate their separators go too, and an empty name leaves the first line
  // empty.
  EXPECT_EQ(MobHint({.name = ""}), "\nClick to look it up in the world map's Search.");
  std::vector<questtypes::SourceQuest> five;
  for (int i = 1; i <= 5; ++i) five.push_back({.id = std::to_string(i), .name = "Q" + std::to_string(i)});
  // Only the first quest gets a minimum level, so the list shows names with and without one.
  five[0].lvMin = 8;
  EXPECT_EQ(QuestsHint(five), "Given by 5 quests: Q1 (Lv. 8), Q2, Q3, Q4, Q5\nClick to see them in the Quests window.");
  auto six = five;
  six.push_back({.id = "6", .name = "Q6"});
  EXPECT_EQ(QuestsHint(six),
            "Given by 6 quests: Q1 (Lv. 8), Q2, Q3, Q4, Q5, and 1 more\nClick to see them in the Quests window.");
  EXPECT_EQ(QuestsHint({{.name = "One"}}), "Given by 1 quest: One\nClick to see them in the Quests window.");
}

}  // namespace
}  // namespace bd::trends
