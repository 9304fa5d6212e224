// The ten widget kinds with their titles, sizes, settings and flags.
#include <algorithm>

#include "trends/board.h"

namespace bd::trends {
namespace {

// Builds the Field shared by the drop-down settings; members not named here keep the defaults that
// Field gives them. Nothing checks that def is one of values, so each caller must see to it, as
// the table below does: "mesos" is both the default of the "chart" setting and one of its three
// values.
Field ChoiceField(std::string_view key, std::string_view label, std::vector<Choice> values, std::string_view def) {
  return Field{.key = key, .label = label, .type = FieldType::kChoice, .values = std::move(values), .def = def};
}

// NumChoice is a choice whose value is kept as a whole number.
Field NumChoice(std::string_view key, std::string_view label, std::vector<Choice> values, std::string_view def) {
  // The values and the default stay text, such as "25" for the table's rows; only the num flag
  // sets this field apart from a plain choice. Give it only values that read as whole numbers.
  Field f = ChoiceField(key, label, std::move(values), def);
  f.num = true;
  return f;
}

// Builds the whole table anew at each call, so other code should go through Kinds, which calls it
// once and keeps the result. Designated initialisers must follow the order in which the struct
// declares its members, so a new entry has to name them in the same order as these.
std::vector<Kind> MakeKinds() {
  // An entry that leaves out chart or panel gets the default for it; "watch" is the only one that
  // sets panel, which keeps it out of the catalogue and takes the size row from its settings. The
  // order of fields matters too: LayoutSettings stacks the rows in that order and records a
  // field's index in chipFor, so moving a field changes the numbers that its chips carry. A new
  // kind must also be named in CatalogueOrder to be offered.
  return {
      {.kind = "today",
       .title = "The market today",
       .about = "Sales, mesos traded, items listed and stores open in the last 24 hours, and the last 7 days as "
                "columns.",
       .w = 3,
       .h = 1,
       .fields = {ChoiceField("chart", "Columns",
                              {{"mesos", "Mesos traded"}, {"sales", "Sales"}, {"new", "New listings"}}, "mesos")},
       .chart = true},
      {.kind = "moves",
       .title = "Trends",
       .about = "The items whose price rose or fell most: the last 24 hours against the 7 days before.",
       .w = 1,
       .h = 2,
       .fields = {ChoiceField("dir", "Show", {{"both", "Risers and fallers"}, {"up", "Risers"}, {"down", "Fallers"}},
                              "both"),
                  ChoiceField("source", "Prices of",
                              {{"ours", "Brannockdale's market"}, {"outside", "The outside source"}}, "ours"),
                  NumChoice("min", "Sales at least", {{"3", "3"}, {"5", "5"}, {"10", "10"}}, "3")}},
      {.kind = "traded",
       .title = "Most traded",
       .about = "The items that sold most, by sales, units or mesos.",
       .w = 1,
       .h = 2,
       .fields = {ChoiceField("by", "By", {{"sales", "Sales"}, {"units", "Units"}, {"mesos", "Mesos"}}, "sales"),
                  ChoiceField("period", "Over", {{"24h", "24 hours"}, {"7d", "7 days"}}, "24h")}},
      {.kind = "live",
       .title = "Live feed",
       .about = "What just happened: the newest sales and the newest listings, as they come.",
       .w = 1,
       .h = 2,
       .fields = {ChoiceField("show", "Show",
                              {{"all", "Sales and listings"}, {"sales", "Sales"}, {"listings", "Listings"}}, "all")}},
      {.kind = "listings",
       .title = "New listings",
       .about = "The items just put up for sale, with their price against the item's typical price.",
       .w = 2,
       .h = 2,
       .fields = {ChoiceField("cat", "Category", {{"", "All"}}, ""),
                  ChoiceField("under", "Only", {{"", "Any price"}, {"typical", "Under the typical price"}}, "")}},
      {.kind = "deals",
       .title = "Deals",
       .about = "Clean items listed well under their typical price, or under what an NPC pays for them.",
       .w = 1,
       .h = 2,
       .fields = {ChoiceField(
                      "kind", "Under",
                      {{"all", "Typical or NPC price"}, {"typical", "The typical price"}, {"npc", "The NPC price"}},
                      "all"),
                  NumChoice("min", "At least", {{"10", "10% under"}, {"20", "20% under"}, {"30", "30% under"}},
                            "10")}},
      {.kind = "watch",
       .title = "Watchlist",
       .about = "The items you watch, in the panel on the left: their typical price, the last 24 hours, the lowest "
                "ask and the week.",
       .w = 1,
       .h = 2,
       .fields = {Field{.key = "items", .label = "Items", .type = FieldType::kItems}},
       .panel = true},
      {.kind = "chart",
       .title = "Price chart",
       .about = "The price a day of up to 3 items, as candles (green rising, red falling), bars or a line, over a "
                "week, a month or 3 months; or of the most traded item.",
       .w = 2,
       .h = 2,
       .fields = {ChoiceField(
                      "style", "Style",
                      {{"candles", "Candles"}, {"ohlc", "OHLC bars"}, {"risefall", "Rise and fall"}, {"line", "Line"}},
                      "candles"),
                  ChoiceField("period", "Over", {{"week", "A week"}, {"month", "A month"}, {"quarter", "Three months"}},
                              "week"),
                  Field{.key = "items", .label = "Items (none: the most traded)", .type = FieldType::kItems}},
       .chart = true},
      {.kind = "index",
       .title = "Category index",
       .about = "Each category's price level over the week, 100 on its first day: is a category getting dearer?",
       .w = 1,
       .h = 2,
       .fields = {ChoiceField("view", "Show", {{"bars", "The week's change"}, {"lines", "Day by day"}}, "bars"),
                  Field{.key = "cats", .label = "Categories (none: the 5 most traded)", .type = FieldType::kCats}},
       .chart = true},
      {.kind = "table",
       .title = "Market table",
       .about = "Every item traded, sortable: typical price, the last 24 hours, the change, the lowest ask, the "
                "outside price.",
       .w = 3,
       .h = 3,
       .fields =
           {ChoiceField(
                "sort", "Sort by",
                {{"traded", "Most traded"}, {"change", "Biggest change"}, {"price", "Highest price"}, {"name", "Name"}},
                "traded"),
            ChoiceField("cat", "Category", {{"", "All"}}, ""),
            NumChoice("rows", "Rows", {{"25", "25"}, {"50", "50"}, {"100", "100"}}, "25")}},
  };
}

}  // namespace

const std::vector<Kind>& Kinds() {
  // Built at the first call and kept until the program ends. As the vector is const and never
  // grows, pointers and references into it stay valid, which KindOf relies on.
  static const std::vector<Kind> kinds = MakeKinds();
  return kinds;
}

// Gives a pointer into the shared table, so the caller must not free it. A name that matches no
// entry exactly gives nullptr, which callers have to test for, as OnBoard and LayoutSettings do.
const Kind* KindOf(std::string_view kind) {
  const auto& kinds = Kinds();
  auto it = std::ranges::find(kinds, kind, &Kind::kind);
  return it == kinds.end() ? nullptr : &*it;
}

// An unknown kind counts as on the board, since only a kind found with its panel flag set gives
// false. A misspelt name is therefore not filtered out here.
bool OnBoard(std::string_view kind) {
  const Kind* k = KindOf(kind);
  return !k || !k->panel;
}

// The 3 agrees with the chart's description, which promises up to 3 items. The name is not looked
// up, so every other text, even an unknown kind, gets kMaxWatched.
std::size_t PickLimit(std::string_view kind) { return kind == "chart" ? 3 : kMaxWatched; }

// The order in which Catalogue offers the kinds, kept apart from the table in MakeKinds. The two
// lists must be kept in step by hand: a kind missing here is never offered, while a name here
// without an entry there would still pass OnBoard and get a card.
const std::vector<std::string_view>& CatalogueOrder() {
  static const std::vector<std::string_view> order = {"today", "moves", "traded", "live",  "listings",
                                                      "deals", "watch", "chart",  "index", "table"};
  return order;
}

}  // namespace bd::trends
