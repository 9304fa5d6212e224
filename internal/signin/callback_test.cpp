#include "signin/callback.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/tcp.h"
#include "ctl/http.h"

namespace bd::signin {
namespace {

using namespace std::chrono_literals;

// Peer is a raw connection to the listener, for peers that do not behave
// like a browser.
class Peer {
 public:
  explicit Peer(int port) {
    if (auto s = tcp::ConnectLoopback(port)) sock_ = std::move(*s);
  }

  bool Connected() const { return sock_.Valid(); }
  bool Send(std::string_view s) { return sock_.Send(s) == static_cast<std::ptrdiff_t>(s.size()); }
  // Closed tells whether the listener has ended the connection (end of
  // stream or reset), waiting at most wait.
  bool Closed(std::chrono::milliseconds wait) {
    tcp::Waiting w{&sock_};
    auto ready = tcp::WaitReadable(std::span(&w, 1), wait);
    if (!ready || *ready == 0) return false;
    char c;
    return sock_.Recv(&c, 1) <= 0;
  }

 private:
  tcp::Socket sock_;
};

int Get(int port, const std::string& target) {
  ctl::HTTP http(3s);
  ctl::Request req;
  req.url = "http://127.0.0.1:" + std::to_string(port) + target;
  auto res = http.Do(std::move(req));
  return res ? res->status : -1;
}

// The browser may answer before the sign-in starts waiting: the listener
// judges the state from the moment it listens.
TEST(CallbackListener, AGoodCallbackBeforeTheWaitIsKept) {
  auto ln = CallbackListener::Listen("st");
  ASSERT_TRUE(ln);
  EXPECT_EQ(Get((*ln)->Port(), "/callback?state=st&code=early"), 200);
  auto code = WaitForCode(**ln, 1s);
  ASSERT_TRUE(code) << code.error().Message();
  EXPECT_EQ(*code, "early");
}

// The header time limit covers the whole header: a peer that sends a byte
// now and then is cut off once the limit has passed since it connected.
TEST(CallbackListener, AHeaderSentSlowlyIsCutOffAtTheLimit) {
  FakeClock clock;
  ScopedClock scoped(clock);
  auto ln = CallbackListener::Listen("st");
  ASSERT_TRUE(ln);
  Peer slow((*ln)->Port());
  ASSERT_TRUE(slow.Connected());
  ASSERT_TRUE(slow.Send("GET /callback?st"));
  // Connections are taken in the order they came: once a later one has its
  // answer, the slow one is in and its time runs.
  ASSERT_EQ(Get((*ln)->Port(), "/other"), 404);
  clock.Advance(kCallbackHeaderRead - 1s);
  EXPECT_FALSE(slow.Closed(200ms)) << "cut off before its time";
  clock.Advance(1s);
  bool closed = false;
  for (int i = 0; i < 100 && !closed; ++i) {
    slow.Send("a");
    closed = slow.Closed(30ms);
  }
  EXPECT_TRUE(closed) << "a peer that keeps sending holds its connection past the header limit";
}

// Peers that open connections and send their headers slowly, more of them
// than the listener serves at once, do not hold off the browser.
TEST(CallbackListener, SlowPeersDoNotHoldOffTheBrowser) {
  auto ln = CallbackListener::Listen("st");
  ASSERT_TRUE(ln);
  const int port = (*ln)->Port();
  std::vector<std::unique_ptr<Peer>> slow;
  for (int i = 0; i < 40; ++i) {
    slow.push_back(std::make_unique<Peer>(port));
    ASSERT_TRUE(slow.back()->Connected());
    ASSERT_TRUE(slow.back()->Send("GET /callback?state="));
  }
  EXPECT_EQ(Get(port, "/other"), 404) << "the listener is busy with the slow peers";
}

}  // namespace
}  // namespace bd::signin
