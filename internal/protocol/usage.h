// The usage report's body.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "base/wire.h"

namespace bd::protocol {

// UsageCounts is the body of the usage report: a count per counter name.
struct UsageCounts {
  std::map<std::string, int64_t> counts{};

  bool operator==(const UsageCounts&) const = default;
};
BD_WIRE_RECORD(UsageCounts);

}  // namespace bd::protocol
