// The loopback callback of a browser sign-in: a listener on 127.0.0.1 with a
// port the system chooses, where the server's sign-in page sends the browser
// back with the one-time code. It answers one route, "GET /callback", and
// takes only a request that carries the expected state and a code.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <stop_token>
#include <thread>

#include "base/error.h"

namespace bd::signin {

// How long a request's whole header may take to arrive, from its connection.
inline constexpr std::chrono::seconds kCallbackHeaderRead{5};

// The answers of the callback route.
inline constexpr std::string_view kCallbackRefused = "This sign-in link is not for this Brannockdale client.";
inline constexpr std::string_view kCallbackTimeout = "sign-in not finished in the browser in time";

// CallbackListener is a bound loopback listener; it serves the callback route
// from the start and keeps the first good code for WaitForCode, so a browser
// that answers before the wait begins is not turned away. One thread serves
// every connection without waiting on any, so slow peers hold off nobody.
// Destroying it shuts the server down.
class CallbackListener {
 public:
  // Listen binds 127.0.0.1 on a free port and takes callbacks that carry
  // state; the bind's error otherwise.
  static Result<std::unique_ptr<CallbackListener>> Listen(std::string_view state);
  ~CallbackListener();
  CallbackListener(const CallbackListener&) = delete;
  CallbackListener& operator=(const CallbackListener&) = delete;

  int Port() const;

  // Close stops taking connections and ends those still open; calling it
  // again does nothing.
  void Close();

  struct Impl;

 private:
  friend Result<std::string> WaitForCode(CallbackListener& ln, std::chrono::nanoseconds limit, std::stop_token st);
  CallbackListener() = default;

  // Shared with the serving task.
  std::shared_ptr<Impl> impl_;
  std::jthread serve_;
  bool closed_ = false;
};

// WaitForCode waits until a request with the listener's state and a code has
// arrived (its code is returned, also when it came before the wait) or limit
// has passed on the installed clock (kCallbackTimeout), or st asks to stop
// (the client is closing); either way the listener is closed.
Result<std::string> WaitForCode(CallbackListener& ln, std::chrono::nanoseconds limit, std::stop_token st = {});

}  // namespace bd::signin
