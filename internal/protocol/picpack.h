// The index of the picture pack installed beside the program.
#pragma once

#include <map>
#include <string>

#include "base/wire.h"

namespace bd::protocol {

// LibraryIndex is the pack's entry "library.json".
struct LibraryIndex {
  std::string built{};  // the pack's build stamp
  std::string world{};  // the stamp of the pack's world-map data
  // Picture path (beginning with "/", as the server names it) → its version.
  std::map<std::string, std::string> pictures{};

  bool operator==(const LibraryIndex&) const = default;
};
BD_WIRE_RECORD(LibraryIndex);

}  // namespace bd::protocol
