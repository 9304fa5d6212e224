#include "base/clock.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace bd {
namespace {

using namespace std::chrono_literals;

class SystemClock final : public Clock {
 public:
  WallTime Now() const override { return std::chrono::system_clock::now(); }
  MonoTime Mono() const override { return std::chrono::steady_clock::now(); }
  std::cv_status WaitUntil(std::condition_variable_any& cv, std::unique_lock<std::mutex>& lock,
                           MonoTime deadline) const override {
    return cv.wait_until(lock, deadline);
  }
};

SystemClock gSystem;
std::atomic<Clock*> gInstalled{&gSystem};

// How often a waiter on a FakeClock re-reads the fake time (see FakeClock).
constexpr auto kFakePoll = 2ms;

}  // namespace

Clock& RealClock() { return gSystem; }

Clock& GetClock() { return *gInstalled.load(std::memory_order_acquire); }

WallTime Now() { return GetClock().Now(); }

MonoTime Mono() { return GetClock().Mono(); }

const WallTime FakeClock::kDefaultStart =
    std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} + 13h + 7min + 9s;

// The monotonic time starts a day past its epoch so that "deadline minus a
// little" never falls before it.
FakeClock::FakeClock(WallTime start) : wall_(start), mono_(MonoTime{} + 24h) {}

WallTime FakeClock::Now() const {
  std::lock_guard g(mu_);
  return wall_;
}

MonoTime FakeClock::Mono() const {
  std::lock_guard g(mu_);
  return mono_;
}

std::cv_status FakeClock::WaitUntil(std::condition_variable_any& cv,
                                    std::unique_lock<std::mutex>& lock, MonoTime deadline) const {
  // Several calls may wait on one cv: each registers an entry of its own.
  Waiter self{&cv, 0};
  {
    std::lock_guard g(mu_);
    if (mono_ >= deadline) return std::cv_status::timeout;
    self.gen = gen_;
    waiters_.push_back(&self);
  }
  // Lock order: the caller's mutex, then mu_. Advance holds mu_ only while it
  // notifies, never the caller's mutex.
  struct Unregister {
    const FakeClock* c;
    const Waiter* w;
    ~Unregister() {
      std::lock_guard g(c->mu_);
      std::erase(c->waiters_, w);
    }
  } unregister{this, &self};

  // One short real wait, then back to the caller, who re-checks its condition:
  // a wake-up that raced with going to sleep costs at most kFakePoll.
  cv.wait_for(lock, kFakePoll);
  return Mono() >= deadline ? std::cv_status::timeout : std::cv_status::no_timeout;
}

void FakeClock::Advance(std::chrono::nanoseconds d) {
  if (d < 0ns) throw std::invalid_argument("FakeClock::Advance: negative step");
  std::lock_guard g(mu_);
  wall_ += d;
  mono_ += d;
  ++gen_;
  WakeAll();
}

void FakeClock::SetWall(WallTime t) {
  std::lock_guard g(mu_);
  wall_ = t;
  ++gen_;
  WakeAll();
}

uint64_t FakeClock::Generation() const {
  std::lock_guard g(mu_);
  return gen_;
}

size_t FakeClock::WaitingSince(uint64_t gen) const {
  std::lock_guard g(mu_);
  return static_cast<size_t>(std::ranges::count_if(waiters_, [gen](const Waiter* w) { return w->gen >= gen; }));
}

void FakeClock::WakeAll() const {
  for (const Waiter* w : waiters_) w->cv->notify_all();
}

ScopedClock::ScopedClock(Clock& c)
    : previous_(gInstalled.exchange(&c, std::memory_order_acq_rel)) {}

ScopedClock::~ScopedClock() { gInstalled.store(previous_, std::memory_order_release); }

bool SleepFor(std::chrono::nanoseconds d, std::stop_token st) {
  MonoTime now = Mono();
  // Saturate rather than overflow: "sleep for ever" is a valid request.
  MonoTime deadline = d > MonoTime::max() - now ? MonoTime::max() : now + d;
  return SleepUntil(deadline, std::move(st));
}

bool SleepUntil(MonoTime deadline, std::stop_token st) {
  Clock& clock = GetClock();
  std::mutex mu;
  std::condition_variable_any cv;
  // Built before the lock is taken: it runs at once when the stop is already
  // requested, and it takes mu so its notification cannot slip in between the
  // check below and the wait.
  std::stop_callback wake(st, [&] {
    std::lock_guard g(mu);
    cv.notify_all();
  });
  std::unique_lock lock(mu);
  while (!st.stop_requested()) {
    if (clock.Mono() >= deadline) return true;
    clock.WaitUntil(cv, lock, deadline);
  }
  return false;
}

int64_t UnixMillis(WallTime t) {
  return std::chrono::floor<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

WallTime FromUnixMillis(int64_t ms) {
  // Checked before the conversion to the clock's nanoseconds overflows.
  constexpr int64_t kEdge = std::chrono::duration_cast<std::chrono::milliseconds>(WallTime::duration::max()).count();
  return WallTime(std::chrono::milliseconds(std::clamp(ms, -kEdge, kEdge)));
}

bool PlausibleTime(WallTime t) {
  const int64_t ms = UnixMillis(t);
  return ms >= 0 && ms <= kLastPlausibleUnixMs;
}

}  // namespace bd
