// The board's options, cleaning, new ids and the default board.
#include "trends/board.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include "trends/ids.h"
#include "trends/text.h"
#include "trends/watch.h"

namespace bd::trends {
namespace {

// The options kept as text, by JSON key; "min" and "rows" are numbers.
constexpr std::pair<std::string_view, std::string Opts::*> kTextOpts[] = {
    {"chart", &Opts::chart},   {"dir", &Opts::dir},   {"source", &Opts::source}, {"by", &Opts::by},
    {"period", &Opts::period}, {"show", &Opts::show}, {"cat", &Opts::cat},       {"under", &Opts::under},
    {"kind", &Opts::kind},     {"view", &Opts::view}, {"sort", &Opts::sort},     {"style", &Opts::style},
};

// Get and Set share this lookup, so an option added to the table is both readable and writable.
// The result is null for "min", "rows" and unknown keys, and callers must test it before use.
std::string Opts::*TextOpt(std::string_view key) {
  for (const auto& [k, member] : kTextOpts) {
    if (k == key) return member;
  }
  return nullptr;
}

// WholeNumber reads a decimal whole number with an optional sign; 0 when the
// text is none or does not fit.
int64_t WholeNumber(std::string_view text) {
  // std::from_chars takes a leading minus but no plus, so one plus is removed first.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.starts_with('+')) return 0;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end test refuses a number followed by anything else: "12a" gives 0, not 12. A value beyond
  // int64_t sets ec and gives 0 too.
  if (ec != std::errc{} || end != text.data() + text.size()) return 0;
  return v;
}

// The default board: kinds and sizes in packing order.
struct DefaultEntry {
  std::string_view kind;
  int w, h;
};
constexpr DefaultEntry kDefaultBoard[] = {
    {"today", 3, 1},    {"moves", 1, 2}, {"traded", 1, 2}, {"deals", 1, 2}, {"live", 1, 2},
    {"listings", 2, 2}, {"index", 1, 2}, {"chart", 2, 2},  {"table", 3, 3},
};

// An id is "w" and six of 0-9a-z.
constexpr int kIDDigits = 6;
// Drawing below 36^6 keeps the number within the six digits that NewID has room for.
constexpr uint64_t kIDSpace = 2'176'782'336;  // 36^6

bool IDUsed(const std::vector<Widget>& widgets, std::string_view id) {
  return std::ranges::any_of(widgets, [&](const Widget& w) { return w.id == id; });
}

}  // namespace

std::string Opts::Get(std::string_view key) const {
  if (key == "min") return std::to_string(min);
  if (key == "rows") return std::to_string(rows);
  if (auto member = TextOpt(key)) return this->*member;
  return "";
}

// An unknown key changes nothing, while unreadable text for "min" or "rows" overwrites the old
// number with 0.
void Opts::Set(std::string_view key, std::string_view text) {
  if (key == "min") {
    min = WholeNumber(text);
  } else if (key == "rows") {
    rows = WholeNumber(text);
  } else if (auto member = TextOpt(key)) {
    this->*member = std::string(text);
  }
}

int Board::Find(std::string_view id) const {
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    if (widgets[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

std::string_view FallbackName(Fallback f) {
  switch (f) {
    case Fallback::kNone:
      return "none";
    case Fallback::kUnreadable:
      return "unreadable";
    case Fallback::kNo:
      break;
  }
  return "";
}

// Draws again until the id is unlike those in widgets, so the caller must pass every widget the
// new one will stand beside.
std::string NewID(const std::vector<Widget>& widgets) {
  constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (;;) {
    uint64_t n = GetIDSource().Draw(kIDSpace);
    std::string id(1 + kIDDigits, '0');
    id[0] = 'w';
    // Digits are filled from the right over the zeros already there, so small draws keep their
    // length: 37 gives "w000011".
    for (int i = kIDDigits; i >= 1 && n > 0; --i, n /= 36) id[i] = kDigits[n % 36];
    if (!IDUsed(widgets, id)) return id;
  }
}

// Only choice fields carry a default here; items and cats stay as Opts makes them, as does
// everything for an unknown kind.
Opts Defaults(std::string_view kind) {
  Opts o;
  if (const Kind* k = KindOf(kind)) {
    for (const Field& f : k->fields) {
      if (f.type == FieldType::kChoice) o.Set(f.key, f.def);
    }
  }
  return o;
}

// The first pick with an id wins, and refused picks don't use up the limit: with limit 2, the ids
// a, a, b, c give a and b.
std::vector<Pick> CleanPicks(const std::vector<Pick>& picks, std::size_t limit) {
  std::vector<Pick> kept;
  for (const Pick& p : picks) {
    if (kept.size() >= limit) break;
    if (p.id.empty() || p.id.size() > kMaxIDBytes) continue;
    if (std::ranges::any_of(kept, [&](const Pick& k) { return k.id == p.id; })) continue;
    Pick c = p;
    if (c.name.empty()) c.name = c.id;
    // This runs after the id has stood in for an empty name, so a long id is cut as well.
    if (detail::Chars(c.name) > kMaxNameChars) c.name = detail::CutChars(c.name, kMaxNameChars);
    kept.push_back(std::move(c));
  }
  return kept;
}

// Starts from the defaults and copies over only what passes, so a refused choice falls back to its
// default and options the kind has no field for are dropped.
Opts CleanOpts(std::string_view kind, const Opts& opts) {
  Opts o = Defaults(kind);
  const Kind* k = KindOf(kind);
  if (!k) return o;
  for (const Field& f : k->fields) {
    switch (f.type) {
      case FieldType::kChoice: {
        // Get also turns "min" and "rows" into text, so numeric choices are compared with the
        // allowed values in the same way.
        const std::string v = opts.Get(f.key);
        // A category is any short text: the list of categories is the
        // server's and grows without this version knowing.
        const bool take = f.key == "cat" ? detail::Chars(v) <= kMaxCatChars
                                         : std::ranges::any_of(f.values, [&](const Choice& c) { return c.value == v; });
        if (take) o.Set(f.key, v);
        break;
      }
      case FieldType::kItems:
        o.items = CleanPicks(opts.items, PickLimit(kind));
        // Only a "watch" widget keeps the picks' times, with negative ones raised to 0; for other
        // kinds they are cleared.
        for (Pick& p : o.items) p.at = kind == "watch" ? std::max<int64_t>(p.at, 0) : 0;
        break;
      case FieldType::kCats:
        for (const std::string& c : opts.cats) {
          if (o.cats.size() >= kMaxCats) break;
          const std::size_t n = detail::Chars(c);
          if (n >= 1 && n <= kMaxCatChars && std::ranges::find(o.cats, c) == o.cats.end()) o.cats.push_back(c);
        }
        break;
    }
  }
  if (kind == "watch") {
    Removals removals;
    for (const Gone& g : opts.gone) {
      if (g.id.empty() || g.id.size() > kMaxIDBytes || g.at <= 0) continue;
      // A new id starts at 0 and g.at is above 0 here, so the latest removal of each id remains:
      // times 5, 9 and 7 leave 9.
      int64_t& at = removals[g.id];
      at = std::max(at, g.at);
    }
    o.gone = GoneList(removals, 0);
  }
  return o;
}

Board Fresh() {
  Board b;
  for (const DefaultEntry& e : kDefaultBoard) {
    // NewID runs before push_back changes the vector, so it sees all widgets placed so far and the
    // ids on the board stay distinct.
    b.widgets.push_back(
        Widget{.id = NewID(b.widgets), .kind = std::string(e.kind), .w = e.w, .h = e.h, .opts = Defaults(e.kind)});
  }
  return b;
}

}  // namespace bd::trends
