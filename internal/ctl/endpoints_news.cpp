// The notification bell, the game maker's news and the game-data updates.
#include "ctl/endpoints_detail.h"

namespace bd::ctl {

using detail::Fetch;

Result<protocol::NotificationsView> Client::Notifications() const {
  return Fetch<protocol::NotificationsView>(*this, "GET", "/api/notifications");
}

// Leaving ids at nullopt keeps the key out of the body, so marking without a list sends just
// {"read":false}; with ids 4 and 5 and read true it sends {"read":true,"ids":[4,5]}.
Result<protocol::NotificationsView> Client::MarkNotifications(std::optional<std::vector<int64_t>> ids,
                                                              bool read) const {
  const protocol::NotificationsMark body{.read = read, .ids = std::move(ids)};
  return Fetch<protocol::NotificationsView>(*this, "POST", "/api/notifications", JSON(body));
}

// A call without ids still has a body: it posts the empty object {}, not an empty string.
Result<protocol::NotificationsView> Client::ClearNotifications(std::optional<std::vector<int64_t>> ids) const {
  return Fetch<protocol::NotificationsView>(*this, "POST", "/api/notifications/clear",
                                            JSON(protocol::NotificationsClear{std::move(ids)}));
}

Result<protocol::NotificationsView> Client::DeleteNotification(int64_t id) const {
  // The id is written as decimal digits, so it needs no escaping as a path segment.
  return Fetch<protocol::NotificationsView>(*this, "DELETE", "/api/notifications/" + std::to_string(id));
}

Result<protocol::NexonNews> Client::NexonNews() const {
  return Fetch<protocol::NexonNews>(*this, "GET", "/api/news/nexon");
}

Result<protocol::NewsRead> Client::NewsRead() const {
  return Fetch<protocol::NewsRead>(*this, "GET", "/api/news/read");
}

// Empty strings and a false all stay out of the body: tab "nexon", an empty id and ids a and b
// give {"tab":"nexon","ids":["a","b"]}.
Result<protocol::NewsRead> Client::MarkNewsRead(std::string_view tab, std::string_view id,
                                                const std::vector<std::string>& ids, bool all) const {
  const protocol::NewsReadMark body{.tab = std::string(tab), .id = std::string(id), .ids = ids, .all = all};
  return Fetch<protocol::NewsRead>(*this, "POST", "/api/news/read", JSON(body));
}

Result<protocol::GameUpdateTopic> Client::GameUpdate(std::string_view build) const {
  // Seg keeps the build within one path segment; "v2.5/x" goes out as v2.5%2Fx, where a bare slash
  // would address a different path.
  return Fetch<protocol::GameUpdateTopic>(*this, "GET", "/api/news/game/" + detail::Seg(build));
}

}  // namespace bd::ctl
