#include "clientapp/tasks.h"

#include "applog/task.h"

namespace bd::clientapp {

void Tasks::Start(std::string name, std::function<void()> fn) {
  {
    std::lock_guard g(mu_);
    running_++;
  }
  applog::Go(std::move(name), [this, fn = std::move(fn)](std::stop_token) {
    // Counted down on every way out, a failure of fn included.
    struct Done {
      Tasks* t;
      ~Done() {
        std::lock_guard g(t->mu_);
        if (--t->running_ == 0) t->cv_.notify_all();
      }
    } done{this};
    fn();
  }).detach();
}

void Tasks::Wait() {
  std::unique_lock lock(mu_);
  cv_.wait(lock, [this] { return running_ == 0; });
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
