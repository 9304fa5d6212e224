// The stand-in's trends board data: an invented answer of the trends
// package's fixture, moved to the time of the request (its ages, its days
// and its listing times keep their distance from now), for any realm asked,
// and the market days of the fixture's chart items.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "protocol/market.h"
#include "protocol/trends.h"

namespace bd::standin {

// TrendsFile is the fixture the stand-in answers from.
std::filesystem::path TrendsFile();

// DayText is the UTC day of a Unix time in milliseconds, "YYYY-MM-DD".
std::string DayText(int64_t ms);

// MarketTrendsAnswer is the fixture's answer for region and server at
// nowMs; an empty answer of the realm when the fixture cannot be read.
protocol::MarketTrends MarketTrendsAnswer(const std::filesystem::path& file, const std::string& region,
                                          const std::string& server, int64_t nowMs);

// TrendsItemDays are an item's market days in the fixture, moved to nowMs;
// none for an item the fixture has no days of.
std::optional<std::vector<protocol::MarketItemDay>> TrendsItemDays(const std::filesystem::path& file,
                                                                   const std::string& id, int64_t nowMs);

}  // namespace bd::standin
