// A trends answer kept in a file, with the market days of its chart items
// and the time it was made at, as the picture tool, the benchmarks and the
// stand-in server read it ("now" in Unix ms, "trends" the answer, "items"
// the item views by id).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "base/error.h"
#include "protocol/market.h"
#include "protocol/trends.h"

namespace bd::trends {

struct Fixture {
  int64_t now = 0;
  protocol::MarketTrends trends{};
  std::map<std::string, protocol::MarketItemView> items{};
};

// LoadFixture reads a fixture file; an error names the file.
Result<Fixture> LoadFixture(const std::filesystem::path& file);

}  // namespace bd::trends
