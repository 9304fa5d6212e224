#include <algorithm>

#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "base/ascii.h"
#include "base/format.h"
#include "base/space.h"
#include "base/url.h"
#include "ctl/ctl.h"

namespace bd::ctl {
namespace {

// A 2xx answer the call does not want is still read up to this size, so a
// small "{}" leaves the connection open for the next call.
constexpr std::size_t kDrainBytes = 64 << 10;

// HostAsWritten returns the host of an absolute URL exactly as the text
// spells it (an IPv6 literal with its brackets), without the port.
std::string_view HostAsWritten(std::string_view u) {
  const std::size_t sep = u.find("://");
  if (sep == std::string_view::npos) return {};
  std::string_view authority = u.substr(sep + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (authority.starts_with('[')) return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}

}  // namespace

// The path may carry a text from outside (a looked-up name): clipped.
std::string HTTPError::Text() const { return fmt::format("{} {}: {} {}", method, Clip{path}, status, msg); }

void NoteCut(std::string_view method, std::string_view path, const wire::Bounded& cut) {
  if (!cut.Any()) return;
  applog::Warnf("server: the answer of {} {} was cut to its limits ({} texts, {} lists, {} numbers)", method,
                Clip{path}, cut.texts, cut.lists, cut.numbers);
}

bool Unsupported(const Error& err) {
  const auto* h = err.As<HTTPError>();
  return h != nullptr && (h->status == 404 || h->status == 405);
}

Client::Client(std::string base, std::shared_ptr<const Auth> auth)
    : base_(std::move(base)), auth_(std::move(auth)), http_(std::make_shared<HTTP>(kCallTimeout)) {}

std::shared_ptr<const Client> Client::New(std::string_view base, std::string token, std::string instance) {
  while (base.ends_with('/')) base.remove_suffix(1);
  auto auth = std::make_shared<Auth>();
  // A base that is no URL has no origin: its headers go nowhere, and every
  // call fails on the malformed address anyway.
  if (auto origin = OriginOf(base)) auth->origin = *origin;
  auth->token = std::move(token);
  auth->instance = std::move(instance);
  return std::shared_ptr<const Client>(new Client(std::string(base), std::move(auth)));
}

bool Client::IsLocal() const {
  if (!url::ParseURL(base_)) return false;
  return IsLoopbackHost(HostAsWritten(base_));
}

bool IsLocal(const Client* c) { return c != nullptr && c->IsLocal(); }

bool SameServerURL(std::string_view a, std::string_view b) {
  auto trimmed = [](std::string_view s) {
    while (s.ends_with('/')) s.remove_suffix(1);
    return s;
  };
  a = trimmed(a);
  b = trimmed(b);
  return EqualFoldAscii(a, b);
}

std::shared_ptr<const HTTP> Client::HTTPClient(std::chrono::milliseconds timeout) const {
  return std::make_shared<HTTP>(timeout, auth_);
}

Result<void> Client::CallWith(const HTTP& http, std::string_view method, std::string_view path, Body body,
                              const Answer& answer) const {
  Request req;
  req.method = std::string(method);
  req.url = base_ + std::string(path);
  req.auth = auth_;
  if (body) {
    req.headers.emplace_back("Content-Type", "application/json");
    req.body = std::move(body);
  }
  if (answer) {
    req.limit = kMaxAnswerBytes;
  } else {
    req.limit = kDrainBytes;
    req.keep = false;
  }
  const Response resp = BD_TRY(http.Do(std::move(req)));

  if (resp.status < 200 || resp.status > 299) {
    // The body goes into log lines: its invalid bytes are escaped.
    HTTPError e(std::string(method), std::string(path), resp.status,
                Escaped(TrimSpace(CutUTF8(resp.body, kErrorBodyBytes))));
    std::string text = e.Text();
    return Fail(Error::WithPayload(std::move(text), std::move(e)));
  }
  if (!answer) return Ok();
  const wire::Json j = BD_TRY(wire::ParseJSON(resp.body));
  return answer(j);
}

Result<void> Client::Call(std::string_view method, std::string_view path, Body body, const Answer& answer) const {
  return CallWith(*http_, method, path, std::move(body), answer);
}

}  // namespace bd::ctl
