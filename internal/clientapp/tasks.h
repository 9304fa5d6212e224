// The plain background tasks the callbacks and the features start, and the
// order of the configuration saves they make.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace bd::clientapp {

// Tasks runs the plain background tasks and lets their owner wait for them,
// so that no task outlives the controller it reaches.
class Tasks {
 public:
  // Start runs fn on a task of its own under the failure guard.
  void Start(std::string name, std::function<void()> fn);
  // Wait returns once every started task has ended.
  void Wait();
  // WaitFor waits until every started task has ended or d has passed on the
  // installed clock, and returns the names of the tasks still running.
  std::vector<std::string> WaitFor(std::chrono::nanoseconds d);

 private:
  std::mutex mu_;
  std::condition_variable_any cv_;
  std::multiset<std::string> running_;
};

// SaveOrder makes the configuration saves land in the order the user made
// the changes: each save runs on a task of its own, and a later choice of a
// key must not be overwritten by an earlier save finishing last.
class SaveOrder {
 public:
  // Ticket is taken when the change is made, on the caller's thread.
  uint64_t Ticket();
  // Run waits for the ticket's turn, runs fn, and lets the next one go.
  void Run(uint64_t ticket, const std::function<void()>& fn);

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  uint64_t next_ = 0;
  uint64_t turn_ = 0;
};

}  // namespace bd::clientapp
