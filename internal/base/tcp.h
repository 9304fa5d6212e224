// TCP on the loopback address through one interface on every system: POSIX
// sockets, Winsock on Windows. Only what the program's own loopback peers
// need (the sign-in callback, test servers); outside connections go through
// the HTTP library.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/error.h"

namespace bd::tcp {

// Recv's result when a non-blocking socket has nothing to read yet.
inline constexpr std::ptrdiff_t kAgain = -2;

// Socket owns one socket and closes it when destroyed. It is never inherited
// by programs this process starts.
class Socket {
 public:
  Socket() = default;
  ~Socket() { Close(); }
  Socket(Socket&& o) noexcept : handle_(o.handle_) { o.handle_ = kNone; }
  Socket& operator=(Socket&& o) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  bool Valid() const { return handle_ != kNone; }
  void Close();

  // Send writes what the socket takes at once: the bytes written, or -1 (a
  // peer that left included; never a signal).
  std::ptrdiff_t Send(std::string_view data);
  // Recv reads what has arrived: the bytes read (> 0), 0 at the end of the
  // stream, kAgain when a non-blocking socket has nothing yet, -1 on an
  // error (a reset included). A blocking socket waits for data.
  std::ptrdiff_t Recv(char* buf, std::size_t size);
  // ShutdownWrite ends what this side sends (the peer reads the end of the
  // stream) and keeps reading open.
  void ShutdownWrite();
  // Port is the local port, 0 when the system does not tell it.
  int Port() const;

  // The system's own handle (a descriptor or a SOCKET) is seen only by the
  // system's half of this file's code.
  friend struct SocketAccess;

 private:
  static constexpr std::intptr_t kNone = -1;
  explicit Socket(std::intptr_t h) : handle_(h) {}
  std::intptr_t handle_ = kNone;
};

enum class Mode { kBlocking, kNonBlocking };

// ListenLoopback listens on 127.0.0.1 on a port the system chooses (Port);
// nothing outside this computer can connect, and on Windows no other program
// can bind the same port. The error names the address.
Result<Socket> ListenLoopback(Mode mode, int backlog = 128);

// Accept takes the next waiting connection of a listener, in the given mode;
// an invalid Socket when none waits on a non-blocking listener or on an
// error.
Socket Accept(const Socket& listener, Mode mode);

// ConnectLoopback connects a blocking socket to 127.0.0.1:port.
Result<Socket> ConnectLoopback(int port);

// Waiting is one socket of a WaitReadable and what the wait found.
struct Waiting {
  const Socket* sock = nullptr;
  bool readable = false;
};

// WaitReadable waits up to timeout until one of the sockets can be read
// (data, a connection to accept, the end of the stream or an error) and
// marks each that can; the number ready, 0 when the time ran out. A signal
// that interrupts the wait counts as no socket ready.
Result<int> WaitReadable(std::span<Waiting> socks, std::chrono::milliseconds timeout);

}  // namespace bd::tcp
