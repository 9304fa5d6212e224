/*
 * Holds snapshots in a bounded queue and settles the batch at its front by the server's answer:
 * delivered, dropped, or kept for a later try. Push drives it all: it queues, trims, checks the
 * back-off, calls Post, then updates queue, tally, link and next try time from the result. Post
 * changes no member itself.
 */
#include "sender/sender.h"

#include <sodium.h>

#include <algorithm>
#include <array>

#include "applog/log.h"
#include "base/wire.h"

namespace bd::sender {
namespace {

// Bytes of a 2xx answer read before it is dropped; the ingest answers 204.
constexpr std::size_t kAnswerBytes = 4096;

// Digits come out lowest first and are reversed at the end: 71 yields "z", then "1", so "1z". The
// do-while makes 0 give "0" rather than an empty string.
std::string Base36(uint64_t v) {
  constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string out;
  do {
    out.push_back(kDigits[v % 36]);
    v /= 36;
  } while (v != 0);
  std::ranges::reverse(out);
  return out;
}

}  // namespace

std::string_view String(Link link) {
  switch (link) {
    case Link::kConnecting:
      return "connecting…";
    case Link::kConnected:
      return "connected";
    case Link::kPaused:
      return "server paused";
    case Link::kOffline:
      return "server offline";
    case Link::kClosed:
      return "server closed";
    case Link::kOtherClient:
      return "another client active";
    case Link::kSignedOut:
      return "not signed in";
  }
  return "unknown link";
}

const Error& ErrMalformed() {
  static const Error e = Error::Sentinel("server rejected batch as malformed");
  return e;
}

const Error& ErrSignedOut() {
  static const Error e = Error::Sentinel("not signed in");
  return e;
}

const Error& ErrOtherClient() {
  static const Error e = Error::Sentinel("another client is active (this PC or this account)");
  return e;
}

const Error& ErrClosed() {
  static const Error e = Error::Sentinel("server closed to clients");
  return e;
}

std::string NewInstanceID() {
  // sodium_init returns 1 when the library is already set up, so only a negative result is a
  // failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  std::array<unsigned char, 12> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  std::string out = Base36(static_cast<uint64_t>(UnixMillis(Now()))) + "-";
  for (unsigned char b : bytes) out += fmt::format("{:02x}", b);
  return out;
}

Sender::Sender(std::string_view base, std::string token) : instance_(NewInstanceID()) {
  while (base.ends_with('/')) base.remove_suffix(1);
  url_ = std::string(base) + "/api/ingest";
  auto auth = std::make_shared<ctl::Auth>();
  if (auto origin = ctl::OriginOf(base)) auth->origin = *origin;
  auth->token = std::move(token);
  auth->instance = instance_;
  http_ = std::make_unique<ctl::HTTP>(kTimeout, std::move(auth));
}

Result<bool> Sender::Post(std::size_t n) const {
  protocol::Batch batch;
  // Copies the front of the queue instead of moving it, so a failed post leaves the snapshots in
  // order for the next try. Requires n to be at most the queue's size.
  batch.snapshots.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
  ctl::Request req{
      .method = "POST",
      .url = url_,
      .headers = {{"Content-Type", "application/json"}},
      .body = wire::Marshal(batch),
      .limit = kAnswerBytes,
      .keep = false,
  };
  const ctl::Response resp = BD_TRY(http_->Do(std::move(req)));
  switch (resp.status) {
    case 204:
      // Paused is still a success: Push removes the batch and counts it as delivered either way.
      return resp.Header("X-Vistrel-Mode") == "paused";
    case 400:
      return Fail(ErrMalformed());
    case 401:
    case 403:
      return Fail(ErrSignedOut());
    case 409:
      return Fail(ErrOtherClient());
    case 423:
      return Fail(ErrClosed());
    default:
      return Failf("ingest status {}", resp.status);
  }
}

std::string TallyLine(const Tally& t) {
  return fmt::format("snapshots: {} pushed, {} delivered, {} dropped by rule, {} still queued", t.pushed, t.delivered,
                     t.dropped, t.queued);
}

void Sender::Push(protocol::Snapshot s) {
  queue_.push_back(std::move(s));
  ++tally_.pushed;
  while (queue_.size() > kMaxQueued) {
    queue_.pop_front();
    ++tally_.dropped;
  }
  // Its destructor publishes the final queue length on every way out below, including the early
  // return during a back-off.
  struct StoreLength {
    Sender* s;
    ~StoreLength() {
      s->queued_.store(static_cast<int64_t>(s->queue_.size()));
      s->tally_.queued = static_cast<int64_t>(s->queue_.size());
    }
  } storeLength{this};

  const MonoTime now = Mono();
  if (now < nextTry_) return;

  const std::size_t n = std::min(queue_.size(), kBatch);
  auto paused = Post(n);
  if (paused) {
    SetLink(*paused ? sender::Link::kPaused : sender::Link::kConnected, nullptr);
    backoff_ = {};
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    tally_.delivered += static_cast<int64_t>(n);
    return;
  }
  const Error& err = paused.error();
  if (err.Is(ErrMalformed())) {
    // Resending would only be refused again; the rest of the queue goes on.
    applog::Errorf("sender: dropping {} snapshots: {}", n, err);
    // Link, back-off and next try time stay as they were, so the next Push may post the following
    // batch at once.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    tally_.dropped += static_cast<int64_t>(n);
    return;
  }
  if (err.Is(ErrClosed()) || err.Is(ErrOtherClient()) || err.Is(ErrSignedOut())) {
    // The user has to act; readings from before that are not worth sending.
    SetLink(err.Is(ErrClosed()) ? sender::Link::kClosed : err.Is(ErrOtherClient()) ? sender::Link::kOtherClient : sender::Link::kSignedOut,
            &err);
    tally_.dropped += static_cast<int64_t>(queue_.size());
    queue_.clear();
    nextTry_ = now + kUserWait;
    return;
  }
  SetLink(sender::Link::kOffline, &err);
  // Starting from zero, repeated failures wait 1, 2, 4, 8 and then 10 seconds, as the clamp lifts
  // the first and caps the rest. A delivered batch resets this to zero.
  backoff_ = std::clamp<std::chrono::nanoseconds>(backoff_ * 2, kMinBackoff, kMaxBackoff);
  nextTry_ = now + backoff_;
}

void Sender::SetLink(sender::Link link, const Error* err) {
  // Swapping first and comparing the old value logs only changes of state; a repeated failure with
  // the same link adds no line, even if its error differs.
  if (link_.exchange(static_cast<int32_t>(link)) == static_cast<int32_t>(link)) return;
  if (err != nullptr) {
    applog::Errorf("sender: {} ({})", link, *err);
  } else {
    applog::Logf("sender: {}", link);
  }
}

}  // namespace bd::sender
