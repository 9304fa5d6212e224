/*
 * Lets one process at a time hold an instance name and lets a later start wake the one that runs.
 * AcquireSingleInstance keeps a flock for as long as its result lives, ListenForWake serves a Unix
 * socket on a thread of its own, and WakeInstance connects to it, sends one line and waits for one
 * line back. The lock and the socket are separate files that both get their path from
 * InstanceFile, so the callers meet only when they pass the same name.
 */
#include "platform/posix/lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "base/format.h"
#include "platform/errors.h"
#include "platform/posix/folders.h"

namespace bd::platform::posix {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kWake = "wake\n";
constexpr std::string_view kAnswer = "ok\n";
constexpr int kWakeTimeoutMs = 2000;

class FileLock : public InstanceLock {
 public:
  explicit FileLock(int fd) : fd_(fd) {}
  ~FileLock() override { Release(); }
  // May be called more than once: after the first call fd_ is -1, and the destructor then closes
  // nothing.
  void Release() override {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor drops the flock
    fd_ = -1;
  }

 private:
  int fd_;
};

// Fd closes a descriptor on every way out.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

Result<sockaddr_un> SocketAddress(const fs::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // One byte must remain for the terminating null, which the zeroed addr supplies as memcpy does
  // not copy it. With the 108 bytes of Linux the longest path is 107.
  if (path.native().size() >= sizeof addr.sun_path) {
    return Failf("wake channel {}: path too long", Quote(path.string()));
  }
  std::memcpy(addr.sun_path, path.c_str(), path.native().size());
  return addr;
}

// SameUser tells whether the process at the other end of a socket runs as
// this user.
bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // The kernel supplies these credentials, not the peer's messages. A failed query counts as
  // another user.
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

// ReadLine reads up to the first newline within the time limit.
std::string ReadLine(int fd, int timeoutMs) {
  std::string got;
  char buf[16];
  // The size test ends the loop for a peer that sends no newline: a read adds at most 16 bytes to
  // at most 63, so got stays within 79. Text cut short is returned as it is and fails the callers'
  // comparison with the whole message.
  while (got.find('\n') == std::string::npos && got.size() < 64) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) break;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

bool WriteAll(int fd, std::string_view s) {
  while (!s.empty()) {
    // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error instead of a SIGPIPE, which by default ends the process.
    ssize_t n = ::send(fd, s.data(), s.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    s.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

class SocketListener : public WakeListener {
 public:
  SocketListener(int fd, fs::path path, ino_t ino, int stopRead, int stopWrite,
                 std::function<void()> wake)
      : fd_(fd), path_(std::move(path)), ino_(ino), stopRead_(stopRead), stopWrite_(stopWrite) {
    // Started last, once the other members are set, because Serve uses the descriptors at once.
    thread_ = std::thread([this, wake = std::move(wake)] { Serve(wake); });
  }

  ~SocketListener() override {
    // The byte's value does not matter, only that stopRead_ becomes readable. The join must come
    // before the descriptors are closed, since Serve still polls them. The wake function must not
    // destroy the listener, as the thread would then join itself.
    char c = 0;
    (void)!::write(stopWrite_, &c, 1);
    thread_.join();
    // Remove the socket file unless a newer listener has replaced it.
    struct stat st{};
    if (::lstat(path_.c_str(), &st) == 0 && st.st_ino == ino_) ::unlink(path_.c_str());
    ::close(fd_);
    ::close(stopRead_);
    ::close(stopWrite_);
  }

 private:
  void Serve(const std::function<void()>& wake) {
    for (;;) {
      pollfd p[2] = {{fd_, POLLIN, 0}, {stopRead_, POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // Tested before accepting, so waiting connections do not hold up the end.
      if (p[1].revents != 0) return;
      Fd conn(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
      if (conn.fd < 0 || !SameUser(conn.fd)) continue;
      if (ReadLine(conn.fd, kWakeTimeoutMs) != kWake) continue;
      // Runs on the listener's thread and before the answer. If it takes longer than the 2000 ms
      // WakeInstance waits, the caller reports a failure although the wake happened.
      wake();
      WriteAll(conn.fd, kAnswer);
    }
  }

  int fd_;
  fs::path path_;
  ino_t ino_;
  int stopRead_;
  int stopWrite_;
  std::thread thread_;
};

// Connect reaches the listener at path; -1 with errno set when none is there.
int Connect(const sockaddr_un& addr) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    // close may change errno, and WakeInstance builds its message from it.
    int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace

Result<fs::path> InstanceFile(std::string_view name, std::string_view ext) {
  if (name.empty()) return Failf("instance name is empty");
  std::string file(name);
  for (char& c : file) {
    // Other characters become underscores, so "my app/1" with ".lock" gives bd-my_app_1.lock.
    // Names that differ only in such characters share one file.
    bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    if (!ok) c = '_';
  }
  fs::path dir = BD_TRY(RuntimeFolder());
  // The "bd-" prefix keeps names such as ".." from meaning a folder.
  return dir / fmt::format("bd-{}{}", file, ext);
}

Result<std::unique_ptr<InstanceLock>> AcquireSingleInstance(std::string_view name) {
  fs::path path = BD_TRYF(InstanceFile(name, ".lock"), "single-instance lock: {}");
  // The file stays behind after use and finding it means nothing; only the flock counts, and the
  // system drops that when its holder dies. O_CLOEXEC keeps programs started from this one from
  // inheriting the descriptor and holding the lock on.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    int err = errno;
    if (err == EACCES || err == EPERM) {
      return Fail(Errorf("single-instance lock {}: {}", Quote(path.string()), ErrInstanceAccess()));
    }
    return Fail(Errno(fmt::format("single-instance lock {}", Quote(path.string())), err));
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Fail(ErrInstanceRunning());
    return Fail(Errno(fmt::format("single-instance lock {}", Quote(path.string())), err));
  }
  return std::make_unique<FileLock>(fd);
}

Result<std::unique_ptr<WakeListener>> ListenForWake(std::string_view name, std::function<void()> wake) {
  fs::path path = BD_TRYF(InstanceFile(name, ".sock"), "wake channel: {}");
  sockaddr_un addr = BD_TRY(SocketAddress(path));
  // Only a live listener accepts the connection; a left-over file refuses it. Closing without a
  // wake line makes the other side drop the connection without calling its function.
  if (int other = Connect(addr); other >= 0) {
    ::close(other);
    return Failf("wake channel {}: another instance listens", Quote(path.string()));
  }
  ::unlink(path.c_str());  // a socket file left by an instance that died
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.fd < 0) return Fail(Errno("wake channel socket"));
  if (::bind(fd.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    return Fail(Errno(fmt::format("wake channel {}", Quote(path.string()))));
  }
  struct stat st{};
  // The mode is set before listen, so nobody can connect while it is still wider. The inode from
  // lstat later tells the listener whether the file is still its own.
  if (::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &st) != 0 || ::listen(fd.fd, 4) != 0) {
    int err = errno;
    ::unlink(path.c_str());
    return Fail(Errno(fmt::format("wake channel {}", Quote(path.string())), err));
  }
  int stop[2];
  if (::pipe2(stop, O_CLOEXEC) != 0) {
    ::unlink(path.c_str());
    return Fail(Errno("wake channel pipe"));
  }
  int listenFd = fd.fd;
  // The descriptor now passes to the listener; without this the destructor of fd would close it
  // under the running thread.
  fd.fd = -1;
  return std::make_unique<SocketListener>(listenFd, path, st.st_ino, stop[0], stop[1], std::move(wake));
}

Result<void> WakeInstance(std::string_view name) {
  fs::path path = BD_TRYF(InstanceFile(name, ".sock"), "wake: {}");
  sockaddr_un addr = BD_TRY(SocketAddress(path));
  Fd fd(Connect(addr));
  if (fd.fd < 0) return Fail(Errno("wake: no running instance listens"));
  // The listener's user is checked before anything is sent or its answer believed.
  if (!SameUser(fd.fd)) return Failf("wake: the listener runs as another user");
  if (!WriteAll(fd.fd, kWake)) return Fail(Errno("wake: send"));
  if (ReadLine(fd.fd, kWakeTimeoutMs) != kAnswer) return Failf("wake: the running instance did not answer");
  return Ok();
}

}  // namespace bd::platform::posix
