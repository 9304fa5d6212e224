// The key table of "widget.json": one row per field of Settings, in the
// file's order, with the field's JSON type and whether it is written when
// empty. Read and written by file.cpp only.
#pragma once

#include <span>
#include <string_view>

#include "settingsfile/settings.h"

namespace bd::settingsfile::detail {

enum class Kind {
  kBool,
  kInt,     // int64_t
  kUint16,  // uint16_t
  kDouble,
  kText,
  kHotkey,
  kScreenRect,
  kColWidths,
  kTableSorts,
};

struct KeyDesc {
  std::string_view key;
  Kind kind;
  bool always;                    // written also when empty
  void* (*member)(Settings& s);   // the field, of the type its kind names
};

// Keys lists every key in file order.
std::span<const KeyDesc> Keys();

// FindKey is the row whose key matches name without regard to ASCII case;
// nullptr when none.
const KeyDesc* FindKey(std::string_view name);

}  // namespace bd::settingsfile::detail
