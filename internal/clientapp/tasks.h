// The plain background tasks the callbacks and the features start, and the
// order of the configuration saves they make.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace bd::clientapp {

// Tasks runs the plain background tasks and lets their owner wait for them,
// so that no task outlives the controller it reaches.
//
// A task's thread is joined, never let go (detached): MinGW's threads
// library handed the record of a thread let go just after its function
// returned to the next thread started, while the first was still ending,
// and that end then cleared or freed the new thread's record (its start
// argument, its thread_local storage, its key lock taken for ever).
// Threads whose task ended are joined by the next Start, Wait or WaitFor.
class Tasks {
 public:
  Tasks() = default;
  // Waits for every task. A program that ends without the tasks a WaitFor
  // left running keeps their Tasks (never destroyed).
  ~Tasks();
  Tasks(const Tasks&) = delete;
  Tasks& operator=(const Tasks&) = delete;

  // Start runs fn on a task of its own under the failure guard.
  void Start(std::string name, std::function<void()> fn);
  // Wait returns once every started task has ended, its thread included.
  void Wait();
  // WaitFor waits until every started task has ended or d has passed on the
  // installed clock, and returns the names of the tasks still running.
  std::vector<std::string> WaitFor(std::chrono::nanoseconds d);

 private:
  struct Thread {
    std::jthread thread;
    bool ended = false;  // its task returned; the thread is ending or gone
  };
  // joinEnded joins the threads whose task ended.
  void joinEnded();

  std::mutex mu_;
  std::condition_variable_any cv_;
  std::multiset<std::string> running_;
  std::list<Thread> threads_;
  int handing_ = 0;  // Starts whose thread is not in threads_ yet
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
