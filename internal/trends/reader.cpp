// The loose reader of board texts. It walks the text once and keeps only
// what a board can use: building the whole JSON tree first, with the JSON
// library's own reader, cost more than the 100 µs a drag may spend
// re-reading the board. A repeated key counts as its last value, as it does
// in a JSON tree.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <optional>

#include "base/utf8.h"
#include "base/wire.h"
#include "trends/board.h"
#include "trends/text.h"

namespace bd::trends {
namespace {

// Loose is one JSON value as the walk sees it: what kind it is and, for a
// number or a text, its value.
struct Loose {
  enum Type { kNull, kOther, kInteger, kFloat, kText } type = kOther;
  int64_t integer = 0;      // kInteger
  double number = 0;        // kInteger and kFloat
  std::string_view text{};  // kText, valid during the call

  bool IsNumber() const { return type == kInteger || type == kFloat; }
};

// Stamp is a time in Unix seconds: a whole number above 0 and below 2^53
// (where a double stops holding every whole number), else 0.
int64_t Stamp(const Loose& v) {
  constexpr int64_t kLimit = int64_t{1} << 53;
  if (v.type == Loose::kInteger) return v.integer > 0 && v.integer < kLimit ? v.integer : 0;
  if (v.type != Loose::kFloat) return 0;
  const double d = v.number;
  return d > 0 && d < static_cast<double>(kLimit) && std::trunc(d) == d ? static_cast<int64_t>(d) : 0;
}

// SmallWhole is the decimal text of a whole number of magnitude below a
// million, the numbers an option may be written as; empty for any other.
std::string SmallWhole(const Loose& v) {
  constexpr double kLimit = 1'000'000;
  if (v.type == Loose::kInteger) return std::abs(v.number) < kLimit ? std::to_string(v.integer) : "";
  if (v.type != Loose::kFloat || std::trunc(v.number) != v.number || std::fabs(v.number) >= kLimit) return "";
  return std::to_string(static_cast<int64_t>(v.number));
}

// Clamp is a size rounded (halves away from zero) into low..high; low for a
// value that is not a number or rounds to 0.
int Clamp(const std::optional<double>& v, int low, int high) {
  if (!v) return low;
  const double r = std::round(*v);
  if (r == 0) return low;
  return static_cast<int>(std::clamp(r, static_cast<double>(low), static_cast<double>(high)));
}

std::string TextOf(const Loose& v) { return v.type == Loose::kText ? std::string(v.text) : std::string(); }

// The member names the reader knows; every other name is kOther.
enum class Name : uint8_t {
  kOther,
  kV,
  kWidgets,
  kId,
  kKind,
  kW,
  kH,
  kOpts,
  kName,
  kAt,
  kCats,
  kItems,
  kGone,
  kChart,
  kDir,
  kSource,
  kMin,
  kBy,
  kPeriod,
  kShow,
  kCat,
  kUnder,
  kView,
  kSort,
  kRows,
  kStyle,
};
constexpr std::pair<std::string_view, Name> kNames[] = {
    {"v", Name::kV},           {"widgets", Name::kWidgets},
    {"id", Name::kId},         {"kind", Name::kKind},
    {"w", Name::kW},           {"h", Name::kH},
    {"opts", Name::kOpts},     {"name", Name::kName},
    {"at", Name::kAt},         {"cats", Name::kCats},
    {"items", Name::kItems},   {"gone", Name::kGone},
    {"chart", Name::kChart},   {"dir", Name::kDir},
    {"source", Name::kSource}, {"min", Name::kMin},
    {"by", Name::kBy},         {"period", Name::kPeriod},
    {"show", Name::kShow},     {"cat", Name::kCat},
    {"under", Name::kUnder},   {"view", Name::kView},
    {"sort", Name::kSort},     {"rows", Name::kRows},
    {"style", Name::kStyle},
};

// NameOf turns a member name into the reader's own, once per member, so
// that the walk compares small numbers instead of texts.
Name NameOf(std::string_view text) {
  // Most names are told apart by their length and first letter; the table
  // settles the rest.
  if (text.empty() || text.size() > 7) return Name::kOther;
  for (const auto& [name, n] : kNames) {
    if (name.size() == text.size() && name[0] == text[0] && name == text) return n;
  }
  return Name::kOther;
}

// TextOf is the text of a known name ("" for kOther).
std::string_view TextOf(Name n) {
  for (const auto& [name, k] : kNames) {
    if (k == n) return name;
  }
  return "";
}

// Entry is one entry of the widget list as written.
struct Entry {
  std::string id;
  std::string kind;
  std::optional<double> w;
  std::optional<double> h;
  Opts opts;
  bool optsBad = false;  // "opts" is neither an object nor null
};

// What the walk is inside of.
enum class Role { kRoot, kWidgets, kEntry, kOpts, kCats, kItems, kGone, kItem, kMark, kSkip };

class LooseReader {
 public:
  enum class List { kMissing, kNull, kList, kBad };

  bool rootNull = false;  // the text is null
  bool failed = false;    // not JSON, or not an object
  bool vOne = false;      // "v" is the number 1
  List widgets = List::kMissing;
  std::vector<Entry> entries;

  // The walk's events; each gives false to stop the walk.

  // Value takes a value that is no container.
  bool Value(const Loose& v) {
    if (frames_.empty()) {
      rootNull = v.type == Loose::kNull;
      failed = !rootNull;
      return rootNull;
    }
    switch (frames_.back().role) {
      case Role::kRoot:
        if (key() == Name::kV) {
          vOne = v.IsNumber() && v.number == 1;
        } else if (key() == Name::kWidgets) {
          entries.clear();
          widgets = v.type == Loose::kNull ? List::kNull : List::kBad;
        }
        break;
      case Role::kWidgets:
        widgets = List::kBad;  // an entry that is not an object
        break;
      case Role::kEntry:
        EntryValue(v);
        break;
      case Role::kOpts:
        ResetOption(key());
        if (v.type == Loose::kText) {
          opts().Set(TextOf(key()), v.text);
        } else if (std::string whole = SmallWhole(v); !whole.empty()) {
          opts().Set(TextOf(key()), whole);
        }
        break;
      case Role::kCats:
        if (v.type == Loose::kText) opts().cats.emplace_back(v.text);
        break;
      case Role::kItem:
        if (key() == Name::kId) opts().items.back().id = TextOf(v);
        if (key() == Name::kName) opts().items.back().name = TextOf(v);
        if (key() == Name::kAt) opts().items.back().at = Stamp(v);
        break;
      case Role::kMark:
        if (key() == Name::kId) opts().gone.back().id = TextOf(v);
        if (key() == Name::kAt) opts().gone.back().at = Stamp(v);
        break;
      case Role::kItems:
      case Role::kGone:
      case Role::kSkip:
        break;
    }
    return true;
  }

  // Key names the member whose value comes next.
  void Key(std::string_view k) { frames_.back().key = NameOf(k); }

  // Open enters a container and says what it is to the walk.
  bool Open(bool object);
  // Close leaves the container.
  bool Close() {
    if (frames_.back().role == Role::kEntry && entry().optsBad) widgets = List::kBad;
    frames_.pop_back();
    return true;
  }

 private:
  struct Frame {
    Role role;
    Name key = Name::kOther;  // the object member whose value comes next
  };

  Entry& entry() { return entries.back(); }
  Opts& opts() { return entry().opts; }
  Name key() const { return frames_.back().key; }

  // ResetOption empties an option before a repeated key gives it again.
  void ResetOption(Name k) {
    if (k == Name::kCats) {
      opts().cats.clear();
    } else if (k == Name::kItems) {
      opts().items.clear();
    } else if (k == Name::kGone) {
      opts().gone.clear();
    } else {
      opts().Set(TextOf(k), "");
    }
  }

  void EntryValue(const Loose& v) {
    const Name k = key();
    if (k == Name::kId) {
      entry().id = TextOf(v);
    } else if (k == Name::kKind) {
      entry().kind = TextOf(v);
    } else if (k == Name::kW || k == Name::kH) {
      (k == Name::kW ? entry().w : entry().h) = v.IsNumber() ? std::optional<double>(v.number) : std::nullopt;
    } else if (k == Name::kOpts) {
      entry().opts = Opts{};
      entry().optsBad = v.type != Loose::kNull;
    }
  }

  std::vector<Frame> frames_;
};

bool LooseReader::Open(bool object) {
  if (frames_.size() >= static_cast<std::size_t>(wire::kMaxDepth)) {
    failed = true;
    return false;
  }
  if (frames_.empty()) {
    failed = !object;
    frames_.push_back({Role::kRoot});
    return object;
  }
  Role role = Role::kSkip;
  switch (frames_.back().role) {
    case Role::kRoot:
      if (key() == Name::kV) {
        vOne = false;
      } else if (key() == Name::kWidgets) {
        entries.clear();
        widgets = object ? List::kBad : List::kList;
        if (!object) role = Role::kWidgets;
      }
      break;
    case Role::kWidgets:
      if (object) {
        entries.emplace_back();
        role = Role::kEntry;
      } else {
        widgets = List::kBad;
      }
      break;
    case Role::kEntry:
      if (key() == Name::kOpts) {
        entry().opts = Opts{};
        entry().optsBad = !object;
        if (object) role = Role::kOpts;
      } else {
        EntryValue(Loose{Loose::kOther});
      }
      break;
    case Role::kOpts:
      ResetOption(key());
      if (!object && key() == Name::kCats) role = Role::kCats;
      if (!object && key() == Name::kItems) role = Role::kItems;
      if (!object && key() == Name::kGone) role = Role::kGone;
      break;
    case Role::kItems:
      if (object) {
        opts().items.emplace_back();
        role = Role::kItem;
      }
      break;
    case Role::kGone:
      if (object) {
        opts().gone.emplace_back();
        role = Role::kMark;
      }
      break;
    case Role::kItem:
    case Role::kMark:
      Value(Loose{Loose::kOther});  // a container where a text or a number belongs
      break;
    case Role::kCats:
    case Role::kSkip:
      break;
  }
  frames_.push_back({role});
  return true;
}

// Walk reads JSON text strictly (as RFC 8259 has it, UTF-8 checked, a
// leading byte-order mark skipped) and hands each value to the reader; it
// stops at the first fault or when the reader says so.
class Walk {
 public:
  Walk(std::string_view text, LooseReader& reader) : p_(text.data()), end_(text.data() + text.size()), r_(reader) {
    if (end_ - p_ >= 3 && std::string_view(p_, 3) == "\xEF\xBB\xBF") p_ += 3;
  }

  // Whole tells whether the text is one JSON value the reader took whole.
  bool Whole() {
    if (!Value()) return false;
    Space();
    return p_ == end_;
  }

 private:
  void Space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  bool Eat(char c) {
    Space();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  bool Value() {
    Space();
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return Object();
      case '[':
        return Array();
      case '"': {
        std::string_view text;
        return Text(text_, text) && r_.Value(Loose{Loose::kText, 0, 0, text});
      }
      case 't':
        return Word("true") && r_.Value(Loose{Loose::kOther});
      case 'f':
        return Word("false") && r_.Value(Loose{Loose::kOther});
      case 'n':
        return Word("null") && r_.Value(Loose{Loose::kNull});
      default:
        return Number();
    }
  }

  bool Object() {
    ++p_;
    if (!r_.Open(true)) return false;
    if (Eat('}')) return r_.Close();
    do {
      Space();
      std::string_view name;
      if (p_ == end_ || *p_ != '"' || !Text(key_, name)) return false;
      r_.Key(name);
      if (!Eat(':') || !Value()) return false;
    } while (Eat(','));
    return Eat('}') && r_.Close();
  }

  bool Array() {
    ++p_;
    if (!r_.Open(false)) return false;
    if (Eat(']')) return r_.Close();
    do {
      if (!Value()) return false;
    } while (Eat(','));
    return Eat(']') && r_.Close();
  }

  bool Word(std::string_view w) {
    if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }

  // Hex4 reads the four hex digits of a \u escape.
  bool Hex4(char32_t& out) {
    if (end_ - p_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i, ++p_) {
      const char c = *p_;
      const int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
      if (d < 0) return false;
      out = out * 16 + static_cast<char32_t>(d);
    }
    return true;
  }

  static void PutUTF8(std::string& out, char32_t c) { AppendUtf8(out, c); }

  // Plain skips the characters of a string that stand for themselves; it
  // gives false at a byte that is no UTF-8.
  bool Plain() {
    while (p_ != end_) {
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"' || c == '\\' || c < 0x20) return true;
      if (c < 0x80) {
        ++p_;
        continue;
      }
      char32_t cp;
      const std::size_t len = detail::NextChar(std::string_view(p_, end_ - p_), 0, &cp);
      if (len == 1) return false;
      p_ += len;
    }
    return true;
  }

  // Text reads a string (p_ at its opening quote): out is its text, in the
  // walked text itself when it has no escapes, else decoded into buf.
  bool Text(std::string& buf, std::string_view& out) {
    ++p_;
    const char* start = p_;
    if (!Plain()) return false;
    if (p_ != end_ && *p_ == '"') {
      out = std::string_view(start, p_ - start);
      ++p_;
      return true;
    }
    buf.assign(start, p_);
    if (!Escaped(buf)) return false;
    out = buf;
    return true;
  }

  // Escaped goes on with a string from its first character that does not
  // stand for itself, appending to out.
  bool Escaped(std::string& out) {
    for (;;) {
      const char* run = p_;
      while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
             static_cast<unsigned char>(*p_) < 0x80) {
        ++p_;
      }
      out.append(run, p_);
      if (p_ == end_) return false;
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;  // a control character must be escaped
      if (c >= 0x80) {
        char32_t cp;
        const std::size_t len = detail::NextChar(std::string_view(p_, end_ - p_), 0, &cp);
        if (len == 1) return false;  // no UTF-8
        out.append(p_, len);
        p_ += len;
        continue;
      }
      ++p_;  // the backslash
      if (p_ == end_) return false;
      switch (*p_++) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char32_t cp;
          if (!Hex4(cp)) return false;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate alone
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            char32_t low;
            if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          PutUTF8(out, cp);
          break;
        }
        default:
          return false;
      }
    }
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  bool Number() {
    const char* start = p_;
    if (p_ != end_ && *p_ == '-') ++p_;
    if (p_ == end_ || !Digit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && Digit(*p_)) ++p_;
    }
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ != end_ && Digit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !Digit(*p_)) return false;
      while (p_ != end_ && Digit(*p_)) ++p_;
    }
    if (whole) {
      int64_t i = 0;
      if (auto [at, ec] = std::from_chars(start, p_, i); ec == std::errc{}) {
        return r_.Value(Loose{Loose::kInteger, i, static_cast<double>(i)});
      }
    }
    // A fraction, an exponent, or a whole number past 64 bits: as a double;
    // one beyond a double's range is no number JSON can hold.
    double d = 0;
    if (auto [at, ec] = std::from_chars(start, p_, d); ec == std::errc::result_out_of_range) {
      // Too large or too small for a double: strtod tells which (infinite,
      // or 0 for a number too close to 0, which JSON allows).
      d = std::strtod(std::string(start, p_).c_str(), nullptr);
    }
    return std::isfinite(d) && r_.Value(Loose{Loose::kFloat, 0, d});
  }

  const char* p_;
  const char* end_;
  LooseReader& r_;
  std::string text_;
  std::string key_;
};

bool Blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

bool GoodID(std::string_view id) {
  constexpr std::size_t kIDLength = 7;  // "w" and six of 0-9a-z
  if (id.size() != kIDLength || id[0] != 'w') return false;
  return std::ranges::all_of(id.substr(1), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

}  // namespace

BoardRead BoardFrom(std::string_view text) {
  if (Blank(text)) return {Fresh(), Fallback::kNone};
  LooseReader r;
  const bool parsed = Walk(text, r).Whole();
  if (parsed && r.rootNull) return {Fresh(), Fallback::kNone};
  // Any other text that is no board of this version: not JSON, not an
  // object, "v" not the number 1, no widget list, or a list of which an
  // entry is not an object or has options that are not an object.
  if (!parsed || r.failed || !r.vOne || r.widgets != LooseReader::List::kList) {
    return {Fresh(), Fallback::kUnreadable};
  }

  Board b;
  for (Entry& e : r.entries) {
    if (b.widgets.size() >= static_cast<std::size_t>(kMaxWidgets)) break;
    if (!KindOf(e.kind)) continue;
    std::string id = std::move(e.id);
    if (!GoodID(id) || b.Find(id) >= 0) id = NewID(b.widgets);
    b.widgets.push_back(Widget{.id = std::move(id),
                               .kind = e.kind,
                               .w = Clamp(e.w, 1, 3),
                               .h = Clamp(e.h, 1, 3),
                               .opts = CleanOpts(e.kind, e.opts)});
  }
  return {std::move(b), Fallback::kNo};
}

}  // namespace bd::trends
