// Test support of the quests: a fake server with a quest list and details,
// a host whose tasks the test waits for, and a gate that holds an answer
// until the test lets it go.
#pragma once

#include <condition_variable>
#include <mutex>

#include "ctl/ctl.h"
#include "feature/testhost.h"
#include "testkit/server.h"
#include "testkit/tempdir.h"

namespace bd::quests::testing {

// Gate holds server threads in Pass until Open.
class Gate {
 public:
  void Pass() {
    std::unique_lock lock(mu_);
    ++waiting_;
    cv_.notify_all();
    cv_.wait(lock, [this] { return open_; });
  }
  void Open() {
    std::lock_guard lock(mu_);
    open_ = true;
    cv_.notify_all();
  }
  // Waiting tells whether n threads reached the gate.
  bool Waiting(int n) {
    std::lock_guard lock(mu_);
    return waiting_ >= n;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool open_ = false;
  int waiting_ = 0;
};

// QuestJSON is a list entry.
inline std::string QuestJSON(int id, int lv = 10) {
  return "{\"id\":\"" + std::to_string(id) + "\",\"name\":\"Quest " + std::to_string(id) +
         "\",\"lvMin\":" + std::to_string(lv) + ",\"npc\":{\"g\":\"npc:1\",\"name\":\" Maya \"}}";
}

}  // namespace bd::quests::testing
