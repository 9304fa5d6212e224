#include "clientapp/tasks.h"

#include "applog/task.h"
#include "base/clock.h"

namespace bd::clientapp {

Tasks::~Tasks() { Wait(); }

void Tasks::Start(std::string name, std::function<void()> fn) {
  joinEnded();
  std::multiset<std::string>::iterator at;
  std::list<Thread>::iterator self;
  {
    std::lock_guard g(mu_);
    at = running_.insert(name);
    self = threads_.emplace(threads_.end());
    ++handing_;
  }
  std::jthread thread;
  try {
    thread = applog::Go(std::move(name), [this, at, self, fn = std::move(fn)](std::stop_token) {
      // Counted down on every way out, a failure of fn included.
      struct Done {
        Tasks* t;
        std::multiset<std::string>::iterator at;
        std::list<Thread>::iterator self;
        ~Done() {
          std::lock_guard g(t->mu_);
          t->running_.erase(at);
          self->ended = true;
          if (t->running_.empty()) t->cv_.notify_all();
        }
      } done{this, at, self};
      fn();
    });
  } catch (...) {
    // No thread was made (the system refused one): nothing to wait for.
    std::lock_guard g(mu_);
    running_.erase(at);
    threads_.erase(self);
    --handing_;
    cv_.notify_all();
    throw;
  }
  std::lock_guard g(mu_);
  self->thread = std::move(thread);
  if (--handing_ == 0) cv_.notify_all();
}

void Tasks::joinEnded() {
  std::list<Thread> ended;
  {
    std::lock_guard g(mu_);
    for (auto it = threads_.begin(); it != threads_.end();) {
      const auto next = std::next(it);
      // A thread not yet handed over by its Start is that Start's to keep.
      if (it->ended && it->thread.joinable()) ended.splice(ended.end(), threads_, it);
      it = next;
    }
  }
  for (Thread& t : ended) t.thread.join();
}

void Tasks::Wait() {
  {
    std::unique_lock lock(mu_);
    // A thread still being handed over by its Start is joined too.
    cv_.wait(lock, [this] { return running_.empty() && handing_ == 0; });
  }
  joinEnded();
}

std::vector<std::string> Tasks::WaitFor(std::chrono::nanoseconds d) {
  const MonoTime deadline = Mono() + d;
  std::vector<std::string> left;
  {
    std::unique_lock lock(mu_);
    while (!running_.empty() && GetClock().WaitUntil(cv_, lock, deadline) == std::cv_status::no_timeout) {
    }
    left.assign(running_.begin(), running_.end());
  }
  joinEnded();
  return left;
}

uint64_t SaveOrder::Ticket() {
  std::lock_guard lock(mu_);
  return next_++;
}

void SaveOrder::Run(uint64_t ticket, const std::function<void()>& fn) {
  std::unique_lock lock(mu_);
  cv_.wait(lock, [&] { return turn_ == ticket; });
  struct Next {
    SaveOrder& o;
    ~Next() {
      ++o.turn_;
      o.cv_.notify_all();
    }
  } next{*this};
  fn();
}

}  // namespace bd::clientapp
