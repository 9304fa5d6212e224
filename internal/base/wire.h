// Wire records: the JSON shapes of the server's API as plain structs, each with
// one declarative field list, and one generic encoder/decoder for all of them.
//
//   // point.h
//   struct Point { int64_t x = 0; std::string name; std::vector<Sub> subs; };
//   BD_WIRE_RECORD(Point);
//
//   // point.cpp, in Point's namespace
//   BD_WIRE_FIELDS(Point,
//       BD_FIELD(x, "x"),
//       BD_FIELD(name, "name", bd::wire::OmitEmpty),
//       BD_FIELD(subs, "subs", bd::wire::NullEmpty));
//
// Members may be bool, any integer type, float, double, std::string, Raw,
// another record, or std::optional / std::vector / std::array /
// std::map<std::string, ...> of those. A header that declares a Raw member includes <nlohmann/json.hpp>;
// this header itself stays at json_fwd weight.
//
// Decoding, as the server's own (Go) encoding/json does it:
//  - each key of the object goes to the field with exactly that key, else to
//    the first field whose key matches without regard to ASCII case; unknown
//    keys are ignored, missing keys leave the member as it was, and when a key
//    repeats the last one wins;
//  - null leaves a plain member (scalar, string, record) unchanged, makes an
//    optional empty and empties a vector or map; a Raw member keeps the null;
//  - a vector is replaced by the array; a std::array takes only an array of
//    exactly its length (another length is an error) and ignores null; a map
//    keeps entries the object does not mention; an optional holding a value
//    is decoded into in place;
//  - integers are exact in 64 bits: a number with a fraction or exponent, or
//    one out of the member's range, is an error; a float member accepts any
//    number that fits a float;
//  - a text or list longer than its Cap (the field's, or the one the decoding
//    was given) is cut to it: a text on a whole character, a list to its
//    first entries (a std::array is never cut); a number outside its field's
//    range is brought to the nearer end;
//  - a value of the wrong JSON type is an error naming the record, the key and
//    the member's type: `json: cannot read string into Point.x (int64)`.
//    After an error the target is left partly decoded.
// Encoding writes the fields in declared order and map keys in sorted order.
// Text is dumped with invalid UTF-8 replaced by U+FFFD (as Go does), so
// dumping never fails; NaN and infinities are written as null. Byte vectors
// are arrays of numbers, not base64.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/wire_codec.h"

namespace bd::wire {

// Raw holds a member's JSON as parsed (objects keep their key order) and is
// written back unchanged. A default Raw (null) counts as absent.
using Raw = Json;

// Field flags.
inline constexpr uint8_t Always = 0;
// OmitEmpty leaves the field out when it is false, 0, 0.0, "", an empty
// vector or map, an absent optional or a null Raw. An optional holding 0 is
// written; a nested record is always written.
inline constexpr uint8_t OmitEmpty = 1 << 0;
// NullEmpty writes an empty vector or map as null, the way a nil list reads.
inline constexpr uint8_t NullEmpty = 1 << 1;

// Field describes one member of record Self under a JSON key, with its flags
// and the Cap that bounds it as it is decoded. Self defaults to the class
// that declares Member; BD_FIELD passes the listed record, so a record may
// list members it inherits (a struct the server embeds).
template <auto Member, class Self = typename detail::MemberTraits<decltype(Member)>::Owner>
constexpr FieldDesc Field(std::string_view key, uint8_t flags = Always, Cap cap = {}) {
  using Type = typename detail::MemberTraits<decltype(Member)>::Type;
  return FieldDesc{key, flags, &detail::kCodec<Type>, &detail::MemberOf<Member, Self>, cap};
}
template <auto Member, class Self = typename detail::MemberTraits<decltype(Member)>::Owner>
constexpr FieldDesc Field(std::string_view key, Cap cap) {
  return Field<Member, Self>(key, Always, cap);
}

// Bounded counts what a decoding cut to its Caps.
struct Bounded {
  std::size_t texts = 0;    // texts shortened
  std::size_t lists = 0;    // lists, maps, arrays and objects shortened
  std::size_t numbers = 0;  // numbers brought into their range

  bool Any() const { return texts != 0 || lists != 0 || numbers != 0; }
  bool operator==(const Bounded&) const = default;
};

namespace detail {
// The loops of wire.cpp, behind the templates below.
Json EncodeValue(const Codec& c, const void* value);
Result<void> DecodeValue(const Codec& c, const Json& j, void* out, Cap limits = {}, Bounded* bounded = nullptr,
                         bool strict = false);
std::string MarshalValue(const Codec& c, const void* value);
Result<void> UnmarshalValue(const Codec& c, std::string_view text, void* out, std::size_t maxKeys,
                            std::size_t maxDocumentKeys, Cap limits = {}, Bounded* bounded = nullptr);
}  // namespace detail

// ParseJSON parses one JSON text in time linear in its length; errors read
// "json: <reason>". Nesting deeper than kMaxDepth is refused so hostile input
// cannot exhaust the stack, and an object of more than maxKeys keys or a
// document of more than maxDocumentKeys keys in all (more than any answer or
// kept file has: many objects just under the first limit would otherwise
// hold a thread for seconds and take hundreds of MB) so it cannot hold a
// thread for long. The text the parser last read is quoted in the reason
// (%q), since it may be any bytes at all.
inline constexpr int kMaxDepth = 1000;
inline constexpr std::size_t kMaxKeys = 10'000;
inline constexpr std::size_t kMaxDocumentKeys = 500'000;
Result<Json> ParseJSON(std::string_view text, std::size_t maxKeys = kMaxKeys,
                       std::size_t maxDocumentKeys = kMaxDocumentKeys);

// ParseFirstJSON parses the first JSON value of text, as ParseJSON does, and
// ignores whatever follows it.
Result<Json> ParseFirstJSON(std::string_view text, std::size_t maxKeys = kMaxKeys,
                            std::size_t maxDocumentKeys = kMaxDocumentKeys);

// Unmarshal parses text and decodes it into a fresh T.
template <class T>
Result<T> Unmarshal(std::string_view text, std::size_t maxKeys = kMaxKeys,
                    std::size_t maxDocumentKeys = kMaxDocumentKeys) {
  T out{};
  BD_TRY(detail::UnmarshalValue(detail::kCodec<T>, text, &out, maxKeys, maxDocumentKeys));
  return out;
}

// UnmarshalCapped is Unmarshal with limits for every value of the document
// on top of the fields' own Caps; bounded (may be null) counts what was cut.
template <class T>
Result<T> UnmarshalCapped(std::string_view text, Cap limits, Bounded* bounded = nullptr) {
  T out{};
  BD_TRY(detail::UnmarshalValue(detail::kCodec<T>, text, &out, kMaxKeys, kMaxDocumentKeys, limits, bounded));
  return out;
}

// Decode reads a parsed value into out (see the rules above); the fields'
// Caps bound it, and limits (when given) every value of the document;
// bounded (may be null) counts what was cut.
template <class T>
Result<void> Decode(const Json& j, T& out, Cap limits = {}, Bounded* bounded = nullptr) {
  return detail::DecodeValue(detail::kCodec<T>, j, &out, limits, bounded);
}

// DecodeStrict reads a parsed value into out like Decode, but for files the
// program writes itself and checks: a key matches a field only exactly, and
// a key that matches no field, at any level, is an error.
template <class T>
Result<void> DecodeStrict(const Json& j, T& out) {
  return detail::DecodeValue(detail::kCodec<T>, j, &out, {}, nullptr, /*strict=*/true);
}

// Marshal writes v as compact JSON.
template <class T>
std::string Marshal(const T& v) {
  return detail::MarshalValue(detail::kCodec<T>, &v);
}

// Encode returns v as a Json value. (Declared auto so that only callers, who
// hold a Json anyway, need the full JSON header.)
template <class T>
auto Encode(const T& v) {
  return detail::EncodeValue(detail::kCodec<T>, &v);
}

// MarshalIndent writes j over several lines, indent spaces per level.
std::string MarshalIndent(const Json& j, int indent = 2);

}  // namespace bd::wire

// BD_WIRE_RECORD(Type) declares Type a record; put it after the struct, in the
// struct's namespace. The field list is defined once with BD_WIRE_FIELDS.
#define BD_WIRE_RECORD(Type) const ::bd::wire::RecordDesc& BdWireRecord(const Type*)

// BD_WIRE_FIELDS(Type, BD_FIELD(...), ...) defines Type's field list, in
// Type's namespace, in one .cpp file.
#define BD_WIRE_FIELDS(Type, ...)                                         \
  const ::bd::wire::RecordDesc& BdWireRecord(const Type*) {               \
    using BdWireSelf = Type;                                              \
    static constexpr ::bd::wire::FieldDesc kFields[] = {__VA_ARGS__};     \
    static constexpr ::bd::wire::RecordDesc kRecord{#Type, kFields};      \
    return kRecord;                                                       \
  }                                                                       \
  static_assert(true)

// BD_FIELD(member, "key"[, flags][, Cap]) is one entry of a BD_WIRE_FIELDS
// list.
#define BD_FIELD(member, key, ...) \
  ::bd::wire::Field<&BdWireSelf::member, BdWireSelf>(key __VA_OPT__(, ) __VA_ARGS__)
