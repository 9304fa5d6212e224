/*
 * Exercises the fake HTTP server over real loopback connections, with libcurl as the client. Each
 * test builds its own server, registers answers by method and path, sends requests through Fetch,
 * then checks both the reply the client saw and the requests the server recorded. Fetch blocks its
 * caller until the transfer ends, so a test that must look at the server in mid-request runs it
 * through std::async. A transfer that fails leaves the reply's status at 0, and several tests rely
 * on that to tell silence from an HTTP error.
 */
#include "testkit/server.h"

#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace bd::testkit {
namespace {

using ::testing::Contains;
using ::testing::Key;
using ::testing::Not;
using ::testing::Pair;
using namespace std::chrono_literals;

// Starts out as the result of a failed transfer: status 0 stays unless libcurl reports success.
// Headers sit in a multimap because a response may repeat a name.
struct Reply {
  long status = 0;
  std::multimap<std::string, std::string> headers;  // names lower-cased
  std::string body;
  std::chrono::steady_clock::duration elapsed{};
};

// Tests fill this with designated initializers, which must follow the order of declaration here,
// so moving a field breaks those calls.
struct Call {
  std::string method = "GET";
  std::string body{};
  std::vector<std::string> headers{};
  // Bounds the whole transfer, from connecting to the last byte, in milliseconds.
  long timeoutMs = 5000;
};

// libcurl may deliver one body in several pieces, hence append. Returning any count other than
// size * n would make it abort the transfer.
size_t OnBody(char* p, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(p, size * n);
  return size * n;
}

// libcurl hands over one header line per call, including the status line and the closing blank
// line. Those two usually carry no colon and are skipped.
size_t OnHeader(char* p, size_t size, size_t n, void* out) {
  std::string line(p, size * n);
  auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    // The cast to unsigned char comes first because tolower is undefined for negative values other
    // than EOF.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    // Drops the line ending as well as trailing blanks. For a value of nothing but these,
    // find_last_not_of gives npos, npos + 1 wraps to 0, and the value becomes empty.
    value.erase(value.find_last_not_of("\r\n ") + 1);
    static_cast<std::multimap<std::string, std::string>*>(out)->emplace(name, value);
  }
  return size * n;
}

// Fetch sends one request with libcurl, paths as given (no dot squashing).
Reply Fetch(const std::string& url, const Call& call = {}) {
  Reply r;
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  // Append returns the list's head, which must be kept. libcurl reads the list during the
  // transfer, so it is freed only after that.
  for (const auto& h : call.headers) headers = curl_slist_append(headers, h.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Replaces only the method word in the request; whether a body is sent depends on the POST
  // options below.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.method.c_str());
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, call.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &r.headers);
  if (!call.body.empty()) {
    // libcurl keeps this pointer without copying, so call.body has to outlive the transfer. The
    // explicit size lets a body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(call.body.size()));
  }
  auto start = std::chrono::steady_clock::now();
  if (curl_easy_perform(curl) == CURLE_OK)
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  // Taken after failures too, so a timed-out call also reports how long it lasted.
  r.elapsed = std::chrono::steady_clock::now() - start;
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return r;
}

TEST(FakeServerTest, AnswersRegisteredRoute) {
  FakeServer server;
  EXPECT_EQ(server.URL(), "http://127.0.0.1:" + std::to_string(server.Port()));
  server.Handle("GET", "/api/items", Answer{.status = 201, .headers = {{"ETag", "\"v1\""}}, .body = R"({"items":[]})"});
  server.Handle("GET", "/plain", Answer::Text("hello", 503));
  server.Handle("GET", "/json", Answer::JSON("[1]", 202));

  Reply r = Fetch(server.URL() + "/api/items");
  EXPECT_EQ(r.status, 201);
  EXPECT_EQ(r.body, R"({"items":[]})");
  EXPECT_THAT(r.headers, Contains(Pair("etag", "\"v1\"")));
  // The route set no content type, so this pins JSON as the default.
  EXPECT_THAT(r.headers, Contains(Pair("content-type", "application/json")));

  Reply text = Fetch(server.URL() + "/plain");
  EXPECT_EQ(text.status, 503);
  EXPECT_EQ(text.body, "hello");
  EXPECT_THAT(text.headers, Contains(Pair("content-type", "text/plain; charset=utf-8")));

  Reply json = Fetch(server.URL() + "/json");
  EXPECT_EQ(json.status, 202);
  EXPECT_EQ(json.body, "[1]");
}

TEST(FakeServerTest, RecordsRequestAsSent) {
  FakeServer server;
  server.Handle("POST", "/api/submit", Answer::JSON("{}"));
  Reply r = Fetch(server.URL() + "/api/submit?b=2&name=a%20b",
                  {.method = "POST",
                   .body = R"({"k":"v"})",
                   .headers = {"X-Client-Version: 1.2.3", "Content-Type: application/json"}});
  // Stops the test here on failure, since the recorded fields mean little if the request went
  // wrong.
  ASSERT_EQ(r.status, 200);

  Request got = server.Last();
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/api/submit");
  EXPECT_EQ(got.query, "b=2&name=a%20b");
  EXPECT_EQ(got.body, R"({"k":"v"})");
  EXPECT_THAT(got.headers, Contains(Pair("x-client-version", "1.2.3")));
  // Asks in mixed case although the recorded names are lower-case, so the lookup must ignore case.
  EXPECT_EQ(got.Header("Content-Type"), "application/json");
  EXPECT_EQ(got.Header("X-Missing"), "");
  // Connection details that cpp-httplib files under headers are not headers.
  for (const char* name : {"remote_addr", "remote_port", "local_addr", "local_port"}) {
    EXPECT_THAT(got.headers, Not(Contains(Key(name))));
  }
  EXPECT_EQ(server.Count("POST", "/api/submit"), 1u);
  EXPECT_EQ(server.Count("GET", "/api/submit"), 0u);
}

TEST(FakeServerTest, PathsAreRecordedAndMatchedRaw) {
  FakeServer server;
  server.Handle("GET", "/pic/%2E%2E/x.png", Answer::Text("raw"));
  const std::string paths[] = {"/pic/%2E%2E/x.png", "/pic/../x.png", "/a%2Fb", "/x/./y"};
  for (const auto& p : paths) {
    Fetch(server.URL() + p);
    EXPECT_EQ(server.Last().path, p);
  }
  // Counted before the two fetches below, which would raise it to six.
  EXPECT_EQ(server.Requests().size(), 4u);
  EXPECT_EQ(server.Count("GET", "/pic/%2E%2E/x.png"), 1u);
  // Only the escaped form matches the route; the decoded one does not.
  EXPECT_EQ(Fetch(server.URL() + "/pic/%2E%2E/x.png").body, "raw");
  EXPECT_EQ(Fetch(server.URL() + "/pic/../x.png").status, 404);
}

TEST(FakeServerTest, UnknownRoutesAnswer404AndAreRecorded) {
  FakeServer server;
  server.Handle("GET", "/known", Answer::JSON("{}"));
  EXPECT_EQ(Fetch(server.URL() + "/unknown").status, 404);
  // The path is registered, but only for GET: the method is part of the match.
  EXPECT_EQ(Fetch(server.URL() + "/known", {.method = "DELETE"}).status, 404);
  EXPECT_EQ(Fetch(server.URL() + "/known/more").status, 404);
  EXPECT_EQ(Fetch(server.URL() + "/known").status, 200);
  EXPECT_EQ(server.Count("GET", "/unknown"), 1u);
  EXPECT_EQ(server.Count("DELETE", "/known"), 1u);
}

TEST(FakeServerTest, PrefixRoutesAndReplacement) {
  FakeServer server;
  server.Handle("GET", "/files/", Answer::Text("short"), Match::kPrefix);
  server.Handle("GET", "/files/big/", Answer::Text("long"), Match::kPrefix);
  server.Handle("GET", "/files/big/one", Answer::Text("exact"));
  EXPECT_EQ(Fetch(server.URL() + "/files/a.png").body, "short");
  // Both prefixes fit this path, and the longer one must win.
  EXPECT_EQ(Fetch(server.URL() + "/files/big/b.png").body, "long");
  EXPECT_EQ(Fetch(server.URL() + "/files/big/one").body, "exact");

  server.Handle("GET", "/files/big/one", Answer::Text("replaced"));
  EXPECT_EQ(Fetch(server.URL() + "/files/big/one").body, "replaced");
}

TEST(FakeServerTest, DynamicRoute) {
  FakeServer server;
  // Atomic because the handler runs while the test's own thread is blocked in Fetch, so on another
  // thread.
  std::atomic<int> calls = 0;
  server.Handle("GET", "/api/news", [&](const Request& r) {
    ++calls;
    if (r.Header("If-None-Match") == "\"n7\"") return Answer{.status = 304, .contentType = ""};
    return Answer{.headers = {{"ETag", "\"n7\""}}, .body = "[]"};
  });
  server.Handle("GET", "/old", [&](const Request&) {
    return Answer{.status = 302, .headers = {{"Location", server.URL() + "/api/news"}}};
  });

  Reply first = Fetch(server.URL() + "/api/news");
  EXPECT_EQ(first.status, 200);
  EXPECT_THAT(first.headers, Contains(Pair("etag", "\"n7\"")));
  EXPECT_EQ(Fetch(server.URL() + "/api/news", {.headers = {"If-None-Match: \"n7\""}}).status, 304);
  EXPECT_EQ(calls, 2);

  // Fetch doesn't turn on redirect following, so the 302 itself comes back.
  Reply moved = Fetch(server.URL() + "/old");
  EXPECT_EQ(moved.status, 302);
  EXPECT_THAT(moved.headers, Contains(Pair("location", server.URL() + "/api/news")));
}

TEST(FakeServerTest, DelayedAnswerIsRecordedOnArrival) {
  FakeServer server;
  server.Handle("GET", "/slow", Answer{.body = "{}", .delay = 300ms});
  auto reply = std::async(std::launch::async, [&] { return Fetch(server.URL() + "/slow"); });
  EXPECT_TRUE(server.WaitForRequests(1, 2s));
  // The request has arrived but its 300 ms delay is still running, which shows that recording
  // doesn't wait for the answer.
  EXPECT_EQ(reply.wait_for(0ms), std::future_status::timeout);
  Reply r = reply.get();
  EXPECT_EQ(r.status, 200);
  EXPECT_GE(r.elapsed, 300ms);

  // A client that gives up first sees a time-out.
  EXPECT_EQ(Fetch(server.URL() + "/slow", {.timeoutMs = 50}).status, 0);
}

TEST(FakeServerTest, WaitForRequestsTimesOut) {
  FakeServer server;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(server.WaitForRequests(1, 50ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
  // With nothing recorded, Last gives a request whose method is empty.
  EXPECT_EQ(server.Last().method, "");
}

TEST(FakeServerTest, StoppingCutsLongDelaysShort) {
  auto start = std::chrono::steady_clock::now();
  // Declared outside the block because a future from std::async waits for its task when destroyed.
  // Inside, it would go before the server and hold the test until the client gave up.
  std::future<Reply> reply;
  {
    FakeServer server;
    server.Handle("GET", "/hang", Answer{.delay = 30s});
    std::string url = server.URL() + "/hang";
    // The client's 20 s limit lies well above the 5 s checked below, so a client time-out can't
    // pass for a quick stop. The URL is captured by value because the task may outlast the block.
    reply = std::async(std::launch::async, [url] { return Fetch(url, {.timeoutMs = 20000}); });
    ASSERT_TRUE(server.WaitForRequests(1, 2s));
    // Destroying the server must not wait out the delay.
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  reply.wait();
}

TEST(FakeServerTest, TwoServersAtOnce) {
  FakeServer a;
  FakeServer b;
  EXPECT_NE(a.Port(), b.Port());
  a.Handle("GET", "/who", Answer::Text("a"));
  b.Handle("GET", "/who", Answer::Text("b"));
  EXPECT_EQ(Fetch(a.URL() + "/who").body, "a");
  EXPECT_EQ(Fetch(b.URL() + "/who").body, "b");
  EXPECT_EQ(Fetch(b.URL() + "/who").body, "b");
  // One fetch went to a and two to b; a log shared between them would show three in both.
  EXPECT_EQ(a.Requests().size(), 1u);
  EXPECT_EQ(b.Requests().size(), 2u);
}

TEST(FakeServerTest, StartsAndStopsAtOnce) {
  // A server answers as soon as it is built, and nothing listens on its port
  // once it is gone, however quickly the two follow each other (every other
  // server is dropped before anything reached it).
  for (int i = 0; i < 20; ++i) {
    std::string url;
    {
      FakeServer server;
      url = server.URL();
      if (i % 2 == 1) {
        EXPECT_EQ(Fetch(url + "/nothing", {.timeoutMs = 2000}).status, 404) << i;
      }
    }
    // Status 0 means no HTTP answer came at all, whereas a live server would give 404.
    EXPECT_EQ(Fetch(url + "/nothing", {.timeoutMs = 2000}).status, 0) << i << ": still answering";
  }
}

}  // namespace
}  // namespace bd::testkit
