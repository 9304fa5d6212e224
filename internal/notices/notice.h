// The notifications as the widget holds them, and the requests the inbox
// makes of the controller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bd::notices {

// Notice is one notification as the inbox shows it.
struct Notice {
  int64_t id = 0;
  std::string kind{};  // "map-share", "quest-share" or another kind of the server's
  std::string title{};
  std::string text{};     // second line, may be empty
  std::string mapId{};    // a shared map, may be empty
  std::string from{};     // who sent it, may be empty
  std::string questId{};  // a shared quest as decimal text, empty when none
  int64_t at = 0;         // arrival, Unix milliseconds
  int64_t readAt = 0;     // Unix milliseconds; 0 = unread

  bool Unread() const { return readAt == 0; }
  friend bool operator==(const Notice&, const Notice&) = default;
};

// BellInfo is the bell's list with its unread count.
struct BellInfo {
  std::vector<Notice> items{};  // in the server's order
  int64_t unread = 0;
  bool loaded = false;  // a list has been received
  std::string note{};   // a problem to show under the list; empty when none
  friend bool operator==(const BellInfo&, const BellInfo&) = default;
};

// BellOp is one request of the inbox to the controller.
struct BellOp {
  std::string op{};                           // "list", "mark", "open", "clear", "delete"
  std::optional<std::vector<int64_t>> ids{};  // the selection; absent when nothing is selected
  int64_t id = 0;                             // one notice ("open", "delete")
  bool read = false;                          // for "mark"
  friend bool operator==(const BellOp&, const BellOp&) = default;
};

}  // namespace bd::notices
