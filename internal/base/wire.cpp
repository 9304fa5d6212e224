// The one encoder and decoder behind every wire record: it walks the Codec
// descriptions of wire_codec.h, so no JSON code is instantiated per record.
#include "base/wire.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/utf8.h"

namespace bd::wire::detail {
namespace {

using value_t = Json::value_t;

// Where a value sits, for error texts: the nearest record and its key.
struct Place {
  std::string_view record;
  std::string_view key;
};

std::string TypeName(const Codec& c) {
  switch (c.kind) {
    case Kind::Bool: return "bool";
    case Kind::Int: return fmt::format("int{}", c.size * 8);
    case Kind::Uint: return fmt::format("uint{}", c.size * 8);
    case Kind::Float32: return "float32";
    case Kind::Float64: return "float64";
    case Kind::String: return "string";
    case Kind::Raw: return "raw JSON";
    case Kind::Optional: return TypeName(*c.elem);
    case Kind::Vector: return (c.length ? fmt::format("[{}]", c.length) : "[]") + TypeName(*c.elem);
    case Kind::Map: return "map[string]" + TypeName(*c.elem);
    case Kind::Record: return std::string(c.record().name);
  }
  return "?";
}

// What a JSON value is, in the words of the server's error texts; numbers
// show themselves since their value is usually the problem.
std::string ValueName(const Json& j) {
  switch (j.type()) {
    case value_t::null: return "null";
    case value_t::boolean: return "bool";
    case value_t::string: return "string";
    case value_t::array: return "array";
    case value_t::object: return "object";
    case value_t::number_integer:
    case value_t::number_unsigned: return "number " + j.dump();
    case value_t::number_float:
      return std::isfinite(j.get<double>()) ? "number " + j.dump() : "number out of range";
    default: return "value";
  }
}

Error Mismatch(const Json& j, const Codec& c, const Place& at) {
  if (at.record.empty()) return Errorf("json: cannot read {} into {}", ValueName(j), TypeName(c));
  return Errorf("json: cannot read {} into {}.{} ({})", ValueName(j), at.record, at.key, TypeName(c));
}

Error LengthMismatch(const Json& j, const Codec& c, const Place& at) {
  if (at.record.empty()) return Errorf("json: cannot read array of {} values into {}", j.size(), TypeName(c));
  return Errorf("json: cannot read array of {} values into {}.{} ({})", j.size(), at.record, at.key, TypeName(c));
}

// Integers of any width are stored and loaded through 64-bit values.
int64_t LoadInt(const void* p, int size) {
  switch (size) {
    case 1: { int8_t v; std::memcpy(&v, p, 1); return v; }
    case 2: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { int32_t v; std::memcpy(&v, p, 4); return v; }
    default: { int64_t v; std::memcpy(&v, p, 8); return v; }
  }
}

uint64_t LoadUint(const void* p, int size) {
  switch (size) {
    case 1: { uint8_t v; std::memcpy(&v, p, 1); return v; }
    case 2: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { uint32_t v; std::memcpy(&v, p, 4); return v; }
    default: { uint64_t v; std::memcpy(&v, p, 8); return v; }
  }
}

// The value bits of an integer of size bytes are the low bytes of its 64-bit
// two's-complement form.
void StoreBits(void* p, int size, uint64_t bits) {
  switch (size) {
    case 1: { auto v = static_cast<uint8_t>(bits); std::memcpy(p, &v, 1); break; }
    case 2: { auto v = static_cast<uint16_t>(bits); std::memcpy(p, &v, 2); break; }
    case 4: { auto v = static_cast<uint32_t>(bits); std::memcpy(p, &v, 4); break; }
    default: std::memcpy(p, &bits, 8); break;
  }
}

Result<void> DecodeInteger(const Codec& c, const Json& j, void* out, const Place& at) {
  // Only exact integers: the parser keeps "1.0" and "1e3" as floating point.
  if (j.type() != value_t::number_integer && j.type() != value_t::number_unsigned) {
    return Fail(Mismatch(j, c, at));
  }
  const bool negative = j.type() == value_t::number_integer && j.get<int64_t>() < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(j.get<int64_t>()) : j.get<uint64_t>();
  const int bits = c.size * 8;
  uint64_t limit;
  if (c.kind == Kind::Uint) {
    limit = negative ? 0 : bits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t{1} << bits) - 1;
  } else {
    limit = negative ? uint64_t{1} << (bits - 1) : (uint64_t{1} << (bits - 1)) - 1;
  }
  if (magnitude > limit) return Fail(Mismatch(j, c, at));
  StoreBits(out, c.size, negative ? 0 - magnitude : magnitude);
  return Ok();
}

Result<void> DecodeFloat(const Codec& c, const Json& j, void* out, const Place& at) {
  if (!j.is_number()) return Fail(Mismatch(j, c, at));
  const double d = j.get<double>();
  if (!std::isfinite(d)) return Fail(Mismatch(j, c, at));
  if (c.kind == Kind::Float64) {
    *static_cast<double*>(out) = d;
    return Ok();
  }
  if (std::fabs(d) > std::numeric_limits<float>::max()) return Fail(Mismatch(j, c, at));
  *static_cast<float*>(out) = static_cast<float>(d);
  return Ok();
}

// Widen gives the double that prints like f's shortest form, so 0.1f is
// written "0.1" rather than "0.10000000149011612".
double Widen(float f) {
  if (!std::isfinite(f)) return f;
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  double d = f;
  if (ec == std::errc{}) std::from_chars(buf, end, d);
  return d;
}

bool EqualFoldASCII(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

const FieldDesc* FindField(const RecordDesc& r, std::string_view key, bool strict) {
  for (std::size_t i = 0; i < r.count; ++i) {
    if (r.fields[i].key == key) return &r.fields[i];
  }
  if (strict) return nullptr;
  for (std::size_t i = 0; i < r.count; ++i) {
    if (EqualFoldASCII(r.fields[i].key, key)) return &r.fields[i];
  }
  return nullptr;
}

// Decoding carries the document's limits and counts what they cut; a strict
// decoding matches keys exactly and refuses one that names no field.
struct Bounds {
  Cap limits;
  Bounded* counts;
  bool strict = false;
};

// Tighter is the stricter of a decoding's limits and a field's cap, side by
// side (0 is no bound); the range is the field's own.
Cap Tighter(Cap limits, Cap field) {
  const auto min = [](std::size_t x, std::size_t y) { return x == 0 ? y : y == 0 ? x : std::min(x, y); };
  return {min(limits.bytes, field.bytes), min(limits.entries, field.entries), field.lo, field.hi};
}

// Clamp brings a decoded number into the cap's range, when it has one.
void Clamp(const Codec& c, void* out, const Cap& cap, Bounds& b) {
  if (!(cap.lo < cap.hi)) return;
  bool moved = false;
  switch (c.kind) {
    case Kind::Int: {
      const int64_t v = LoadInt(out, c.size);
      const int64_t kept = std::clamp(v, static_cast<int64_t>(cap.lo), static_cast<int64_t>(cap.hi));
      moved = kept != v;
      if (moved) StoreBits(out, c.size, static_cast<uint64_t>(kept));
      break;
    }
    case Kind::Uint: {
      const uint64_t v = LoadUint(out, c.size);
      const uint64_t lo = cap.lo <= 0 ? 0 : static_cast<uint64_t>(cap.lo);
      const uint64_t hi = cap.hi <= 0 ? 0 : static_cast<uint64_t>(cap.hi);
      const uint64_t kept = std::clamp(v, lo, hi);
      moved = kept != v;
      if (moved) StoreBits(out, c.size, kept);
      break;
    }
    case Kind::Float32: {
      auto& v = *static_cast<float*>(out);
      const float kept = std::clamp(v, static_cast<float>(cap.lo), static_cast<float>(cap.hi));
      moved = kept != v;
      v = kept;
      break;
    }
    case Kind::Float64: {
      auto& v = *static_cast<double*>(out);
      const double kept = std::clamp(v, cap.lo, cap.hi);
      moved = kept != v;
      v = kept;
      break;
    }
    default: break;
  }
  if (moved && b.counts != nullptr) ++b.counts->numbers;
}

// Kept is how many of n entries a list keeps under cap, counting a cut.
std::size_t Kept(std::size_t n, const Cap& cap, Bounds& b) {
  if (cap.entries == 0 || n <= cap.entries) return n;
  if (b.counts != nullptr) ++b.counts->lists;
  return cap.entries;
}

void CutText(std::string& s, const Cap& cap, Bounds& b) {
  if (cap.bytes != 0 && CutTo(s, cap.bytes) && b.counts != nullptr) ++b.counts->texts;
}

// CappedRaw copies a raw value with every text and container of it bounded.
Json CappedRaw(const Json& j, const Cap& cap, Bounds& b) {
  switch (j.type()) {
    case value_t::string: {
      if (cap.bytes == 0 || j.get_ref<const std::string&>().size() <= cap.bytes) return j;
      std::string s = j.get<std::string>();
      CutText(s, cap, b);
      return s;
    }
    case value_t::array: {
      const auto& items = j.get_ref<const Json::array_t&>();
      Json out = Json::array();
      auto& kept = out.get_ref<Json::array_t&>();
      const std::size_t n = Kept(items.size(), cap, b);
      kept.reserve(n);
      for (std::size_t i = 0; i < n; ++i) kept.push_back(CappedRaw(items[i], cap, b));
      return out;
    }
    case value_t::object: {
      const auto& members = j.get_ref<const Json::object_t&>();
      Json out = Json::object();
      auto& kept = out.get_ref<Json::object_t&>();
      const std::size_t n = Kept(members.size(), cap, b);
      // The keys are unique already: appended without the ordered object's
      // linear search.
      for (std::size_t i = 0; i < n; ++i) {
        const auto& [key, value] = members.Container::operator[](i);
        kept.Container::emplace_back(key, CappedRaw(value, cap, b));
      }
      return out;
    }
    default: return j;
  }
}

Result<void> DecodeAt(const Codec& c, const Json& j, void* out, const Place& at, Bounds& b, const Cap& cap);

Result<void> DecodeRecord(const Codec& c, const Json& j, void* out, const Place& at, Bounds& b) {
  if (!j.is_object()) return Fail(Mismatch(j, c, at));
  const RecordDesc& r = c.record();
  // Keys are visited in document order, so of two keys that reach the same
  // field the later one wins.
  for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
    const FieldDesc* f = FindField(r, key, b.strict);
    if (f == nullptr) {
      if (b.strict) return Failf("json: unknown key {:?} in {}", key, r.name);
      continue;
    }
    BD_TRY(DecodeAt(*f->codec, value, f->member(out), Place{r.name, f->key}, b, Tighter(b.limits, f->cap)));
  }
  return Ok();
}

Result<void> DecodeAt(const Codec& c, const Json& j, void* out, const Place& at, Bounds& b, const Cap& cap) {
  if (j.is_null()) {
    switch (c.kind) {
      case Kind::Optional: c.opt->reset(out); break;
      case Kind::Vector:
        if (c.length == 0) c.vec->assign(out, 0);
        break;
      case Kind::Map: c.map->clear(out); break;
      case Kind::Raw: *static_cast<Json*>(out) = nullptr; break;
      default: break;
    }
    return Ok();
  }
  switch (c.kind) {
    case Kind::Bool:
      if (!j.is_boolean()) return Fail(Mismatch(j, c, at));
      *static_cast<bool*>(out) = j.get<bool>();
      return Ok();
    case Kind::Int:
    case Kind::Uint:
      BD_TRY(DecodeInteger(c, j, out, at));
      Clamp(c, out, cap, b);
      return Ok();
    case Kind::Float32:
    case Kind::Float64:
      BD_TRY(DecodeFloat(c, j, out, at));
      Clamp(c, out, cap, b);
      return Ok();
    case Kind::String: {
      if (!j.is_string()) return Fail(Mismatch(j, c, at));
      const std::string& text = j.get_ref<const std::string&>();
      auto& s = *static_cast<std::string*>(out);
      if (cap.bytes != 0 && text.size() > cap.bytes) {
        s.assign(CutUtf8(text, cap.bytes));
        if (b.counts != nullptr) ++b.counts->texts;
      } else {
        s = text;
      }
      return Ok();
    }
    case Kind::Raw:
      *static_cast<Json*>(out) = cap.bytes == 0 && cap.entries == 0 ? j : CappedRaw(j, cap, b);
      return Ok();
    case Kind::Optional: return DecodeAt(*c.elem, j, c.opt->value(out), at, b, cap);
    case Kind::Vector: {
      if (!j.is_array()) return Fail(Mismatch(j, c, at));
      // A fixed-length list is a record of its own: a longer or shorter one
      // is refused, not cut or padded.
      if (c.length != 0 && j.size() != c.length) return Fail(LengthMismatch(j, c, at));
      const std::size_t n = c.length != 0 ? c.length : Kept(j.size(), cap, b);
      c.vec->assign(out, n);
      for (std::size_t i = 0; i < n; ++i) BD_TRY(DecodeAt(*c.elem, j[i], c.vec->at(out, i), at, b, cap));
      return Ok();
    }
    case Kind::Map: {
      if (!j.is_object()) return Fail(Mismatch(j, c, at));
      // A map keeps the entries it has: of new keys, only as many as make
      // it full.
      const auto& members = j.get_ref<const Json::object_t&>();
      bool cut = false;
      for (const auto& [key, value] : members) {
        // A key is a text too: one too long is dropped, not cut, since a cut
        // one could meet another.
        const bool tooLong = cap.bytes != 0 && key.size() > cap.bytes;
        if (tooLong || (cap.entries != 0 && c.map->size(out) >= cap.entries && !c.map->has(out, key))) {
          cut = true;
          continue;
        }
        BD_TRY(DecodeAt(*c.elem, value, c.map->slot(out, key), at, b, cap));
      }
      if (cut && b.counts != nullptr) ++b.counts->lists;
      return Ok();
    }
    case Kind::Record: return DecodeRecord(c, j, out, at, b);
  }
  return Ok();
}

bool IsEmpty(const Codec& c, const void* v) {
  switch (c.kind) {
    case Kind::Bool: return !*static_cast<const bool*>(v);
    case Kind::Int: return LoadInt(v, c.size) == 0;
    case Kind::Uint: return LoadUint(v, c.size) == 0;
    case Kind::Float32: return *static_cast<const float*>(v) == 0;
    case Kind::Float64: return *static_cast<const double*>(v) == 0;
    case Kind::String: return static_cast<const std::string*>(v)->empty();
    case Kind::Raw: {
      const auto& j = *static_cast<const Json*>(v);
      return j.is_null() || j.is_discarded();
    }
    case Kind::Optional: return !c.opt->has(v);
    case Kind::Vector: return c.vec->size(v) == 0;
    case Kind::Map: return c.map->size(v) == 0;
    case Kind::Record: return false;
  }
  return false;
}

// AppendMember adds a key known to be new. Record keys and std::map keys are
// unique already, so the ordered map's linear duplicate check (quadratic for
// large maps) is skipped.
Json& AppendMember(Json& object, std::string key) {
  auto& members = object.get_ref<Json::object_t&>();
  members.Container::emplace_back(std::move(key), nullptr);
  return members.back().second;
}

void EncodeAt(const Codec& c, const void* v, Json& out);

void EncodeRecord(const Codec& c, const void* v, Json& out) {
  const RecordDesc& r = c.record();
  out = Json::object();
  // The codec only reads through the member pointers.
  void* record = const_cast<void*>(v);
  for (std::size_t i = 0; i < r.count; ++i) {
    const FieldDesc& f = r.fields[i];
    const void* member = f.member(record);
    if ((f.flags & OmitEmpty) && IsEmpty(*f.codec, member)) continue;
    Json& slot = AppendMember(out, std::string(f.key));
    const bool list = f.codec->kind == Kind::Vector || f.codec->kind == Kind::Map;
    if ((f.flags & NullEmpty) && list && IsEmpty(*f.codec, member)) continue;  // stays null
    EncodeAt(*f.codec, member, slot);
  }
}

void EncodeAt(const Codec& c, const void* v, Json& out) {
  switch (c.kind) {
    case Kind::Bool: out = *static_cast<const bool*>(v); return;
    case Kind::Int: out = LoadInt(v, c.size); return;
    case Kind::Uint: out = LoadUint(v, c.size); return;
    case Kind::Float32: out = Widen(*static_cast<const float*>(v)); return;
    case Kind::Float64: out = *static_cast<const double*>(v); return;
    case Kind::String: out = *static_cast<const std::string*>(v); return;
    case Kind::Raw: {
      const auto& j = *static_cast<const Json*>(v);
      out = j.is_discarded() ? Json(nullptr) : j;
      return;
    }
    case Kind::Optional:
      if (!c.opt->has(v)) {
        out = nullptr;
        return;
      }
      // value() only emplaces into an empty optional; this one holds a value.
      EncodeAt(*c.elem, c.opt->value(const_cast<void*>(v)), out);
      return;
    case Kind::Vector: {
      out = Json::array();
      const std::size_t n = c.vec->size(v);
      auto& items = out.get_ref<Json::array_t&>();
      items.reserve(n);
      for (std::size_t i = 0; i < n; ++i) EncodeAt(*c.elem, c.vec->at(const_cast<void*>(v), i), items.emplace_back());
      return;
    }
    case Kind::Map: {
      out = Json::object();
      struct Visit {
        const Codec* elem;
        Json* out;
      } visit{c.elem, &out};
      c.map->each(
          v,
          [](void* ctx, const std::string& key, const void* value) {
            auto* s = static_cast<Visit*>(ctx);
            EncodeAt(*s->elem, value, AppendMember(*s->out, key));
          },
          &visit);
      return;
    }
    case Kind::Record: EncodeRecord(c, v, out); return;
  }
}

}  // namespace

Json EncodeValue(const Codec& c, const void* value) {
  Json out;
  EncodeAt(c, value, out);
  return out;
}

Result<void> DecodeValue(const Codec& c, const Json& j, void* out, Cap limits, Bounded* bounded, bool strict) {
  // A nested record ignores null, but an answer that is null where a record
  // was asked for is no answer at all.
  if (c.kind == Kind::Record && !j.is_object()) return Fail(Mismatch(j, c, Place{}));
  Bounds b{limits, bounded, strict};
  return DecodeAt(c, j, out, Place{}, b, Cap{limits.bytes, limits.entries});
}

}  // namespace bd::wire::detail
