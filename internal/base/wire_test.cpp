/*
 * Pins down the wire codec by running C++ values through it in both directions and comparing exact
 * JSON texts, decoded values and error messages. The shop namespace declares records with their
 * field lists; the tests below encode them, decode into them and look at what was kept, cut or
 * refused. Many tests walk a table of cases that pairs an input with the value or message it must
 * give. The expected strings depend on the order, key names, flags and Caps of the field lists, so
 * a change to a record there means changing the tests that use it. The tests share constants and
 * builders but no mutable state.
 */
#include "base/wire.h"

#include <array>
#include <map>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// Two records in a namespace of their own, as a feature package would declare
// them: the codec must find them by ADL.
namespace shop {

struct Tag {
  std::string name;
  int32_t lower = 0;  // "ab" and "AB" differ only in case
  int32_t upper = 0;
  bool operator==(const Tag&) const = default;
};
// This has to come before the first use of Tag's codec, which is Item's field list. MakeCodec asks
// the Record concept whether BdWireRecord can be found for a Tag pointer; without the declaration
// the type would reach the static_assert for members with no JSON mapping.
BD_WIRE_RECORD(Tag);

// Between them the members reach every Kind of codec: integers of both signs, both float widths,
// text, bool, raw JSON, and optionals, lists, maps and records. Fixed-length lists are left to
// Table.
struct Item {
  int64_t id = 0;
  int64_t delta = 0;
  uint64_t serial = 0;
  std::string name;
  bool sold = false;
  double price = 0;
  float ratio = 0;
  // One byte wide, so the codec's size field matters: 255 is the largest value that fits and 256
  // must be refused, though both are unsigned numbers to the parser.
  uint8_t slot = 0;
  std::optional<int64_t> stock;
  std::optional<std::string> note;
  std::vector<Tag> tags;
  std::vector<std::string> aliases;
  std::map<std::string, int64_t> counts;
  std::optional<Tag> best;
  Tag main;
  bd::wire::Raw extra;
  bool operator==(const Item&) const = default;
};
BD_WIRE_RECORD(Item);

// The order of the fields decides more than the output: a key that matches none exactly goes to
// the first field that matches without case, so "Ab" lands in lower, not upper.
BD_WIRE_FIELDS(Tag,
               BD_FIELD(name, "name"),
               BD_FIELD(lower, "ab", bd::wire::OmitEmpty),
               BD_FIELD(upper, "AB", bd::wire::OmitEmpty));

// The flags differ on purpose between similar members. note has none, so an absent optional is
// written as null, while stock with OmitEmpty vanishes; tags and counts write null when empty,
// while aliases is left out. main carries OmitEmpty too, yet a nested record is written
// regardless.
BD_WIRE_FIELDS(Item,
               BD_FIELD(id, "id"),
               BD_FIELD(delta, "delta", bd::wire::OmitEmpty),
               BD_FIELD(serial, "serial", bd::wire::OmitEmpty),
               BD_FIELD(name, "name", bd::wire::OmitEmpty),
               BD_FIELD(sold, "sold", bd::wire::OmitEmpty),
               BD_FIELD(price, "price", bd::wire::OmitEmpty),
               BD_FIELD(ratio, "ratio", bd::wire::OmitEmpty),
               BD_FIELD(slot, "slot", bd::wire::OmitEmpty),
               BD_FIELD(stock, "stock", bd::wire::OmitEmpty),
               BD_FIELD(note, "note"),
               BD_FIELD(tags, "tags", bd::wire::NullEmpty),
               BD_FIELD(aliases, "aliases", bd::wire::OmitEmpty),
               BD_FIELD(counts, "counts", bd::wire::NullEmpty),
               BD_FIELD(best, "best", bd::wire::OmitEmpty),
               BD_FIELD(main, "main", bd::wire::OmitEmpty),
               BD_FIELD(extra, "extra", bd::wire::OmitEmpty));

// A record that carries another's keys at its own level, as the server
// embeds one struct in another; the embedded part is not at offset zero.
struct Named {
  std::string label;
};
struct Stamp {
  int64_t ts = 0;
};
// The pointer to ts is of type int64_t Stamp::*, so casting the erased record straight to Stamp
// would read the bytes of label. MemberOf casts to Event first, and the compiler then adds the
// offset of the Stamp part.
struct Event : Named, Stamp {
  std::string kind;
};
BD_WIRE_RECORD(Event);
BD_WIRE_FIELDS(Event, BD_FIELD(label, "label"), BD_FIELD(ts, "ts"), BD_FIELD(kind, "kind"));

// A table whose rows have a fixed width, as the statistics history has.
struct Table {
  // The codec here is a chain: a Vector of length 0 (any number of rows), whose element is a
  // Vector of length 3, whose element is a Float64.
  std::vector<std::array<double, 3>> rows;
  std::array<int32_t, 2> pair{};
  bool operator==(const Table&) const = default;
};
BD_WIRE_RECORD(Table);
BD_WIRE_FIELDS(Table, BD_FIELD(rows, "rows", bd::wire::NullEmpty), BD_FIELD(pair, "pair"));

// A listing as a hostile server could fill it: its fields carry the Caps
// that bound what is kept.
struct Listing {
  std::string name;
  // Has no Cap of its own, so only the limits given to a whole decoding can shorten it.
  std::string note;
  std::vector<std::string> lines;
  std::vector<Tag> tags;
  std::map<std::string, std::string> icons;
  bd::wire::Raw stats;
  std::optional<std::string> seller;
  // Its Cap allows one entry but the array holds two. A fixed-length list must stay whole, so the
  // Cap must have no effect on it.
  std::array<int32_t, 2> at{};
  double pos = 0;
  std::optional<int64_t> since;
  std::vector<int32_t> spots;
  bool operator==(const Listing&) const = default;
};
BD_WIRE_RECORD(Listing);
// A Cap reaches the member and its elements but stops at the next record: .bytes on lines cuts
// each string in the list, whereas the Cap on tags limits the number of tags and leaves their
// names alone. spots uses both sides at once, the length of the list and the range of its numbers.
BD_WIRE_FIELDS(Listing,
               BD_FIELD(name, "name", bd::wire::Cap{.bytes = 6}),
               BD_FIELD(note, "note"),
               BD_FIELD(lines, "lines", bd::wire::OmitEmpty, bd::wire::Cap{.bytes = 3, .entries = 2}),
               BD_FIELD(tags, "tags", bd::wire::Cap{.entries = 2}),
               BD_FIELD(icons, "icons", bd::wire::Cap{.entries = 2}),
               BD_FIELD(stats, "stats", bd::wire::Cap{.bytes = 4, .entries = 2}),
               BD_FIELD(seller, "seller", bd::wire::Cap{.bytes = 2}),
               BD_FIELD(at, "at", bd::wire::Cap{.entries = 1}),
               BD_FIELD(pos, "pos", bd::wire::Cap{.lo = 0, .hi = 1}),
               BD_FIELD(since, "since", bd::wire::Cap{.lo = 0, .hi = 1e12}),
               BD_FIELD(spots, "spots", bd::wire::Cap{.entries = 3, .lo = -5, .hi = 5}));

}  // namespace shop

namespace bd::wire {
namespace {

using shop::Item;
using shop::Tag;

// These limits catch any detour through a double, which is exact for all integers only up to 2^53:
// 9223372036854775807 would come back as 9223372036854775808.
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr uint64_t kMaxU64 = std::numeric_limits<uint64_t>::max();

// Gives each member a value that its flag does not drop. stock holds 0 and note holds "", which
// are present values and must stay distinct from an absent optional. counts is filled as b, a but
// a std::map yields a, b; the keys of extra are out of alphabetical order so that sorting them
// would show.
Item FullItem() {
  Item it;
  it.id = kMax64;
  it.delta = kMin64;
  it.serial = kMaxU64;
  it.name = "Maple Bow";
  it.sold = true;
  it.price = 1.5;
  it.ratio = 0.1f;
  it.slot = 255;
  it.stock = 0;
  it.note = "";
  it.tags = {Tag{"rare", 1, 0}, Tag{"bow", 0, -2}};
  it.aliases = {"bow", "é"};
  it.counts = {{"b", 2}, {"a", 1}};
  it.best = Tag{"top", 0, 0};
  it.main = Tag{"main", 3, 4};
  it.extra = Json::parse(R"({"z":1,"a":[true,null],"m":{"y":2,"b":3}})");
  return it;
}

TEST(Wire, FullRecordRoundTripsExactly) {
  const Item it = FullItem();
  const std::string text = Marshal(it);
  EXPECT_EQ(text,
            R"({"id":9223372036854775807,"delta":-9223372036854775808,"serial":18446744073709551615,)"
            R"("name":"Maple Bow","sold":true,"price":1.5,"ratio":0.1,"slot":255,"stock":0,"note":"",)"
            R"("tags":[{"name":"rare","ab":1},{"name":"bow","AB":-2}],"aliases":["bow","é"],)"
            R"("counts":{"a":1,"b":2},"best":{"name":"top"},"main":{"name":"main","ab":3,"AB":4},)"
            R"("extra":{"z":1,"a":[true,null],"m":{"y":2,"b":3}}})");
  auto back = Unmarshal<Item>(text);
  ASSERT_TRUE(back.has_value()) << back.error().Message();
  EXPECT_EQ(*back, it);
  EXPECT_EQ(Marshal(*back), text);
  // Encode has to build the same tree the parser builds from the text. For ratio that means the
  // double 0.1, not the widened float 0.10000000149011612, which would compare unequal.
  EXPECT_EQ(Encode(it), *ParseJSON(text));
}

TEST(Wire, EmptyFieldsAreOmittedOrNulledAsFlagged) {
  // Plain fields are written; lists flagged NullEmpty read null; an absent
  // optional without OmitEmpty is null; a nested record is never omitted.
  EXPECT_EQ(Marshal(Item{}), R"({"id":0,"note":null,"tags":null,"counts":null,"main":{"name":""}})");

  struct Case {
    const char* what;
    void (*set)(Item&);
    const char* json;
  };
  // Each fragment is searched for in the output, not compared with all of it. For the raw null the
  // fragment ends in the record's closing brace: extra is the last field, so a brace directly
  // after main proves that nothing was written for it.
  const Case cases[] = {
      {"optional zero is written", [](Item& i) { i.stock = 0; }, R"("stock":0)"},
      {"empty string in optional", [](Item& i) { i.note = ""; }, R"("note":"")"},
      {"non-empty list", [](Item& i) { i.tags = {Tag{}}; }, R"("tags":[{"name":""}])"},
      {"non-empty map", [](Item& i) { i.counts = {{"k", 0}}; }, R"("counts":{"k":0})"},
      {"optional record", [](Item& i) { i.best = Tag{}; }, R"("best":{"name":""})"},
      {"raw null stays out", [](Item& i) { i.extra = nullptr; }, R"("main":{"name":""}})"},
      {"raw false is kept", [](Item& i) { i.extra = false; }, R"("extra":false)"},
  };
  for (const auto& c : cases) {
    Item it;
    c.set(it);
    EXPECT_NE(Marshal(it).find(c.json), std::string::npos) << c.what << ": " << Marshal(it);
  }
  // Negative zero compares equal to zero, so it counts as empty and the key is left out.
  Item neg;
  neg.price = -0.0;
  EXPECT_EQ(Marshal(neg).find("price"), std::string::npos);
}

TEST(Wire, KeysMatchExactlyThenWithoutCase) {
  struct Case {
    const char* json;
    Tag want;
  };
  // An exact match is looked for first, which is why "AB" reaches upper although lower comes
  // earlier. Exactness gives no priority between two keys of the document, though: they are
  // applied in order, so a later "NAME" overwrites an earlier "name".
  const Case cases[] = {
      {R"({"ab":1,"AB":2})", Tag{"", 1, 2}},
      {R"({"Ab":5})", Tag{"", 5, 0}},  // no exact match: the first field that folds
      {R"({"aB":5,"AB":6})", Tag{"", 5, 6}},
      {R"({"NAME":"x"})", Tag{"x", 0, 0}},
      {R"({"nam":"x","name2":"y","unknown":{"deep":[1,2]}})", Tag{}},
      {R"({"name":"a","name":"b"})", Tag{"b", 0, 0}},  // duplicate: the last wins
      {R"({"Name":"a","name":"b"})", Tag{"b", 0, 0}},
      {R"({"name":"a","NAME":"b"})", Tag{"b", 0, 0}},
  };
  for (const auto& c : cases) {
    auto got = Unmarshal<Tag>(c.json);
    ASSERT_TRUE(got.has_value()) << c.json << ": " << got.error().Message();
    EXPECT_EQ(*got, c.want) << c.json;
  }
}

TEST(Wire, StrictDecodingRefusesUnknownKeysAndOtherCases) {
  struct Case {
    const char* json;
    const char* error;  // empty: decodes
  };
  const Case cases[] = {
      {R"({"name":"x","ab":1})", ""},
      {R"({"NAME":"x"})", R"(json: unknown key "NAME" in Tag)"},
      {R"({"name":"x","extra":true})", R"(json: unknown key "extra" in Tag)"},
      // Nested records are checked too, inside lists and optionals.
      {R"({"id":1,"tags":[{"name":"a","Name":"b"}]})", R"(json: unknown key "Name" in Tag)"},
      {R"({"id":1,"best":{"nope":0}})", R"(json: unknown key "nope" in Tag)"},
  };
  for (const auto& c : cases) {
    const Json j = Json::parse(c.json);
    Item it;
    Tag tag;
    // The presence of "id" picks the target record. The cases for nested records therefore carry
    // an id, and those meant for Tag must not.
    const Result<void> got = j.contains("id") ? DecodeStrict(j, it) : DecodeStrict(j, tag);
    if (*c.error == '\0') {
      EXPECT_TRUE(got.has_value()) << c.json << ": " << got.error().Message();
    } else {
      ASSERT_FALSE(got.has_value()) << c.json;
      // The message names the record that holds the unknown key, so a stray key in an element of
      // Item.tags is reported in Tag.
      EXPECT_EQ(got.error().Message(), c.error);
    }
  }
  // The lenient decoder still takes both.
  EXPECT_TRUE(Unmarshal<Tag>(R"({"NAME":"x","extra":true})").has_value());
}

TEST(Wire, TheFirstValueIsReadAndTheRestLeft) {
  // The lone brace at the end would be a syntax error if the parser read on, so success shows that
  // it stopped after the first value. That value itself must still be complete, as the last check
  // shows.
  auto j = ParseFirstJSON(R"({"name":"x"} trailing words {)");
  ASSERT_TRUE(j.has_value()) << j.error().Message();
  EXPECT_EQ((*j)["name"], "x");
  EXPECT_FALSE(ParseJSON(R"({"name":"x"} trailing)").has_value());
  EXPECT_FALSE(ParseFirstJSON(R"({"name":)").has_value());
}

TEST(Wire, MissingKeysAndNullsLeaveOrClearAsGoDoes) {
  // Starting from a full item makes the two outcomes distinguishable: on an empty one, a member
  // left alone and a member cleared would look the same.
  Item it = FullItem();
  auto j = ParseJSON(R"({"name":null,"id":null,"main":null,"best":null,"stock":null,)"
                     R"("tags":null,"counts":null,"extra":null})");
  ASSERT_TRUE(j.has_value());
  ASSERT_TRUE(Decode(*j, it).has_value());
  const Item full = FullItem();
  EXPECT_EQ(it.name, full.name) << "null leaves a plain member unchanged";
  EXPECT_EQ(it.id, full.id);
  EXPECT_EQ(it.main, full.main);
  EXPECT_EQ(it.best, std::nullopt) << "null empties an optional";
  EXPECT_EQ(it.stock, std::nullopt);
  EXPECT_TRUE(it.tags.empty());
  EXPECT_TRUE(it.counts.empty());
  EXPECT_TRUE(it.extra.is_null());
  EXPECT_EQ(it.aliases, full.aliases) << "a missing key leaves the member";

  // A list is replaced, a map is merged into, an optional record is decoded
  // in place, as the server's decoder does.
  Item again = FullItem();
  // The results follow from the container operations: assign clears a vector before resizing it,
  // slot inserts or finds a single key, and value constructs an optional's content only when it is
  // absent. best therefore keeps the name "top" and only its lower changes, to 9.
  ASSERT_TRUE(Decode(*ParseJSON(R"({"aliases":["x"],"counts":{"c":3},"best":{"ab":9}})"), again));
  EXPECT_EQ(again.aliases, std::vector<std::string>{"x"});
  EXPECT_EQ(again.counts, (std::map<std::string, int64_t>{{"a", 1}, {"b", 2}, {"c", 3}}));
  EXPECT_EQ(again.best, (Tag{"top", 9, 0}));
}

TEST(Wire, RawKeepsTheValueAsParsed) {
  const char* text = R"({"id":1,"extra":{"z":[{"y":1,"b":{}}],"a":"\u00e9\n","n":-0.5e-3,"u":18446744073709551615}})";
  auto it = Unmarshal<Item>(text);
  ASSERT_TRUE(it.has_value());
  EXPECT_EQ(Marshal(it->extra), R"({"z":[{"y":1,"b":{}}],"a":"é\n","n":-0.0005,"u":18446744073709551615})");
}

TEST(Wire, MismatchesNameRecordKeyAndType) {
  struct Case {
    const char* json;
    const char* error;
  };
  // An error inside a container names the field with the element's type, and one inside a nested
  // record names that record and its key. Integers outside the 64-bit ranges are parsed as
  // doubles, hence -9.223372036854776e+18 in the text, while 9223372036854775808 still fits a
  // uint64 and prints exactly. 1e3 is refused for an integer although it is whole, because the
  // parser yields a floating-point number for it.
  const Case cases[] = {
      {R"({"id":"5"})", "json: cannot read string into Item.id (int64)"},
      {R"({"id":1.5})", "json: cannot read number 1.5 into Item.id (int64)"},
      {R"({"id":1e3})", "json: cannot read number 1000.0 into Item.id (int64)"},
      {R"({"id":9223372036854775808})", "json: cannot read number 9223372036854775808 into Item.id (int64)"},
      {R"({"delta":-9223372036854775809})", "json: cannot read number -9.223372036854776e+18 into Item.delta (int64)"},
      {R"({"serial":-1})", "json: cannot read number -1 into Item.serial (uint64)"},
      {R"({"serial":18446744073709551616})", "json: cannot read number 1.8446744073709552e+19 into Item.serial (uint64)"},
      {R"({"slot":256})", "json: cannot read number 256 into Item.slot (uint8)"},
      {R"({"ratio":1e39})", "json: cannot read number 1e+39 into Item.ratio (float32)"},
      {R"({"price":"1"})", "json: cannot read string into Item.price (float64)"},
      {R"({"sold":1})", "json: cannot read number 1 into Item.sold (bool)"},
      {R"({"name":false})", "json: cannot read bool into Item.name (string)"},
      {R"({"stock":"x"})", "json: cannot read string into Item.stock (int64)"},
      {R"({"tags":{}})", "json: cannot read object into Item.tags ([]Tag)"},
      {R"({"tags":[{"name":"a"},5]})", "json: cannot read number 5 into Item.tags (Tag)"},
      {R"({"tags":[{"name":"a"},{"AB":"x"}]})", "json: cannot read string into Tag.AB (int32)"},
      {R"({"counts":[]})", "json: cannot read array into Item.counts (map[string]int64)"},
      {R"({"counts":{"a":true}})", "json: cannot read bool into Item.counts (int64)"},
      {R"({"main":[]})", "json: cannot read array into Item.main (Tag)"},
      {R"([{"id":1}])", "json: cannot read array into Item"},
      {R"("id")", "json: cannot read string into Item"},
      {"null", "json: cannot read null into Item"},
  };
  for (const auto& c : cases) {
    auto got = Unmarshal<Item>(c.json);
    ASSERT_FALSE(got.has_value()) << c.json;
    EXPECT_EQ(got.error().Message(), c.error) << c.json;
  }
}

TEST(Wire, FixedLengthListsTakeExactlyTheirLength) {
  auto good = Unmarshal<shop::Table>(R"({"rows":[[1,2,3.5],[0,0,0]],"pair":[7,-8]})");
  ASSERT_TRUE(good.has_value()) << good.error().Message();
  EXPECT_EQ(good->rows, (std::vector<std::array<double, 3>>{{1, 2, 3.5}, {0, 0, 0}}));
  EXPECT_EQ(good->pair, (std::array<int32_t, 2>{7, -8}));
  // Whole numbers read into doubles are written back with a fraction, 1 as 1.0, while the int32
  // pair stays without one.
  EXPECT_EQ(Marshal(*good), R"({"rows":[[1.0,2.0,3.5],[0.0,0.0,0.0]],"pair":[7,-8]})");

  struct Case {
    const char* json;
    const char* error;
  };
  // The length must match in both directions, and the check has to come before any element is
  // written: assigning a length to a std::array does nothing, so a fourth value would have no slot
  // to go to.
  const Case cases[] = {
      {R"({"rows":[[1,2,3],[1,2]]})", "json: cannot read array of 2 values into Table.rows ([3]float64)"},
      {R"({"rows":[[1,2,3,4]]})", "json: cannot read array of 4 values into Table.rows ([3]float64)"},
      {R"({"rows":[[]]})", "json: cannot read array of 0 values into Table.rows ([3]float64)"},
      {R"({"rows":[{}]})", "json: cannot read object into Table.rows ([3]float64)"},
      {R"({"pair":[1,"2"]})", "json: cannot read string into Table.pair (int32)"},
  };
  for (const auto& c : cases) {
    auto got = Unmarshal<shop::Table>(c.json);
    ASSERT_FALSE(got.has_value()) << c.json;
    EXPECT_EQ(got.error().Message(), c.error) << c.json;
  }

  // null leaves a fixed-length list as it was; an empty table writes null.
  shop::Table kept{.rows = {}, .pair = {1, 2}};
  ASSERT_TRUE(Decode(Json::parse(R"({"pair":null,"rows":null})"), kept).has_value());
  EXPECT_EQ(kept.pair, (std::array<int32_t, 2>{1, 2}));
  EXPECT_EQ(Marshal(kept), R"({"rows":null,"pair":[1,2]})");
}

TEST(Wire, BadTextIsAnErrorWithItsReason) {
  for (const char* text : {"", "{", R"({"id":})", "{} x", "[1,]", "{'id':1}", "tru", "\"a\xff\""}) {
    auto got = Unmarshal<Item>(text);
    ASSERT_FALSE(got.has_value()) << text;
    EXPECT_TRUE(got.error().Message().starts_with("json: ")) << got.error().Message();
    // The JSON library starts its messages with a bracketed exception name and number, which must
    // not reach the caller; only the reason after it is kept.
    EXPECT_EQ(got.error().Message().find("[json.exception"), std::string::npos) << got.error().Message();
  }
  // The wording after "json: " is the library's own, so an update of it may require new expected
  // strings. The column counts from 1: in {"id":} the closing brace is the seventh character.
  EXPECT_EQ(ParseJSON("1e999").error().Message(), "json: number overflow parsing '1e999'");
  EXPECT_EQ(ParseJSON(R"({"id":})").error().Message(),
            "json: parse error at line 1, column 7: syntax error while parsing value - unexpected '}'; "
            "expected '[', '{', or a literal");
}

TEST(Wire, NestingIsLimited) {
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // Tests both sides of the limit: exactly kMaxDepth brackets are accepted, and one more is
  // refused.
  EXPECT_TRUE(ParseJSON(nested(kMaxDepth)).has_value());
  auto deep = ParseJSON(nested(kMaxDepth + 1));
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ(deep.error().Message(), "json: nesting deeper than 1000 levels");
  EXPECT_FALSE(ParseJSON(std::string(200000, '{')).has_value());
}

// An object's keys used to be looked up one by one as they were added: 200,000
// keys took minutes (this shard's time-out catches that again). Now a repeated
// key keeps its first place and its last value, and more keys than any answer
// has are refused; protocol_bench's BM_ParseManyKeys times both.
TEST(Wire, ManyKeysParseInLinearTimeAndTooManyAreRefused) {
  constexpr int kKeys = 200'000;
  std::string text = "{";
  for (int i = 0; i < kKeys; ++i) text += fmt::format("\"k{}\":{},", i, i);
  // k7 appears a second time, so the text has 200,001 members but only 200,000 distinct keys.
  text += "\"k7\":-7}";

  // A status answer of 200,000 keys is refused.
  auto refused = ParseJSON(text);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().Message(), "json: object with more than 10000 keys");

  // Where more keys are let in, all of them are kept in their order.
  auto wide = ParseJSON(text, kKeys);
  // The limit passed equals the number of distinct keys, so this parses only if the repeated k7 is
  // not counted again.
  auto counts = Unmarshal<std::map<std::string, int64_t>>(text, kKeys);
  ASSERT_TRUE(wide.has_value()) << wide.error().Message();
  ASSERT_EQ(wide->size(), std::size_t{kKeys});
  // The ordered object is stored as a sequence of pairs, so position 7 is the eighth key added. It
  // must still be k7 in its first place, now with the value -7.
  const auto& members = wide->get_ref<const Json::object_t&>();
  EXPECT_EQ(members.front().first, "k0");
  EXPECT_EQ(std::next(members.begin(), 7)->first, "k7");
  EXPECT_EQ(std::next(members.begin(), 7)->second, -7);
  EXPECT_EQ(members.back().first, fmt::format("k{}", kKeys - 1));
  ASSERT_TRUE(counts.has_value());
  EXPECT_EQ(counts->size(), std::size_t{kKeys});

  // The limit is per object, and a repeated key is no new key.
  std::string many = "{";
  for (std::size_t i = 0; i < kMaxKeys; ++i) many += fmt::format("\"k{}\":{{\"a\":1,\"a\":2}},", i);
  // The closing k0 replaces the first member's whole value rather than merging into it, so the
  // result is {"b":4} with no trace of "a". Its neighbour k1 shows the repeat inside an inner
  // object, where 2 replaces 1.
  many += "\"k0\":{\"b\":3,\"b\":4}}";
  auto atLimit = ParseJSON(many);
  ASSERT_TRUE(atLimit.has_value()) << atLimit.error().Message();
  EXPECT_EQ(atLimit->size(), kMaxKeys);
  EXPECT_EQ(atLimit->begin().value().dump(), R"({"b":4})");
  EXPECT_EQ(std::next(atLimit->begin()).value().dump(), R"({"a":2})");
}

// Texts and lists from outside are cut as they are decoded, by the field's
// Cap and by the decoding's limits, whichever is tighter; a text on a whole
// character, a list to its first entries, a raw value at every depth; a
// fixed-length list is never cut. Numbers are brought into their field's
// range (a place, a time). Bounded counts what was cut.
TEST(Wire, CapsCutTextsAndListsAsTheyAreDecoded) {
  const std::string text = R"({
    "name": "Maple\u00e9 Hat", "note": "a long note",
    "lines": ["abcd", "x", "yyyyy", "z"],
    "tags": [{"name": "red tag"}, {"name": "b"}, {"name": "c"}],
    "icons": {"a": "1", "b": "2", "c": "3"},
    "stats": {"str": "12345", "dex": [1, 2, 3], "luk": 3},
    "seller": "Bob",
    "at": [7, 8],
    "pos": 1.5, "since": -9223372036854775808, "spots": [-2147483648, 4, 2147483647, 9]
  })";
  struct Case {
    const char* name;
    Cap limits;
    shop::Listing want;
    // Tally for the first case: four texts are cut (name, "abcd" in lines, str in stats, seller),
    // six lists (lines, tags, icons, stats, its dex, spots) and four numbers (pos, since and two
    // of spots). "yyyyy" and the 9 in spots are not counted, since their lists end before them.
    Bounded counts;
  } cases[] = {
      {"the fields' caps",
       {},
       {.name = "Maple",  // "é" would end past 6 bytes: cut before it
        .note = "a long note",
        .lines = {"abc", "x"},
        .tags = {{.name = "red tag"}, {.name = "b"}},
        .icons = {{"a", "1"}, {"b", "2"}},
        .stats = Json::parse(R"({"str": "1234", "dex": [1, 2]})"),
        .seller = "Bo",
        .at = {7, 8},
        .pos = 1,
        .since = 0,
        .spots = {-5, 4, 5}},
       {.texts = 4, .lists = 6, .numbers = 4}},
      {"the decoding's limits too",
       {.bytes = 4, .entries = 1},
       {.name = "Mapl",
        .note = "a lo",
        .lines = {"abc"},
        .tags = {{.name = "red "}},
        .icons = {{"a", "1"}},
        .stats = Json::parse(R"({"str": "1234"})"),
        .seller = "Bo",
        .at = {7, 8},
        .pos = 1,
        .since = 0,
        .spots = {-5}},
       {.texts = 6, .lists = 5, .numbers = 3}},
  };
  // In the second case the tighter limit wins on each side: lines keep their 3 bytes but drop to
  // one entry. The decoding's limits also reach into records, so the tag's name is cut to "red ".
  // Only one entry of stats is left, so dex is gone and no longer counts as a cut list, and just
  // the first of spots is brought into range.
  for (const Case& c : cases) {
    Bounded counts;
    auto got = UnmarshalCapped<shop::Listing>(text, c.limits, &counts);
    ASSERT_TRUE(got.has_value()) << c.name << ": " << got.error().Message();
    EXPECT_EQ(*got, c.want) << c.name << ": " << Marshal(*got);
    EXPECT_EQ(counts, c.counts) << c.name << ": " << counts.texts << " " << counts.lists << " " << counts.numbers;
  }
  // Within every cap, nothing is cut or counted.
  Bounded none;
  auto small = UnmarshalCapped<shop::Listing>(R"({"name":"Hat","lines":["a"],"stats":[1,"ab"]})", {}, &none);
  ASSERT_TRUE(small.has_value());
  EXPECT_FALSE(none.Any());
  EXPECT_EQ(small->stats, Json::parse(R"([1, "ab"])"));
  // A map keeps the entries it has, and takes new ones only while there is room.
  shop::Listing into;
  into.icons = {{"b", "old"}, {"z", "kept"}};
  // icons is already at its Cap of two. "a" would be a third entry and is dropped; "b" exists, so
  // its value is replaced although it comes later in the document.
  ASSERT_TRUE(Decode(Json::parse(R"({"icons": {"a": "1", "b": "2"}})"), into));
  EXPECT_EQ(into.icons, (std::map<std::string, std::string>{{"b", "2"}, {"z", "kept"}}));
  // A key longer than the texts' limit is dropped whole.
  Bounded keys;
  // Without this the two entries from before would fill the Cap, and "k" would be dropped for lack
  // of room.
  into.icons.clear();
  ASSERT_TRUE(Decode(Json::parse(R"({"icons": {"long key": "1", "k": "2"}})"), into, {.bytes = 4}, &keys));
  EXPECT_EQ(into.icons, (std::map<std::string, std::string>{{"k", "2"}}));
  // A dropped key counts as one cut list, not as a cut text.
  EXPECT_EQ(keys, (Bounded{.lists = 1}));
}

// The key limit of an object alone let a document of many objects just under
// it through: 300 objects of 9,999 keys took 4.8 s and 619 MB. A whole
// document has a budget of keys too; repeated keys are no new keys.
TEST(Wire, ADocumentHasABudgetOfKeys) {
  // Builds an array of objects that reuse the same key names: document(2, 2) gives
  // [{"k0":0,"k1":0},{"k0":0,"k1":0}]. Equal names in different objects still count separately
  // towards the budget.
  const auto document = [](std::size_t objects, std::size_t keys) {
    std::string text = "[";
    for (std::size_t o = 0; o < objects; ++o) {
      text += o == 0 ? "{" : ",{";
      for (std::size_t k = 0; k < keys; ++k) text += fmt::format("{}\"k{}\":0", k == 0 ? "" : ",", k);
      text += "}";
    }
    return text + "]";
  };
  auto within = ParseJSON(document(3, kMaxKeys - 1));
  ASSERT_TRUE(within.has_value()) << within.error().Message();
  EXPECT_EQ(within->size(), 3u);
  // Each object stays one key below its own limit, so only the document's budget can refuse this.
  // With the limits 10000 and 500000, 500000 / 9999 is 50, and one more object makes 51 * 9999 =
  // 509,949 keys.
  auto past = ParseJSON(document(kMaxDocumentKeys / (kMaxKeys - 1) + 1, kMaxKeys - 1));
  ASSERT_FALSE(past.has_value());
  EXPECT_EQ(past.error().Message(), "json: document with more than 500000 keys");
  std::string repeated = "{";
  // The loop writes one member more than the budget, but they all repeat "a" and amount to a
  // single key.
  for (std::size_t i = 0; i <= kMaxDocumentKeys; ++i) repeated += i == 0 ? "\"a\":1" : ",\"a\":1";
  EXPECT_TRUE(ParseJSON(repeated + "}").has_value());
}

// The text the parser last read comes from outside: bytes that are no text
// are escaped, not copied into log lines.
TEST(Wire, TheTextLastReadIsQuoted) {
  for (const auto& [text, reason] : std::vector<std::pair<std::string, std::string>>{
           {"{\"name\":\"Imp\xff\"}",
            "json: parse error at line 1, column 13: syntax error while parsing value - invalid string: "
            "ill-formed UTF-8 byte; last read: \"\\\"Imp\\xff\""},
           {"{\"a\xff\":1}", "json: parse error at line 1, column 4: syntax error while parsing object key - "
                             "invalid string: ill-formed UTF-8 byte; last read: \"\\\"a\\xff\"; expected string literal"},
       }) {
    auto got = ParseJSON(text);
    ASSERT_FALSE(got.has_value());
    // The quoted text starts at the opening quote of the string being read and ends with the byte
    // that failed. Both the quote and that byte appear escaped, the byte as the four characters
    // \xff.
    EXPECT_EQ(got.error().Message(), reason);
  }
}

TEST(Wire, PlainValuesAndIntegerWidths) {
  EXPECT_EQ(Unmarshal<int8_t>("-128").value(), -128);
  EXPECT_FALSE(Unmarshal<int8_t>("128").has_value());
  EXPECT_FALSE(Unmarshal<int8_t>("-129").has_value());
  EXPECT_EQ(Unmarshal<uint16_t>("65535").value(), 65535);
  EXPECT_FALSE(Unmarshal<uint16_t>("65536").has_value());
  EXPECT_EQ(Unmarshal<int32_t>("-2147483648").value(), std::numeric_limits<int32_t>::min());
  EXPECT_FALSE(Unmarshal<int32_t>("2147483648").has_value());
  EXPECT_EQ(Unmarshal<uint32_t>("4294967295").value(), std::numeric_limits<uint32_t>::max());
  EXPECT_EQ(Unmarshal<int64_t>("-9223372036854775808").value(), kMin64);
  EXPECT_EQ(Unmarshal<uint64_t>("18446744073709551615").value(), kMaxU64);
  // Minus zero has a sign but is not negative, so an unsigned integer accepts it.
  EXPECT_EQ(Unmarshal<uint64_t>("-0").value(), 0u);
  EXPECT_EQ(Unmarshal<double>("3").value(), 3.0);
  EXPECT_EQ(Unmarshal<double>("18446744073709551615").value(), 18446744073709551615.0);
  EXPECT_EQ(Unmarshal<float>("0.1").value(), 0.1f);
  // The length is given because a plain literal would end at the embedded zero byte.
  EXPECT_EQ(Unmarshal<std::string>(R"("a\u0000b")").value(), std::string("a\0b", 3));
  // Outside a record there is no field to name, so the message gives the type alone.
  EXPECT_EQ(Unmarshal<int>("\"1\"").error().Message(), "json: cannot read string into int32");
  double d = 0;
  // JSON text cannot express infinity, so the value is built directly to reach the decoder's own
  // check.
  EXPECT_EQ(Decode(Json(INFINITY), d).error().Message(), "json: cannot read number out of range into float64");

  EXPECT_EQ(Marshal(int8_t{-5}), "-5");
  EXPECT_EQ(Marshal(uint8_t{200}), "200");
  EXPECT_EQ(Marshal(0.1f), "0.1");
  EXPECT_EQ(Marshal(std::nan("")), "null");
  // The literal is split because "\xffb" would be read as one longer hex escape.
  EXPECT_EQ(Marshal(std::string("a\xff" "b")), "\"a\xEF\xBF\xBD" "b\"") << "invalid UTF-8 becomes U+FFFD";
  EXPECT_EQ(Marshal(std::map<std::string, std::string>{{"k\xfe", "v"}}), "{\"k\xEF\xBF\xBD\":\"v\"}");
}

TEST(Wire, TopLevelContainersOfRecords) {
  auto tags = Unmarshal<std::vector<Tag>>(R"([{"name":"a"},{"ab":2}])");
  ASSERT_TRUE(tags.has_value());
  EXPECT_EQ(*tags, (std::vector<Tag>{Tag{"a", 0, 0}, Tag{"", 2, 0}}));
  // A null list at the top level decodes to an empty one, unlike a null in place of a record,
  // which is an error.
  EXPECT_EQ(Unmarshal<std::vector<Tag>>("null").value(), std::vector<Tag>{});

  using ByName = std::map<std::string, Tag>;
  const ByName byName{{"z", Tag{"z", 0, 0}}, {"a", Tag{"a", 1, 0}}};
  EXPECT_EQ(Marshal(byName), R"({"a":{"name":"a","ab":1},"z":{"name":"z"}})");
  EXPECT_EQ(Unmarshal<ByName>(Marshal(byName)).value(), byName);

  EXPECT_EQ(Marshal(std::optional<Tag>{}), "null");
  EXPECT_EQ(Unmarshal<std::optional<Tag>>("null").value(), std::nullopt);
  EXPECT_EQ(Unmarshal<std::optional<Tag>>(R"({"name":"x"})").value(), std::optional<Tag>(Tag{"x", 0, 0}));
  EXPECT_EQ(Marshal(std::vector<std::optional<int64_t>>{1, std::nullopt}), "[1,null]");
}

TEST(Wire, InheritedMembersAreReachedThroughTheRecord) {
  auto ev = Unmarshal<shop::Event>(R"({"label":"l","ts":-7,"kind":"k"})");
  ASSERT_TRUE(ev.has_value());
  EXPECT_EQ(ev->label, "l");
  EXPECT_EQ(ev->ts, -7);
  EXPECT_EQ(ev->kind, "k");
  EXPECT_EQ(Marshal(*ev), R"({"label":"l","ts":-7,"kind":"k"})");
}

TEST(Wire, MarshalIndentWritesReadableLines) {
  EXPECT_EQ(MarshalIndent(Encode(Tag{"a", 1, 0})), "{\n  \"name\": \"a\",\n  \"ab\": 1\n}");
  // Empty arrays and objects stay on one line whatever the indent.
  EXPECT_EQ(MarshalIndent(Json::parse("[[],{}]"), 1), "[\n [],\n {}\n]");
  // A discarded value has no JSON form, and the library's own dump would print a marker that is
  // not JSON; null keeps the output parseable.
  EXPECT_EQ(MarshalIndent(Json(Json::value_t::discarded)), "null");
}

}  // namespace
}  // namespace bd::wire
