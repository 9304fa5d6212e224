#include "clientapp/callback.h"

#include <atomic>
#include <condition_variable>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <httplib.h>
#include <sodium.h>

#include "applog/applog.h"
#include "base/clock.h"
#include "base/queue.h"

namespace bd::clientapp {
namespace {

// The page the browser shows once the code has reached the client.
constexpr std::string_view kSignedInPage =
    "<!doctype html>\n"
    "<html><head><meta charset=\"utf-8\"><title>Brannockdale</title></head>\n"
    "<body style=\"font-family:sans-serif;padding:2em\">\n"
    "<h1>Brannockdale is signed in.</h1>\n"
    "<p>You can close this tab.</p>\n"
    "</body></html>\n";

// The state is compared in constant time, so a page probing the port learns
// nothing from how fast it is refused.
bool sameState(const std::string& want, const std::string& got) {
  return !want.empty() && want.size() == got.size() && sodium_memcmp(want.data(), got.data(), want.size()) == 0;
}

}  // namespace

struct CallbackListener::Impl {
  httplib::Server http;
  int port = -1;

  std::mutex mu;
  std::condition_variable cv;  // signalled when the serving task ends
  std::string expected;        // empty: every request is refused
  bool finished = false;

  // One code; a later good request finds it full and its code is dropped.
  Queue<std::string> codes{1};

  void Callback(const httplib::Request& req, httplib::Response& res) {
    const std::string state = req.get_param_value("state");
    const std::string code = req.get_param_value("code");
    bool good = false;
    {
      std::lock_guard lock(mu);
      good = !code.empty() && sameState(expected, state);
    }
    if (!good) {
      res.status = 400;
      res.set_content(std::string(kCallbackRefused), "text/plain; charset=utf-8");
      return;
    }
    res.status = 200;
    res.set_content(std::string(kSignedInPage), "text/html; charset=utf-8");
    codes.TrySend(code);
  }
};

Result<std::unique_ptr<CallbackListener>> CallbackListener::Listen() {
  auto impl = std::make_shared<Impl>();
  httplib::Server& http = impl->http;
  Impl* raw = impl.get();
  http.Get("/callback", [raw](const httplib::Request& req, httplib::Response& res) { raw->Callback(req, res); });
  auto notAllowed = [](const httplib::Request&, httplib::Response& res) {
    res.status = 405;
    res.set_header("Allow", "GET, HEAD");
    res.set_content("Method Not Allowed", "text/plain; charset=utf-8");
  };
  http.Post("/callback", notAllowed);
  http.Put("/callback", notAllowed);
  http.Patch("/callback", notAllowed);
  http.Delete("/callback", notAllowed);
  http.Options("/callback", notAllowed);
  // One request per connection, and a header that must arrive in time: an
  // idle or slow connection cannot hold the shutdown for long.
  http.set_keep_alive_max_count(1);
  http.set_keep_alive_timeout(kCallbackHeaderRead.count());
  http.set_read_timeout(kCallbackHeaderRead);
  http.set_payload_max_length(64 << 10);

  // The loopback address only: nothing outside this PC may reach the code.
  impl->port = http.bind_to_any_port("127.0.0.1");
  if (impl->port < 0) return Failf("listen tcp 127.0.0.1:0: {}", std::strerror(errno));

  std::unique_ptr<CallbackListener> ln(new CallbackListener());
  ln->impl_ = impl;
  ln->serve_ = applog::Go("sign-in callback", [impl](std::stop_token) {
    impl->http.listen_after_bind();
    std::lock_guard lock(impl->mu);
    impl->finished = true;
    impl->cv.notify_all();
  });
  return ln;
}

CallbackListener::~CallbackListener() { Close(); }

int CallbackListener::Port() const { return impl_->port; }

void CallbackListener::Close() {
  if (closed_) return;
  closed_ = true;
  impl_->codes.Close();
  // The server's stop only takes once its accept loop runs; a listener closed
  // right after it was made waits for that (or for the loop's failure). The
  // wait is for real threads, so it reads the real clock even under a test's.
  const MonoTime until = RealClock().Mono() + kCallbackShutdown;
  std::unique_lock lock(impl_->mu);
  while (!impl_->finished && !impl_->http.is_running() && RealClock().Mono() < until) {
    impl_->cv.wait_for(lock, std::chrono::milliseconds(1));
  }
  lock.unlock();
  impl_->http.stop();
  lock.lock();
  if (impl_->cv.wait_until(lock, until, [this] { return impl_->finished; })) {
    lock.unlock();
    serve_.join();
    return;
  }
  // A request still in flight (browsers open spare connections) ends on its
  // own within the header limit; the task keeps what it uses.
  lock.unlock();
  applog::Debugf("client: sign-in callback: a connection was still open at the shutdown");
  serve_.detach();
}

Result<std::string> WaitForCode(CallbackListener& ln, std::string_view state, std::chrono::nanoseconds limit,
                                std::stop_token st) {
  const MonoTime deadline = Mono() + std::chrono::duration_cast<MonoTime::duration>(limit);
  {
    std::lock_guard lock(ln.impl_->mu);
    ln.impl_->expected = std::string(state);
  }
  auto code = ln.impl_->codes.ReceiveUntil(deadline, st);
  ln.Close();
  if (!code && st.stop_requested()) return Failf("the client is closing");
  if (!code) return Failf("{}", kCallbackTimeout);
  return *code;
}

}  // namespace bd::clientapp
