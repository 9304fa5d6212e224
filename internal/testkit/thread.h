// Thread: a thread a test starts (a window's UI thread, a caller blocked on
// that thread) and ends through a join that cannot wait forever.
//
// A thread that never ends would hold the test until CTest's timeout and say
// nothing of where it stuck. Join waits a bounded time; past it the test
// fails with the thread's name and the program ends at once: the thread
// still reaches the test's objects, so neither waiting on it nor leaving it
// behind is safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

namespace bd::testkit {

// The longest a test waits for a thread it asked to end: far beyond what a
// loaded machine takes to close a window, far below CTest's timeout.
inline constexpr std::chrono::seconds kJoinLimit{60};

class Thread {
 public:
  Thread() = default;
  // Starts body on a thread of its own; name says which thread in a failure.
  explicit Thread(std::move_only_function<void()> body, std::string name = "the window thread");
  Thread(Thread&&) noexcept = default;
  // A running thread is joined (bounded) before another takes its place.
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  // Joins, bounded, as Join does.
  ~Thread();

  bool Joinable() const { return thread_.joinable(); }
  // Done tells whether body has returned.
  bool Done() const;
  // Join waits until body has returned, at most limit, and joins the thread.
  // Past the limit the test fails naming the thread and the program ends.
  // Nothing to do for a thread joined already or never started.
  void Join(std::chrono::milliseconds limit = kJoinLimit);

 private:
  struct State {
    mutable std::mutex mu;
    std::condition_variable cv;
    bool done = false;
  };
  std::shared_ptr<State> state_;
  std::string name_;
  std::thread thread_;
};

inline Thread::Thread(std::move_only_function<void()> body, std::string name)
    : state_(std::make_shared<State>()), name_(std::move(name)) {
  thread_ = std::thread([state = state_, body = std::move(body)]() mutable {
    body();
    {
      std::lock_guard lock(state->mu);
      state->done = true;
    }
    state->cv.notify_all();
  });
}

inline Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    Join();
    state_ = std::move(other.state_);
    name_ = std::move(other.name_);
    thread_ = std::move(other.thread_);
  }
  return *this;
}

inline Thread::~Thread() { Join(); }

inline bool Thread::Done() const {
  if (!state_) return true;
  std::lock_guard lock(state_->mu);
  return state_->done;
}

inline void Thread::Join(std::chrono::milliseconds limit) {
  if (!thread_.joinable()) return;
  bool done = false;
  {
    std::unique_lock lock(state_->mu);
    done = state_->cv.wait_for(lock, limit, [this] { return state_->done; });
  }
  if (done) {
    thread_.join();
    return;
  }
  ADD_FAILURE() << name_ << " did not end within " << std::chrono::duration<double>(limit).count()
                << " s of being asked to: it hangs; the test program ends here";
  std::fflush(stdout);
  std::fprintf(stderr, "testkit: %s did not end within %.0f s; ending the test program\n", name_.c_str(),
               std::chrono::duration<double>(limit).count());
  std::fflush(stderr);
  std::_Exit(3);
}

}  // namespace bd::testkit
