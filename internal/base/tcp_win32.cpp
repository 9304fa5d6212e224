/*
 * Runs loopback TCP on Winsock. NewSocket starts Winsock on first use and creates the handle,
 * which SocketAccess wraps in an owning Socket. Blocking mode is set by a separate call after
 * creation or accept, unlike the inheritance flag, which is given at creation. Errors come from
 * WSAGetLastError, not errno, and must be read before another Winsock call replaces them.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <vector>

#include "base/syserr.h"
#include "base/tcp.h"

namespace bd::tcp {

struct SocketAccess {
  static SOCKET Raw(const Socket& s) { return static_cast<SOCKET>(s.handle_); }
  // INVALID_SOCKET is an unsigned value, so it is mapped to kNone explicitly; Valid and Close
  // compare against kNone alone.
  static Socket Make(SOCKET h) { return Socket(h == INVALID_SOCKET ? Socket::kNone : static_cast<std::intptr_t>(h)); }
};

namespace {

// Winsock wants to be started once per process before any socket; it stays
// started until the process ends.
bool Started() {
  // A function-local static is initialised once even when threads race here. A failed start is
  // remembered as well and is not tried again.
  static const bool kStarted = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return kStarted;
}

std::string LastError() { return SystemErrorText(static_cast<uint32_t>(::WSAGetLastError())); }

// NewSocket is a TCP socket that programs this process starts do not inherit.
Socket NewSocket() {
  // The empty Socket makes callers fail their Valid test before they reach bind or connect.
  if (!Started()) return {};
  return SocketAccess::Make(
      ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT));
}

bool SetMode(SOCKET s, Mode mode) {
  // FIONBIO takes any non-zero value as non-blocking and zero as blocking, so this call can switch
  // a socket either way.
  u_long nonblocking = mode == Mode::kNonBlocking ? 1 : 0;
  return ::ioctlsocket(s, FIONBIO, &nonblocking) == 0;
}

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<u_short>(port));
  return a;
}

}  // namespace

Socket& Socket::operator=(Socket&& o) noexcept {
  // A self-move must not reach Close, which would drop the handle being assigned.
  if (this != &o) {
    Close();
    handle_ = o.handle_;
    o.handle_ = kNone;
  }
  return *this;
}

void Socket::Close() {
  if (handle_ != kNone) ::closesocket(static_cast<SOCKET>(handle_));
  // Resetting the handle makes a second Close, or the destructor after Close, do nothing.
  handle_ = kNone;
}

std::ptrdiff_t Socket::Send(std::string_view data) {
  const int n = ::send(static_cast<SOCKET>(handle_), data.data(), static_cast<int>(data.size()), 0);
  return n == SOCKET_ERROR ? -1 : n;
}

std::ptrdiff_t Socket::Recv(char* buf, std::size_t size) {
  const int n = ::recv(static_cast<SOCKET>(handle_), buf, static_cast<int>(size), 0);
  if (n != SOCKET_ERROR) return n;
  // The error code is read straight after recv, while it still describes that call.
  return ::WSAGetLastError() == WSAEWOULDBLOCK ? kAgain : -1;
}

void Socket::ShutdownWrite() { ::shutdown(static_cast<SOCKET>(handle_), SD_SEND); }

int Socket::Port() const {
  sockaddr_in a{};
  int len = sizeof a;
  if (::getsockname(static_cast<SOCKET>(handle_), reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

Result<Socket> ListenLoopback(Mode mode, int backlog) {
  Socket s = NewSocket();
  const sockaddr_in a = Loopback(0);
  // Without it another program could bind the same port over ours and take
  // our connections.
  const BOOL exclusive = TRUE;
  // The exclusive option has to be set before bind to have any effect on it. Evaluation stops at
  // the first failing call, so LastError describes that one, and s closes its handle on return.
  if (!s.Valid() ||
      ::setsockopt(SocketAccess::Raw(s), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
                   sizeof exclusive) != 0 ||
      ::bind(SocketAccess::Raw(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(SocketAccess::Raw(s), backlog) != 0 || !SetMode(SocketAccess::Raw(s), mode)) {
    return Failf("listen tcp 127.0.0.1:0: {}", LastError());
  }
  return s;
}

Socket Accept(const Socket& listener, Mode mode) {
  Socket s = SocketAccess::Make(::accept(SocketAccess::Raw(listener), nullptr, nullptr));
  // An accepted socket takes its listener's mode; it is set as asked.
  if (s.Valid() && !SetMode(SocketAccess::Raw(s), mode)) return {};
  return s;
}

Result<Socket> ConnectLoopback(int port) {
  Socket s = NewSocket();
  const sockaddr_in a = Loopback(port);
  if (!s.Valid() || ::connect(SocketAccess::Raw(s), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    return Failf("dial tcp 127.0.0.1:{}: {}", port, LastError());
  }
  return s;
}

Result<int> WaitReadable(std::span<Waiting> socks, std::chrono::milliseconds timeout) {
  std::vector<WSAPOLLFD> fds;
  fds.reserve(socks.size());
  for (const Waiting& w : socks) fds.push_back({SocketAccess::Raw(*w.sock), POLLRDNORM, 0});
  const int n = ::WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), static_cast<INT>(timeout.count()));
  // fds was filled in the order of socks, so index i means the same socket in both. SOCKET_ERROR
  // is negative, so a failed wait clears each flag before the error is returned.
  for (std::size_t i = 0; i < socks.size(); ++i) socks[i].readable = n > 0 && fds[i].revents != 0;
  if (n == SOCKET_ERROR) return Failf("poll: {}", LastError());
  return n;
}

}  // namespace bd::tcp
