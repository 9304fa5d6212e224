#include "platform/posix/stacks.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <latch>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform/platform_test_env.h"

namespace bd::platform::posix {

// Parked threads for the stack tests. External linkage and no inlining, so
// that their names are in the dynamic symbol table and in the stacks.
[[gnu::noinline]] void StackTestParkedAlpha(std::latch& ready, const std::atomic<bool>& stop) {
  auto tag = RegisterThread("alpha").value();
  ready.count_down();
  while (!stop) ::usleep(1000);
}

[[gnu::noinline]] void StackTestParkedBravo(std::latch& ready, const std::atomic<bool>& stop) {
  auto tag = RegisterThread("bravo").value();
  ready.count_down();
  while (!stop) ::usleep(1000);
}

[[gnu::noinline]] void StackTestDeaf(std::latch& ready, const std::atomic<bool>& stop) {
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
  auto tag = RegisterThread("deaf").value();
  ready.count_down();
  while (!stop) ::usleep(1000);
}

namespace {

using testing::TempDir;

// Parked starts threads that register and wait until the end of the scope.
struct Parked {
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  template <class... F>
  explicit Parked(F... fns) {
    std::latch ready(sizeof...(fns));
    (threads.emplace_back([this, &ready, fns] { fns(ready, stop); }), ...);
    ready.wait();
  }
  ~Parked() {
    stop = true;
    for (auto& t : threads) t.join();
  }
};

// Section is the part of a dump that belongs to one thread.
std::string Section(const std::string& dump, const std::string& head) {
  size_t at = dump.find(head);
  if (at == std::string::npos) return "";
  size_t end = dump.find("\nthread ", at + 1);
  return dump.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(Stacks, DumpNamesEachRegisteredThreadWithItsFrames) {
  Parked parked(StackTestParkedAlpha, StackTestParkedBravo);
  auto self = RegisterThread("asker").value();
  std::string dump = DumpStacks().value();

  std::string alpha = Section(dump, "thread \"alpha\"");
  std::string bravo = Section(dump, "thread \"bravo\"");
  std::string asker = Section(dump, "thread \"asker\"");
  EXPECT_NE(alpha.find("#0 "), std::string::npos) << dump;
  EXPECT_NE(alpha.find("StackTestParkedAlpha"), std::string::npos) << alpha;
  EXPECT_NE(bravo.find("StackTestParkedBravo"), std::string::npos) << bravo;
  EXPECT_EQ(alpha.find("StackTestParkedBravo"), std::string::npos) << alpha;
  // The asking thread takes its own stack directly.
  EXPECT_NE(asker.find("DumpStacks"), std::string::npos) << asker;
}

TEST(Stacks, ThreadThatCannotAnswerIsListedAsSuch) {
  Parked parked(StackTestParkedAlpha, StackTestDeaf);
  std::string dump = DumpStacks().value();
  EXPECT_NE(Section(dump, "thread \"deaf\"").find("(no answer)"), std::string::npos) << dump;
  EXPECT_NE(Section(dump, "thread \"alpha\"").find("StackTestParkedAlpha"), std::string::npos) << dump;
}

TEST(Stacks, EndedTagsLeaveTheDump) {
  { auto tag = RegisterThread("short-lived").value(); }
  EXPECT_EQ(DumpStacks().value().find("short-lived"), std::string::npos);
}

TEST(Stacks, RegistrationIsBounded) {
  std::vector<std::unique_ptr<ThreadTag>> tags;
  for (;;) {
    auto t = RegisterThread("many");
    if (!t) break;
    tags.push_back(std::move(*t));
  }
  EXPECT_EQ(tags.size(), static_cast<size_t>(kMaxThreads));
  tags.pop_back();
  EXPECT_TRUE(RegisterThread("one more").has_value());
}

// CrashChild runs body in a child process with the crash report installed and
// a parked thread registered; it returns how the child ended and the report.
std::pair<int, std::string> CrashChild(const std::filesystem::path& file, void (*body)()) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!InstallCrashReport(file)) ::_exit(3);
    static auto tag = RegisterThread("main").value();
    static Parked parked(StackTestParkedAlpha);
    ::close(2);  // the report's copy on standard error is not this test's output
    body();
    ::_exit(4);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::ostringstream report;
  report << std::ifstream(file).rdbuf();
  return {status, report.str()};
}

TEST(CrashReport, FatalSignalWritesEveryThreadsStack) {
  TempDir dir;
  std::filesystem::path file = dir / "crash-client-Tue.log";
  std::ofstream(file) << "earlier run\n";
  auto [status, report] = CrashChild(file, [] { ::raise(SIGSEGV); });

  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_TRUE(report.starts_with("earlier run\n")) << report;  // appended
  EXPECT_NE(report.find("fatal error: SIGSEGV (11)"), std::string::npos) << report;
  EXPECT_NE(Section(report, "thread \"main\"").find("(failed here)"), std::string::npos) << report;
  EXPECT_NE(Section(report, "thread \"alpha\"").find("StackTestParkedAlpha"), std::string::npos) << report;
}

TEST(CrashReport, UncaughtExceptionIsReported) {
  TempDir dir;
  std::filesystem::path file = dir / "crash.log";
  // Thrown on a task's thread, where nothing catches it.
  auto [status, report] = CrashChild(file, [] {
    std::thread([] { throw std::runtime_error("the tick broke"); }).join();
  });

  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  EXPECT_NE(report.find("uncaught exception: the tick broke"), std::string::npos) << report;
  EXPECT_NE(report.find("fatal error: SIGABRT"), std::string::npos) << report;
  EXPECT_NE(Section(report, "thread \"alpha\"").find("StackTestParkedAlpha"), std::string::npos) << report;
}

}  // namespace
}  // namespace bd::platform::posix
