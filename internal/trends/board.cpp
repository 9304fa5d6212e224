// The board's options, the loose reader, cleaning and the default board.
#include "trends/board.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/wire.h"
#include "trends/ids.h"
#include "trends/text.h"
#include "trends/watch.h"

namespace bd::trends {
namespace {

using Json = wire::Json;

// The options kept as text, by JSON key; "min" and "rows" are numbers.
constexpr std::pair<std::string_view, std::string Opts::*> kTextOpts[] = {
    {"chart", &Opts::chart}, {"dir", &Opts::dir},     {"source", &Opts::source}, {"by", &Opts::by},
    {"period", &Opts::period}, {"show", &Opts::show}, {"cat", &Opts::cat},       {"under", &Opts::under},
    {"kind", &Opts::kind},   {"view", &Opts::view},   {"sort", &Opts::sort},     {"style", &Opts::style},
};

std::string Opts::* TextOpt(std::string_view key) {
  for (const auto& [k, member] : kTextOpts) {
    if (k == key) return member;
  }
  return nullptr;
}

// WholeNumber reads a decimal whole number with an optional sign; 0 when the
// text is none or does not fit.
int64_t WholeNumber(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.starts_with('+')) return 0;
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size()) return 0;
  return v;
}

// The default board: kinds and sizes in packing order.
struct DefaultEntry {
  std::string_view kind;
  int w, h;
};
constexpr DefaultEntry kDefaultBoard[] = {
    {"today", 3, 1}, {"moves", 1, 2}, {"traded", 1, 2}, {"deals", 1, 2}, {"live", 1, 2},
    {"listings", 2, 2}, {"index", 1, 2}, {"chart", 2, 2}, {"table", 3, 3},
};

// An id is "w" and six of 0-9a-z.
constexpr int kIDDigits = 6;
constexpr uint64_t kIDSpace = 2'176'782'336;  // 36^6

bool GoodID(std::string_view id) {
  if (id.size() != 1 + kIDDigits || id[0] != 'w') return false;
  return std::ranges::all_of(id.substr(1), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

bool IDUsed(const std::vector<Widget>& widgets, std::string_view id) {
  return std::ranges::any_of(widgets, [&](const Widget& w) { return w.id == id; });
}

// Loose values of the read text.

const Json* Member(const Json& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string TextOr(const Json* v) { return v && v->is_string() ? v->get<std::string>() : std::string(); }

// Clamp is v rounded (halves away from zero) into low..high; low for a value
// that is not a number or rounds to 0.
int Clamp(const Json* v, int low, int high) {
  if (!v || !v->is_number()) return low;
  const double r = std::round(v->get<double>());
  if (r == 0) return low;
  return static_cast<int>(std::clamp(r, static_cast<double>(low), static_cast<double>(high)));
}

// Stamp is a time in Unix seconds: a whole number above 0 and below 2^53
// (where a double stops holding every whole number), else 0.
int64_t Stamp(const Json* v) {
  constexpr int64_t kLimit = int64_t{1} << 53;
  if (!v || !v->is_number()) return 0;
  if (v->is_number_integer() && !v->is_number_unsigned()) {
    const int64_t n = v->get<int64_t>();
    return n > 0 && n < kLimit ? n : 0;
  }
  if (v->is_number_unsigned()) {
    const uint64_t n = v->get<uint64_t>();
    return n > 0 && n < static_cast<uint64_t>(kLimit) ? static_cast<int64_t>(n) : 0;
  }
  const double d = v->get<double>();
  return d > 0 && d < static_cast<double>(kLimit) && std::trunc(d) == d ? static_cast<int64_t>(d) : 0;
}

// SmallWhole is the decimal text of a whole number of magnitude below a
// million, the numbers an option may be written as; empty for any other.
std::string SmallWhole(const Json& v) {
  constexpr double kLimit = 1'000'000;
  const double d = v.get<double>();
  if (std::trunc(d) != d || std::fabs(d) >= kLimit) return "";
  return std::to_string(static_cast<int64_t>(d));
}

Opts OptsFrom(const Json* object) {
  Opts o;
  if (!object || !object->is_object()) return o;
  for (const auto& [key, v] : object->items()) {
    if (v.is_string()) {
      o.Set(key, v.get_ref<const std::string&>());
    } else if (v.is_number()) {
      if (std::string text = SmallWhole(v); !text.empty()) o.Set(key, text);
    } else if (v.is_array() && key == "cats") {
      for (const Json& e : v) {
        if (e.is_string()) o.cats.push_back(e.get<std::string>());
      }
    } else if (v.is_array() && key == "items") {
      for (const Json& e : v) {
        if (e.is_object()) o.items.push_back({TextOr(Member(e, "id")), TextOr(Member(e, "name")), Stamp(Member(e, "at"))});
      }
    } else if (v.is_array() && key == "gone") {
      for (const Json& e : v) {
        if (e.is_object()) o.gone.push_back({TextOr(Member(e, "id")), Stamp(Member(e, "at"))});
      }
    }
  }
  return o;
}

bool IsOne(const Json* v) { return v && v->is_number() && v->get<double>() == 1.0; }

bool Blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Shaped tells whether the parsed text has the board's shape: an object with
// a list of objects under "widgets", each with options that are an object or
// null, and "v" the number 1. Any other text is a board this version cannot
// read.
bool Shaped(const Json& root) {
  if (!root.is_object()) return false;
  const Json* widgets = Member(root, "widgets");
  if (!widgets || !widgets->is_array() || !IsOne(Member(root, "v"))) return false;
  return std::ranges::all_of(*widgets, [](const Json& e) {
    if (!e.is_object()) return false;
    const Json* opts = Member(e, "opts");
    return !opts || opts->is_null() || opts->is_object();
  });
}

}  // namespace

std::string Opts::Get(std::string_view key) const {
  if (key == "min") return std::to_string(min);
  if (key == "rows") return std::to_string(rows);
  if (auto member = TextOpt(key)) return this->*member;
  return "";
}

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
    case Fallback::kNone: return "none";
    case Fallback::kUnreadable: return "unreadable";
    case Fallback::kNo: break;
  }
  return "";
}

std::string NewID(const std::vector<Widget>& widgets) {
  constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (;;) {
    uint64_t n = GetIDSource().Draw(kIDSpace);
    std::string id(1 + kIDDigits, '0');
    id[0] = 'w';
    for (int i = kIDDigits; i >= 1 && n > 0; --i, n /= 36) id[i] = kDigits[n % 36];
    if (!IDUsed(widgets, id)) return id;
  }
}

Opts Defaults(std::string_view kind) {
  Opts o;
  if (const Kind* k = KindOf(kind)) {
    for (const Field& f : k->fields) {
      if (f.type == FieldType::kChoice) o.Set(f.key, f.def);
    }
  }
  return o;
}

std::vector<Pick> CleanPicks(const std::vector<Pick>& picks, std::size_t limit) {
  std::vector<Pick> kept;
  for (const Pick& p : picks) {
    if (kept.size() >= limit) break;
    if (p.id.empty() || p.id.size() > kMaxIDBytes) continue;
    if (std::ranges::any_of(kept, [&](const Pick& k) { return k.id == p.id; })) continue;
    Pick c = p;
    if (c.name.empty()) c.name = c.id;
    if (detail::Chars(c.name) > kMaxNameChars) c.name = detail::CutChars(c.name, kMaxNameChars);
    kept.push_back(std::move(c));
  }
  return kept;
}

Opts CleanOpts(std::string_view kind, const Opts& opts) {
  Opts o = Defaults(kind);
  const Kind* k = KindOf(kind);
  if (!k) return o;
  for (const Field& f : k->fields) {
    switch (f.type) {
      case FieldType::kChoice: {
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
    b.widgets.push_back(Widget{.id = NewID(b.widgets), .kind = std::string(e.kind), .w = e.w, .h = e.h,
                               .opts = Defaults(e.kind)});
  }
  return b;
}

BoardRead BoardFrom(std::string_view text) {
  if (Blank(text)) return {Fresh(), Fallback::kNone};
  auto parsed = wire::ParseJSON(text);
  if (!parsed) return {Fresh(), Fallback::kUnreadable};
  const Json& root = *parsed;
  if (root.is_null()) return {Fresh(), Fallback::kNone};
  if (!Shaped(root)) return {Fresh(), Fallback::kUnreadable};

  Board b;
  for (const Json& e : *Member(root, "widgets")) {
    if (b.widgets.size() >= static_cast<std::size_t>(kMaxWidgets)) break;
    const std::string kind = TextOr(Member(e, "kind"));
    if (!KindOf(kind)) continue;
    std::string id = TextOr(Member(e, "id"));
    if (!GoodID(id) || IDUsed(b.widgets, id)) id = NewID(b.widgets);
    b.widgets.push_back(Widget{.id = std::move(id),
                               .kind = kind,
                               .w = Clamp(Member(e, "w"), 1, 3),
                               .h = Clamp(Member(e, "h"), 1, 3),
                               .opts = CleanOpts(kind, OptsFrom(Member(e, "opts")))});
  }
  return {std::move(b), Fallback::kNo};
}

}  // namespace bd::trends
