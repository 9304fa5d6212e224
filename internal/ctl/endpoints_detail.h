// Small helpers shared by the endpoint files; not part of the package's face.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/url.h"
#include "ctl/ctl.h"

namespace bd::ctl::detail {

// Access reaches the client's common call for the endpoint files.
struct Access {
  static Result<void> Call(const Client& c, std::string_view method, std::string_view path, Body body = {},
                           const ctl::Answer& answer = {}) {
    return c.Call(method, path, std::move(body), answer);
  }
  static Result<void> CallWith(const Client& c, const HTTP& http, std::string_view method, std::string_view path,
                               Body body = {}, const ctl::Answer& answer = {}) {
    return c.CallWith(http, method, path, std::move(body), answer);
  }
};

// Fetch calls method path on the default client and decodes the answer into
// a fresh T, bounded by kAnswerLimits and T's own caps.
template <class T>
Result<T> Fetch(const Client& c, std::string_view method, std::string_view path, Body body = {}) {
  T out{};
  wire::Bounded cut;
  BD_TRY(Access::Call(c, method, path, std::move(body), Into(out, kAnswerLimits, &cut)));
  NoteCut(method, path, cut);
  return out;
}

// FetchWith is Fetch on another HTTP client.
template <class T>
Result<T> FetchWith(const Client& c, const HTTP& http, std::string_view method, std::string_view path,
                    Body body = {}) {
  T out{};
  wire::Bounded cut;
  BD_TRY(Access::CallWith(c, http, method, path, std::move(body), Into(out, kAnswerLimits, &cut)));
  NoteCut(method, path, cut);
  return out;
}

// Seg is one path segment from outside, escaped so that it stays one segment.
inline std::string Seg(std::string_view s) { return url::PathEscape(s); }

// Q is a query value or key.
inline std::string QE(std::string_view s) { return url::QueryEscape(s); }

// Join writes the texts with sep between them.
std::string Join(const std::vector<std::string>& parts, std::string_view sep);

// StatusLine is the answer's status as an HTTP status line writes it ("404 Not Found").
std::string StatusLine(const Response& r);

}  // namespace bd::ctl::detail
