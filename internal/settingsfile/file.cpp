#include "settingsfile/file.h"

#include <algorithm>
#include <expected>
#include <functional>
#include <limits>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "base/files.h"
#include "base/wire.h"
#include "settingsfile/json_text.h"
#include "settingsfile/keys.h"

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

Why ReadText(const Json& v, std::string& out) {
  if (!v.is_string()) return fmt::format("holds {}, not a string", TypeName(v));
  out = v.get<std::string>();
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

Member IntMember(std::string_view key, int64_t& out, int64_t min, int64_t max, std::string_view type) {
  return {key, [&out, min, max, type](const Json& j) { return ReadInt(j, min, max, type, out); }};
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

constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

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
    case Kind::kInt: return ReadInt(v, kInt64Min, kInt64Max, "int64", Field<int64_t>(d, s));
    case Kind::kUint16: {
      int64_t n = 0;
      Why why = ReadInt(v, 0, std::numeric_limits<uint16_t>::max(), "uint16", n);
      if (!why) Field<uint16_t>(d, s) = static_cast<uint16_t>(n);
      return why;
    }
    case Kind::kDouble:
      if (!v.is_number()) return fmt::format("holds {}, not a number", TypeName(v));
      Field<double>(d, s) = v.get<double>();
      return std::nullopt;
    case Kind::kText: return ReadText(v, Field<std::string>(d, s));
    case Kind::kHotkey: {
      Hotkey k = Field<Hotkey>(d, s);
      Why why = ReadObject(v, {U32Member("mods", k.mods), U32Member("vk", k.vk)});
      if (!why) Field<Hotkey>(d, s) = k;
      return why;
    }
    case Kind::kScreenRect: {
      ScreenRect r = Field<ScreenRect>(d, s);
      Why why = ReadObject(v, {IntMember("x", r.x, kInt64Min, kInt64Max, "int64"),
                               IntMember("y", r.y, kInt64Min, kInt64Max, "int64"),
                               IntMember("w", r.w, kInt64Min, kInt64Max, "int64"),
                               IntMember("h", r.h, kInt64Min, kInt64Max, "int64")});
      if (!why) Field<ScreenRect>(d, s) = r;
      return why;
    }
    case Kind::kColWidths: {
      if (!v.is_object()) return fmt::format("holds {}, not an object", TypeName(v));
      auto widths = Field<ColWidths>(d, s).value_or(ColWidths::value_type{});
      for (auto table = v.begin(); table != v.end(); ++table) {
        if (table.value().is_null()) {
          widths.erase(table.key());
          continue;
        }
        if (!table.value().is_object()) return fmt::format("{}: holds {}, not an object", table.key(), TypeName(table.value()));
        std::map<std::string, int64_t> columns;
        for (auto col = table.value().begin(); col != table.value().end(); ++col) {
          if (col.value().is_null()) continue;
          if (Why why = ReadInt(col.value(), kInt64Min, kInt64Max, "int64", columns[col.key()])) {
            return fmt::format("{}.{}: {}", table.key(), col.key(), *why);
          }
        }
        widths[table.key()] = std::move(columns);
      }
      Field<ColWidths>(d, s) = std::move(widths);
      return std::nullopt;
    }
    case Kind::kTableSorts: {
      if (!v.is_object()) return fmt::format("holds {}, not an object", TypeName(v));
      auto sorts = Field<TableSorts>(d, s).value_or(TableSorts::value_type{});
      for (auto table = v.begin(); table != v.end(); ++table) {
        if (table.value().is_null()) {
          sorts.erase(table.key());
          continue;
        }
        TableSort sort;
        Member key{"key", [&sort](const Json& j) { return ReadText(j, sort.key); }};
        if (Why why = ReadObject(table.value(), {key, BoolMember("asc", sort.asc)})) {
          return fmt::format("{}: {}", table.key(), *why);
        }
        sorts[table.key()] = std::move(sort);
      }
      Field<TableSorts>(d, s) = std::move(sorts);
      return std::nullopt;
    }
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
      why = ReadInt(v, kInt64Min, kInt64Max, "int64", n);
      out = n;
      break;
    }
    case ValueKind::kDouble:
      if (!v.is_number()) {
        why = fmt::format("holds {}, not a number", TypeName(v));
      } else {
        out = v.get<double>();
      }
      break;
    case ValueKind::kText: {
      std::string t;
      why = ReadText(v, t);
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
    auto parsed = wire::ParseJSON(h.raw);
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
  for (const std::string& name : s.order.keys) put(name);
  for (const KeyDesc& d : detail::Keys()) put(d.key);
  for (const auto& [name, held] : s.more) put(name);
  return j;
}

std::string_view SkipByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  return bytes;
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
  Json root = BD_TRYF(wire::ParseJSON(SkipByteOrderMark(bytes)), "settings: {}");
  if (!root.is_object()) return Failf("settings: the file holds {}, not an object", TypeName(root));
  Settings work = s;
  std::vector<std::string> problems;
  std::set<std::string, std::less<>> ordered(work.order.keys.begin(), work.order.keys.end());
  auto note = [&](std::string name) {
    if (ordered.insert(name).second) work.order.keys.push_back(std::move(name));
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
      auto was = fallback.more.find(k->Name());
      if (was != fallback.more.end()) {
        work.more.insert_or_assign(was->first, was->second);
      } else {
        work.more.erase(std::string(k->Name()));
      }
      continue;
    }
    // A key no one here declares: kept as it was read, for the client or
    // feature that knows it.
    note(it.key());
    std::string raw;
    detail::AppendJson(raw, it.value(), -1, /*sortKeys=*/false);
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
