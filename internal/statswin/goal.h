// The goal writer: the player's changes of the EXP goal go up to the server
// one second after the last of a burst, only the newest of them. A write
// carries the server client it was made under and goes nowhere else. A
// write that failed waits for another try (the next look at the history,
// at the latest after a minute) until the server took it, and a change not
// yet written is written when the program stops. Safe from any thread; the
// writes run on the saver's own thread, never under its lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/clock.h"
#include "base/wakeup.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::statswin {

inline constexpr std::chrono::seconds kGoalQuiet{1};
inline constexpr std::chrono::seconds kGoalRetry{60};

// GoalWrite is one change: the character, the goal level (0 or less: no
// goal), the day as the window sends it (YYYY-MM-DD), and the client it
// was made under.
struct GoalWrite {
  std::string character;
  int64_t level = 0;
  std::string day;
  std::shared_ptr<const ctl::Client> client;
};

// What a write came to: taken by the server (or dropped for good), or to
// be tried again.
enum class GoalWritten { kDone, kRetry };

class GoalSaver {
 public:
  using Writer = std::function<GoalWritten(const GoalWrite&)>;

  explicit GoalSaver(std::chrono::milliseconds quiet = kGoalQuiet, std::chrono::milliseconds retry = kGoalRetry);
  ~GoalSaver();
  GoalSaver(const GoalSaver&) = delete;
  GoalSaver& operator=(const GoalSaver&) = delete;

  // SetWrite installs the writer; the first call wins.
  void SetWrite(Writer write);
  // Step queues a change in place of any unwritten one, written after the
  // quiet time unless another comes first.
  void Step(GoalWrite w);
  // Retry makes a write that failed due now.
  void Retry();
  // Drop forgets the unwritten change (the account went): nothing of it
  // is written.
  void Drop();
  // Mark is the count of changes; Fresh tells whether none came since a
  // mark and none waits to be written, so a goal read then may be shown.
  uint64_t Mark() const;
  bool Fresh(uint64_t gen) const;
  // Stop writes a waiting change now and ends the saver's thread.
  void Stop();

 private:
  void run(std::stop_token st);

  const std::chrono::milliseconds quiet_, retry_;
  mutable std::mutex mu_;
  std::optional<GoalWrite> next_;
  MonoTime due_{};
  uint64_t gen_ = 0;
  bool stopping_ = false;
  Writer write_;
  Wakeup wake_;
  std::jthread thread_;
};

}  // namespace bd::statswin
