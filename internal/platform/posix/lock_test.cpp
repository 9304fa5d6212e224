/*
 * Tests the single-instance lock and the wake channel with real files, sockets and processes. Each
 * test first points XDG_RUNTIME_DIR, or TMPDIR for the fallback, at a temporary folder, so that it
 * works apart from any instance the user has running. Attempts by another instance run in a forked
 * child, whose result comes back as an Outcome in its exit status.
 */
#include "platform/posix/lock.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/platform_test_env.h"

namespace bd::platform::posix {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

// The backslash is there to test the file naming: it becomes "_", so the lock is
// "bd-Global_Brannockdale.Client.lock".
constexpr std::string_view kName = "Global\\Brannockdale.Client";

// Values start at 10 so that a child's exit status of 10 to 13 can't be mistaken for 0, or for the
// 1 it exits with when it can't change user.
enum class Outcome { kAcquired = 10, kRunning, kAccess, kOther };

Outcome Classify(const Result<std::unique_ptr<InstanceLock>>& r) {
  if (r) return Outcome::kAcquired;
  if (r.error().Is(ErrInstanceRunning())) return Outcome::kRunning;
  if (r.error().Is(ErrInstanceAccess())) return Outcome::kAccess;
  return Outcome::kOther;
}

// InChild runs a lock attempt in another process, as another instance of the
// program would, optionally as an unprivileged user, and returns its outcome.
Outcome InChild(bool unprivileged) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // The group goes first, because a process that has given up root may no longer change its
    // groups.
    if (unprivileged && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)) {
      ::_exit(1);
    }
    ::_exit(static_cast<int>(Classify(AcquireSingleInstance(kName))));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal has no exit status and counts as kOther.
  return WIFEXITED(status) ? static_cast<Outcome>(WEXITSTATUS(status)) : Outcome::kOther;
}

TEST(SingleInstance, SecondInstanceFindsItHeld) {
  TempDir run;
  ScopedEnv env("XDG_RUNTIME_DIR", run.Path().string());
  auto first = AcquireSingleInstance(kName);
  ASSERT_TRUE(first.has_value()) << first.error().Message();
  EXPECT_EQ(InChild(false), Outcome::kRunning);
  // An flock belongs to the open file, not to the process, so a second open conflicts even within
  // one process.
  EXPECT_EQ(Classify(AcquireSingleInstance(kName)), Outcome::kRunning);

  (*first)->Release();
  (*first)->Release();  // twice is harmless
  EXPECT_EQ(InChild(false), Outcome::kAcquired);
  // The flock is the lock, not the file's existence, so the file may stay after the release.
  EXPECT_TRUE(std::filesystem::exists(run / "bd-Global_Brannockdale.Client.lock"));
}

TEST(SingleInstance, LockThatMayNotBeOpenedIsAccessRefused) {
  TempDir run;
  ScopedEnv env("XDG_RUNTIME_DIR", run.Path().string());
  // Made by another user: as root the attempt runs as nobody, otherwise the
  // file is made unreadable for us.
  std::filesystem::path lock = run / "bd-Global_Brannockdale.Client.lock";
  std::ofstream(lock).put('x');
  ::chmod(lock.c_str(), 0);
  bool root = ::geteuid() == 0;
  // Root ignores mode bits, hence the unprivileged child. It must be able to pass through the
  // folder, so that the lock file's own mode is what refuses it.
  if (root) ::chmod(run.Path().c_str(), 0755);
  EXPECT_EQ(InChild(root), Outcome::kAccess);
}

TEST(SingleInstance, OtherFailuresAreOrdinaryErrors) {
  TempDir run;
  // A regular file in place of the runtime folder makes every path below it fail, which is neither
  // a held lock nor a refused one.
  std::ofstream(run / "file").put('x');
  ScopedEnv env("XDG_RUNTIME_DIR", (run / "file").string());
  auto r = AcquireSingleInstance(kName);
  EXPECT_EQ(Classify(r), Outcome::kOther);
  EXPECT_FALSE(r.has_value());
}

TEST(SingleInstance, FallbackFolderIsPrivate) {
  TempDir tmp;
  ScopedEnv noRuntime("XDG_RUNTIME_DIR", std::nullopt);
  ScopedEnv tmpdir("TMPDIR", tmp.Path().string());
  auto lock = AcquireSingleInstance(kName);
  ASSERT_TRUE(lock.has_value()) << lock.error().Message();
  std::filesystem::path dir = tmp / fmt::format("brannockdale-{}", ::geteuid());
  struct stat st {};
  ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  (*lock)->Release();

  // A folder someone else prepared, open to all, is refused.
  ::chmod(dir.c_str(), 0777);
  EXPECT_EQ(Classify(AcquireSingleInstance(kName)), Outcome::kOther);
}

TEST(WakeChannel, WakesTheListeningInstance) {
  TempDir run;
  ScopedEnv env("XDG_RUNTIME_DIR", run.Path().string());
  std::atomic<int> woken{0};
  auto listener = ListenForWake(kName, [&] { ++woken; });
  ASSERT_TRUE(listener.has_value()) << listener.error().Message();

  std::filesystem::path sock = run / "bd-Global_Brannockdale.Client.sock";
  struct stat st {};
  ASSERT_EQ(::lstat(sock.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);

  EXPECT_FALSE(ListenForWake(kName, [] {}).has_value());  // one listener per name
  ASSERT_TRUE(WakeInstance(kName).has_value());
  ASSERT_TRUE(WakeInstance(kName).has_value());
  // Read without waiting: the test relies on WakeInstance returning only after the callback has
  // run.
  EXPECT_EQ(woken.load(), 2);

  listener->reset();
  EXPECT_FALSE(std::filesystem::exists(sock));
  EXPECT_FALSE(WakeInstance(kName).has_value());
}

TEST(WakeChannel, StaleSocketOfADeadInstanceIsReplaced) {
  TempDir run;
  ScopedEnv env("XDG_RUNTIME_DIR", run.Path().string());
  // A plain file stands in for the dead socket: nobody answers on it, yet it occupies the name the
  // listener needs.
  std::ofstream(run / "bd-Global_Brannockdale.Client.sock").put('x');
  EXPECT_FALSE(WakeInstance(kName).has_value());
  std::atomic<bool> woken{false};
  auto listener = ListenForWake(kName, [&] { woken = true; });
  ASSERT_TRUE(listener.has_value()) << listener.error().Message();
  ASSERT_TRUE(WakeInstance(kName).has_value());
  EXPECT_TRUE(woken.load());
}

}  // namespace
}  // namespace bd::platform::posix
