#include "platform/posix/interrupt.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fmt/format.h>

namespace bd::platform::posix {
namespace {

constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};

// The byte that ends the reading thread: no signal's number.
constexpr char kQuit = 0;

// The handler may only do async-signal-safe work: it writes one byte to a
// pipe whose other end a thread reads.
std::atomic<int> gWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<bool> gTaken{false};

// The last signal passed on, for LastInterrupt.
std::atomic<int> gLastSignal{0};

extern "C" void OnEndRequest(int sig) {
  const int saved = errno;
  const int fd = gWriteEnd.load();
  if (fd >= 0) {
    // The signal itself, so that the reading thread can tell which it was.
    const char b = static_cast<char>(sig);
    (void)!write(fd, &b, 1);
  }
  errno = saved;
}

class Watch : public InterruptWatch {
 public:
  Watch(int readEnd, int writeEnd, std::array<struct sigaction, kSignals.size()> old, std::function<void()> fn)
      : readEnd_(readEnd), writeEnd_(writeEnd), old_(old) {
    thread_ = std::thread([this, fn = std::move(fn)] { Serve(fn); });
  }

  ~Watch() override {
    for (size_t i = 0; i < kSignals.size(); i++) sigaction(kSignals[i], &old_[i], nullptr);
    gWriteEnd.store(-1);
    const char b = kQuit;
    (void)!write(writeEnd_, &b, 1);
    thread_.join();
    close(readEnd_);
    close(writeEnd_);
    gTaken.store(false);
  }

 private:
  void Serve(const std::function<void()>& fn) {
    for (;;) {
      char b = 0;
      const ssize_t n = read(readEnd_, &b, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || b == kQuit) return;
      gLastSignal.store(b);
      fn();
    }
  }

  int readEnd_, writeEnd_;
  std::array<struct sigaction, kSignals.size()> old_;
  std::thread thread_;
};

}  // namespace

std::string InterruptWords(int sig) {
  switch (sig) {
    case SIGINT:
      return "the terminal asked the process to end (SIGINT)";
    case SIGTERM:
      return "the session or another program asked the process to end (SIGTERM)";
    case SIGHUP:
      return "the terminal closed (SIGHUP)";
    default:
      return fmt::format("signal {} asked the process to end", sig);
  }
}

std::string LastInterrupt() {
  const int sig = gLastSignal.load();
  return sig == 0 ? std::string() : InterruptWords(sig);
}

Result<std::unique_ptr<InterruptWatch>> WatchInterrupt(std::function<void()> onInterrupt) {
  if (gTaken.exchange(true)) return Failf("interrupt watch: another watch is active");
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    gTaken.store(false);
    return Failf("interrupt watch: pipe: {}", std::strerror(errno));
  }
  // A burst of signals must never block the handler.
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  gWriteEnd.store(fds[1]);
  std::array<struct sigaction, kSignals.size()> old{};
  struct sigaction sa {};
  sa.sa_handler = OnEndRequest;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kSignals.size(); i++) sigaction(kSignals[i], &sa, &old[i]);
  return std::unique_ptr<InterruptWatch>(new Watch(fds[0], fds[1], old, std::move(onInterrupt)));
}

}  // namespace bd::platform::posix
