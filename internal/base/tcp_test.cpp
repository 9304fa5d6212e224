/*
 * Checks the socket interface over real loopback connections within one process. Connect builds a
 * listener, a client and the accepted server end, and WaitFor wraps a wait on a single socket. The
 * tests cover data in both directions, non-blocking results, a departed peer, a refused connection
 * and the transfer of ownership by moves.
 */
#include "base/tcp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace bd::tcp {
namespace {

using namespace std::chrono_literals;

// Connected is a listener with one connection taken: the client's end and
// the server's.
struct Connected {
  Socket listener;
  Socket client;
  Socket server;
};

// A failed step returns what has been built so far, so callers test server.Valid() before going
// on. The listener blocks, which lets Accept wait for the client whatever mode the server end
// gets.
Connected Connect(Mode serverMode) {
  Connected c;
  auto ln = ListenLoopback(Mode::kBlocking);
  EXPECT_TRUE(ln) << ln.error().Message();
  if (!ln) return c;
  c.listener = std::move(*ln);
  EXPECT_GT(c.listener.Port(), 0);
  auto client = ConnectLoopback(c.listener.Port());
  EXPECT_TRUE(client) << client.error().Message();
  if (!client) return c;
  c.client = std::move(*client);
  c.server = Accept(c.listener, serverMode);
  EXPECT_TRUE(c.server.Valid());
  return c;
}

// WaitFor is what one wait on s finds.
int WaitFor(const Socket& s, std::chrono::milliseconds limit) {
  Waiting w{&s};
  auto n = WaitReadable(std::span(&w, 1), limit);
  EXPECT_TRUE(n) << n.error().Message();
  // The flag and the count must agree: readable is set exactly when the wait reports a ready
  // socket.
  EXPECT_EQ(w.readable, n && *n > 0);
  return n ? *n : -1;
}

TEST(Tcp, BytesTravelBothWaysAndTheEndOfTheStreamArrives) {
  Connected c = Connect(Mode::kBlocking);
  ASSERT_TRUE(c.server.Valid());
  ASSERT_EQ(c.client.Send("ping"), 4);
  char buf[16];
  std::string got;
  // TCP keeps no message boundaries, so the four bytes may arrive over several reads.
  while (got.size() < 4) {
    const auto n = c.server.Recv(buf, sizeof buf);
    ASSERT_GT(n, 0);
    got.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, "ping");
  ASSERT_EQ(c.server.Send("pong"), 4);
  // The loop below ends only when Recv returns 0, which this shutdown brings about while the
  // server socket stays open.
  c.server.ShutdownWrite();
  got.clear();
  for (;;) {
    const auto n = c.client.Recv(buf, sizeof buf);
    ASSERT_GE(n, 0);
    if (n == 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, "pong");
  // The write side only was shut: the server still reads.
  ASSERT_EQ(c.client.Send("more"), 4);
  EXPECT_GT(c.server.Recv(buf, sizeof buf), 0);
}

TEST(Tcp, NonBlockingSocketsSayNothingIsThereYet) {
  auto ln = ListenLoopback(Mode::kNonBlocking);
  ASSERT_TRUE(ln) << ln.error().Message();
  EXPECT_FALSE(Accept(*ln, Mode::kNonBlocking).Valid()) << "no connection waits";
  EXPECT_EQ(WaitFor(*ln, 0ms), 0);

  auto client = ConnectLoopback(ln->Port());
  ASSERT_TRUE(client) << client.error().Message();
  // The listener does not block, so accepting before this wait could find no connection yet.
  ASSERT_EQ(WaitFor(*ln, 5s), 1) << "a waiting connection makes the listener readable";
  Socket server = Accept(*ln, Mode::kNonBlocking);
  ASSERT_TRUE(server.Valid());
  char buf[8];
  EXPECT_EQ(server.Recv(buf, sizeof buf), kAgain);
  EXPECT_EQ(WaitFor(server, 20ms), 0);

  ASSERT_EQ(client->Send("x"), 1);
  // Waiting first keeps Recv from returning kAgain before the byte has arrived.
  ASSERT_EQ(WaitFor(server, 5s), 1);
  EXPECT_EQ(server.Recv(buf, sizeof buf), 1);
  client->Close();
  ASSERT_EQ(WaitFor(server, 5s), 1) << "the peer's close makes the socket readable";
  EXPECT_EQ(server.Recv(buf, sizeof buf), 0);
}

// Writing to a peer that has gone is an error, not a signal that ends the
// process.
TEST(Tcp, SendingToAPeerThatLeftFails) {
  Connected c = Connect(Mode::kBlocking);
  ASSERT_TRUE(c.server.Valid());
  c.client.Close();
  std::ptrdiff_t sent = 0;
  const std::string chunk(64 << 10, 'x');
  // The first sends can still succeed, since the system buffers data before it learns that the
  // peer is gone. Up to 100 chunks of 64 KiB are tried, and the loop stops at the first -1.
  for (int i = 0; i < 100 && sent >= 0; ++i) sent = c.server.Send(chunk);
  EXPECT_EQ(sent, -1);
}

TEST(Tcp, ConnectingToAClosedPortIsAnError) {
  int port = 0;
  {
    auto ln = ListenLoopback(Mode::kBlocking);
    ASSERT_TRUE(ln);
    // The listener closes at the end of this block, leaving a port number that was just valid and
    // now has no listener.
    port = ln->Port();
  }
  auto client = ConnectLoopback(port);
  ASSERT_FALSE(client);
  EXPECT_TRUE(client.error().Message().starts_with("dial tcp 127.0.0.1:" + std::to_string(port) + ": "))
      << client.error().Message();
}

TEST(Tcp, AMovedSocketIsOwnedOnce) {
  auto ln = ListenLoopback(Mode::kBlocking);
  ASSERT_TRUE(ln);
  Socket a = std::move(*ln);
  // The Result still holds a Socket after the move, but one that owns nothing.
  EXPECT_FALSE(ln->Valid());
  Socket b;
  b = std::move(a);
  EXPECT_FALSE(a.Valid());
  EXPECT_TRUE(b.Valid());
  b.Close();
  EXPECT_FALSE(b.Valid());
  b.Close();  // twice is harmless
}

}  // namespace
}  // namespace bd::tcp
