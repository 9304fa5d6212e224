// The controller side of the notifications: each request of the inbox
// becomes one call of the server's notifications API on a task of its own,
// and the answer goes back to the widget as a fresh BellInfo.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "ctl/ctl.h"
#include "notices/notice.h"
#include "protocol/notification.h"

namespace bd::notices {

// The note shown under the list when a request failed.
inline constexpr std::string_view kUnreachableNote = "Notifications could not be reached: try again in a moment.";

// BellNotices converts the server's notifications into the widget's list
// (loaded, no note).
BellInfo BellNotices(const std::vector<protocol::Notification>& items, int64_t unread);

// BellOutcome is what one request gives: the list to show, whether it is
// the server's own answer (kept for the next request), and whether there is
// anything to show at all (an unknown operation gives nothing).
struct BellOutcome {
  BellInfo info{};
  bool keep = false;
  bool ok = false;
};

// BellRun performs one operation on the client. A failed call answers the
// current list with the unreachable note (not kept); the failure goes to the
// debug log, as network failures do.
BellOutcome BellRun(const ctl::Client& client, const BellOp& op, const BellInfo& current);

// BellController serves the inbox's requests. Every request carries a
// generation; an answer that is older than the newest request when it
// arrives is dropped, so a slow list can never overwrite a later delete.
class BellController {
 public:
  using ClientFn = std::function<std::shared_ptr<const ctl::Client>()>;
  using SinkFn = std::function<void(const BellInfo&)>;
  using StartFn = std::function<void(std::string name, std::function<void()> task)>;

  // client gives the current server client (none while signed out or not
  // connected); sink hands a list to the widget (empty when the program runs
  // without its interface); start runs a named one-shot task.
  BellController(ClientFn client, SinkFn sink, StartFn start);

  // Bell returns at once after starting the "bell" task for op. The task
  // reaches the controller, so its owner waits for the started tasks (the
  // controller's task set) before the controller goes away.
  void Bell(const BellOp& op);

  // Last is the last list the server answered.
  BellInfo Last() const;

 private:
  void Run(uint64_t generation, const BellOp& op);

  ClientFn client_;
  SinkFn sink_;
  StartFn start_;
  mutable std::mutex mu_;
  BellInfo last_{};
  uint64_t issued_ = 0;  // the newest request's generation
};

}  // namespace bd::notices
