// EXP statistics and the EXP goal.
#include "ctl/endpoints_detail.h"

namespace bd::ctl {

using detail::Fetch;
using detail::FetchWith;

Result<protocol::StatsMaps> Client::StatsMaps() const {
  // A client with kStatsTimeout replaces the default one that Fetch would use, because the
  // statistics reads may take longer to answer.
  const HTTP http(kStatsTimeout);
  return FetchWith<protocol::StatsMaps>(*this, http, "GET", "/api/stats/maps");
}

Result<protocol::MapStatsBundle> Client::MapStats(std::string_view mapId) const {
  const HTTP http(kStatsTimeout);
  return FetchWith<protocol::MapStatsBundle>(*this, http, "GET", "/api/stats/maps/" + detail::Seg(mapId));
}

Result<protocol::StatsHistory> Client::StatsHistory() const {
  const HTTP http(kStatsTimeout);
  return FetchWith<protocol::StatsHistory>(*this, http, "GET", "/api/stats/history");
}

// Escaping matters most here: a map id of ".." goes out as %2E%2E, whereas a bare
// /api/stats/maps/.. could resolve to /api/stats, the address DeleteAllStats uses.
Result<void> Client::ResetMapStats(std::string_view mapId) const {
  return Call("DELETE", "/api/stats/maps/" + detail::Seg(mapId));
}

Result<void> Client::DeleteAllStats() const { return Call("DELETE", "/api/stats"); }

Result<protocol::ExpGoalAnswer> Client::ExpGoal(std::string_view character) const {
  return Fetch<protocol::ExpGoalAnswer>(*this, "GET", "/api/stats/goal?character=" + detail::QE(character));
}

Result<protocol::ExpGoalAnswer> Client::SetExpGoal(std::string_view character, int64_t level,
                                                   std::string_view date) const {
  // A level of zero or less removes the goal: the character moves to the query and the date is
  // ignored.
  if (level <= 0) {
    return Fetch<protocol::ExpGoalAnswer>(*this, "DELETE", "/api/stats/goal?character=" + detail::QE(character));
  }
  // With pct at nullopt the body has no such key, just character, level and date.
  const protocol::ExpGoalPut put{.character = std::string(character), .level = level, .date = std::string(date), .pct = std::nullopt};
  return Fetch<protocol::ExpGoalAnswer>(*this, "PUT", "/api/stats/goal", JSON(put));
}

}  // namespace bd::ctl
