// The Trends board as the user arranges it: its widgets with their sizes and
// options, the table of widget kinds, the default board, the loose reader
// that turns any text into a clean board, the one writer of the board text,
// and the size rule that the account's storage imposes. Pure: nothing here
// draws, locks, logs or talks to the server, and no function changes the
// board it is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bd::trends {

// Pick is an item chosen for a widget: the watchlist's items and a price
// chart's items.
struct Pick {
  std::string id{};    // the item id, 1 to 80 bytes
  std::string name{};  // the name shown, at most 60 characters
  int64_t at = 0;      // Unix seconds it was put on the watchlist; 0 elsewhere
  friend bool operator==(const Pick&, const Pick&) = default;
};

// Gone marks an item taken off the watchlist, so that a merge with an older
// copy of the board does not bring it back.
struct Gone {
  std::string id{};
  int64_t at = 0;  // Unix seconds
  friend bool operator==(const Gone&, const Gone&) = default;
};

// Opts are a widget's options; each kind uses a few (its settings in the
// kind table) and cleaning empties the rest. The text writes a key only when
// its value is not empty (text, 0 or an empty list).
struct Opts {
  std::string chart{};              // today
  std::string dir{};                // moves
  std::string source{};             // moves
  int64_t min = 0;                  // moves, deals
  std::string by{};                 // traded
  std::string period{};             // traded, chart
  std::string show{};               // live
  std::string cat{};                // listings, table
  std::string under{};              // listings
  std::string kind{};               // deals
  std::string view{};               // index
  std::string sort{};               // table
  int64_t rows = 0;                 // table
  std::string style{};              // chart
  std::vector<Pick> items{};        // watch, chart
  std::vector<std::string> cats{};  // index
  std::vector<Gone> gone{};         // watch

  // Get is the option under a JSON key as text: "min" and "rows" as decimal
  // text, the lists and unknown keys as "".
  std::string Get(std::string_view key) const;
  // Set stores text under a JSON key: "min" and "rows" take its whole decimal
  // number (0 when it is none); unknown keys and the lists are ignored.
  void Set(std::string_view key, std::string_view text);

  friend bool operator==(const Opts&, const Opts&) = default;
};

// Widget is one widget of the board, w × h grid cells.
struct Widget {
  std::string id{};    // "w" and six of 0-9a-z, unique within the board
  std::string kind{};  // a kind of the kind table
  int w = 1;           // columns, 1..3
  int h = 1;           // rows, 1..3
  Opts opts{};
  friend bool operator==(const Widget&, const Widget&) = default;
};

// Board is the whole board: the widgets in the order the grid packs them.
struct Board {
  int v = 1;  // the text's format version
  std::vector<Widget> widgets{};

  // Find is the index of the first widget with id, or -1.
  int Find(std::string_view id) const;
  // Fits tells whether the account can store the board: at most kMaxWidgets
  // widgets and a weight of at most kMaxWeight.
  bool Fits() const;

  friend bool operator==(const Board&, const Board&) = default;
};

inline constexpr int kMaxWidgets = 24;
inline constexpr int64_t kMaxWeight = 16'000;
inline constexpr std::size_t kMaxIDBytes = 80;
inline constexpr std::size_t kMaxNameChars = 60;
inline constexpr std::size_t kMaxCatChars = 40;
inline constexpr std::size_t kMaxCats = 5;
inline constexpr std::size_t kMaxWatched = 30;
inline constexpr std::size_t kMaxGone = 30;
// A removal mark older than this is forgotten when the watchlist is merged
// or toggled: by then every copy of the board has seen it.
inline constexpr int64_t kGoneKeptSeconds = 60 * 24 * 3600;

// The kind table.

enum class FieldType { kChoice, kItems, kCats };

// Choice is one value of a choice setting and its label.
struct Choice {
  std::string_view value{};
  std::string_view label{};
};

// Field is one setting of a kind, as the settings overlay offers it.
struct Field {
  std::string_view key{};  // the option's JSON key
  std::string_view label{};
  FieldType type = FieldType::kChoice;
  std::vector<Choice> values{};  // a choice's values in order
  std::string_view def{};        // a choice's default value
  bool num = false;              // a choice stored as a whole number (min, rows)
};

// Kind is a widget kind.
struct Kind {
  std::string_view kind{};   // the name the board text uses
  std::string_view title{};  // shown on the widget and in the catalogue
  std::string_view about{};  // the catalogue's description
  int w = 1;                 // the size a new widget gets
  int h = 1;
  std::vector<Field> fields{};
  bool panel = false;  // lives in a side panel: neither on the board nor in the catalogue
  bool chart = false;  // draws a chart; its rows follow the chart size setting
};

// Kinds is the kind table in its fixed order.
const std::vector<Kind>& Kinds();
// KindOf is the kind named kind, or null.
const Kind* KindOf(std::string_view kind);
// OnBoard tells whether widgets of a kind are drawn on the board (an
// unknown kind counts as on the board).
bool OnBoard(std::string_view kind);
// PickLimit is how many items a kind's widget keeps: 3 for a price chart.
std::size_t PickLimit(std::string_view kind);
// CatalogueOrder is every kind in the order the catalogue lists them.
const std::vector<std::string_view>& CatalogueOrder();

// Reading and writing.

// Fallback says why BoardFrom gave the default board instead of the text's.
enum class Fallback {
  kNo,          // the text was a board
  kNone,        // no board at all: an empty text or null
  kUnreadable,  // a text that is not a board of this version
};
// FallbackName is "none" or "unreadable" ("" for kNo).
std::string_view FallbackName(Fallback f);

struct BoardRead {
  Board board{};
  Fallback fallback = Fallback::kNo;
};

// BoardFrom reads any text into a clean board and never fails: a text that
// cannot serve gives the default board and says why; bad entries are
// skipped, renewed, clamped or cleaned.
BoardRead BoardFrom(std::string_view text);
// BoardJSON is the board text: compact JSON in fixed key order with "<",
// ">", "&", U+2028 and U+2029 escaped, an empty list written as [].
std::string BoardJSON(const Board& board);
// Weight is what the account counts a board text as (its bytes plus one for
// every ":" and "," outside a string).
int64_t Weight(std::string_view text);

// Fresh is the default board with new ids.
Board Fresh();
// NewID is a widget id not used by widgets.
std::string NewID(const std::vector<Widget>& widgets);
// Defaults are a kind's options as a new widget gets them.
Opts Defaults(std::string_view kind);
// CleanOpts keeps of opts only what the kind's settings accept; the rest
// takes the defaults or stays empty.
Opts CleanOpts(std::string_view kind, const Opts& opts);
// CleanPicks keeps picks of a valid, unseen id, names cut, up to limit.
std::vector<Pick> CleanPicks(const std::vector<Pick>& picks, std::size_t limit);

// Edits: each gives a new board, or the board as given when it is refused.

// Add appends a new widget of kind; refused for an unknown kind or when the
// board would not fit.
struct Added {
  Board board{};
  bool added = false;
};
Added Add(const Board& board, std::string_view kind);
// Remove drops every widget with id.
Board Remove(const Board& board, std::string_view id);
// MoveTo puts the widget with id at position (clamped into the list).
Board MoveTo(const Board& board, std::string_view id, int position);
// Resize gives the widget with id the size w × h, each clamped to 1..3.
Board Resize(const Board& board, std::string_view id, int w, int h);
// SetOpts gives the widget with id the cleaned options; refused when the
// board would not fit.
Board SetOpts(const Board& board, std::string_view id, const Opts& opts);
// RestoreBoard is the default board followed by the given board's side-panel
// widgets (the watchlist), which the user keeps through a restore.
Board RestoreBoard(const Board& board);

// ForAccount is a board text as the account may store it: read as a board
// (BoardFrom) and, while it breaks the size rule, its last widget dropped.
// A kept board edited by hand or imported once went to the account as it
// stood. None for a text that is no board.
std::optional<std::string> ForAccount(std::string_view text);

}  // namespace bd::trends
