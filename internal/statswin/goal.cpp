/*
 * Holds at most one unwritten goal change and hands it to the writer on a thread of its own. Step
 * and Retry set the due time under the lock and wake that thread; run takes the change out, calls
 * the writer unlocked, and puts the change back on kRetry unless a newer one or a stop came
 * meanwhile. The writer must be installed before a change falls due, since one taken without a
 * writer is not kept.
 */
#include "statswin/goal.h"

#include <algorithm>
#include <utility>

namespace bd::statswin {

GoalSaver::GoalSaver(std::chrono::milliseconds quiet, std::chrono::milliseconds retry)
    : quiet_(quiet.count() > 0 ? quiet : std::chrono::milliseconds(kGoalQuiet)), retry_(retry) {
  thread_ = std::jthread([this](std::stop_token st) { run(st); });
}

GoalSaver::~GoalSaver() { Stop(); }

void GoalSaver::SetWrite(Writer write) {
  std::lock_guard lock(mu_);
  if (!write_) write_ = std::move(write);
}

void GoalSaver::Step(GoalWrite w) {
  {
    std::lock_guard lock(mu_);
    ++gen_;
    next_ = std::move(w);
    due_ = Mono() + quiet_;
  }
  wake_.Notify();
}

void GoalSaver::Retry() {
  {
    std::lock_guard lock(mu_);
    if (!next_) return;
    due_ = std::min(due_, Mono());
  }
  wake_.Notify();
}

void GoalSaver::Drop() {
  std::lock_guard lock(mu_);
  next_.reset();
  ++gen_;
}

uint64_t GoalSaver::Mark() const {
  std::lock_guard lock(mu_);
  return gen_;
}

bool GoalSaver::Fresh(uint64_t gen) const {
  std::lock_guard lock(mu_);
  return gen == gen_ && !next_;
}

void GoalSaver::Stop() {
  {
    std::lock_guard lock(mu_);
    if (stopping_) return;
    stopping_ = true;
  }
  wake_.Notify();
  if (thread_.joinable()) thread_.join();
}

void GoalSaver::run(std::stop_token st) {
  for (;;) {
    std::optional<GoalWrite> w;
    Writer write;
    MonoTime due;
    bool last = false;
    {
      std::lock_guard lock(mu_);
      last = stopping_;
      due = next_ ? due_ : MonoTime::max();
      if (next_ && (last || Mono() >= due_)) {
        w = std::move(next_);
        // A moved-from optional still counts as holding a value, so without the reset the same
        // change would be taken again.
        next_.reset();
        write = write_;
      }
    }
    if (w) {
      if (write && write(*w) == GoalWritten::kRetry) {
        std::lock_guard lock(mu_);
        // A newer change replaces the failed one; at the stop it is given up.
        if (!next_ && !stopping_) {
          next_ = std::move(w);
          due_ = Mono() + retry_;
        }
      }
      // Looks again before any wait, so a change or a stop that came during the write is seen at
      // once.
      continue;
    }
    if (last || st.stop_requested()) return;
    wake_.WaitUntil(due, st);
  }
}

}  // namespace bd::statswin
