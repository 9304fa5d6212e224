#include "ctl/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "base/addr.h"
#include "base/ascii.h"
#include "base/clock.h"
#include "base/format.h"
#include "base/space.h"
#include "base/url.h"
#include "base/utf8.h"

namespace bd::ctl {
namespace {

// Idle connection handles a client keeps; a handle keeps its own
// connections alive, so this also bounds the idle connections per client.
constexpr std::size_t kMaxIdleHandles = 4;

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}


// UrlHandle owns a libcurl URL handle.
struct UrlHandle {
  struct Free {
    void operator()(CURLU* h) const { curl_url_cleanup(h); }
  };
  std::unique_ptr<CURLU, Free> h{curl_url()};

  std::string Get(CURLUPart part, unsigned flags = 0) const {
    char* s = nullptr;
    if (curl_url_get(h.get(), part, &s, flags) != CURLUE_OK || s == nullptr) return "";
    std::string out(s);
    curl_free(s);
    return out;
  }
};

// Target is one hop's URL as libcurl will use it, with the origin it reaches.
struct Target {
  UrlHandle url;
  std::string text;
  std::string scheme;
  std::string host;
  std::string origin;
};

// SetTarget checks text with base's URL rules (no user info, no spaces, a
// sound host and port) and lets libcurl parse the same text, so the origin
// compared with the credentials' is the one libcurl connects to.
Result<void> SetTarget(Target& t, std::string_view text) {
  auto parsed = url::ParseURL(text);
  if (!parsed) return Fail(parsed.error());
  const std::string owned(text);
  if (curl_url_set(t.url.h.get(), CURLUPART_URL, owned.c_str(), CURLU_PATH_AS_IS) != CURLUE_OK) {
    return Failf("url: {} is malformed", QClip{text});
  }
  t.text = owned;
  t.scheme = LowerAscii(t.url.Get(CURLUPART_SCHEME));
  t.host = LowerAscii(t.url.Get(CURLUPART_HOST));
  t.origin = t.scheme + "://" + t.host + ":" + t.url.Get(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (t.origin != url::Origin(*parsed)) return Failf("url: {} is ambiguous", QClip{text});
  return Ok();
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n", 0) != std::string_view::npos || s.find('\0') != std::string_view::npos; }

bool ValidMethod(std::string_view m) {
  return !m.empty() && std::ranges::all_of(m, [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Transfer is the state the libcurl callbacks of one hop fill.
struct Transfer {
  CURL* h = nullptr;
  const Request* req = nullptr;
  Response resp;
  bool started = false;  // the first body byte arrived and the limit is chosen
  std::size_t limit = 0;
  std::size_t seen = 0;
  bool store = true;
  bool over = false;  // more body came than the limit allows; the transfer was cut
};

size_t OnHeader(char* data, size_t size, size_t n, void* ud) {
  auto* t = static_cast<Transfer*>(ud);
  std::string_view line(data, size * n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new header block (an interim 100 answer comes before the real one).
    t->resp.headers.clear();
    t->resp.reason.clear();
    const std::size_t sp1 = line.find(' ');
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 != std::string_view::npos) t->resp.reason = std::string(TrimSpace(line.substr(sp2 + 1)));
    return size * n;
  }
  const std::size_t colon = line.find(':');
  if (colon != std::string_view::npos && colon > 0) {
    t->resp.headers.emplace(LowerAscii(TrimSpace(line.substr(0, colon))), std::string(TrimSpace(line.substr(colon + 1))));
  }
  return size * n;
}

size_t OnBody(char* data, size_t size, size_t n, void* ud) {
  auto* t = static_cast<Transfer*>(ud);
  const std::size_t len = size * n;
  if (!t->started) {
    long code = 0;
    curl_easy_getinfo(t->h, CURLINFO_RESPONSE_CODE, &code);
    const bool ok = code >= 200 && code <= 299;
    t->limit = ok ? t->req->limit : kErrorBodyBytes;
    t->store = ok ? t->req->keep : true;
    t->started = true;
  }
  const std::size_t room = t->limit - t->seen;
  const std::size_t take = std::min(len, room);
  if (t->store) t->resp.body.append(data, take);
  t->seen += take;
  if (len > room) {
    t->over = true;
    return 0;  // aborts the transfer; the connection is closed, not reused
  }
  return len;
}

// Phrase names a transport failure with the words the log's network-failure
// counter knows (the server's own tools speak them too), then libcurl's detail.
std::string Phrase(CURLcode rc, std::string_view detail) {
  const std::string d = LowerAscii(detail);
  std::string_view what;
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
      what = "no such host";
      break;
    case CURLE_OPERATION_TIMEDOUT:
      what = "i/o timeout";
      break;
    case CURLE_GOT_NOTHING:
      what = "EOF";
      break;
    case CURLE_COULDNT_CONNECT:
      what = d.find("unreachable") != std::string::npos ? "network is unreachable" : "connection refused";
      break;
    default:
      if (d.find("reset") != std::string::npos) what = "connection reset";
      break;
  }
  std::string text = detail.empty() ? curl_easy_strerror(rc) : std::string(detail);
  if (what.empty()) return text;
  return fmt::format("{} ({})", what, text);
}

struct Slist {
  curl_slist* list = nullptr;
  Slist() = default;
  Slist(const Slist&) = delete;
  Slist& operator=(const Slist&) = delete;
  ~Slist() { curl_slist_free_all(list); }
  void Add(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
};

void SetHeader(std::vector<std::pair<std::string, std::string>>& headers, std::string_view name,
               std::string_view value) {
  std::erase_if(headers, [&](const auto& h) { return EqualFoldAscii(h.first, name); });
  headers.emplace_back(name, value);
}

bool HasHeader(const std::vector<std::pair<std::string, std::string>>& headers, std::string_view name) {
  return std::ranges::any_of(headers, [&](const auto& h) { return EqualFoldAscii(h.first, name); });
}

// Perform makes one hop's exchange on handle h, which it leaves holding no
// pointer into this call's data.
Result<Response> Perform(CURL* h, const Target& target, const Request& req,
                         const std::vector<std::pair<std::string, std::string>>& headers,
                         std::chrono::milliseconds left) {
  const std::string& where = target.text;
  Slist list;
  for (const auto& [name, value] : headers) {
    // "Name;" is libcurl's spelling of a header sent with an empty value.
    list.Add(value.empty() ? name + ";" : name + ": " + value);
  }
  // No "Expect: 100-continue" pause before larger bodies, and never a
  // content type that the caller did not set.
  list.Add("Expect:");
  if (!HasHeader(headers, "Content-Type")) list.Add("Content-Type:");

  curl_easy_reset(h);
  Transfer t;
  t.h = h;
  t.req = &req;
  char errbuf[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_CURLU, target.url.h.get());
  curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.list);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  const bool bodyMethod = req.method == "POST" || req.method == "PUT" || req.method == "PATCH";
  if (req.body || bodyMethod) {
    // A body-carrying method without a body still says "Content-Length: 0",
    // so the server does not wait for one.
    const std::string_view body = req.body ? std::string_view(*req.body) : std::string_view("");
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    if (req.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, req.method.c_str());
  } else if (req.method == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (req.method == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, req.method.c_str());
  }

  const CURLcode rc = curl_easy_perform(h);
  long code = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
  curl_easy_setopt(h, CURLOPT_CURLU, nullptr);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);

  if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && t.over)) {
    return Failf("{} {}: {}", req.method, QClip{where}, Phrase(rc, errbuf));
  }
  Response resp = std::move(t.resp);
  resp.status = static_cast<int>(code);
  resp.cut = t.over;
  if (t.over && resp.status >= 200 && resp.status <= 299 && req.keep) {
    return Fail(Error::WithPayload(fmt::format("{} {}: answer larger than {} bytes", req.method, QClip{where}, req.limit),
                                   TooLarge(req.limit)));
  }
  return resp;
}

}  // namespace

std::string Response::Header(std::string_view name) const {
  auto it = headers.find(LowerAscii(name));
  return it == headers.end() ? "" : it->second;
}

struct HTTP::Pool {
  std::mutex mu;
  std::vector<CURL*> idle;

  CURL* Take() {
    {
      std::lock_guard g(mu);
      if (!idle.empty()) {
        CURL* h = idle.back();
        idle.pop_back();
        return h;
      }
    }
    return curl_easy_init();
  }

  void Give(CURL* h) {
    {
      std::lock_guard g(mu);
      if (idle.size() < kMaxIdleHandles) {
        idle.push_back(h);
        return;
      }
    }
    curl_easy_cleanup(h);
  }

  ~Pool() {
    for (CURL* h : idle) curl_easy_cleanup(h);
  }
};

HTTP::HTTP(std::chrono::milliseconds timeout, std::shared_ptr<const Auth> auth)
    : timeout_(timeout), auth_(std::move(auth)), pool_(std::make_unique<Pool>()) {
  GlobalInit();
}

HTTP::~HTTP() = default;

Result<Response> HTTP::Do(Request req) const {
  const std::shared_ptr<const Auth> auth = req.auth ? req.auth : auth_;
  const MonoTime deadline = Mono() + timeout_;
  if (!ValidMethod(req.method)) return Failf("http: invalid method {}", QClip{req.method});
  for (const auto& [name, value] : req.headers) {
    if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos) {
      return Failf("{} {}: invalid header {}", req.method, QClip{req.url}, QClip{name});
    }
  }

  Target target;
  if (auto r = SetTarget(target, req.url); !r) return Fail(r.error());
  for (int hop = 0;; ++hop) {
    const std::string& where = target.text;
    auto headers = req.headers;
    if (auth && !auth->origin.empty() && target.origin == auth->origin) {
      // The program's one rule for plain http (the connection editor asks
      // it too): this PC and the local network only.
      if (!auth->token.empty() && target.scheme == "http" && url::ReachOf(target.host) == url::Reach::kPublic) {
        return Failf("{} {}: refusing to send the server token over plain http to {}; use https", req.method,
                     QClip{where}, target.host);
      }
      if (HasLineBreak(auth->token) || HasLineBreak(auth->instance)) {
        return Failf("{} {}: the token or instance id holds a line break", req.method, QClip{where});
      }
      SetHeader(headers, kTokenHeader, auth->token);
      SetHeader(headers, kClientHeader, auth->instance);
      SetHeader(headers, kVersionHeader, kVersion);
    }

    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Mono());
    if (left.count() <= 0) return Failf("{} {}: i/o timeout (no answer within {})", req.method, QClip{where}, Dur{timeout_});

    CURL* h = pool_->Take();
    if (h == nullptr) return Failf("{} {}: cannot make a connection handle", req.method, QClip{where});
    auto answer = Perform(h, target, req, headers, left);
    pool_->Give(h);
    if (!answer) return Fail(answer.error());
    Response resp = std::move(*answer);

    const std::string location = resp.Header("Location");
    if (!IsRedirect(resp.status) || location.empty()) return resp;
    // A write sent on with 301 or 302 was not done: browsers follow them as a
    // GET without the body, and the page at the end (a sign-in page, a
    // portal) would answer 200 for a write that never happened. The caller
    // gets the redirect as the answer and keeps what it meant to send. A 303
    // says the write was done; 307 and 308 keep the method and the body.
    if ((resp.status == 301 || resp.status == 302) && req.method != "GET" && req.method != "HEAD") return resp;
    if (hop == kMaxRedirects) return Failf("{} {}: stopped after {} redirects", req.method, QClip{req.url}, kMaxRedirects);

    // Resolve the Location against this hop's URL, as a browser would.
    if (curl_url_set(target.url.h.get(), CURLUPART_URL, location.c_str(), 0) != CURLUE_OK) {
      return Failf("{} {}: redirect to malformed {}", req.method, QClip{where}, QClip{location});
    }
    const std::string next = target.url.Get(CURLUPART_URL);
    Target nextTarget;
    if (auto r = SetTarget(nextTarget, next); !r) {
      return Failf("{} {}: redirect: {}", req.method, QClip{where}, r.error());
    }
    target = std::move(nextTarget);

    if (resp.status == 303 || ((resp.status == 301 || resp.status == 302) && req.method != "GET" && req.method != "HEAD")) {
      if (req.method != "HEAD") req.method = "GET";
      req.body.reset();
      std::erase_if(req.headers, [](const auto& hd) {
        return EqualFoldAscii(hd.first, "Content-Type") || EqualFoldAscii(hd.first, "Content-Length");
      });
    }
  }
}

Result<std::string> OriginOf(std::string_view url) {
  GlobalInit();
  Target t;
  BD_TRY(SetTarget(t, url));
  return t.origin;
}

bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost") return true;
  std::string h(host);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') {
    h = h.substr(1, h.size() - 2);
    const auto a6 = ParseIPv6(h);
    if (!a6) return false;
    static constexpr std::array<uint8_t, 16> kLoopback6 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr std::array<uint8_t, 12> kMapped4 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (*a6 == kLoopback6) return true;
    // An IPv4 address written as IPv6 (::ffff:127.0.0.1) reaches the same host.
    return std::equal(kMapped4.begin(), kMapped4.end(), a6->begin()) && (*a6)[12] == 127;
  }
  const auto a4 = ParseIPv4(h);
  return a4 && (*a4)[0] == 127;
}

std::string_view CutUTF8(std::string_view s, std::size_t n) { return CutUtf8(s, n); }

}  // namespace bd::ctl
