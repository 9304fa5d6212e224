// sender: queues the capture loop's snapshots and posts them in batches to the
// server's ingest endpoint. It has no task of its own: the capture loop calls
// Push on its thread, and Push posts at most one batch, synchronously, unless
// a back-off is running. It also makes the client's instance id, which every
// request to the server carries, and keeps the link state the widget shows.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "base/clock.h"
#include "base/error.h"
#include "ctl/http.h"
#include "protocol/snapshot.h"

namespace bd::sender {

// Link is the state of the road to the server, as the last post left it.
enum class Link : int32_t {
  kConnecting = 0,  // a new sender: nothing posted yet
  kConnected = 1,
  kPaused = 2,       // the server takes snapshots but has paused readings
  kOffline = 3,      // transport failure, time-out or an unexpected status
  kClosed = 4,       // the server is closed to clients
  kOtherClient = 5,  // another client (this PC or this account) is active
  kSignedOut = 6,
};

// String is the link's text for the widget and the log.
std::string_view String(Link link);

// The errors of a post that callers compare against with Error::Is.
const Error& ErrMalformed();    // 400
const Error& ErrSignedOut();    // 401, 403
const Error& ErrOtherClient();  // 409
const Error& ErrClosed();       // 423

// The ingest's limits: the newest kMaxQueued snapshots wait; one post carries
// at most kBatch, so a long outage costs bounded memory and drains by kBatch
// per tick once the server answers again.
inline constexpr std::size_t kMaxQueued = 7200;
inline constexpr std::size_t kBatch = 120;
inline constexpr std::chrono::seconds kTimeout{2};
inline constexpr std::chrono::seconds kMinBackoff{1};
inline constexpr std::chrono::seconds kMaxBackoff{10};
// How long posts wait after an answer that needs the user (closed, another
// client, not signed in).
inline constexpr std::chrono::seconds kUserWait{5};

// Tally counts the snapshots of one sender since it was made: every one pushed
// is delivered (the server answered 204 for its batch), dropped by the
// sender's rules (the oldest past kMaxQueued, a batch refused as malformed,
// the queue cleared by an answer that needs the user) or still queued.
struct Tally {
  int64_t pushed = 0;
  int64_t delivered = 0;
  int64_t dropped = 0;
  int64_t queued = 0;

  bool operator==(const Tally&) const = default;
};

// Sender belongs to the capture loop's thread; only Link and Queued may be
// read from other threads.
class Sender {
 public:
  // A sender for the server at base (trailing "/" removed) posting to
  // base + "/api/ingest" with token, a fresh instance id and its own 2 s client.
  Sender(std::string_view base, std::string token);
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;

  // Push queues a snapshot (dropping the oldest beyond kMaxQueued) and, unless
  // a back-off runs, posts the oldest batch.
  void Push(protocol::Snapshot s);

  // Instance is this sender's instance id, sent as "X-Vistrel-Client".
  const std::string& Instance() const { return instance_; }

  // Link is the current link state. Any thread.
  sender::Link Link() const { return static_cast<sender::Link>(link_.load()); }

  // Queued is the queue's length after the last Push. Any thread.
  int64_t Queued() const { return queued_.load(); }

  // Counts is the tally so far. The capture loop's thread.
  sender::Tally Counts() const { return tally_; }

 private:
  // Post sends one batch; true when the server answered paused.
  Result<bool> Post(std::size_t n) const;
  void SetLink(sender::Link link, const Error* err);

  std::string url_;
  std::string instance_;
  std::unique_ptr<ctl::HTTP> http_;
  std::deque<protocol::Snapshot> queue_;
  MonoTime nextTry_{};
  std::chrono::nanoseconds backoff_{0};
  std::atomic<int32_t> link_{0};
  std::atomic<int64_t> queued_{0};
  sender::Tally tally_;
};

// TallyLine is the tally for the log: "snapshots: 10 pushed, 7 delivered,
// 1 dropped by rule, 2 still queued".
std::string TallyLine(const Tally& t);

// NewInstanceID makes an instance id: the current Unix milliseconds in base
// 36, "-", and 24 hex digits of 12 random bytes.
std::string NewInstanceID();

}  // namespace bd::sender

template <>
struct fmt::formatter<bd::sender::Link> : fmt::formatter<std::string_view> {
  auto format(bd::sender::Link link, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(bd::sender::String(link), ctx);
  }
};
