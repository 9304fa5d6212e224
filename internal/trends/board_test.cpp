/*
 * Pins down how the Trends board is read, cleaned, written, weighed and changed, with boards built
 * in memory. The reading tests make a board text, often with Entry and BoardText, pass it through
 * BoardFrom, and look at the resulting widgets, at the fallback reason or at the text BoardJSON
 * writes back. ReadOne shortens that path to the options of a single widget, while the CleanOpts
 * tests call the cleaner directly. Tests that depend on new ids hold a WithCountingIDs object
 * while they read; the tests of the default board check only the shape and uniqueness of its ids.
 */
#include "trends/board.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include <fmt/format.h>

#include "trends/test_support.h"

namespace bd::trends {
namespace {

// Nine of the ten kinds, in the order of the default board. The watchlist is left out because it
// lives in a side panel.
const std::vector<std::string> kDefaultKinds = {"today",    "moves", "traded", "deals", "live",
                                                "listings", "index", "chart",  "table"};

// Keeps the board's order, so comparing the result checks the packing order as well as which kinds
// are there.
std::vector<std::string> KindsOf(const Board& b) {
  std::vector<std::string> out;
  for (const Widget& w : b.widgets) out.push_back(w.kind);
  return out;
}

std::vector<std::string> IDsOf(const Board& b) {
  std::vector<std::string> out;
  for (const Widget& w : b.widgets) out.push_back(w.id);
  return out;
}

// A widget entry of a board text.
std::string Entry(std::string_view id, std::string_view kind, std::string_view rest = R"("w":1,"h":1)") {
  return fmt::format(R"({{"id":"{}","kind":"{}",{}}})", id, kind, rest);
}

// Joins the entries as raw text and checks nothing, so a malformed or repeated entry reaches the
// reader exactly as the test wrote it.
std::string BoardText(const std::vector<std::string>& entries) {
  std::string list;
  for (const std::string& e : entries) list += (list.empty() ? "" : ",") + e;
  return R"({"v":1,"widgets":[)" + list + "]}";
}

// One widget of kind read from a text with the given options.
Widget ReadOne(std::string_view kind, std::string_view opts) {
  // The options are pasted in unquoted, so a caller can pass any JSON value, such as null in place
  // of an object.
  const BoardRead r = BoardFrom(BoardText({Entry("w000001", kind, fmt::format(R"("w":1,"h":1,"opts":{})", opts))}));
  EXPECT_EQ(r.fallback, Fallback::kNo) << opts;
  EXPECT_EQ(r.board.widgets.size(), 1u) << opts;
  // A fatal ASSERT cannot be used in a function that returns a value, so the checks above let the
  // code run on. The empty widget keeps a failed read from indexing an empty list.
  return r.board.widgets.empty() ? Widget{} : r.board.widgets[0];
}

TEST(BoardFrom, TextsThatAreNoBoardGiveTheDefaultAndSayWhy) {
  struct Case {
    std::string text;
    Fallback why;
  };
  // The version must be the number 1: 2, the text "1" and a missing v are refused alike. One entry
  // that is not an object, or whose opts are neither an object nor null, spoils the whole text,
  // although an unknown kind alone is only skipped.
  const Case cases[] = {
      {"", Fallback::kNone},
      {"null", Fallback::kNone},
      {" \n\t", Fallback::kNone},
      {"[]", Fallback::kUnreadable},
      {"{oops", Fallback::kUnreadable},
      {"42", Fallback::kUnreadable},
      {R"({"v":2,"widgets":[)" + Entry("w000001", "moves") + "]}", Fallback::kUnreadable},
      {R"({"v":"1","widgets":[)" + Entry("w000001", "moves") + "]}", Fallback::kUnreadable},
      {R"({"widgets":[)" + Entry("w000001", "moves") + "]}", Fallback::kUnreadable},
      {R"({"v":1})", Fallback::kUnreadable},
      {R"({"v":1,"widgets":null})", Fallback::kUnreadable},
      {R"({"v":1,"widgets":{}})", Fallback::kUnreadable},
      {R"({"v":1,"widgets":[)" + Entry("w000001", "moves") + R"(,7]})", Fallback::kUnreadable},
      // A bad entry past the 24th, or of an unknown kind, still shows the text is no board.
      {R"({"v":1,"widgets":[{"kind":"nope","opts":5}]})", Fallback::kUnreadable},
      {R"({"v":1,"widgets":[{"kind":"moves","opts":[]}]})", Fallback::kUnreadable},
  };
  const std::regex idPattern("^w[0-9a-z]{6}$");
  for (const Case& c : cases) {
    const BoardRead r = BoardFrom(c.text);
    EXPECT_EQ(r.fallback, c.why) << c.text;
    EXPECT_EQ(KindsOf(r.board), kDefaultKinds) << c.text;
    const std::vector<std::string> ids = IDsOf(r.board);
    // A set drops duplicates, so equal sizes mean that no two widgets share an id.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << c.text;
    for (const std::string& id : ids) EXPECT_TRUE(std::regex_match(id, idPattern)) << id;
  }
  EXPECT_EQ(FallbackName(Fallback::kNone), "none");
  EXPECT_EQ(FallbackName(Fallback::kUnreadable), "unreadable");
}

// The last value counts even when it is the worse one: "dir":"up" followed by "dir":{} ends as the
// default "both", not as "up".
TEST(BoardFrom, ARepeatedKeyCountsAsItsLastValue) {
  struct Case {
    std::string name;
    std::string text;
    Fallback why;
    std::string board;  // the board written back, when the text is one
  };
  // An entry left open after "opts":, so a case that uses it must add the options value and the
  // closing brace.
  const std::string moves = R"({"id":"w000001","kind":"moves","w":1,"h":2,"opts":)";
  // In the nested case the item whose id is an object is dropped, item 2 takes its id as its name
  // because the name is a list, and the removal mark is lost because its last "at" is a text. The
  // w of [2] and the h of {"n":2} both become 1.
  const Case cases[] = {
      {"a bad widget list then a good one", R"({"widgets":5,"v":1,"widgets":[]})", Fallback::kNo,
       R"({"v":1,"widgets":[]})"},
      {"a good widget list then null", R"({"v":1,"widgets":[)" + moves + R"({}}],"widgets":null})",
       Fallback::kUnreadable, ""},
      {"v 2 then v 1", R"({"v":2,"v":1,"widgets":[]})", Fallback::kNo, R"({"v":1,"widgets":[]})"},
      {"v 1 then v [1]", R"({"v":1,"v":[1],"widgets":[]})", Fallback::kUnreadable, ""},
      {"bad options then good ones",
       R"({"v":1,"widgets":[{"id":"w000001","kind":"moves","opts":5,"opts":{"dir":"up"}}]})", Fallback::kNo,
       R"({"v":1,"widgets":[{"id":"w000001","kind":"moves","w":1,"h":1,"opts":{"dir":"up","source":"ours","min":3}}]})"},
      {"an option given twice", R"({"v":1,"widgets":[)" + moves + R"({"min":10,"min":true,"dir":"up","dir":{}}}]})",
       Fallback::kNo,
       R"({"v":1,"widgets":[{"id":"w000001","kind":"moves","w":1,"h":2,"opts":{"dir":"both","source":"ours","min":3}}]})"},
      {"nested values where a text or number belongs",
       R"({"v":1,"widgets":[{"id":"w000002","kind":"watch","w":[2],"h":{"n":2},"opts":{"x":{"y":[1,{"z":2}]},)"
       R"("items":[{"id":{"a":1},"name":"N"},{"id":"2","name":["x"],"at":{}},[3]],"gone":[{"id":"3","at":9,"at":"9"}]}}]})",
       Fallback::kNo,
       R"({"v":1,"widgets":[{"id":"w000002","kind":"watch","w":1,"h":1,"opts":{"items":[{"id":"2","name":"2"}]}}]})"},
      {"lists given twice",
       R"({"v":1,"widgets":[{"id":"w000002","kind":"watch","opts":{"items":[{"id":"1"}],"items":"x"}}]})",
       Fallback::kNo, R"({"v":1,"widgets":[{"id":"w000002","kind":"watch","w":1,"h":1,"opts":{}}]})"},
      {"null and more", "null x", Fallback::kUnreadable, ""},
  };
  for (const Case& c : cases) {
    const BoardRead r = BoardFrom(c.text);
    EXPECT_EQ(r.fallback, c.why) << c.name;
    // The default board gets new ids on every read, so only a text that was accepted has a fixed
    // text to compare with.
    if (c.why == Fallback::kNo) {
      EXPECT_EQ(BoardJSON(r.board), c.board) << c.name;
    }
  }
}

TEST(BoardFrom, NestingIsBounded) {
  // The brackets sit under a key the board does not use, which shows that depth counts even in a
  // value that is then ignored.
  const auto nested = [](int depth) {
    return R"({"v":1,"widgets":[],"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  // The two depths lie well to either side of the limit, so the test does not fix its exact value.
  EXPECT_EQ(BoardFrom(nested(900)).fallback, Fallback::kNo);
  EXPECT_EQ(BoardFrom(nested(5000)).fallback, Fallback::kUnreadable);
}

TEST(BoardFrom, DefaultBoardHasTheKindsSizesAndDefaults) {
  const Board b = Fresh();
  // The loop and the fixed indexes below rely on nine widgets in this order, so a mismatch has to
  // end the test here.
  ASSERT_EQ(KindsOf(b), kDefaultKinds);
  const std::vector<std::pair<int, int>> sizes = {{3, 1}, {1, 2}, {1, 2}, {1, 2}, {1, 2},
                                                  {2, 2}, {1, 2}, {2, 2}, {3, 3}};
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_EQ(std::make_pair(b.widgets[i].w, b.widgets[i].h), sizes[i]) << b.widgets[i].kind;
    EXPECT_EQ(b.widgets[i].opts, Defaults(b.widgets[i].kind)) << b.widgets[i].kind;
  }
  EXPECT_EQ(b.widgets[1].opts.min, 3);    // moves: sales at least 3
  EXPECT_EQ(b.widgets[8].opts.rows, 25);  // table: 25 rows
  EXPECT_EQ(b.widgets[0].opts.chart, "mesos");
}

TEST(BoardFrom, EmptyListIsAnEmptyBoardAndWritesBack) {
  // The version is compared as a number, so 1.0 is accepted, and neither key order nor surrounding
  // blanks matter.
  for (const std::string text : {R"({"v":1,"widgets":[]})", R"({"v":1.0,"widgets":[]})", R"( {"widgets":[],"v":1} )"}) {
    const BoardRead r = BoardFrom(text);
    EXPECT_EQ(r.fallback, Fallback::kNo) << text;
    EXPECT_TRUE(r.board.widgets.empty()) << text;
    EXPECT_EQ(BoardJSON(r.board), R"({"v":1,"widgets":[]})");
  }
}

TEST(BoardFrom, KeepsTheFirst24KnownWidgets) {
  // New ids count from 100, clear of the entries' 0 to 29, so a wrongly renewed id could not pass
  // for a kept one.
  WithCountingIDs ids(100);
  // Two unknown kinds come first to show that skipped entries use up no places: of the 30 that
  // follow, numbers 0 to 23 are kept.
  std::vector<std::string> entries = {Entry("w0000zz", "sparkline"), Entry("w0000zy", "")};
  for (int i = 0; i < 30; ++i) entries.push_back(Entry(fmt::format("w{:06}", i), "moves"));
  const Board b = BoardFrom(BoardText(entries)).board;
  ASSERT_EQ(b.widgets.size(), 24u);
  EXPECT_EQ(b.widgets.front().id, "w000000");
  EXPECT_EQ(b.widgets.back().id, "w000023");
}

TEST(BoardFrom, BadOrRepeatedIDsAreRenewed) {
  WithCountingIDs ids(0);  // draws w000000 (taken by then), then w000001 (taken), w000002 ...
  const Board b = BoardFrom(BoardText({
                                Entry("w000000", "moves"),
                                Entry("W1234AB", "moves"),
                                Entry("w12345", "moves"),
                                Entry("w000000", "moves"),
                                Entry("w00000!", "moves"),
                                R"({"id":7,"kind":"moves"})",
                                Entry("wabc123", "moves"),
                            }))
                      .board;
  // The first and last ids are valid and stay. The five between fail for a capital letter, for
  // being too short, for repeating an id, for a character outside 0-9a-z and for not being text.
  // The first of them draws w000000, finds it taken and gets w000001; the next four get w000002 to
  // w000005.
  EXPECT_EQ(IDsOf(b),
            (std::vector<std::string>{"w000000", "w000001", "w000002", "w000003", "w000004", "w000005", "wabc123"}));
}

TEST(BoardFrom, SizesAreRoundedAndClamped) {
  struct Case {
    std::string size;  // the "w" member as written, empty for none
    int want;
  };
  // Halves round up, so 2.5 gives 3 and 1.5 gives 2, while 2.49 gives 2. Values below 1 end at 1,
  // and whatever is not a number counts as 1. 1e300 does not fit an int, so it must be clamped
  // before it is converted.
  const Case cases[] = {
      {"2.5", 3}, {"0.4", 1},  {"-2", 1},   {"9", 3},    {"\"2\"", 1}, {"", 1},     {"2", 2},
      {"1.5", 2}, {"-0.6", 1}, {"null", 1}, {"true", 1}, {"1e300", 3}, {"2.49", 2},
  };
  for (const Case& c : cases) {
    const std::string rest = c.size.empty() ? R"("h":2)" : fmt::format(R"("w":{},"h":2)", c.size);
    const Board b = BoardFrom(BoardText({Entry("w000001", "moves", rest)})).board;
    ASSERT_EQ(b.widgets.size(), 1u) << c.size;
    EXPECT_EQ(b.widgets[0].w, c.want) << c.size;
    EXPECT_EQ(b.widgets[0].h, 2) << c.size;
  }
  // A missing height is one row, not the kind's default.
  EXPECT_EQ(BoardFrom(BoardText({Entry("w000001", "table", R"("w":3)")})).board.widgets[0].h, 1);
}

TEST(BoardFrom, OptionsAreCleanedPerKind) {
  const std::string cat40(40, 'c');
  const std::string cat41(41, 'c');
  struct Case {
    std::string kind;
    std::string opts;
    std::string key;   // the option looked at
    std::string want;  // its text after cleaning
  };
  // The same key has different choices in different kinds: a min of 3 is the default for moves but
  // is replaced by 10 for deals. A number may arrive as 10, "10" or 10.0, whereas 10.5 is not
  // whole and falls back. An option that is no setting of the kind reads as empty instead of
  // taking a default.
  const Case cases[] = {
      {"moves", R"({"dir":"sideways"})", "dir", "both"},
      {"moves", R"({"dir":"up"})", "dir", "up"},
      {"moves", R"({"dir":5})", "dir", "both"},
      {"moves", R"({"min":10})", "min", "10"},
      {"moves", R"({"min":"10"})", "min", "10"},
      {"moves", R"({"min":10.0})", "min", "10"},
      {"moves", R"({"min":7})", "min", "3"},
      {"moves", R"({"min":10.5})", "min", "3"},
      {"moves", R"({"min":"ten"})", "min", "3"},
      {"moves", R"({"min":1000010})", "min", "3"},
      {"moves", R"({"sort":"name"})", "sort", ""},
      {"moves", "null", "source", "ours"},
      {"deals", R"({"min":30,"kind":"npc"})", "min", "30"},
      {"deals", R"({"min":3})", "min", "10"},
      {"table", R"({"rows":100})", "rows", "100"},
      {"table", R"({"rows":0})", "rows", "25"},
      {"table", R"({"sort":"name","dir":"up"})", "dir", ""},
      {"table", "{\"cat\":\"" + cat40 + "\"}", "cat", cat40},
      {"table", "{\"cat\":\"" + cat41 + "\"}", "cat", ""},
      {"listings", R"({"cat":"Gloves","under":"typical"})", "cat", "Gloves"},
      {"listings", R"({"under":"cheap"})", "under", ""},
      {"chart", R"({"style":"line","period":"24h"})", "period", "week"},
      {"traded", R"({"period":"7d"})", "period", "7d"},
      {"today", R"({"chart":"sales","show":"all"})", "show", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadOne(c.kind, c.opts).opts.Get(c.key), c.want) << c.kind << " " << c.opts;
  }
  // A 40-character category in characters, not bytes, is kept.
  std::string wide;
  // Each é takes two bytes in UTF-8, so this text is 80 bytes long and a limit counted in bytes
  // would drop it.
  for (int i = 0; i < 40; ++i) wide += "é";
  EXPECT_EQ(ReadOne("table", "{\"cat\":\"" + wide + "\"}").opts.cat, wide);
}

TEST(BoardFrom, CategoriesKeepFiveDistinctShortTexts) {
  // The empty text, the second "Hats" and the number 7 take no place, so five remain before
  // "Belts", which is one too many.
  const Widget w = ReadOne("index", R"({"cats":["Hats","","Hats",7,"Gloves","Capes","Shoes","Rings","Belts"]})");
  EXPECT_EQ(w.opts.cats, (std::vector<std::string>{"Hats", "Gloves", "Capes", "Shoes", "Rings"}));
  EXPECT_TRUE(ReadOne("moves", R"({"cats":["Hats"]})").opts.cats.empty());
}

// Item i gets the id 1000 + i and the time 50 + i, which lets a test tell from the values which
// items were kept.
std::string ItemsJSON(int n, std::string_view extra = "") {
  std::string list;
  for (int i = 0; i < n; ++i)
    list += fmt::format(R"({}{{"id":"{}","name":"Item {}","at":{}}})", i ? "," : "", 1000 + i, i, 50 + i);
  return fmt::format(R"({{"items":[{}{}]}})", list, extra);
}

TEST(BoardFrom, PicksAreCleanedAndLimitedPerKind) {
  const Widget chart = ReadOne("chart", ItemsJSON(5));
  ASSERT_EQ(chart.opts.items.size(), 3u);
  // The text gave this item the time 52; a chart's picks carry no time, so it is read as 0.
  EXPECT_EQ(chart.opts.items[2], (Pick{"1002", "Item 2", 0}));

  const Widget watch = ReadOne("watch", ItemsJSON(31));
  ASSERT_EQ(watch.opts.items.size(), 30u);
  // The thirtieth item keeps its time, 50 + 29 = 79, and the thirty-first is cut off.
  EXPECT_EQ(watch.opts.items[29], (Pick{"1029", "Item 29", 79}));

  const std::string long61(61, 'n');
  const std::string id81(81, '9');
  const std::string id80(80, '8');
  const Widget odd =
      ReadOne("watch", R"({"items":[{"id":")" + id81 + R"(","name":"too long an id"},{"id":"1","name":")" + long61 +
                           R"("},{"id":"2"},{"id":"1","name":"again"},{"name":"no id"},"x",{"id":")" + id80 +
                           R"(","name":"Edge","at":-4},{"id":"3","name":"Late","at":9007199254740992}]})");
  // The 81-byte id, the item without an id and the bare "x" are dropped, while the 80-byte id just
  // passes. The first "1" wins over the repeat and its 61-character name is cut to 60. Item 2 has
  // no name and shows its id. A negative time and one of 2 to the 53rd power both become 0.
  EXPECT_EQ(odd.opts.items,
            (std::vector<Pick>{{"1", std::string(60, 'n'), 0}, {"2", "2", 0}, {id80, "Edge", 0}, {"3", "Late", 0}}));
}

TEST(CleanOpts, TimesStayOnlyOnTheWatchlist) {
  Opts o;
  o.items = {{"1", "One", 77}, {"2", "Two", -3}};
  EXPECT_EQ(CleanOpts("watch", o).items, (std::vector<Pick>{{"1", "One", 77}, {"2", "Two", 0}}));
  EXPECT_EQ(CleanOpts("chart", o).items, (std::vector<Pick>{{"1", "One", 0}, {"2", "Two", 0}}));
  EXPECT_TRUE(CleanOpts("moves", o).items.empty());
  // An unknown kind has no settings, so nothing of the options survives.
  EXPECT_EQ(CleanOpts("nothing", o), Opts{});
}

TEST(CleanOpts, RemovalMarksFoldByIDNewestThirtyKept) {
  Opts o;
  o.gone = {{"a", 5}, {"a", 9}, {"b", 0}, {"", 4}, {std::string(81, 'x'), 3}};
  // Forty marks with times 100 to 139, later than the five before them, so the newest thirty are
  // m39 down to m10 and the mark for "a" falls out.
  for (int i = 0; i < 40; ++i) o.gone.push_back({fmt::format("m{:02}", i), 100 + i});
  const Opts c = CleanOpts("watch", o);
  ASSERT_EQ(c.gone.size(), 30u);
  EXPECT_EQ(c.gone.front(), (Gone{"m39", 139}));
  EXPECT_EQ(c.gone.back(), (Gone{"m10", 110}));  // old marks stay: cleaning applies no age

  Opts few;
  few.gone = {{"a", 5}, {"a", 9}, {"b", 9}};
  // The two marks for "a" fold into the later one, 9. It then ties with "b", and "a" still comes
  // first.
  EXPECT_EQ(CleanOpts("watch", few).gone, (std::vector<Gone>{{"a", 9}, {"b", 9}}));
  EXPECT_TRUE(CleanOpts("chart", few).gone.empty());
}

TEST(BoardJSON, WritesFixedOrderAndEscapes) {
  // The widget holds options that a chart does not use, and they are set out of order. BoardJSON
  // does not clean: it writes whatever is not empty, in its own key order.
  Board b;
  Widget w{.id = "w00000a", .kind = "chart", .w = 2, .h = 3};
  w.opts.gone = {{"g", 4}};
  w.opts.cats = {"c"};
  w.opts.items = {{"1", "<b>&\"x\"\\\n\x01\xe2\x80\xa8\xe2\x80\xa9\xff", 0}, {"2", "é", 12}};
  w.opts.style = "line";
  w.opts.rows = 50;
  w.opts.min = -1;
  w.opts.chart = "sales";
  b.widgets.push_back(w);
  b.widgets.push_back(Widget{.id = "w00000b", .kind = "moves", .w = 1, .h = 1});
  EXPECT_EQ(
      BoardJSON(b),
      R"({"v":1,"widgets":[{"id":"w00000a","kind":"chart","w":2,"h":3,"opts":{"chart":"sales","min":-1,)"
      R"("rows":50,"style":"line","items":[{"id":"1","name":"\u003cb\u003e\u0026\"x\"\\\n\u0001\u2028\u2029\ufffd"},)"
      R"({"id":"2","name":"é","at":12}],"cats":["c"],"gone":[{"id":"g","at":4}]}},)"
      R"({"id":"w00000b","kind":"moves","w":1,"h":1,"opts":{}}]})");
}

TEST(BoardJSON, ReadingTheTextGivesTheSameBoard) {
  Board b = Fresh();
  // SetOpts replaces the options as a whole and cleans them. The round trip depends on that,
  // because BoardFrom cleans again and would change a board that was not clean already.
  b = SetOpts(b, b.widgets[7].id, Opts{.style = "ohlc", .items = {{"2000000", "Red <Potion> & co", 0}}});
  b = Resize(b, b.widgets[2].id, 2, 3);
  const BoardRead again = BoardFrom(BoardJSON(b));
  EXPECT_EQ(again.fallback, Fallback::kNo);
  EXPECT_EQ(again.board, b);
}

// PaddedBoard is a one-widget board whose weight is exactly weight.
Board PaddedBoard(int64_t weight) {
  Board b;
  b.widgets.push_back(Widget{.id = "w000001", .kind = "table", .w = 3, .h = 3});
  // The cat key is written only when it is not empty, so the base is measured with one character
  // already in place.
  b.widgets[0].opts.cat = "x";
  const int64_t base = Weight(BoardJSON(b));
  // Each further x adds one byte and no extra count. With a base of 100, a weight of 16000 needs
  // 15901 of them. The weight must not be below the base, or the length reaches 0 or turns
  // negative. The text is far longer than cleaning allows, so such a board would not survive
  // BoardFrom.
  b.widgets[0].opts.cat = std::string(static_cast<std::size_t>(1 + weight - base), 'x');
  return b;
}

TEST(Fits, TheSizeRuleCountsTheWrittenText) {
  // The text has 18 bytes, and two ":" and one "," stand outside strings. The ":" and "," within
  // "x:,y" count only as bytes.
  EXPECT_EQ(Weight(R"({"a":1,"b":"x:,y"})"), 18 + 3);

  const Board at = PaddedBoard(kMaxWeight);
  EXPECT_EQ(Weight(BoardJSON(at)), 16'000);
  EXPECT_TRUE(at.Fits());
  const Board over = PaddedBoard(kMaxWeight + 1);
  EXPECT_EQ(Weight(BoardJSON(over)), 16'001);
  EXPECT_FALSE(over.Fits());

  // "<" is written as \u003c: six bytes.
  Board lt = at;
  lt.widgets[0].opts.cat.back() = '<';
  // One byte goes and six come: 16000 - 1 + 6 = 16005.
  EXPECT_EQ(Weight(BoardJSON(lt)), 16'005);
  EXPECT_FALSE(lt.Fits());

  Board many;
  // These widgets are far too light to reach the weight limit, so only their number can make the
  // board unfit.
  for (int i = 0; i < 25; ++i) many.widgets.push_back(Widget{.id = fmt::format("w{:06}", i), .kind = "live"});
  EXPECT_FALSE(many.Fits());
  many.widgets.pop_back();
  EXPECT_TRUE(many.Fits());
}

TEST(Opts, GetAndSetByKey) {
  Opts o;
  o.Set("min", "10");
  o.Set("rows", "+50");
  o.Set("dir", "up");
  o.Set("items", "x");
  o.Set("nonsense", "x");
  EXPECT_EQ(o, (Opts{.dir = "up", .min = 10, .rows = 50}));
  // A number too large for int64_t counts as none, so it replaces the earlier 10 with 0 instead of
  // leaving it.
  o.Set("min", "9999999999999999999999");
  EXPECT_EQ(o.min, 0);
  o.Set("min", "7x");
  EXPECT_EQ(o.Get("min"), "0");
  EXPECT_EQ(o.Get("dir"), "up");
  EXPECT_EQ(o.Get("cats"), "");
}

TEST(Kinds, TableShape) {
  ASSERT_EQ(Kinds().size(), 10u);
  EXPECT_EQ(CatalogueOrder().size(), 10u);
  for (std::string_view k : CatalogueOrder()) EXPECT_NE(KindOf(k), nullptr) << k;
  EXPECT_FALSE(OnBoard("watch"));
  EXPECT_TRUE(OnBoard("table"));
  EXPECT_TRUE(OnBoard("unknown"));
  EXPECT_EQ(PickLimit("chart"), 3u);
  EXPECT_EQ(PickLimit("watch"), 30u);
  std::vector<std::string_view> charts;
  for (const Kind& k : Kinds()) {
    if (k.chart) charts.push_back(k.kind);
  }
  // The order is that of the kind table, which has chart before index, while the default board
  // places index first.
  EXPECT_EQ(charts, (std::vector<std::string_view>{"today", "chart", "index"}));
  // Every choice's default is one of its values, so a new widget's options survive cleaning.
  for (const Kind& k : Kinds()) EXPECT_EQ(CleanOpts(k.kind, Defaults(k.kind)), Defaults(k.kind)) << k.kind;
}

}  // namespace
}  // namespace bd::trends
