// Sending a plausible stat window reading to the server ("stat window"
// task): a document is sent when it differs from the one waiting or the last
// one the server took; a failed send waits 30 s before the same document is
// tried again; only one send is in flight. The capture loop calls Offer
// after a read and Step on every look; the task hands its outcome back
// through an atomically swapped record.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "base/clock.h"
#include "base/error.h"
#include "charstat/charstat.h"
#include "protocol/charstats.h"

namespace bd::charstat {

// Deliver hands a report to the server; an empty Deliver means there is no
// server to send to, and the document waits.
using Deliver = std::function<Result<void>(const protocol::CharacterStatsReport&)>;

class StatSender {
 public:
  // onSent runs on the send task after the server took a document, for
  // whoever keeps views that depend on the character's stats. May be empty.
  explicit StatSender(std::function<void()> onSent = {}) : onSent_(std::move(onSent)) {}
  ~StatSender();

  // Offer takes a reading of the character name (the name gate's) with the
  // job shown on the status bar; another character's window or an
  // implausible reading is dropped. A new document is sent at once.
  void Offer(std::string_view name, std::string_view job, const Stats& s, MonoTime now,
             const Deliver& deliver);

  // Step takes the last send's outcome (a failure is logged as
  // "client: stat window: <error>" and delays the next try by 30 s) and
  // starts a send when a document waits.
  void Step(std::string_view name, MonoTime now, const Deliver& deliver);

  // Busy tells whether a send is in flight.
  bool Busy() const { return busy_.load(); }

 private:
  struct Doc {
    std::string key;  // the document's compact JSON, compared byte for byte
    protocol::CharacterStats stats;
  };
  struct Outcome {
    std::string key;
    std::optional<Error> err;
  };

  std::function<void()> onSent_;
  std::optional<Doc> pending_;
  std::string sent_;
  MonoTime retryAt_{};
  std::atomic<bool> busy_{false};
  std::atomic<std::shared_ptr<const Outcome>> result_;
  std::jthread task_;
};

}  // namespace bd::charstat
