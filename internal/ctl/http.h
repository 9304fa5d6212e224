// The HTTP client of the server connection, over libcurl: one time-out per
// client, keep-alive connections reused between calls, a byte limit on every
// body, redirects followed by hand so that the client headers (the token above
// all) reach only the server's own origin.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/version.h"

namespace bd::ctl {

// The program's version, sent as "X-Vistrel-Version" with every request to the server.
inline constexpr std::string_view kVersion = kClientVersion;

// The three client headers.
inline constexpr std::string_view kTokenHeader = "X-Vistrel-Token";
inline constexpr std::string_view kClientHeader = "X-Vistrel-Client";
inline constexpr std::string_view kVersionHeader = "X-Vistrel-Version";

// How much of an answer outside 200..299 is kept: enough for the server's
// short error text, never a whole error page.
inline constexpr std::size_t kErrorBodyBytes = 200;

// How many redirects one request follows before it gives up.
inline constexpr int kMaxRedirects = 10;

// Auth is what a request to the server carries: the three header values and
// the one origin ("scheme://host:port", see OriginOf) they may be sent to.
struct Auth {
  std::string origin;  // empty: the headers go nowhere
  std::string token;
  std::string instance;
};

// Request is one HTTP exchange to make.
struct Request {
  std::string method = "GET";
  std::string url;  // absolute http or https URL, sent with dot segments as written
  // Extra headers; a later one of the same name (any case) replaces an earlier one.
  std::vector<std::pair<std::string, std::string>> headers{};
  std::optional<std::string> body{};  // none: no body and no content length
  // Bytes of a 2xx body that may be read. With keep, a longer body aborts the
  // transfer and the call fails with a TooLarge error; without keep the body
  // is read (so the connection can be reused) and dropped, and a longer one
  // is simply cut off. Other answers keep at most kErrorBodyBytes.
  std::size_t limit = 32 << 20;
  bool keep = true;
  // Credentials for this request; when null the client's own (if any) apply.
  std::shared_ptr<const Auth> auth{};
};

// Response is the final answer after redirects.
struct Response {
  int status = 0;
  std::string reason;  // the status line's text ("Not Found"); empty when the server sent none
  std::multimap<std::string, std::string> headers;  // names lower-cased
  std::string body;     // the kept part of the body, see Request::limit
  bool cut = false;     // the body was longer than what was kept

  // The first value of a header (name in any case), or "" when absent.
  std::string Header(std::string_view name) const;
};

// TooLarge is the payload of the error of a 2xx body over Request::limit.
struct TooLarge : ErrorPayload {
  std::size_t limit = 0;
  explicit TooLarge(std::size_t bytes) : limit(bytes) {}
};

// HTTP is one HTTP client: a time-out that bounds a whole exchange (redirects
// and body included) and, optionally, the server's credentials that it adds
// to every request to the server's origin. It never retries and never follows
// a redirect on its own. Safe for use by several threads at once; each call
// takes an idle connection handle of this client or makes one.
class HTTP {
 public:
  explicit HTTP(std::chrono::milliseconds timeout, std::shared_ptr<const Auth> auth = nullptr);
  ~HTTP();
  HTTP(const HTTP&) = delete;
  HTTP& operator=(const HTTP&) = delete;

  std::chrono::milliseconds Timeout() const { return timeout_; }

  // Do makes the exchange. Redirects (301, 302, 303, 307, 308 with a
  // Location) are followed up to kMaxRedirects; 303, and 301 or 302 after a
  // POST, continue as a GET without body. The three client headers are set on
  // each hop whose origin is the credentials' origin, and on no other; a hop
  // that would carry a token over plain http to a host beyond this PC and
  // the local network (url::ReachOf) fails before anything is sent. Transport failures,
  // malformed URLs and time-outs are errors; any status is a Response.
  Result<Response> Do(Request req) const;

 private:
  struct Pool;
  std::chrono::milliseconds timeout_;
  std::shared_ptr<const Auth> auth_;
  std::unique_ptr<Pool> pool_;
};

// OriginOf returns "scheme://host:port" of an absolute URL as libcurl would
// connect to it (scheme and host lower-cased, the default port written out),
// or an error for a URL that is not an acceptable http or https URL.
Result<std::string> OriginOf(std::string_view url);

// IsLoopbackHost tells whether host (as a URL spells it; an IPv6 literal in
// brackets) is "localhost" or an IPv4 or IPv6 loopback address.
bool IsLoopbackHost(std::string_view host);

// CutUTF8 returns at most the first n bytes of s, shortened further so that it
// never ends inside a UTF-8 character.
std::string_view CutUTF8(std::string_view s, std::size_t n);

}  // namespace bd::ctl
