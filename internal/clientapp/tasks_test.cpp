#include "clientapp/tasks.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace bd::clientapp {
namespace {

using namespace std::chrono_literals;

// Counts, when the thread that made it ends, that its end ran to the last
// thread_local destructor. It gives way a few thousand times before it
// counts, so that its end lasts well past the task's return, as the end of
// a thread with a widget's Pango layouts or a text cache does.
struct EndWatch {
  std::atomic<int>* ended = nullptr;
  ~EndWatch() {
    if (ended == nullptr) return;
    for (int i = 0; i < 5000; ++i) std::this_thread::yield();
    ended->fetch_add(1);
  }
};
thread_local EndWatch endWatch;
thread_local int taskMark = 0;

// A task's thread was left to end on its own: Wait returned while the
// threads still ran their thread_local destructors, which could reach a
// controller being taken down. The threads are joined now.
TEST(Tasks, WaitReturnsOnlyAfterTheTasksThreadsHaveEnded) {
  Tasks tasks;
  std::atomic<int> ended{0};
  for (int i = 0; i < 6; ++i) tasks.Start("short", [&ended] { endWatch.ended = &ended; });
  tasks.Wait();
  EXPECT_EQ(ended.load(), 6);
  // Tasks started after a Wait are waited for again.
  tasks.Start("later", [&ended] { endWatch.ended = &ended; });
  tasks.Wait();
  EXPECT_EQ(ended.load(), 7);
}

// Short tasks started back to back, as the callbacks start them: a thread
// that had just ended and was let go (detached) while it was still ending
// had its threads-library record handed to the next task's thread, and its
// end then cleared that thread's thread_local storage (MinGW's) or left its
// key lock taken, so that the next thread_local use spun for ever. Each task
// must keep its own storage from start to end.
TEST(Tasks, TasksStartedBackToBackKeepTheirOwnThreadLocals) {
  Tasks tasks;
  std::atomic<int> lost{0};
  for (int i = 1; i <= 400; ++i) {
    // Every other task ends at once, often before Start let it go; the
    // others run on for a while after the next one started.
    const int turns = i % 2 == 0 ? 0 : 200;
    tasks.Start("quick", [i, turns, &lost] {
      taskMark = i;
      for (int k = 0; k < turns; ++k) {
        std::this_thread::yield();
        if (taskMark != i) {
          lost.fetch_add(1);
          return;
        }
      }
    });
  }
  tasks.Wait();
  EXPECT_EQ(lost.load(), 0);
}

// A task still running when WaitFor gives up is left to run on (the program
// ends without it); a later Wait still waits for it to its thread's end.
TEST(Tasks, WaitForLeavesARunningTaskAndALaterWaitEndsIt) {
  Tasks tasks;
  std::atomic<bool> release{false};
  std::atomic<int> ended{0};
  tasks.Start("slow", [&release, &ended] {
    endWatch.ended = &ended;
    while (!release.load()) std::this_thread::yield();
  });
  EXPECT_EQ(tasks.WaitFor(50ms), std::vector<std::string>{"slow"});
  EXPECT_EQ(ended.load(), 0);
  release = true;
  tasks.Wait();
  EXPECT_EQ(ended.load(), 1);
}

}  // namespace
}  // namespace bd::clientapp
