/*
 * Checks how the outcomes of the platform's instance lock reach the client, and that a held lock
 * is let go exactly once. Two tests put a scripted lock into the sim platform, which answers with
 * a chosen error or with a lock that counts its releases. The last test uses the sim platform's
 * own lock, with the runtime folder pointed at a temporary one.
 */
#include "clientapp/instance.h"

#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "base/proc.h"
#include "platform/errors.h"
#include "platform/sim/sim_platform.h"

namespace bd::clientapp {
namespace {

// A lock whose releases are counted.
class CountingLock : public platform::InstanceLock {
 public:
  // The counter belongs to the ScriptedLock, so a lock handed out has to be destroyed before that
  // object.
  explicit CountingLock(int* releases) : releases_(releases) {}
  void Release() override { ++*releases_; }

 private:
  int* releases_;
};

// A system whose single-instance lock gives a scripted answer.
class ScriptedLock : public platform::HostSystem {
 public:
  Result<std::unique_ptr<platform::InstanceLock>> AcquireSingleInstance(std::string_view name) override {
    asked = std::string(name);
    // An unset answer means success, so a test that scripts nothing gets a lock.
    if (answer) return Fail(*answer);
    return std::make_unique<CountingLock>(&releases);
  }
  std::optional<Error> answer;
  std::string asked;
  int releases = 0;
};

// ScriptedLockPlatform is the sim platform with that lock, installed for its
// scope.
struct ScriptedLockPlatform {
  ScriptedLockPlatform() { sim.Replace(&lock); }
  // The order of these members matters: sim is given a pointer to lock, and scope refers to sim.
  // Members are destroyed in reverse, so the platform is uninstalled first and lock goes last.
  ScriptedLock lock;
  platform::sim::SimPlatform sim;
  platform::ScopedPlatform scope{sim};
};

TEST(AcquireSingle, OutcomesOfTheLock) {
  const Error other("single-instance lock: no space left on device");
  struct Case {
    std::optional<Error> answer;
    bool another;  // reported as another client
  };
  // The third answer wraps the access error in more text, so it is recognised only if the check
  // looks through the wrapping. The last is unrelated and must keep its own message.
  const Case cases[] = {
      {std::nullopt, false},
      {platform::ErrInstanceRunning(), true},
      {Errorf("lock {}: {}", "x", platform::ErrInstanceAccess()), true},
      {other, false},
  };
  for (const Case& c : cases) {
    ScriptedLockPlatform p;
    p.lock.answer = c.answer;
    auto got = AcquireSingle(kClientLock);
    EXPECT_EQ(p.lock.asked, "Global\\Brannockdale.Client");
    if (!c.answer) {
      ASSERT_TRUE(got);
      EXPECT_TRUE(got->Held());
      continue;
    }
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().Is(ErrAnotherClient()), c.another) << got.error().Message();
    if (c.another) {
      EXPECT_EQ(got.error().Message(), "another Brannockdale client is running on this PC");
    } else {
      EXPECT_EQ(got.error().Message(), c.answer->Message());
    }
  }
}

TEST(AcquireSingle, ReleaseLetsGoOnce) {
  ScriptedLockPlatform p;
  {
    auto s = AcquireSingle("x");
    ASSERT_TRUE(s);
    s->Release();
    s->Release();
    EXPECT_FALSE(s->Held());
  }  // and not again when it goes away
  // Two explicit calls and the destructor add up to one release, because the first call empties
  // the pointer that the others test.
  EXPECT_EQ(p.lock.releases, 1);

  Single none;
  none.Release();
  EXPECT_FALSE(none.Held());
}

TEST(AcquireSingle, RealLockIsHeldUntilReleased) {
  // The process id in the name keeps parallel runs out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / fmt::format("win-lock-{}", ProcessId());
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  const char* before = std::getenv("XDG_RUNTIME_DIR");
  // Copied because the pointer from getenv may not survive the SetEnv below; nullopt records that
  // the variable was unset, so the end removes it instead of setting it empty.
  std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  SetEnv("XDG_RUNTIME_DIR", dir.c_str());

  platform::sim::SimPlatform p;
  platform::ScopedPlatform scope(p);
  auto first = AcquireSingle(kClientLock);
  ASSERT_TRUE(first) << first.error().Message();
  // first is still held, so the lock must refuse a second holder even within the same process.
  auto second = AcquireSingle(kClientLock);
  ASSERT_FALSE(second);
  EXPECT_TRUE(second.error().Is(ErrAnotherClient()));
  first->Release();
  auto third = AcquireSingle(kClientLock);
  EXPECT_TRUE(third) << third.error().Message();

  if (saved) {
    SetEnv("XDG_RUNTIME_DIR", saved->c_str());
  } else {
    UnsetEnv("XDG_RUNTIME_DIR");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bd::clientapp
