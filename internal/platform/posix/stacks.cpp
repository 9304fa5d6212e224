#include "platform/posix/stacks.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "base/format.h"
#include "platform/posix/folders.h"

namespace bd::platform::posix {
namespace {

constexpr int kNameBytes = 48;
constexpr size_t kAltStackBytes = 64 * 1024;
constexpr auto kAnswerWait = std::chrono::seconds(1);

enum SlotState : int { kFree = 0, kClaimed = 1, kLive = 2 };

// Slot is one registered thread. Everything a signal handler touches is in
// this fixed table: no allocation happens while a stack is taken.
struct Slot {
  std::atomic<int> state{kFree};
  std::atomic<pid_t> tid{0};
  char name[kNameBytes] = {};
  void* frames[kMaxFrames] = {};
  std::atomic<int> frameCount{0};
  std::atomic<uint64_t> asked{0};
  std::atomic<uint64_t> answered{0};
};

Slot g_slots[kMaxThreads];
std::atomic<uint64_t> g_askSeq{0};
std::atomic<int> g_crashFd{-1};
std::atomic<bool> g_crashing{false};
std::mutex g_dumpMu;  // one dump at a time

pid_t Tid() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

int DumpSignal() { return SIGRTMIN + 5; }

Slot* SlotOf(pid_t tid) {
  for (Slot& s : g_slots) {
    if (s.state.load(std::memory_order_acquire) == kLive && s.tid.load(std::memory_order_relaxed) == tid) return &s;
  }
  return nullptr;
}

// Record takes the current thread's backtrace into its slot.
void Record(Slot& s) {
  int n = ::backtrace(s.frames, kMaxFrames);
  s.frameCount.store(n, std::memory_order_relaxed);
}

void OnDumpSignal(int, siginfo_t*, void*) {
  int saved = errno;
  if (Slot* s = SlotOf(Tid())) {
    Record(*s);
    s->answered.store(s->asked.load(std::memory_order_acquire), std::memory_order_release);
  }
  errno = saved;
}

// Ask signals every live slot but the caller's and returns the sequence
// number their answers carry.
uint64_t Ask(pid_t self) {
  uint64_t seq = g_askSeq.fetch_add(1) + 1;
  for (Slot& s : g_slots) {
    if (s.state.load(std::memory_order_acquire) != kLive) continue;
    pid_t tid = s.tid.load(std::memory_order_relaxed);
    if (tid == self) continue;
    s.asked.store(seq, std::memory_order_release);
    ::syscall(SYS_tgkill, ::getpid(), tid, DumpSignal());
  }
  return seq;
}

// Await polls until every asked slot has answered or the time is up; it only
// sleeps, so it may run inside a signal handler.
void Await(pid_t self, uint64_t seq) {
  auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  for (;;) {
    bool all = true;
    for (Slot& s : g_slots) {
      if (s.state.load(std::memory_order_acquire) != kLive || s.tid.load() == self) continue;
      if (s.answered.load(std::memory_order_acquire) != seq) all = false;
    }
    if (all || std::chrono::steady_clock::now() >= deadline) return;
    timespec ms{0, 1'000'000};
    ::nanosleep(&ms, nullptr);
  }
}

Result<void> InstallDumpHandler() {
  static const Result<void> installed = []() -> Result<void> {
    // The first backtrace loads the unwinder; doing it here keeps that
    // allocation out of any signal handler.
    void* warm[2];
    ::backtrace(warm, 2);
    struct sigaction sa{};
    sa.sa_sigaction = OnDumpSignal;
    sa.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    if (::sigaction(DumpSignal(), &sa, nullptr) != 0) return Fail(Errno("stack dump signal"));
    return Ok();
  }();
  return installed;
}

// A thread's alternate signal stack, made unless the thread has one already
// (a sanitizer's, say).
class AltStack {
 public:
  AltStack() {
    stack_t old{};
    if (::sigaltstack(nullptr, &old) != 0 || !(old.ss_flags & SS_DISABLE)) return;
    mem_ = std::malloc(kAltStackBytes);
    if (!mem_) return;
    stack_t st{};
    st.ss_sp = mem_;
    st.ss_size = kAltStackBytes;
    if (::sigaltstack(&st, nullptr) != 0) {
      std::free(mem_);
      mem_ = nullptr;
    }
  }
  ~AltStack() {
    if (!mem_) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    std::free(mem_);
  }
  AltStack(const AltStack&) = delete;
  AltStack& operator=(const AltStack&) = delete;

 private:
  void* mem_ = nullptr;
};

class Tag : public ThreadTag {
 public:
  explicit Tag(Slot* s) : slot_(s) {}
  ~Tag() override {
    slot_->state.store(kClaimed, std::memory_order_release);
    slot_->tid.store(0);
    slot_->state.store(kFree, std::memory_order_release);
  }

 private:
  Slot* slot_;
  AltStack alt_;
};

// --- formatting a dump (ordinary code) ---

// Frame turns one line of backtrace_symbols, "module(symbol+0x1f) [0x...]",
// into "symbol+0x1f (module) [0x...]" with the symbol demangled.
std::string Frame(const char* line) {
  std::string_view s(line);
  size_t open = s.find('(');
  size_t plus = s.find('+', open);
  size_t close = s.find(')', open);
  if (open == std::string_view::npos || close == std::string_view::npos || plus == std::string_view::npos ||
      plus > close || plus == open + 1) {
    return std::string(s);
  }
  std::string mangled(s.substr(open + 1, plus - open - 1));
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return fmt::format("{}{} ({}){}", name, s.substr(plus, close - plus), s.substr(0, open), s.substr(close + 1));
}

void AppendStack(std::string& out, void* const* frames, int n) {
  char** lines = ::backtrace_symbols(frames, n);
  // The top frames are the recorder's own (the signal handler, Record); they
  // are kept, as what is above them depends on the build.
  for (int i = 0; i < n; ++i) {
    out += fmt::format("  #{} {}\n", i, lines ? Frame(lines[i]) : fmt::format("{}", frames[i]));
  }
  std::free(lines);
}

// --- the crash report (async-signal-safe code only) ---

void Put(int fd, const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void PutBoth(const char* s, size_t n) {
  int fd = g_crashFd.load();
  if (fd >= 0) Put(fd, s, n);
  Put(2, s, n);
}

void PutBoth(const char* s) { PutBoth(s, std::strlen(s)); }

void PutNumber(unsigned long long v, int base) {
  char buf[32];
  int i = sizeof buf;
  do {
    buf[--i] = "0123456789abcdef"[v % static_cast<unsigned>(base)];
    v /= static_cast<unsigned>(base);
  } while (v != 0 && i > 2);
  if (base == 16) buf[--i] = 'x', buf[--i] = '0';
  PutBoth(buf + i, sizeof buf - static_cast<size_t>(i));
}

void PutFrames(void* const* frames, int n) {
  int fd = g_crashFd.load();
  if (fd >= 0) ::backtrace_symbols_fd(frames, n, fd);
  ::backtrace_symbols_fd(frames, n, 2);
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

void PutThreadHead(const char* name, pid_t tid, const char* note) {
  PutBoth("\nthread \"");
  PutBoth(name);
  PutBoth("\" (tid ");
  PutNumber(static_cast<unsigned long long>(tid), 10);
  PutBoth(")");
  PutBoth(note);
  PutBoth(":\n");
}

void OnCrash(int sig, siginfo_t* info, void*) {
  if (g_crashing.exchange(true)) {
    // Another thread is writing the report and will end the process.
    for (;;) ::pause();
  }
  pid_t self = Tid();
  Slot* mine = SlotOf(self);
  PutBoth("\nfatal error: ");
  PutBoth(SignalName(sig));
  PutBoth(" (");
  PutNumber(static_cast<unsigned long long>(sig), 10);
  PutBoth(")");
  if (sig == SIGSEGV || sig == SIGBUS) {
    PutBoth(" at address ");
    PutNumber(reinterpret_cast<uintptr_t>(info->si_addr), 16);
  }
  PutBoth("\n");

  uint64_t seq = Ask(self);
  void* frames[kMaxFrames];
  int n = ::backtrace(frames, kMaxFrames);
  PutThreadHead(mine ? mine->name : "unregistered", self, " (failed here)");
  PutFrames(frames, n);
  Await(self, seq);
  for (Slot& s : g_slots) {
    if (s.state.load() != kLive || s.tid.load() == self) continue;
    PutThreadHead(s.name, s.tid.load(), "");
    if (s.answered.load() == seq) {
      PutFrames(s.frames, s.frameCount.load());
    } else {
      PutBoth("  (no answer)\n");
    }
  }
  // The handler was reset on entry; the signal, raised again, ends the
  // process the ordinary way (a core dump where the system keeps them) once
  // this handler returns.
  ::syscall(SYS_tgkill, ::getpid(), self, sig);
}

void OnTerminate() {
  std::string what = "unknown exception";
  if (auto e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      what = fmt::format("exception: {}", ex.what());
    } catch (...) {
      what = "exception of unknown type";
    }
  } else {
    what = "std::terminate called without an exception";
  }
  std::string line = fmt::format("\nfatal error: uncaught {}\n", what);
  PutBoth(line.data(), line.size());
  std::abort();
}

}  // namespace

Result<std::unique_ptr<ThreadTag>> RegisterThread(std::string_view name) {
  BD_TRYF(InstallDumpHandler(), "register thread: {}");
  for (Slot& s : g_slots) {
    int expected = kFree;
    if (!s.state.compare_exchange_strong(expected, kClaimed)) continue;
    size_t n = std::min(name.size(), sizeof s.name - 1);
    std::memcpy(s.name, name.data(), n);
    s.name[n] = '\0';
    s.frameCount.store(0);
    s.asked.store(0);
    s.answered.store(0);
    s.tid.store(Tid());
    s.state.store(kLive, std::memory_order_release);
    return std::make_unique<Tag>(&s);
  }
  return Failf("register thread {}: more than {} threads registered", Quote(name), kMaxThreads);
}

Result<std::string> DumpStacks() {
  BD_TRYF(InstallDumpHandler(), "stacks: {}");
  std::lock_guard lock(g_dumpMu);
  pid_t self = Tid();
  uint64_t seq = Ask(self);
  Await(self, seq);
  std::string out;
  for (Slot& s : g_slots) {
    if (s.state.load(std::memory_order_acquire) != kLive) continue;
    pid_t tid = s.tid.load();
    out += fmt::format("thread {} (tid {}):\n", Quote(s.name), tid);
    if (tid == self) {
      Record(s);
    } else if (s.answered.load(std::memory_order_acquire) != seq) {
      out += "  (no answer)\n\n";
      continue;
    }
    AppendStack(out, s.frames, s.frameCount.load());
    out += "\n";
  }
  return out;
}

Result<void> InstallCrashReport(const std::filesystem::path& crashFile) {
  BD_TRYF(InstallDumpHandler(), "crash report: {}");
  int fd = ::open(crashFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(Errno(fmt::format("crash report {}", Quote(crashFile.string()))));
  int old = g_crashFd.exchange(fd);
  if (old >= 0) ::close(old);

  static const Result<void> handlers = []() -> Result<void> {
    struct sigaction sa{};
    sa.sa_sigaction = OnCrash;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
      if (::sigaction(sig, &sa, nullptr) != 0) return Fail(Errno("crash report: signal handler"));
    }
    std::set_terminate(OnTerminate);
    return Ok();
  }();
  BD_TRY(handlers);
  // The installing thread (usually the main one) gets its alternate stack
  // for the rest of the process.
  // A static object rather than a leaked pointer: the optimiser may drop an
  // unread static pointer and leave the allocation looking leaked.
  [[maybe_unused]] static AltStack mainAlt;
  return Ok();
}

}  // namespace bd::platform::posix
