// How a C++ type maps to JSON, as plain data: a Codec per type, a FieldDesc
// per record member, a RecordDesc per record. The templates here only take
// addresses and sizes; every loop over JSON values lives in wire.cpp, so a
// record's field list compiles without the full JSON header.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace bd::wire {

// The JSON value type: objects keep their key order.
using Json = nlohmann::ordered_json;

struct RecordDesc;

namespace detail {

enum class Kind : uint8_t { Bool, Int, Uint, Float32, Float64, String, Raw, Optional, Vector, Map, Record };

// Container access, erased: the element is reached through void pointers.
struct OptionalOps {
  bool (*has)(const void* opt);
  void* (*value)(void* opt);  // the held value, default-constructed first when absent
  void (*reset)(void* opt);
};
struct VectorOps {
  std::size_t (*size)(const void* vec);
  void* (*at)(void* vec, std::size_t i);
  void (*assign)(void* vec, std::size_t n);  // n default-constructed elements
};
struct MapOps {
  using Visit = void (*)(void* ctx, const std::string& key, const void* value);
  std::size_t (*size)(const void* map);
  void (*each)(const void* map, Visit visit, void* ctx);  // in key order
  void* (*slot)(void* map, const std::string& key);       // inserted when missing
  void (*clear)(void* map);
  bool (*has)(const void* map, const std::string& key);
};

struct Codec {
  Kind kind;
  uint8_t size = 0;                        // Int, Uint: bytes of the integer
  std::size_t length = 0;                  // Vector: the fixed length of a std::array, 0 for a std::vector
  const Codec* elem = nullptr;             // Optional, Vector, Map: the element
  const OptionalOps* opt = nullptr;
  const VectorOps* vec = nullptr;
  const MapOps* map = nullptr;
  const RecordDesc& (*record)() = nullptr;  // Record
};

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;
template <class T>
inline constexpr bool kIsVector = false;
template <class T>
inline constexpr bool kIsVector<std::vector<T>> = true;
template <class T>
inline constexpr bool kIsArray = false;
template <class T, std::size_t N>
inline constexpr bool kIsArray<std::array<T, N>> = true;
template <class T>
inline constexpr bool kIsMap = false;
template <class T>
inline constexpr bool kIsMap<std::map<std::string, T>> = true;
template <class T>
inline constexpr bool kUnsupported = false;

}  // namespace detail

// A record is a type with a field list (BD_WIRE_RECORD), found by ADL.
template <class T>
concept Record = requires(const T* p) {
  { BdWireRecord(p) } -> std::same_as<const RecordDesc&>;
};

namespace detail {

template <class T>
consteval Codec MakeCodec();

template <class T>
inline constexpr Codec kCodec = MakeCodec<T>();

template <class T>
inline constexpr OptionalOps kOptionalOps{
    [](const void* o) { return static_cast<const T*>(o)->has_value(); },
    [](void* o) -> void* {
      auto* opt = static_cast<T*>(o);
      if (!opt->has_value()) opt->emplace();
      return &**opt;
    },
    [](void* o) { static_cast<T*>(o)->reset(); },
};

template <class T>
inline constexpr VectorOps kVectorOps{
    [](const void* v) { return static_cast<const T*>(v)->size(); },
    [](void* v, std::size_t i) -> void* { return &(*static_cast<T*>(v))[i]; },
    [](void* v, std::size_t n) {
      static_cast<T*>(v)->clear();
      static_cast<T*>(v)->resize(n);
    },
};

// A std::array keeps its length: the decoder checks it before assigning.
template <class T>
inline constexpr VectorOps kArrayOps{
    [](const void* v) { return static_cast<const T*>(v)->size(); },
    [](void* v, std::size_t i) -> void* { return &(*static_cast<T*>(v))[i]; },
    [](void*, std::size_t) {},
};

template <class T>
inline constexpr MapOps kMapOps{
    [](const void* m) { return static_cast<const T*>(m)->size(); },
    [](const void* m, MapOps::Visit visit, void* ctx) {
      for (const auto& [k, v] : *static_cast<const T*>(m)) visit(ctx, k, &v);
    },
    [](void* m, const std::string& key) -> void* { return &(*static_cast<T*>(m))[key]; },
    [](void* m) { static_cast<T*>(m)->clear(); },
    [](const void* m, const std::string& key) { return static_cast<const T*>(m)->contains(key); },
};

template <class T>
const RecordDesc& RecordOf() {
  return BdWireRecord(static_cast<const T*>(nullptr));
}

template <class T>
consteval Codec MakeCodec() {
  if constexpr (std::is_same_v<T, bool>) {
    return {Kind::Bool};
  } else if constexpr (std::is_integral_v<T>) {
    return {std::is_signed_v<T> ? Kind::Int : Kind::Uint, sizeof(T)};
  } else if constexpr (std::is_same_v<T, float>) {
    return {Kind::Float32};
  } else if constexpr (std::is_same_v<T, double>) {
    return {Kind::Float64};
  } else if constexpr (std::is_same_v<T, std::string>) {
    return {Kind::String};
  } else if constexpr (std::is_same_v<T, Json>) {
    return {Kind::Raw};
  } else if constexpr (kIsOptional<T>) {
    return {.kind = Kind::Optional, .elem = &kCodec<typename T::value_type>, .opt = &kOptionalOps<T>};
  } else if constexpr (kIsVector<T>) {
    static_assert(!std::is_same_v<T, std::vector<bool>>,
                  "bd::wire: std::vector<bool> has no addressable elements; use std::vector<uint8_t>");
    return {.kind = Kind::Vector, .elem = &kCodec<typename T::value_type>, .vec = &kVectorOps<T>};
  } else if constexpr (kIsArray<T>) {
    static_assert(std::tuple_size_v<T> > 0, "bd::wire: a std::array member needs a length");
    return {.kind = Kind::Vector,
            .length = std::tuple_size_v<T>,
            .elem = &kCodec<typename T::value_type>,
            .vec = &kArrayOps<T>};
  } else if constexpr (kIsMap<T>) {
    return {.kind = Kind::Map, .elem = &kCodec<typename T::mapped_type>, .map = &kMapOps<T>};
  } else if constexpr (Record<T>) {
    return {.kind = Kind::Record, .record = &RecordOf<T>};
  } else {
    static_assert(kUnsupported<T>, "bd::wire: member type has no JSON mapping (is BD_WIRE_RECORD declared?)");
  }
}

template <class M>
struct MemberTraits;
template <class R, class T>
struct MemberTraits<T R::*> {
  using Owner = R;
  using Type = T;
};

// MemberOf returns the address of the member inside a record object of type
// Self. Going through Self (not the member's declaring class) keeps members
// inherited from a base at a non-zero offset right.
template <auto Member, class Self>
void* MemberOf(void* record) {
  return &(static_cast<Self*>(record)->*Member);
}

}  // namespace detail

// Cap bounds what is kept of a value from outside as it is decoded: each text
// to `bytes`, cut on a whole character, and each list or map (and each array
// and object of a raw value) to its first `entries`. 0 leaves that side
// unbounded. A field's Cap may also hold its numbers to [lo, hi] (when lo <
// hi; bounds within ±2^53, so that they are exact as integers too). Given to
// a field, it holds for the member and what it contains down to the next
// record (which has fields of its own); given to a decoding, its texts and
// lists hold for every value of the document.
struct Cap {
  std::size_t bytes = 0;
  std::size_t entries = 0;
  double lo = 0;
  double hi = 0;

  bool operator==(const Cap&) const = default;
};

// FieldDesc is one member of a record as the codec sees it.
struct FieldDesc {
  std::string_view key;
  uint8_t flags;
  const detail::Codec* codec;
  void* (*member)(void* record);
  Cap cap{};
};

// RecordDesc is a record's name (for error texts) and its fields in order.
struct RecordDesc {
  std::string_view name;
  const FieldDesc* fields;
  std::size_t count;

  template <std::size_t N>
  constexpr RecordDesc(std::string_view n, const FieldDesc (&f)[N]) : name(n), fields(f), count(N) {}
};

}  // namespace bd::wire
