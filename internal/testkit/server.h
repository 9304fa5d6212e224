// A fake web server for tests: listens on 127.0.0.1 with a free port, answers
// from routes each test registers and records every request it receives.
// Test support only; never linked into the program.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bd::testkit {

// Request is one request as the client sent it.
struct Request {
  std::string method;
  // The path from the request line, percent escapes and dot segments kept
  // exactly as sent; without the query.
  std::string path;
  // The raw query string after "?", or empty.
  std::string query;
  // Header names lower-cased.
  std::multimap<std::string, std::string> headers;
  std::string body;

  // The first value of the header (name in any case), or "" when absent.
  std::string Header(std::string_view name) const;
};

// Answer is what a route sends back.
struct Answer {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};
  // Sent as Content-Type unless headers set one; empty sends none.
  std::string contentType = "application/json";
  // How long to wait before answering (cut short when the server stops).
  std::chrono::milliseconds delay{0};

  static Answer JSON(std::string body, int status = 200);
  static Answer Text(std::string body, int status = 200);
};

// Responder computes an answer per request (counting calls, ETags, redirects).
// It runs on a server thread.
using Responder = std::function<Answer(const Request&)>;

enum class Match {
  kExact,   // the raw path equals the route's path
  kPrefix,  // the raw path starts with the route's path
};

class FakeServer {
 public:
  // Starts listening on 127.0.0.1 with a free port; throws std::runtime_error
  // when no port can be bound (a broken test machine, not a test outcome).
  FakeServer();
  // Stops the server; answers still waiting out a delay are cut short.
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  // "http://127.0.0.1:PORT", without a trailing slash.
  std::string URL() const;
  int Port() const;

  // Registers a route. An exact route wins over a prefix route, a longer
  // prefix over a shorter one, and registering the same route again replaces
  // it. Requests no route matches get 404. Methods match exactly.
  void Handle(std::string method, std::string path, Answer answer, Match match = Match::kExact);
  void Handle(std::string method, std::string path, Responder responder,
              Match match = Match::kExact);

  // Every request so far in arrival order; a request is recorded when it
  // arrives, before it is answered.
  std::vector<Request> Requests() const;
  // The latest request, or an empty Request when none arrived.
  Request Last() const;
  // How many requests had this method and raw path.
  std::size_t Count(std::string_view method, std::string_view path) const;
  // Waits until at least n requests arrived; false when the timeout passed first.
  bool WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bd::testkit
