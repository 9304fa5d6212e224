/*
 * Runs loopback TCP on POSIX descriptors. A descriptor from socket or accept4 becomes a Socket
 * through SocketAccess, and that Socket owns it until Close or a move hands it on. ListenLoopback,
 * ConnectLoopback and WaitReadable turn errno into error text, while Send, Recv and Accept report
 * through their return value. WaitReadable borrows its sockets for a single poll and closes none
 * of them.
 */
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/syserr.h"
#include "base/tcp.h"

namespace bd::tcp {

struct SocketAccess {
  static int Fd(const Socket& s) { return static_cast<int>(s.handle_); }
  // A failed call's -1 equals kNone, so the result is simply an invalid Socket.
  static Socket Make(int fd) { return Socket(fd); }
};

namespace {

// Passing the flags at creation leaves no moment in which another thread could start a program
// that inherits the descriptor.
int Flags(Mode mode) { return SOCK_CLOEXEC | (mode == Mode::kNonBlocking ? SOCK_NONBLOCK : 0); }

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

}  // namespace

Socket& Socket::operator=(Socket&& o) noexcept {
  // Without this test a self-move would close the handle it is meant to keep.
  if (this != &o) {
    Close();
    handle_ = o.handle_;
    o.handle_ = kNone;
  }
  return *this;
}

void Socket::Close() {
  if (handle_ != kNone) ::close(static_cast<int>(handle_));
  handle_ = kNone;
}

std::ptrdiff_t Socket::Send(std::string_view data) {
  const ssize_t n = ::send(static_cast<int>(handle_), data.data(), data.size(), MSG_NOSIGNAL);
  return n < 0 ? -1 : n;
}

std::ptrdiff_t Socket::Recv(char* buf, std::size_t size) {
  for (;;) {
    const ssize_t n = ::recv(static_cast<int>(handle_), buf, size, 0);
    // Zero bytes, the end of the stream, leaves here too; errno is read only after a failure.
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? kAgain : -1;
  }
}

void Socket::ShutdownWrite() { ::shutdown(static_cast<int>(handle_), SHUT_WR); }

int Socket::Port() const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (::getsockname(static_cast<int>(handle_), reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

Result<Socket> ListenLoopback(Mode mode, int backlog) {
  Socket s = SocketAccess::Make(::socket(AF_INET, SOCK_STREAM | Flags(mode), 0));
  const sockaddr_in a = Loopback(0);
  // The chain stops at the first failure, so errno still belongs to that call when the text is
  // built.
  if (!s.Valid() || ::bind(SocketAccess::Fd(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(SocketAccess::Fd(s), backlog) != 0) {
    return Failf("listen tcp 127.0.0.1:0: {}", ErrnoText(errno));
  }
  return s;
}

Socket Accept(const Socket& listener, Mode mode) {
  for (;;) {
    const int fd = ::accept4(SocketAccess::Fd(listener), nullptr, nullptr, Flags(mode));
    if (fd >= 0 || errno != EINTR) return SocketAccess::Make(fd);
  }
}

Result<Socket> ConnectLoopback(int port) {
  Socket s = SocketAccess::Make(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_in a = Loopback(port);
  if (!s.Valid() || ::connect(SocketAccess::Fd(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    return Failf("dial tcp 127.0.0.1:{}: {}", port, ErrnoText(errno));
  }
  return s;
}

Result<int> WaitReadable(std::span<Waiting> socks, std::chrono::milliseconds timeout) {
  std::vector<pollfd> fds;
  fds.reserve(socks.size());
  for (const Waiting& w : socks) fds.push_back({SocketAccess::Fd(*w.sock), POLLIN, 0});
  const int n = ::poll(fds.data(), fds.size(), static_cast<int>(timeout.count()));
  // Errors and hang-ups set revents unasked and count as readable; a timeout or failure clears
  // flags left from an earlier wait.
  for (std::size_t i = 0; i < socks.size(); ++i) socks[i].readable = n > 0 && fds[i].revents != 0;
  if (n < 0 && errno != EINTR) return Failf("poll: {}", ErrnoText(errno));
  return n < 0 ? 0 : n;
}

}  // namespace bd::tcp
