#include "clientapp/tasks.h"

#include "applog/task.h"
#include "base/clock.h"

namespace bd::clientapp {

void Tasks::Start(std::string name, std::function<void()> fn) {
  std::multiset<std::string>::iterator at;
  {
    std::lock_guard g(mu_);
    at = running_.insert(name);
  }
  applog::Go(std::move(name), [this, at, fn = std::move(fn)](std::stop_token) {
    // Counted down on every way out, a failure of fn included.
    struct Done {
      Tasks* t;
      std::multiset<std::string>::iterator at;
      ~Done() {
        std::lock_guard g(t->mu_);
        t->running_.erase(at);
        if (t->running_.empty()) t->cv_.notify_all();
      }
    } done{this, at};
    fn();
  }).detach();
}

void Tasks::Wait() {
  std::unique_lock lock(mu_);
  cv_.wait(lock, [this] { return running_.empty(); });
}

std::vector<std::string> Tasks::WaitFor(std::chrono::nanoseconds d) {
  const MonoTime deadline = Mono() + d;
  std::unique_lock lock(mu_);
  while (!running_.empty() && GetClock().WaitUntil(cv_, lock, deadline) == std::cv_status::no_timeout) {
  }
  return {running_.begin(), running_.end()};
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
