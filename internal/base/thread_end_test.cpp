// A thread's end runs its thread_local destructors while the thread's own
// storage is still there: a destructor that reads another thread_local of
// its thread (a kept text layout releasing what it holds) meets that
// thread's values. The Windows build once freed the storage first (its
// start-up code now orders the two), and the destructors then read freed
// memory.
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace bd {
namespace {

thread_local int tMark = 7;
thread_local std::string tName = "fresh";

struct Seen {
  int mark = -1;
  std::string name;
};

// Where the ending thread writes down what it met; set while one thread
// runs (the object itself holds nothing: its memory is what went too early).
Seen* gSeen = nullptr;

// Ender writes what its thread's other thread_locals hold when it goes.
struct Ender {
  bool touched = false;
  ~Ender() {
    if (gSeen != nullptr) *gSeen = Seen{tMark, tName};
  }
};

thread_local Ender tEnder;

TEST(ThreadEnd, DestructorsMeetTheThreadsOwnThreadLocals) {
  // Several threads, each with its own values: none may meet another's or
  // storage made anew.
  for (int i = 0; i < 4; ++i) {
    Seen seen;
    gSeen = &seen;
    std::thread([i] {
      tMark = 100 + i;
      tName = "thread " + std::to_string(i);
      tEnder.touched = true;
    }).join();
    gSeen = nullptr;
    EXPECT_EQ(seen.mark, 100 + i) << "the destructor ran after its thread's storage went";
    EXPECT_EQ(seen.name, "thread " + std::to_string(i));
  }
}

}  // namespace
}  // namespace bd
