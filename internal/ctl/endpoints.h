// The records the endpoint methods of Client hand back where one answer
// record does not say it all, the reader of the bulk archive, and the limits
// and time-outs of the endpoints that do not use the default call.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "img/image.h"
#include "protocol/account.h"
#include "protocol/bulk.h"
#include "protocol/charstats.h"
#include "protocol/item.h"
#include "protocol/live.h"
#include "protocol/market.h"
#include "protocol/measurement.h"
#include "protocol/news.h"
#include "protocol/notification.h"
#include "protocol/prices.h"
#include "protocol/query.h"
#include "protocol/search.h"
#include "protocol/stats.h"
#include "protocol/status.h"
#include "protocol/store.h"
#include "protocol/trends.h"
#include "protocol/usage.h"
#include "protocol/vistrel.h"
#include "protocol/world.h"
#include "questtypes/questtypes.h"
#include "skills/skills.h"

namespace bd::ctl {

// Time-outs of the endpoints that need more than the default call: the
// statistics and price lookups are computed on demand, pictures and the
// trends board are large, and the bulk archive is larger still.
inline constexpr std::chrono::seconds kStatsTimeout{10};
inline constexpr std::chrono::seconds kPriceTimeout{10};
inline constexpr std::chrono::seconds kPictureTimeout{10};
inline constexpr std::chrono::seconds kTrendsTimeout{15};
inline constexpr std::chrono::seconds kBulkTimeout{30};

// Byte limits of the answers read outside the common call.
inline constexpr std::size_t kMaxPictureBytes = 4 << 20;     // one picture, exactly 4 MiB allowed
inline constexpr std::size_t kMaxMapPictureBytes = 8 << 20;  // a map picture is decoded from at most this
inline constexpr std::size_t kMaxTrendsBytes = 16 << 20;     // the trends board
inline constexpr std::size_t kMaxBulkBytes = 40 << 20;       // the bulk archive, and each of its entries unpacked

// What a bulk archive may unpack to in all, and how many entries it may hold:
// a small archive must not be able to fill the memory of the PC.
inline constexpr std::size_t kMaxBulkTotalBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxBulkEntries = 50'000;

// The entry of the bulk archive that says what the archive holds.
inline constexpr std::string_view kBulkIndex = "bulk.json";

// TrendsFetch is the outcome of a trends board request. On a 304 the board
// is left empty, changed is false and tag is the tag handed in.
struct TrendsFetch {
  protocol::MarketTrends board{};
  std::string tag{};  // the answer's "ETag" (empty when it sent none)
  bool changed = false;
};

// BulkData is what a bulk archive holds: the index's three parts, and every
// other entry's bytes by its name in the archive.
struct BulkData {
  std::vector<protocol::BulkMap> maps{};
  std::optional<protocol::BulkWorld> world{};
  std::vector<protocol::BulkPicture> pictures{};
  std::map<std::string, std::string> entries{};
};

// ReadBulk reads a bulk archive from memory. It refuses an archive of more
// than kMaxBulkEntries entries, of more than kMaxBulkTotalBytes unpacked, an
// entry of more than kMaxBulkBytes, and an entry whose name holds "..", a
// backslash or starts as an absolute path; an archive without an entry named
// exactly "bulk.json" (not inside a folder) is an error too.
Result<BulkData> ReadBulk(std::string_view archive);

}  // namespace bd::ctl
