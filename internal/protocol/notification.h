// The notification bell's list and the bodies of its calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/wire.h"

namespace bd::protocol {

// Notification is one entry of the bell; times are Unix ms.
struct Notification {
  int64_t id = 0;
  std::string kind{};
  std::string title{};
  std::string text{};   // body text
  std::string mapId{};  // a shared map
  std::string from{};   // who sent it
  int64_t at = 0;
  int64_t questId = 0;  // a shared quest
  int64_t readAt = 0;

  bool operator==(const Notification&) const = default;
};
BD_WIRE_RECORD(Notification);

// NotificationsView is the bell's list.
struct NotificationsView {
  std::vector<Notification> items{};
  int64_t unread = 0;
  int64_t rev = 0;  // the list's revision

  bool operator==(const NotificationsView&) const = default;
};
BD_WIRE_RECORD(NotificationsView);

// NotificationsMark is the body of marking notifications read or unread.
// "ids" is sent only when a list is given, an empty one as [].
struct NotificationsMark {
  bool read = false;
  std::optional<std::vector<int64_t>> ids{};

  bool operator==(const NotificationsMark&) const = default;
};
BD_WIRE_RECORD(NotificationsMark);

// NotificationsClear is the body of clearing notifications; without ids it
// is the empty object.
struct NotificationsClear {
  std::optional<std::vector<int64_t>> ids{};

  bool operator==(const NotificationsClear&) const = default;
};
BD_WIRE_RECORD(NotificationsClear);

}  // namespace bd::protocol
