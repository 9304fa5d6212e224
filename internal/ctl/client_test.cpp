/*
 * Runs the client, its HTTP layer and its URL and text helpers against servers on loopback ports,
 * and checks both what reached the wire and what the caller got back. Most tests set up routes on
 * a FakeServer, build a client on its URL, call through detail::Access::Call and then read the
 * recorded requests. RawServer takes over where the exact request bytes or the number of
 * connections matter. Several tests expect a refusal before anything is sent, so they check the
 * error text or that the server's request list stayed empty. The last tests check pure functions
 * and need no server.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "base/tcp.h"
#include "base/url.h"
#include "ctl/ctl.h"
#include "ctl/endpoints_detail.h"
#include "testkit/server.h"

namespace bd::ctl {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testkit::Answer;
using testkit::FakeServer;
using testkit::Match;

// Answer record for the decoding tests. Neither field is required: RawServer's "{}" decodes into
// it without an error.
struct Pong {
  std::string mapId;
  int64_t uptimeSec = 0;
};
BD_WIRE_RECORD(Pong);
BD_WIRE_FIELDS(Pong, BD_FIELD(mapId, "mapId"), BD_FIELD(uptimeSec, "uptimeSec"));

// Request body record: JSON(Ping{"x"}) goes out as {"note":"x"}.
struct Ping {
  std::string note;
};
BD_WIRE_RECORD(Ping);
BD_WIRE_FIELDS(Ping, BD_FIELD(note, "note"));

// Distinctive enough to search for: tests compare the token header with it and also check that
// error messages do not contain it.
constexpr std::string_view kToken = "tok-secret-1234";

// One header out of the three is enough for true. A false result therefore proves that all three
// are missing, while a true one does not prove that the set is complete.
bool HasClientHeaders(const testkit::Request& r) {
  return r.headers.contains("x-vistrel-token") || r.headers.contains("x-vistrel-client") ||
         r.headers.contains("x-vistrel-version");
}

// RawServer answers every request on a loopback port with one fixed answer
// written in a single piece, keeps each request's bytes as sent and counts the
// connections it accepted. (The fake server's HTTP library drops headers with
// an empty value, and an empty token header is what one test looks for.)
class RawServer {
 public:
  // The thread starts in the body, not in an initializer, because it uses stop_, mu_ and serving_,
  // which are declared after accepter_ and must exist first. The listener is in place before the
  // thread waits on it.
  RawServer() {
    auto ln = tcp::ListenLoopback(tcp::Mode::kBlocking, 8);
    if (!ln) throw std::runtime_error(ln.error().Message());
    listener_ = std::move(*ln);
    port_ = listener_.Port();
    accepter_ = std::thread([this] {
      while (Wait(listener_)) {
        tcp::Socket c = tcp::Accept(listener_, tcp::Mode::kBlocking);
        if (!c.Valid()) continue;
        // The connection is counted before its thread starts, so by the time a caller holds an
        // answer, Connections() already includes the connection it came over.
        std::lock_guard g(mu_);
        ++connections_;
        // The socket moves into the closure and belongs to that thread from here on; mutable is
        // needed because Serve takes it by non-const reference.
        serving_.emplace_back([this, c = std::move(c)]() mutable { Serve(c); });
      }
    });
  }
  // stop_ comes first, or the accepting thread would go on waiting and the join would not return.
  // That thread is joined before serving_ is walked, so the vector can no longer grow during the
  // loop.
  ~RawServer() {
    stop_ = true;
    accepter_.join();
    std::lock_guard g(mu_);
    for (auto& t : serving_) t.join();
  }
  std::string URL() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::size_t Connections() {
    std::lock_guard g(mu_);
    return connections_;
  }
  // Returns a copy made under the lock, so a test can look through it while the serving threads go
  // on adding requests.
  std::vector<std::string> Requests() {
    std::lock_guard g(mu_);
    return requests_;
  }

 private:
  // Wait is true once s can be read, false when the server is ending: the
  // threads look at stop_ between short waits, so the server ends on every
  // system without closing a socket under a thread that waits on it.
  bool Wait(const tcp::Socket& s) {
    tcp::Waiting w{&s};
    while (!stop_) {
      // Zero ready sockets means the 20 ms ran out, and the loop looks at stop_ again. A failed
      // wait counts as the end, so the calling thread leaves its loop instead of spinning.
      auto ready = tcp::WaitReadable(std::span(&w, 1), std::chrono::milliseconds(20));
      if (!ready) return false;
      if (*ready > 0) return true;
    }
    return false;
  }

  // Splits the byte stream at the blank line that ends a request head; Content-Length is not read.
  // The bytes of a body stay in pending and stand in front of the next recorded head, so the
  // number of entries equals the number of requests as long as no body contains a blank line.
  void Serve(tcp::Socket& c) {
    std::string pending;
    char buf[4096];
    for (;;) {
      const std::size_t end = pending.find("\r\n\r\n");
      if (end != std::string::npos) {
        {
          // The request is recorded before it is answered, so a test whose call has returned finds
          // it in Requests(). The inner block gives the lock back before the send, which may
          // block.
          std::lock_guard g(mu_);
          requests_.push_back(pending.substr(0, end + 4));
        }
        pending.erase(0, end + 4);
        // Content-Length must match the two bytes of "{}": it tells the client where the answer
        // ends while the connection stays open.
        constexpr std::string_view kAnswer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
        (void)c.Send(kAnswer);
        // Looks in pending for another complete head before waiting, since one Recv may have
        // brought more than one.
        continue;
      }
      if (!Wait(c)) return;
      const std::ptrdiff_t n = c.Recv(buf, sizeof buf);
      // Zero means the peer closed the connection and a negative count means a failure; both end
      // this thread.
      if (n <= 0) return;
      pending.append(buf, static_cast<std::size_t>(n));
    }
  }

  tcp::Socket listener_;
  int port_ = 0;
  // Atomic because the accepting thread and the serving threads read it without holding mu_.
  std::atomic<bool> stop_{false};
  std::thread accepter_;
  // Guards connections_, serving_ and requests_, which the server's threads change while the test
  // thread reads them.
  std::mutex mu_;
  std::size_t connections_ = 0;
  std::vector<std::thread> serving_;
  std::vector<std::string> requests_;
};

TEST(Call, SendsTheThreeHeadersAndDecodesTheAnswer) {
  FakeServer server;
  // The key differs from "mapId" in case and "extra" has no field, so this answer also checks that
  // keys match without regard to case and that unknown ones are skipped.
  server.Handle("GET", "/api/client/status", Answer::JSON(R"({"MAPID":"100","uptimeSec":7,"extra":[1]})"));
  // New removes all the trailing slashes. With one left over, the request path would begin with
  // "//api" and miss the route.
  auto c = Client::New(server.URL() + "///", std::string(kToken), "inst-1");
  EXPECT_EQ(c->BaseURL(), server.URL());

  Pong p;
  ASSERT_TRUE(detail::Access::Call(*c, "GET", "/api/client/status", {}, Into(p)));
  EXPECT_EQ(p.mapId, "100");
  EXPECT_EQ(p.uptimeSec, 7);

  const auto r = server.Last();
  EXPECT_EQ(r.path, "/api/client/status");
  EXPECT_EQ(r.Header("X-Vistrel-Token"), kToken);
  EXPECT_EQ(r.Header("X-Vistrel-Client"), "inst-1");
  // Written out as a literal, so it has to change together with the version the client sends.
  EXPECT_EQ(r.Header("X-Vistrel-Version"), "0.1.123");
  EXPECT_FALSE(r.headers.contains("content-type"));
}

TEST(Call, EmptyTokenIsSentWithAnEmptyValue) {
  RawServer raw;
  ASSERT_TRUE(detail::Access::Call(*Client::New(raw.URL(), "", "inst"), "POST", "/api/stats/measurements"));
  ASSERT_EQ(raw.Requests().size(), 1u);
  // Requests() returns a temporary vector, so the text is copied out; a reference to its element
  // would dangle after this line.
  const std::string text = raw.Requests()[0];
  // The line break right after the colon proves that the value is empty, and the one in front
  // proves that this is the whole header name.
  EXPECT_THAT(text, HasSubstr("\r\nX-Vistrel-Token:\r\n"));
  EXPECT_THAT(text, HasSubstr("\r\nX-Vistrel-Client: inst\r\n"));
}

TEST(Call, ConnectionsAreKeptAlive) {
  RawServer raw;
  auto c = Client::New(raw.URL(), "", "inst");
  Pong p;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(detail::Access::Call(*c, "GET", "/api/client/status", {}, Into(p)));
    // No answer is wanted here, so the call drops the body but still reads the two bytes to their
    // end. Without that the connection could not be used again and the count below would rise
    // above 1.
    ASSERT_TRUE(detail::Access::Call(*c, "POST", "/api/client/meter", JSON(Ping{"x"})));
  }
  // Five rounds of one GET and one POST.
  EXPECT_EQ(raw.Requests().size(), 10u);
  EXPECT_EQ(raw.Connections(), 1u);
}

TEST(Call, ContentTypeOnlyWithABody) {
  FakeServer server;
  server.Handle("POST", "/api/stats/measurements", Answer::JSON("", 204));
  server.Handle("POST", "/api/control/restart", Answer::JSON("", 204));
  auto c = Client::New(server.URL(), "", "inst");

  ASSERT_TRUE(detail::Access::Call(*c, "POST", "/api/stats/measurements", JSON(Ping{"héllo"})));
  auto r = server.Last();
  EXPECT_EQ(r.Header("Content-Type"), "application/json");
  EXPECT_EQ(r.body, R"({"note":"héllo"})");

  ASSERT_TRUE(detail::Access::Call(*c, "POST", "/api/control/restart"));
  r = server.Last();
  EXPECT_EQ(r.body, "");
  EXPECT_FALSE(r.headers.contains("content-type"));
  // A POST without a body still states its length, so the server need not guess whether one
  // follows.
  EXPECT_EQ(r.Header("Content-Length"), "0");
}

TEST(Call, NoContentAnswer) {
  FakeServer server;
  server.Handle("PUT", "/api/settings", Answer::JSON("", 204));
  server.Handle("GET", "/api/empty200", Answer::JSON("", 200));
  auto c = Client::New(server.URL(), std::string(kToken), "i");

  EXPECT_TRUE(detail::Access::Call(*c, "PUT", "/api/settings"));
  Pong p;
  // The same 204 that just passed fails once an answer is wanted: the empty body goes to the JSON
  // parser, and empty text is no JSON value.
  auto r = detail::Access::Call(*c, "PUT", "/api/settings", {}, Into(p));
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error().Message(), HasSubstr("json:"));
  EXPECT_FALSE(detail::Access::Call(*c, "GET", "/api/empty200", {}, Into(p)));
}

TEST(Call, WrongAnswerShapeIsAnErrorNotACrash) {
  FakeServer server;
  // Valid JSON with a number where a string belongs: the error has to name the field. The next
  // route gives an array that is never closed, which already fails in the parser.
  server.Handle("GET", "/a", Answer::JSON(R"({"mapId":5})"));
  server.Handle("GET", "/b", Answer::JSON(R"([1,2)"));
  auto c = Client::New(server.URL(), "", "i");
  Pong p;
  auto r = detail::Access::Call(*c, "GET", "/a", {}, Into(p));
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error().Message(), HasSubstr("mapId"));
  EXPECT_FALSE(detail::Access::Call(*c, "GET", "/b", {}, Into(p)));
}

TEST(Call, ErrorStatusBecomesHTTPError) {
  FakeServer server;
  server.Handle("GET", "/api/stats/maps", Answer::Text("  no stats here\n", 500));
  server.Handle("GET", "/big", Answer::Text(std::string(1024, 'x'), 502));
  // 199 ASCII bytes, then a two-byte character straddling the 200-byte cut.
  server.Handle("GET", "/utf8", Answer::Text(std::string(199, 'a') + "é and more", 400));
  // A 304 without a Location has nowhere to lead, so it comes back as the final status. It lies
  // outside 200 to 299 and becomes an HTTPError like the others.
  server.Handle("GET", "/moved", Answer{.status = 304});
  // Bytes that are no text go into log lines escaped, not as they came.
  server.Handle("GET", "/raw", Answer::Text("{\"error\":\"Imp\xff\"}\r\nmore", 500));
  auto c = Client::New(server.URL(), std::string(kToken), "i");

  // The query stays in the error's path as the caller wrote it, although the route is registered
  // without it. The blanks and the newline around the body are trimmed from msg.
  auto r = detail::Access::Call(*c, "GET", "/api/stats/maps?x=1");
  ASSERT_FALSE(r);
  const auto* h = r.error().As<HTTPError>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->method, "GET");
  EXPECT_EQ(h->path, "/api/stats/maps?x=1");
  EXPECT_EQ(h->status, 500);
  EXPECT_EQ(h->msg, "no stats here");
  EXPECT_EQ(r.error().Message(), "GET /api/stats/maps?x=1: 500 no stats here");

  r = detail::Access::Call(*c, "GET", "/big");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().As<HTTPError>()->msg, std::string(200, 'x'));

  r = detail::Access::Call(*c, "GET", "/utf8");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().As<HTTPError>()->msg, std::string(199, 'a'));

  r = detail::Access::Call(*c, "GET", "/raw");
  ASSERT_FALSE(r);
  // In this raw literal the backslashes are real characters: the byte 0xFF became the four
  // characters \xff and the line break became \r\n in letters, so the message stays on one line.
  // Quotes are left as they are.
  EXPECT_EQ(r.error().Message(), R"(GET /raw: 500 {"error":"Imp\xff"}\r\nmore)");

  r = detail::Access::Call(*c, "GET", "/moved");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().As<HTTPError>()->status, 304);
}

// The comparison is on text: trailing slashes are dropped and ASCII case is ignored, but nothing
// is resolved and no default port is filled in. "" equals "/" because trimming leaves both empty.
TEST(ServerAddress, SameServerURL) {
  EXPECT_TRUE(SameServerURL("https://a.example/", "HTTPS://A.Example"));
  EXPECT_TRUE(SameServerURL("http://a//", "http://a"));
  EXPECT_TRUE(SameServerURL("", "/"));
  EXPECT_FALSE(SameServerURL("http://a", "https://a"));
  EXPECT_FALSE(SameServerURL("http://a:8765", "http://a"));
  EXPECT_FALSE(SameServerURL("", "http://a"));
}

TEST(Unsupported, OnlyFor404And405ThroughWraps) {
  FakeServer server;
  server.Handle("GET", "/405", Answer::Text("", 405));
  server.Handle("GET", "/403", Answer::Text("", 403));
  auto c = Client::New(server.URL(), "", "i");

  auto e404 = detail::Access::Call(*c, "GET", "/nowhere");  // no route: the fake server answers 404
  auto e405 = detail::Access::Call(*c, "GET", "/405");
  auto e403 = detail::Access::Call(*c, "GET", "/403");
  ASSERT_FALSE(e404);
  ASSERT_FALSE(e405);
  ASSERT_FALSE(e403);
  EXPECT_TRUE(Unsupported(e404.error()));
  EXPECT_TRUE(Unsupported(e405.error()));
  // Errorf puts its own text in front but keeps the wrapped error, so As still finds the HTTPError
  // inside it.
  EXPECT_TRUE(Unsupported(Errorf("news: {}", e404.error())));
  EXPECT_FALSE(Unsupported(e403.error()));
  EXPECT_FALSE(Unsupported(Error("GET /x: 404 Not Found")));  // text alone is no HTTPError
}

TEST(Call, TransportFailuresAreNotHTTPErrors) {
  std::string gone;
  {
    // The server ends with this block, which leaves an address where nothing listens, so the
    // connection is refused.
    FakeServer server;
    gone = server.URL();
  }
  auto c = Client::New(gone, std::string(kToken), "i");
  auto r = detail::Access::Call(*c, "GET", "/api/client/status");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().As<HTTPError>(), nullptr);
  EXPECT_FALSE(Unsupported(r.error()));
  EXPECT_THAT(r.error().Message(), HasSubstr("connection refused"));
  EXPECT_THAT(r.error().Message(), Not(HasSubstr(kToken)));
}

TEST(Call, DotSegmentsReachTheServerAsWritten) {
  FakeServer server;
  // The prefix route "/" takes every path, so a path changed on the way would still be answered
  // and show up in Last().
  server.Handle("GET", "/", Answer::JSON("{}"), Match::kPrefix);
  auto c = Client::New(server.URL(), "", "i");
  ASSERT_TRUE(detail::Access::Call(*c, "GET", "/api/kb/maps/" + url::PathEscape("..")));
  // PathEscape turns each dot of ".." into %2E, so a looked-up name made of dots stays one segment
  // and does not climb a level.
  EXPECT_EQ(server.Last().path, "/api/kb/maps/%2E%2E");
  ASSERT_TRUE(detail::Access::Call(*c, "GET", "/api/kb/../quests/./x"));
  EXPECT_EQ(server.Last().path, "/api/kb/../quests/./x");
}

TEST(Call, MalformedURLFailsBeforeSending) {
  FakeServer server;
  auto c = Client::New(server.URL(), std::string(kToken), "i");
  // Text glued to the base must not turn into user info and another host.
  EXPECT_FALSE(detail::Access::Call(*c, "GET", "@evil.example/x"));
  EXPECT_FALSE(detail::Access::Call(*c, "GET", "/a b"));
  EXPECT_FALSE(detail::Access::Call(*Client::New("not a url", "", ""), "GET", "/x"));
  EXPECT_EQ(server.Requests().size(), 0u);
}

TEST(Call, TokenNeverGoesOverPlainHttpToARemoteHost) {
  // .invalid never resolves: the call must fail on the rule, before any lookup.
  auto c = Client::New("http://example.invalid", std::string(kToken), "i");
  auto r = detail::Access::Call(*c, "GET", "/api/client/status");
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error().Message(), HasSubstr("refusing to send the server token over plain http"));
  EXPECT_THAT(r.error().Message(), Not(HasSubstr(kToken)));

  // The client handed out by HTTPClient carries the same credentials, so the rule has to hold in
  // Do itself and not just in Call.
  auto viaHeaders = c->HTTPClient(std::chrono::seconds(10))->Do({.url = "http://example.invalid/images/a.png"});
  ASSERT_FALSE(viaHeaders);
  EXPECT_THAT(viaHeaders.error().Message(), HasSubstr("plain http"));
}

TEST(Call, PlainHttpOnTheLocalNetworkIsNotRefusedByTheRule) {
  // These hosts may not answer here; what counts is that the call got past
  // the rule and failed, if at all, on the way.
  for (const char* base : {"http://192.168.255.254:9", "http://10.255.255.254:9", "http://[fd00::1]:9"}) {
    auto c = Client::New(base, std::string(kToken), "i");
    auto r = c->HTTPClient(std::chrono::milliseconds(300))->Do({.url = std::string(base) + "/api/client/status"});
    if (!r) {
      EXPECT_THAT(r.error().Message(), Not(HasSubstr("plain http"))) << base;
    }
  }
}

TEST(Call, CrossOriginRedirectLosesTheHeaders) {
  FakeServer server;
  FakeServer other;
  // The other server differs just in its port, which is enough to make it another origin.
  server.Handle("GET", "/api/kb/worldmap", Answer{.status = 302, .headers = {{"Location", other.URL() + "/land"}}});
  // A relative Location is resolved against the address of the request, so this redirect stays on
  // the origin and the headers go along.
  server.Handle("GET", "/api/here", Answer{.status = 307, .headers = {{"Location", "/api/there"}}});
  server.Handle("GET", "/api/there", Answer::JSON(R"({"mapId":"7"})"));
  other.Handle("GET", "/land", Answer::JSON(R"({"mapId":"9"})"));
  auto c = Client::New(server.URL(), std::string(kToken), "i");

  Pong p;
  ASSERT_TRUE(detail::Access::Call(*c, "GET", "/api/kb/worldmap", {}, Into(p)));
  EXPECT_EQ(p.mapId, "9");
  ASSERT_EQ(other.Requests().size(), 1u);
  EXPECT_FALSE(HasClientHeaders(other.Last()));

  ASSERT_TRUE(detail::Access::Call(*c, "GET", "/api/here", {}, Into(p)));
  EXPECT_EQ(p.mapId, "7");
  EXPECT_EQ(server.Last().path, "/api/there");
  EXPECT_EQ(server.Last().Header("X-Vistrel-Token"), kToken);
}

TEST(HTTPClient, HeadersOnlyOnTheServersOwnOrigin) {
  FakeServer server;
  FakeServer other;
  // Reaches the same listener under another host name. Origins are compared by name, not by the
  // address behind it, so this counts as foreign.
  const std::string localhostSamePort = "http://localhost:" + std::to_string(server.Port());
  server.Handle("GET", "/images/a.png", Answer::Text("png"));
  server.Handle("GET", "/images/away.png", Answer{.status = 301, .headers = {{"Location", other.URL() + "/p.png"}}});
  server.Handle("GET", "/images/alias.png",
                Answer{.status = 302, .headers = {{"Location", localhostSamePort + "/images/a.png"}}});
  other.Handle("GET", "/p.png", Answer::Text("png"));
  other.Handle("GET", "/back.png", Answer{.status = 302, .headers = {{"Location", server.URL() + "/images/a.png"}}});
  auto c = Client::New(server.URL(), std::string(kToken), "inst");
  auto http = c->HTTPClient(std::chrono::seconds(10));

  struct Case {
    std::string url;
  };
  const Case cases[] = {
      {server.URL() + "/images/a.png"},
      {server.URL() + "/images/away.png"},   // on to another port
      {server.URL() + "/images/alias.png"},  // on to the same port under another host name
      {other.URL() + "/back.png"},           // from elsewhere back to the server
  };
  for (const Case& tc : cases) {
    const auto before = server.Requests().size();
    const auto otherBefore = other.Requests().size();
    auto resp = http->Do({.url = tc.url});
    ASSERT_TRUE(resp) << tc.url << ": " << resp.error().Message();
    EXPECT_EQ(resp->status, 200) << tc.url;
    EXPECT_EQ(resp->body, "png") << tc.url;
    const auto own = server.Requests();
    for (std::size_t i = before; i < own.size(); ++i) {
      // Only the hop on the exact origin (127.0.0.1 and this port) carries them.
      const bool ownOrigin = own[i].Header("Host") == "127.0.0.1:" + std::to_string(server.Port());
      EXPECT_EQ(HasClientHeaders(own[i]), ownOrigin) << tc.url << " hop " << own[i].path;
      if (ownOrigin) {
        EXPECT_EQ(own[i].Header("X-Vistrel-Token"), kToken);
      }
    }
    const auto away = other.Requests();
    for (std::size_t i = otherBefore; i < away.size(); ++i) EXPECT_FALSE(HasClientHeaders(away[i])) << tc.url;
  }
  // A plain HTTP client (no credentials) sends none at all.
  HTTP plain(std::chrono::seconds(10));
  ASSERT_TRUE(plain.Do({.url = server.URL() + "/images/a.png"}));
  EXPECT_FALSE(HasClientHeaders(server.Last()));
}

// A write moved by 301 or 302 to a page that answers 200 (a sign-in page, a
// portal) was not done: the caller sees the redirect, not the page's 200.
TEST(Call, AWriteMovedByARedirectIsNotTakenAsDone) {
  FakeServer srv;
  srv.Handle("GET", "/signin", Answer::Text("<html>sign in</html>"));
  srv.Handle("POST", "/api/stats/measurements", Answer::JSON(R"({"ok":true})"));
  auto c = Client::New(srv.URL(), std::string(kToken), "i");
  const struct {
    int status;
    const char* method;
    // Whether the call has to succeed.
    bool done;
  } cases[] = {
      {301, "POST", false},   {302, "POST", false}, {302, "PUT", false},
      {302, "DELETE", false}, {307, "POST", true},  // method and body kept: the write reaches its new address
      {302, "GET", true},                           // a read may be read anywhere
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(testing::Message() << tc.status << " " << tc.method);
    const std::string target = std::string(tc.method) == "GET" ? "/signin" : "/api/stats/measurements";
    // The POST rows register the same route again, so each round relies on the newest answer
    // replacing the one before.
    srv.Handle(tc.method, "/api/moved", Answer{.status = tc.status, .headers = {{"Location", target}}});
    // No answer is wanted, so the HTML of the sign-in page is not parsed and its 200 is enough for
    // the GET row.
    auto r = detail::Access::Call(*c, tc.method, "/api/moved", JSON(Ping{"x"}));
    // The check can fail in both directions, so the message reads the error only when there is
    // one.
    EXPECT_EQ(r.has_value(), tc.done) << (r ? "" : r.error().Message());
    if (!tc.done) {
      EXPECT_THAT(r.error().Message(), HasSubstr(std::to_string(tc.status)));
      // Holds only while the GET row, which is sent to /signin, comes after the rows that expect a
      // failure.
      EXPECT_EQ(srv.Count("GET", "/signin"), 0u);
    }
  }
}

TEST(HTTP, RedirectsChangeMethodAsBrowsersDoAndStopAfterTen) {
  FakeServer server;
  server.Handle("POST", "/see", Answer{.status = 303, .headers = {{"Location", "/done"}}});
  server.Handle("POST", "/keep", Answer{.status = 308, .headers = {{"Location", "/done"}}});
  server.Handle("GET", "/done", Answer::JSON("{}"));
  server.Handle("POST", "/done", Answer::JSON("{}"));
  server.Handle("GET", "/loop", Answer{.status = 302, .headers = {{"Location", "/loop"}}});
  HTTP http(std::chrono::seconds(5));

  // A 303 asks for the result with GET, so the body is dropped; the 308 below repeats the POST
  // with its body.
  auto r = http.Do({.method = "POST",
                    .url = server.URL() + "/see",
                    .headers = {{"Content-Type", "application/json"}},
                    .body = "{\"a\":1}"});
  ASSERT_TRUE(r);
  EXPECT_EQ(server.Last().method, "GET");
  EXPECT_EQ(server.Last().body, "");

  r = http.Do({.method = "POST", .url = server.URL() + "/keep", .body = "{\"a\":1}"});
  ASSERT_TRUE(r);
  EXPECT_EQ(server.Last().method, "POST");
  EXPECT_EQ(server.Last().body, "{\"a\":1}");

  r = http.Do({.url = server.URL() + "/loop"});
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error().Message(), HasSubstr("stopped after 10 redirects"));
  // The first request plus the ten redirects that were followed.
  EXPECT_EQ(server.Count("GET", "/loop"), 11u);
}

TEST(HTTP, BodyLimit) {
  FakeServer server;
  server.Handle("GET", "/big", Answer::Text(std::string(5000, 'b')));
  server.Handle("GET", "/exact", Answer::Text(std::string(1000, 'e')));
  HTTP http(std::chrono::seconds(5));

  // 5000 bytes against a limit of 1000. The error carries the limit as a TooLarge payload, so
  // callers can tell this case apart without reading the text.
  auto r = http.Do({.url = server.URL() + "/big", .limit = 1000});
  ASSERT_FALSE(r);
  const auto* big = r.error().As<TooLarge>();
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->limit, 1000u);
  EXPECT_THAT(r.error().Message(), HasSubstr("answer larger than 1000 bytes"));

  // The limit is inclusive: exactly 1000 bytes pass and are not marked as cut.
  r = http.Do({.url = server.URL() + "/exact", .limit = 1000});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body.size(), 1000u);
  EXPECT_FALSE(r->cut);

  // A body nobody wants is cut off without an error.
  r = http.Do({.url = server.URL() + "/big", .limit = 1000, .keep = false});
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->body.empty());
  EXPECT_TRUE(r->cut);
}

TEST(HTTP, TimeoutBoundsTheExchange) {
  FakeServer server;
  server.Handle("GET", "/slow", Answer{.status = 200, .body = "{}", .delay = std::chrono::milliseconds(3000)});
  // The server waits 3000 ms, fifteen times this limit, so a slow machine does not blur the
  // result.
  HTTP http(std::chrono::milliseconds(200));
  auto r = http.Do({.url = server.URL() + "/slow"});
  ASSERT_FALSE(r);
  EXPECT_THAT(r.error().Message(), HasSubstr("i/o timeout"));
}

TEST(HTTP, HeaderValuesCannotSmuggleLines) {
  FakeServer server;
  HTTP http(std::chrono::seconds(5));
  EXPECT_FALSE(http.Do({.url = server.URL() + "/", .headers = {{"If-None-Match", "a\r\nX-Evil: 1"}}}));
  // The origin is the server's own; with another one the token would not be sent at all and its
  // line break would go untested. A lone \n has to be refused just like the \r\n above.
  auto auth = std::make_shared<Auth>(Auth{*OriginOf(server.URL()), "tok\nX-Evil: 1", "i"});
  EXPECT_FALSE(HTTP(std::chrono::seconds(5), auth).Do({.url = server.URL() + "/"}));
  EXPECT_EQ(server.Requests().size(), 0u);
}

TEST(Call, ManyThreadsShareOneClient) {
  FakeServer server;
  server.Handle("GET", "/api/client/status", Answer::JSON(R"({"mapId":"1"})"));
  auto c = Client::New(server.URL(), std::string(kToken), "i");
  std::atomic<int> ok{0};
  {
    // The jthreads join when this block ends, so ok has its final value before it is read: 8
    // threads with 20 calls each make 160.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < 20; ++i) {
          Pong p;
          if (detail::Access::Call(*c, "GET", "/api/client/status", {}, Into(p)) && p.mapId == "1") ++ok;
        }
      });
    }
  }
  EXPECT_EQ(ok.load(), 160);
}

TEST(IsLocal, LoopbackHostsAsWritten) {
  struct Case {
    std::string base;
    bool local;
  };
  const Case cases[] = {
      {"http://localhost:8080", true},
      {"http://localhost", true},
      {"https://localhost:9/prefix/", true},
      {"http://127.0.0.5:80", true},
      {"http://[::1]:8080", true},
      {"http://[::ffff:127.0.0.1]:8080", true},
      {"http://LOCALHOST:8080", false},
      {"http://192.168.1.20:8080", false},
      {"http://localhost.example.com", false},
      {"http://128.0.0.1", false},
      {"not a url", false},
  };
  for (const Case& tc : cases) EXPECT_EQ(Client::New(tc.base, "", "")->IsLocal(), tc.local) << tc.base;
  EXPECT_FALSE(IsLocal(nullptr));
}

TEST(CutUTF8, NeverEndsInsideACharacter) {
  struct Case {
    std::string in;
    std::size_t n;
    std::string want;
  };
  // n is an upper bound in bytes, and the cut moves back to the last whole character. With n = 4,
  // "a" and three of the emoji's four bytes would fit, so just "a" remains; n = 5 takes the emoji
  // whole. A hex escape swallows every hex digit after it, so text following one must not begin
  // with 0-9 or a-f; the z is fine.
  const Case cases[] = {
      {"abc", 10, "abc"},
      {"abcdef", 3, "abc"},
      {"ab\xC3\xA9", 3, "ab"},  // é cut after its first byte
      {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
      {"a\xE2\x82\xAC", 3, "a"},       // € cut after two of three bytes
      {"a\xF0\x9F\x98\x80z", 4, "a"},  // emoji cut after three of four bytes
      {"a\xF0\x9F\x98\x80z", 5, "a\xF0\x9F\x98\x80"},
      {"", 0, ""},
  };
  for (const Case& tc : cases) EXPECT_EQ(CutUTF8(tc.in, tc.n), tc.want) << tc.in << " " << tc.n;
}

}  // namespace
}  // namespace bd::ctl
