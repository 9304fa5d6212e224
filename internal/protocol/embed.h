// Field lists of records that carry another record's keys at their own level
// (the server embeds one struct in another). Only the .cpp files of this
// package include this header.
#pragma once

#include "base/wire.h"

// BD_EMBEDDED_FIELD(Base, name, "key"[, flags]) is a BD_FIELD entry for a
// member declared in Base, usable both in Base's own field list and in the list
// of a record derived from Base. The entry reaches the member through the
// record being listed: a plain &Base::name would make the codec treat the
// derived object's address as a Base, which only standard-layout records allow.
// (A member pointer converted to the derived class would say the same, but
// g++ 12 refuses converted member pointers as template arguments.)
#define BD_EMBEDDED_FIELD(Base, name, key, ...)                                                   \
  [] {                                                                                            \
    ::bd::wire::FieldDesc f = ::bd::wire::Field<&Base::name>(key __VA_OPT__(, ) __VA_ARGS__);     \
    f.member = [](void* record) -> void* { return &static_cast<BdWireSelf*>(record)->name; };     \
    return f;                                                                                     \
  }()
