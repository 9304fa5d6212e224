#include "settingsfile/file.h"

#include <algorithm>
#include <cmath>
#include <expected>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "base/files.h"
#include "base/format.h"
#include "base/wire.h"
#include "settingsfile/bounds.h"
#include "settingsfile/json_text.h"
#include "settingsfile/keys.h"
#include "settingsfile/places.h"

namespace bd::settingsfile {
namespace {

using detail::Kind;
using detail::KeyDesc;
using wire::Json;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

template <class T>
T& Field(const KeyDesc& d, Settings& s) {
  return *static_cast<T*>(d.member(s));
}
template <class T>
const T& Field(const KeyDesc& d, const Settings& s) {
  return *static_cast<const T*>(d.member(const_cast<Settings&>(s)));
}

std::string_view TypeName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::null: return "null";
    default: return "a number";
  }
}

bool SameLower(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return low(x) == low(y);
  });
}

// Why is the reason a value could not be read; empty when it was.
using Why = std::optional<std::string>;

Why ReadInt(const Json& v, int64_t min, int64_t max, std::string_view type, int64_t& out) {
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    const int64_t n = v.get<int64_t>();
    if (n < min || n > max) return fmt::format("{} does not fit {}", n, type);
    out = n;
    return std::nullopt;
  }
  if (v.is_number_unsigned()) {
    const uint64_t n = v.get<uint64_t>();
    if (n > static_cast<uint64_t>(max)) return fmt::format("{} does not fit {}", n, type);
    out = static_cast<int64_t>(n);
    return std::nullopt;
  }
  if (v.is_number_float()) return fmt::format("{} is not a whole number", detail::FormatDouble(v.get<double>()));
  return fmt::format("holds {}, not {}", TypeName(v), type);
}

Why ReadBool(const Json& v, bool& out) {
  if (!v.is_boolean()) return fmt::format("holds {}, not a boolean", TypeName(v));
  out = v.get<bool>();
  return std::nullopt;
}

// ReadText reads a text, cut to the longest kept with a log line naming
// the key.
Why ReadText(const Json& v, std::string_view name, std::string& out) {
  if (!v.is_string()) return fmt::format("holds {}, not a string", TypeName(v));
  const std::string& text = v.get_ref<const std::string&>();
  const std::string_view kept = CutText(text, kMaxTextBytes);
  if (kept.size() < text.size()) {
    applog::Logf("widget: settings: {} is {} bytes long; cut to {}", name, text.size(), kept.size());
  }
  out.assign(kept);
  return std::nullopt;
}

// ReadMeasure reads a screen position or size: any whole number, clipped to
// ±kMeasureLimit (clipped tells whether it was).
Why ReadMeasure(const Json& v, int64_t& out, bool& clipped) {
  clipped = false;
  if (v.is_number_unsigned()) {
    const uint64_t n = v.get<uint64_t>();
    clipped = n > static_cast<uint64_t>(kMeasureLimit);
    out = clipped ? kMeasureLimit : static_cast<int64_t>(n);
    return std::nullopt;
  }
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    out = ClipMeasure(n);
    clipped = out != n;
    return std::nullopt;
  }
  if (v.is_number_float()) return fmt::format("{} is not a whole number", detail::FormatDouble(v.get<double>()));
  return fmt::format("holds {}, not int64", TypeName(v));
}

// ReadMeasureOf is ReadMeasure with a line naming the key when the value
// was clipped, as client.json's bounded numbers are logged.
Why ReadMeasureOf(const Json& v, std::string_view name, int64_t& out) {
  bool clipped = false;
  Why why = ReadMeasure(v, out, clipped);
  if (clipped) {
    applog::Logf("widget: settings: {} {} is outside {}..{}; using {}", name, v.dump(), -kMeasureLimit, kMeasureLimit,
                 out);
  }
  return why;
}

// IsPlace tells whether key is one half of a saved window place, whatever
// its name.
bool IsPlace(std::string_view key) {
  for (const Place& p : Places()) {
    if (key == p.xKey || key == p.yKey) return true;
  }
  for (const PlaceKeys* p : DeclaredPlaces()) {
    if (key == p->x.Name() || key == p->y.Name()) return true;
  }
  return false;
}

// ReadWhole reads the integer of key: a position or size bounded as one,
// any other whole number as an int64.
Why ReadWhole(const Json& v, std::string_view key, int64_t& out) {
  if (IsMeasure(key) || IsPlace(key)) return ReadMeasureOf(v, key, out);
  return ReadInt(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), "int64", out);
}

// ReadReal reads a real number; JSON holds no NaN or infinity, but a
// number beyond a double's range may read as one.
Why ReadReal(const Json& v, double& out) {
  if (!v.is_number()) return fmt::format("holds {}, not a number", TypeName(v));
  const double d = v.get<double>();
  if (!std::isfinite(d)) return fmt::format("{} is out of range", v.dump());
  out = d;
  return std::nullopt;
}

// AtLeast adds to n the bytes v takes at least when written compact (its
// escapes only add), and stops as soon as n passes max, so that a value far
// beyond it is refused without being written whole first.
void AtLeast(const Json& v, size_t max, size_t& n) {
  switch (v.type()) {
    case Json::value_t::object:
      n += 2;
      for (auto it = v.begin(); it != v.end() && n <= max; ++it) {
        n += (it == v.begin() ? 0 : 1) + it.key().size() + 3;  // a comma, the quoted key and a colon
        AtLeast(it.value(), max, n);
      }
      return;
    case Json::value_t::array:
      n += 2;
      for (auto it = v.begin(); it != v.end() && n <= max; ++it) {
        n += it == v.begin() ? 0 : 1;
        AtLeast(*it, max, n);
      }
      return;
    case Json::value_t::string: n += v.get_ref<const std::string&>().size() + 2; return;
    default: n += 1; return;
  }
}

// ReadRaw keeps a value as compact JSON, compacted by the file's own writer
// so that writing and reading it again gives the same text; refused beyond
// the longest kept.
Why ReadRaw(const Json& v, std::string& out) {
  size_t least = 0;
  AtLeast(v, kMaxRawBytes, least);
  if (least > kMaxRawBytes) return fmt::format("holds more than the {} bytes of JSON kept", kMaxRawBytes);
  std::string compact;
  detail::AppendJson(compact, v, -1, /*sortKeys=*/false);
  if (compact.size() > kMaxRawBytes) {
    return fmt::format("holds more than the {} bytes of JSON kept", kMaxRawBytes);
  }
  out = std::move(compact);
  return std::nullopt;
}

// Member is one key of a nested object and how to read it.
struct Member {
  std::string_view key;
  std::function<Why(const Json&)> read;
};

// ReadObject reads the members of an object that it knows, keys matched
// without regard to case; null keeps a member.
Why ReadObject(const Json& v, const std::vector<Member>& members) {
  if (!v.is_object()) return fmt::format("holds {}, not an object", TypeName(v));
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it.value().is_null()) continue;
    for (const Member& m : members) {
      if (!SameLower(m.key, it.key())) continue;
      if (Why why = m.read(it.value())) return fmt::format("{}: {}", m.key, *why);
      break;
    }
  }
  return std::nullopt;
}

// MeasureMember reads a member that is a screen position or size; name is
// the key and the member ("placesOn.x"), as a clipped value is logged.
Member MeasureMember(std::string_view key, std::string name, int64_t& out) {
  return {key, [&out, name = std::move(name)](const Json& j) { return ReadMeasureOf(j, name, out); }};
}
Member U32Member(std::string_view key, uint32_t& out) {
  return {key, [&out](const Json& j) {
            int64_t n = 0;
            Why why = ReadInt(j, 0, std::numeric_limits<uint32_t>::max(), "uint32", n);
            if (!why) out = static_cast<uint32_t>(n);
            return why;
          }};
}
Member BoolMember(std::string_view key, bool& out) {
  return {key, [&out](const Json& j) { return ReadBool(j, out); }};
}

// Cuts counts what a map of tables left out beyond the bounds, for the one
// line that says so.
struct Cuts {
  size_t tables = 0;   // tables beyond kMaxTables or with too long a name
  size_t columns = 0;  // columns beyond kMaxColumns or with too long a name
  size_t clipped = 0;  // widths clipped to ±kMeasureLimit

  void Log(std::string_view name) const {
    if (tables > 0 || columns > 0) {
      applog::Logf("widget: settings: {} keeps at most {} tables of {} columns, names of at most {} bytes; "
                   "{} tables and {} columns are left out",
                   name, kMaxTables, kMaxColumns, kMaxNameBytes, tables, columns);
    }
    if (clipped > 0) {
      applog::Logf("widget: settings: {}: {} widths are outside {}..{} and clipped", name, clipped, -kMeasureLimit,
                   kMeasureLimit);
    }
  }
};

// Room tells whether a map of tables of at most max entries can take key:
// it holds it already, or has room for one more. Either way a look-up, so
// a map at its bound costs no more per entry than one below it.
template <class Map>
bool Room(const Map& m, const std::string& key, size_t max) {
  return key.size() <= kMaxNameBytes && (m.size() < max || m.contains(key));
}

// ReadColWidths reads the column widths over the ones held: a table set to
// null or to no widths is removed (its defaults come back), and no table
// left is no map, so that what is written reads back the same.
Why ReadColWidths(const Json& v, std::string_view name, ColWidths& field) {
  if (!v.is_object()) return fmt::format("holds {}, not an object", TypeName(v));
  ColWidths::value_type widths = field ? *field : ColWidths::value_type{};
  Cuts cuts;
  for (auto table = v.begin(); table != v.end(); ++table) {
    if (!table.value().is_null() && !table.value().is_object()) {
      return fmt::format("{}: holds {}, not an object", table.key(), TypeName(table.value()));
    }
    std::map<std::string, int64_t> columns;
    if (table.value().is_object()) {
      for (auto col = table.value().begin(); col != table.value().end(); ++col) {
        if (col.value().is_null()) continue;
        int64_t width = 0;
        bool clipped = false;
        if (Why why = ReadMeasure(col.value(), width, clipped)) {
          return fmt::format("{}.{}: {}", table.key(), col.key(), *why);
        }
        if (!Room(columns, col.key(), kMaxColumns)) {
          ++cuts.columns;
          continue;
        }
        cuts.clipped += clipped ? 1 : 0;
        columns[col.key()] = width;
      }
    }
    if (columns.empty()) {
      widths.erase(table.key());
    } else if (!Room(widths, table.key(), kMaxTables)) {
      ++cuts.tables;
    } else {
      widths[table.key()] = std::move(columns);
    }
  }
  cuts.Log(name);
  if (widths.empty()) {
    field.reset();
  } else {
    field = std::move(widths);
  }
  return std::nullopt;
}

// ReadTableSorts reads the tables' sorts over the ones held: a table set to
// null is removed, and no table left is no map.
Why ReadTableSorts(const Json& v, std::string_view name, TableSorts& field) {
  if (!v.is_object()) return fmt::format("holds {}, not an object", TypeName(v));
  TableSorts::value_type sorts = field ? *field : TableSorts::value_type{};
  Cuts cuts;
  for (auto table = v.begin(); table != v.end(); ++table) {
    if (table.value().is_null()) {
      sorts.erase(table.key());
      continue;
    }
    TableSort sort;
    Member key{"key", [&sort](const Json& j) {
                 if (!j.is_string()) return Why(fmt::format("holds {}, not a string", TypeName(j)));
                 sort.key = j.get<std::string>();
                 return Why();
               }};
    if (Why why = ReadObject(table.value(), {key, BoolMember("asc", sort.asc)})) {
      return fmt::format("{}: {}", table.key(), *why);
    }
    // A sort by a column whose name no table could have is no sort.
    if (sort.key.size() > kMaxNameBytes || !Room(sorts, table.key(), kMaxTables)) {
      ++cuts.tables;
      continue;
    }
    sorts[table.key()] = std::move(sort);
  }
  cuts.Log(name);
  if (sorts.empty()) {
    field.reset();
  } else {
    field = std::move(sorts);
  }
  return std::nullopt;
}

// DecodeKey reads one key's value into s; on a failure s is unchanged.
Why DecodeKey(const KeyDesc& d, const Json& v, Settings& s) {
  if (v.is_null()) {
    // null keeps a field, but clears the maps.
    if (d.kind == Kind::kColWidths) Field<ColWidths>(d, s).reset();
    if (d.kind == Kind::kTableSorts) Field<TableSorts>(d, s).reset();
    return std::nullopt;
  }
  switch (d.kind) {
    case Kind::kBool: return ReadBool(v, Field<bool>(d, s));
    case Kind::kInt: return ReadWhole(v, d.key, Field<int64_t>(d, s));
    case Kind::kUint16: {
      int64_t n = 0;
      Why why = ReadInt(v, 0, std::numeric_limits<uint16_t>::max(), "uint16", n);
      if (!why) Field<uint16_t>(d, s) = static_cast<uint16_t>(n);
      return why;
    }
    case Kind::kDouble: return ReadReal(v, Field<double>(d, s));
    case Kind::kText: return ReadText(v, d.key, Field<std::string>(d, s));
    case Kind::kHotkey: {
      Hotkey k = Field<Hotkey>(d, s);
      Why why = ReadObject(v, {U32Member("mods", k.mods), U32Member("vk", k.vk)});
      if (!why) Field<Hotkey>(d, s) = k;
      return why;
    }
    case Kind::kScreenRect: {
      ScreenRect r = Field<ScreenRect>(d, s);
      const std::string name(d.key);
      Why why = ReadObject(v, {MeasureMember("x", name + ".x", r.x), MeasureMember("y", name + ".y", r.y),
                               MeasureMember("w", name + ".w", r.w), MeasureMember("h", name + ".h", r.h)});
      if (!why) Field<ScreenRect>(d, s) = r;
      return why;
    }
    case Kind::kColWidths: return ReadColWidths(v, d.key, Field<ColWidths>(d, s));
    case Kind::kTableSorts: return ReadTableSorts(v, d.key, Field<TableSorts>(d, s));
  }
  return std::nullopt;
}

void CopyField(const KeyDesc& d, const Settings& from, Settings& to) {
  switch (d.kind) {
    case Kind::kBool: Field<bool>(d, to) = Field<bool>(d, from); return;
    case Kind::kInt: Field<int64_t>(d, to) = Field<int64_t>(d, from); return;
    case Kind::kUint16: Field<uint16_t>(d, to) = Field<uint16_t>(d, from); return;
    case Kind::kDouble: Field<double>(d, to) = Field<double>(d, from); return;
    case Kind::kText: Field<std::string>(d, to) = Field<std::string>(d, from); return;
    case Kind::kHotkey: Field<Hotkey>(d, to) = Field<Hotkey>(d, from); return;
    case Kind::kScreenRect: Field<ScreenRect>(d, to) = Field<ScreenRect>(d, from); return;
    case Kind::kColWidths: Field<ColWidths>(d, to) = Field<ColWidths>(d, from); return;
    case Kind::kTableSorts: Field<TableSorts>(d, to) = Field<TableSorts>(d, from); return;
  }
}

// ValueOf is one key's value as the file writes it; nullopt when the key is
// left out.
std::optional<Json> ValueOf(const KeyDesc& d, const Settings& s) {
  switch (d.kind) {
    case Kind::kBool: {
      const bool v = Field<bool>(d, s);
      if (!v && !d.always) return std::nullopt;
      return Json(v);
    }
    case Kind::kInt: {
      const int64_t v = Field<int64_t>(d, s);
      if (v == 0 && !d.always) return std::nullopt;
      return Json(v);
    }
    case Kind::kUint16: {
      const uint16_t v = Field<uint16_t>(d, s);
      if (v == 0 && !d.always) return std::nullopt;
      return Json(static_cast<int64_t>(v));
    }
    case Kind::kDouble: {
      const double v = Field<double>(d, s);
      if (v == 0 && !d.always) return std::nullopt;
      return Json(v);
    }
    case Kind::kText: {
      const std::string& v = Field<std::string>(d, s);
      if (v.empty() && !d.always) return std::nullopt;
      return Json(v);
    }
    case Kind::kHotkey: {
      const Hotkey& k = Field<Hotkey>(d, s);
      Json j = Json::object();
      j["mods"] = k.mods;
      j["vk"] = k.vk;
      return j;
    }
    case Kind::kScreenRect: {
      const ScreenRect& r = Field<ScreenRect>(d, s);
      Json j = Json::object();
      j["x"] = r.x;
      j["y"] = r.y;
      j["w"] = r.w;
      j["h"] = r.h;
      return j;
    }
    case Kind::kColWidths: {
      const ColWidths& w = Field<ColWidths>(d, s);
      if (!w || w->empty()) return std::nullopt;
      Json j = Json::object();
      for (const auto& [table, columns] : *w) {  // std::map: byte order
        Json inner = Json::object();
        for (const auto& [col, width] : columns) inner[col] = width;
        j[table] = std::move(inner);
      }
      return j;
    }
    case Kind::kTableSorts: {
      const TableSorts& t = Field<TableSorts>(d, s);
      if (!t || t->empty()) return std::nullopt;
      Json j = Json::object();
      for (const auto& [table, sort] : *t) {
        Json inner = Json::object();
        inner["key"] = sort.key;
        if (sort.asc) inner["asc"] = true;
        j[table] = std::move(inner);
      }
      return j;
    }
  }
  return std::nullopt;
}

// ReadDeclared reads the value of a declared key over its value before
// (an object's members left out keep theirs), brought within its bounds;
// the reason when v cannot be read.
std::expected<std::any, std::string> ReadDeclared(const KeyBase& k, const Json& v, const std::any& before) {
  Why why;
  std::any out;
  switch (k.Kind()) {
    case ValueKind::kBool: {
      bool b = false;
      why = ReadBool(v, b);
      out = b;
      break;
    }
    case ValueKind::kInt: {
      int64_t n = 0;
      why = ReadWhole(v, k.Name(), n);
      out = n;
      break;
    }
    case ValueKind::kDouble: {
      double d = 0;
      why = ReadReal(v, d);
      out = d;
      break;
    }
    case ValueKind::kText: {
      std::string t;
      why = ReadText(v, k.Name(), t);
      out = std::move(t);
      break;
    }
    case ValueKind::kHotkey: {
      Hotkey h = std::any_cast<Hotkey>(before);
      why = ReadObject(v, {U32Member("mods", h.mods), U32Member("vk", h.vk)});
      out = h;
      break;
    }
    case ValueKind::kFlags: {
      const std::vector<std::string_view>& names = k.Members();
      const Flags was = std::any_cast<Flags>(before);
      std::vector<bool> on(names.size(), false);
      for (size_t i = 0; i < names.size(); ++i) on[i] = was.On(static_cast<int>(i));
      std::vector<Member> members;
      for (size_t i = 0; i < names.size(); ++i) {
        members.push_back({names[i], [&on, i](const Json& j) {
                             bool b = false;
                             Why w = ReadBool(j, b);
                             if (!w) on[i] = b;
                             return w;
                           }});
      }
      why = ReadObject(v, members);
      Flags f;
      for (size_t i = 0; i < on.size(); ++i) {
        if (on[i]) f.bits |= 1u << i;
      }
      out = f;
      break;
    }
  }
  if (why) return std::unexpected(*why);
  return k.Normal(out);
}

// HeldJson is a held key as the file writes it; nullopt for a kept text
// that does not parse (never written by this file).
std::optional<Json> HeldJson(const Held& h) {
  if (h.key == nullptr) {
    if (!h.raw) return std::nullopt;
    auto parsed = wire::ParseJSON(*h.raw);
    if (!parsed) return std::nullopt;
    return *parsed;
  }
  const std::any& v = h.value;
  switch (h.key->Kind()) {
    case ValueKind::kBool: return Json(std::any_cast<bool>(v));
    case ValueKind::kInt: return Json(std::any_cast<int64_t>(v));
    case ValueKind::kDouble: return Json(std::any_cast<double>(v));
    case ValueKind::kText: return Json(std::any_cast<const std::string&>(v));
    case ValueKind::kHotkey: {
      const Hotkey& k = std::any_cast<const Hotkey&>(v);
      Json j = Json::object();
      j["mods"] = k.mods;
      j["vk"] = k.vk;
      return j;
    }
    case ValueKind::kFlags: {
      const Flags f = std::any_cast<Flags>(v);
      Json j = Json::object();
      const std::vector<std::string_view>& names = h.key->Members();
      for (size_t i = 0; i < names.size(); ++i) {
        if (f.On(static_cast<int>(i))) j[std::string(names[i])] = true;
      }
      return j;
    }
  }
  return std::nullopt;
}

// ToJson is the record as the file writes it: the keys in the order the
// file was read in, then the fields' keys in their order, then the held
// keys not written yet.
Json ToJson(const Settings& s) {
  Json j = Json::object();
  std::set<std::string, std::less<>> done;
  auto put = [&](std::string_view name) {
    if (done.contains(name)) return;
    if (const KeyDesc* d = detail::FindKey(name); d != nullptr && d->key == name) {
      done.emplace(name);
      if (auto v = ValueOf(*d, s)) j[std::string(d->key)] = std::move(*v);
      return;
    }
    auto it = s.more.find(name);
    if (it == s.more.end()) return;
    done.emplace(name);
    if (auto v = HeldJson(it->second)) j[it->first] = std::move(*v);
  };
  if (s.order.keys) {
    for (const std::string& name : *s.order.keys) put(name);
  }
  for (const KeyDesc& d : detail::Keys()) put(d.key);
  for (const auto& [name, held] : s.more) put(name);
  return j;
}

std::string_view SkipByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  return bytes;
}

// ReadRoot parses the file. When the parser refuses it whole, for a value
// past its limits (an object of too many keys, nesting too deep, a board
// too large) or no JSON at all, the members are read one by one instead: a
// value that cannot be read is refused alone, with a problem naming its key,
// and the rest of the user's settings stay. A text that is not an object of
// members keeps the parser's error.
Result<Json> ReadRoot(std::string_view text, std::vector<std::string>& problems) {
  auto whole = wire::ParseJSON(text);
  if (whole) return std::move(*whole);
  const auto members = detail::TopMembers(text);
  if (!members || members->size() > wire::kMaxKeys) return Fail(whole.error());
  Json root = Json::object();
  auto& kept = root.get_ref<Json::object_t&>();
  std::unordered_map<std::string, std::size_t> at;  // a repeated key keeps its place and takes the last value
  std::size_t keys = members->size();
  for (const detail::Member& m : *members) {
    auto key = wire::ParseJSON(m.key);
    if (!key || !key->is_string()) return Fail(whole.error());
    const std::string name = key->get<std::string>();
    // The document's budget of keys holds for the members kept together.
    const bool within = keys + m.keys <= wire::kMaxDocumentKeys;
    auto value = within ? wire::ParseJSON(m.value)
                        : Result<Json>(Failf("json: document with more than {} keys", wire::kMaxDocumentKeys));
    if (value) keys += m.keys;
    if (!value) {
      problems.push_back(fmt::format("{}: {}", Clip{name, 256}, Clip{value.error().Message()}));
      continue;
    }
    if (auto it = at.find(name); it != at.end()) {
      kept.Container::operator[](it->second).second = std::move(*value);
      continue;
    }
    at.emplace(name, kept.size());
    kept.Container::emplace_back(name, std::move(*value));
  }
  return root;
}

void LogProblems(const std::vector<std::string>& problems, std::string_view keeps) {
  for (const std::string& p : problems) applog::Warnf("widget: settings: key {}; it keeps {}", p, keeps);
}

}  // namespace

std::string EncodeSettings(const Settings& s, bool indent) {
  std::string out;
  detail::AppendJson(out, ToJson(s), indent ? 0 : -1, /*sortKeys=*/false);
  return out;
}

Result<std::vector<std::string>> DecodeSettings(std::string_view bytes, Settings& s, const Settings& fallback) {
  std::vector<std::string> problems;
  Json root = BD_TRYF(ReadRoot(SkipByteOrderMark(bytes), problems), "settings: {}");
  if (!root.is_object()) return Failf("settings: the file holds {}, not an object", TypeName(root));
  Settings work = s;
  std::set<std::string, std::less<>> ordered;
  if (work.order.keys) ordered.insert(work.order.keys->begin(), work.order.keys->end());
  auto note = [&](std::string name) {
    if (ordered.insert(name).second) work.order.keys.Edit().push_back(std::move(name));
  };
  // A held key that cannot be read takes its value in fallback, or none.
  auto fallBack = [&](std::string_view name) {
    auto was = fallback.more.find(name);
    if (was != fallback.more.end()) {
      work.more.insert_or_assign(was->first, was->second);
    } else {
      work.more.erase(name);
    }
  };
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (const KeyDesc* d = detail::FindKey(it.key())) {
      note(std::string(d->key));
      if (Why why = DecodeKey(*d, it.value(), work)) {
        problems.push_back(fmt::format("{}: {}", d->key, *why));
        CopyField(*d, fallback, work);
      }
      continue;
    }
    if (const KeyBase* k = Declared(it.key())) {
      note(std::string(k->Name()));
      if (it.value().is_null()) continue;  // null keeps a value, as it keeps a field
      auto held = work.more.find(k->Name());
      const std::any before =
          held != work.more.end() && held->second.key == k ? held->second.value : k->Normal(std::any());
      auto read = ReadDeclared(*k, it.value(), before);
      if (read) {
        work.Hold(*k, std::move(*read));
        continue;
      }
      problems.push_back(fmt::format("{}: {}", k->Name(), read.error()));
      fallBack(k->Name());
      continue;
    }
    // A key no one here declares: kept as it was read, for the client or
    // feature that knows it.
    note(it.key());
    std::string raw;
    if (Why why = ReadRaw(it.value(), raw)) {
      problems.push_back(fmt::format("{}: {}", it.key(), *why));
      fallBack(it.key());
      continue;
    }
    work.more.insert_or_assign(it.key(), Held{nullptr, {}, std::move(raw)});
  }
  s = std::move(work);
  return problems;
}

Loaded LoadSettings(const std::filesystem::path& path) {
  Loaded out;
  if (path.empty()) return out;
  auto data = ReadFile(path);
  if (!data) {
    if (!data.error().Is(ErrNotExist())) {
      out.unreadable = true;
      applog::Warnf("widget: settings: {}: the defaults are used and the file is left as it is", data.error());
    }
    return out;
  }
  Settings s = Defaults();
  auto problems = DecodeSettings(*data, s, Defaults());
  if (!problems) {
    // Whatever the file held is the user's: keep it beside before a save
    // replaces it.
    std::filesystem::path bad = path;
    bad += ".bad";
    if (auto kept = WriteFileAtomic(bad, *data, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                    TempName::Suffix);
        !kept) {
      out.unreadable = true;
      applog::Warnf("widget: settings: {}: the defaults are used and the file is left as it is ({})",
                    problems.error(), kept.error());
    } else {
      applog::Warnf("widget: settings: {}: the defaults are used; the file is kept as {}", problems.error(),
                    bad.filename().string());
    }
    return out;
  }
  LogProblems(*problems, "its default");
  out.problems = std::move(*problems);
  s.Normalize();
  out.settings = std::move(s);
  return out;
}

Result<void> SaveSettings(const std::filesystem::path& path, const Settings& s) {
  if (path.empty()) return Fail(Error("no settings path"));
  return WriteFileAtomic(path, EncodeSettings(s), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                         TempName::Suffix);
}

Result<Settings> FirstRunSettings(std::string_view bytes, const ScreenRect& primary, const ScreenRect& virtualScreen) {
  Settings s = Defaults();
  auto problems = BD_TRY(DecodeSettings(bytes, s, Defaults()));
  LogProblems(problems, "its default");
  s.Normalize();
  s.RemapPlaces(primary);
  s.placesOn = virtualScreen;
  s.debugLog = false;
  return s;
}

Result<Settings> MergeSettings(std::string_view bytes, const Settings& current) {
  Settings s = current;
  auto problems = BD_TRY(DecodeSettings(bytes, s, current));
  LogProblems(problems, "its current value");
  s.Normalize();
  return s;
}

std::vector<std::string> SettingsChanges(const Settings& before, const Settings& after) {
  const Json a = ToJson(before);
  const Json b = ToJson(after);
  std::set<std::string> keys;  // byte order
  for (auto it = a.begin(); it != a.end(); ++it) keys.insert(it.key());
  for (auto it = b.begin(); it != b.end(); ++it) keys.insert(it.key());
  auto render = [](const Json& j, const std::string& key) -> std::string {
    if (!j.contains(key)) return "(none)";
    std::string out;
    detail::AppendJson(out, j.at(key), -1, /*sortKeys=*/true);
    if (out.size() > 80) out = out.substr(0, 77) + "...";
    return out;
  };
  std::vector<std::string> changes;
  for (const std::string& key : keys) {
    std::string was = render(a, key);
    std::string now = render(b, key);
    if (was != now) changes.push_back(fmt::format("{}: {} -> {}", key, was, now));
  }
  return changes;
}

}  // namespace bd::settingsfile
