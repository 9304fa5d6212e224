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

namespace bd::clientapp {

// How long a request's header may take to arrive.
inline constexpr std::chrono::seconds kCallbackHeaderRead{5};
// How long the shutdown waits for requests in flight.
inline constexpr std::chrono::seconds kCallbackShutdown{2};

// The answers of the callback route.
inline constexpr std::string_view kCallbackRefused = "This sign-in link is not for this Brannockdale client.";
inline constexpr std::string_view kCallbackTimeout = "sign-in not finished in the browser in time";

// CallbackListener is a bound loopback listener; it serves the callback route
// from the start, refusing every request until waitForCode names the state it
// waits for. Destroying it shuts the server down.
class CallbackListener {
 public:
  // Listen binds 127.0.0.1 on a free port; the bind's error otherwise.
  static Result<std::unique_ptr<CallbackListener>> Listen();
  ~CallbackListener();
  CallbackListener(const CallbackListener&) = delete;
  CallbackListener& operator=(const CallbackListener&) = delete;

  int Port() const;

  // Close stops taking connections and waits at most kCallbackShutdown for
  // the requests in flight; calling it again does nothing.
  void Close();

  struct Impl;

 private:
  friend Result<std::string> WaitForCode(CallbackListener& ln, std::string_view state,
                                         std::chrono::nanoseconds limit, std::stop_token st);
  CallbackListener() = default;

  // Shared with the serving task, which may outlive a shutdown that ran out
  // of time.
  std::shared_ptr<Impl> impl_;
  std::jthread serve_;
  bool closed_ = false;
};

// WaitForCode serves the callback until a request with state and a code
// arrives (its code is returned) or limit has passed on the installed clock
// (kCallbackTimeout), or st asks to stop (the client is closing); either way
// the listener is closed.
Result<std::string> WaitForCode(CallbackListener& ln, std::string_view state, std::chrono::nanoseconds limit,
                                std::stop_token st = {});

}  // namespace bd::clientapp
