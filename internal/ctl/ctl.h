// ctl: the client's one road to its own server for request-and-answer calls.
// A Client knows the server's base address and the credentials that go with
// every request; each endpoint method builds its path, body and answer record
// and hands them to the common call, which sends, decodes a 2xx answer as
// JSON and turns any other status into an HTTPError. Nothing here retries:
// every failure goes back to the caller, which decides what to do.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/wire.h"
#include "ctl/http.h"

namespace bd::ctl {

// The time-out of the client's default HTTP client, used by most endpoints.
inline constexpr std::chrono::seconds kCallTimeout{3};

// Bytes of an answer record the common call reads at most.
inline constexpr std::size_t kMaxAnswerBytes = 32 << 20;

// HTTPError is the error of an answer outside 200..299; find it with
// err.As<HTTPError>() through any wrapping.
struct HTTPError : ErrorPayload {
  std::string method;  // "GET"
  std::string path;    // as the endpoint passed it, query included, without the base
  int status = 0;
  std::string msg;  // at most the first 200 bytes of the body (whole characters), trimmed

  HTTPError(std::string m, std::string p, int s, std::string text)
      : method(std::move(m)), path(std::move(p)), status(s), msg(std::move(text)) {}

  // Text is "%s %s: %d %s": method, path, status, message.
  std::string Text() const;
};

// Unsupported tells whether err is or wraps an HTTPError of status 404 or 405:
// the server lacks the feature, and the caller falls back quietly.
bool Unsupported(const Error& err);

// Body is a request body already written as JSON; nullopt sends none.
using Body = std::optional<std::string>;

// JSON writes a record (or list, map, raw value) as a request body.
template <class T>
Body JSON(const T& v) {
  return wire::Marshal(v);
}

// Answer decodes a 2xx answer's JSON value. An empty Answer means the call
// wants none: any 2xx succeeds and the body is not looked at.
using Answer = std::function<Result<void>(const wire::Json&)>;

// Into decodes the answer into out (a record, list, map or raw value); keys
// out does not know are ignored and keys the answer lacks keep their values.
template <class T>
Answer Into(T& out) {
  return [&out](const wire::Json& j) { return wire::Decode(j, out); };
}

// Client is one server target with its credentials. It never changes after
// New and is shared freely between tasks; a switch of server, sign-in or
// sign-out makes a new one.
class Client {
 public:
  // New strips every trailing "/" from base and gives the client a default
  // HTTP client of kCallTimeout. token may be empty (signed out); instance is
  // the snapshot sender's instance id.
  static std::shared_ptr<const Client> New(std::string_view base, std::string token, std::string instance);

  // BaseURL is the base address without trailing "/", for the addresses of
  // the server's own web pages and downloads.
  const std::string& BaseURL() const { return base_; }

  // IsLocal tells whether the server runs on this PC: the base's host is
  // "localhost" (exactly, lower case) or a loopback IP address.
  bool IsLocal() const;

  // HTTPClient makes an HTTP client with the given time-out that adds the
  // three client headers to requests to the server's own origin (scheme,
  // host and port) and to no other: for pictures, bulk data, trends and updates.
  std::shared_ptr<const HTTP> HTTPClient(std::chrono::milliseconds timeout) const;

  // CallWith is the common call of the endpoint methods: method base+path on
  // http, with the three client headers (on the server's origin only), the
  // body as "application/json" when given, and a 2xx answer decoded by answer.
  // An answer outside 200..299 is an HTTPError; transport failures, malformed
  // URLs and decoding failures come back as they are.
  Result<void> CallWith(const HTTP& http, std::string_view method, std::string_view path, Body body = {},
                        const Answer& answer = {}) const;

  // Call is CallWith on the client's default HTTP client.
  Result<void> Call(std::string_view method, std::string_view path, Body body = {},
                    const Answer& answer = {}) const;

 private:
  Client(std::string base, std::shared_ptr<const Auth> auth);

  std::string base_;
  std::shared_ptr<const Auth> auth_;
  std::shared_ptr<const HTTP> http_;
};

// IsLocal of a missing client is false.
bool IsLocal(const Client* c);

}  // namespace bd::ctl
