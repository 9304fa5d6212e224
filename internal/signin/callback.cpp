#include "signin/callback.h"

#include <atomic>
#include <deque>
#include <vector>

#include <sodium.h>

#include "applog/applog.h"
#include "base/clock.h"
#include "base/queue.h"
#include "base/tcp.h"
#include "base/url.h"

namespace bd::signin {
namespace {

// The page the browser shows once the code has reached the client.
constexpr std::string_view kSignedInPage =
    "<!doctype html>\n"
    "<html><head><meta charset=\"utf-8\"><title>Brannockdale</title></head>\n"
    "<body style=\"font-family:sans-serif;padding:2em\">\n"
    "<h1>Brannockdale is signed in.</h1>\n"
    "<p>You can close this tab.</p>\n"
    "</body></html>\n";

// A request header longer than this is refused: the callback's is well
// under 1 KiB.
constexpr std::size_t kMaxHeader = 8 << 10;
// Connections open at once; a new one beyond this ends the oldest, so a page
// that opens many connections and sends nothing cannot lock the browser out.
constexpr std::size_t kMaxConnections = 32;
// The serving loop looks at the clock and at whether the listener is closing
// at least this often, so a header time limit is kept to within this, and a
// close waits no longer.
constexpr std::chrono::milliseconds kTick{50};
// After its answer a connection is read to its end for at most this long, so
// the peer gets the answer rather than a reset.
constexpr std::chrono::seconds kLinger{1};

// The state is compared in constant time, so a page probing the port learns
// nothing from how fast it is refused.
bool SameState(const std::string& want, const std::string& got) {
  return !want.empty() && want.size() == got.size() && sodium_memcmp(want.data(), got.data(), want.size()) == 0;
}

struct Answer {
  int status = 200;
  std::string_view reason;
  std::string_view type;
  std::string_view body;
  bool allow = false;  // an "Allow" header for 405
};

std::string Render(const Answer& a, bool head) {
  std::string out = fmt::format("HTTP/1.1 {} {}\r\n", a.status, a.reason);
  if (a.allow) out += "Allow: GET, HEAD\r\n";
  if (!a.type.empty()) out += fmt::format("Content-Type: {}\r\n", a.type);
  out += fmt::format("Content-Length: {}\r\nConnection: close\r\n\r\n", a.body.size());
  if (!head) out += a.body;
  return out;
}

// One accepted connection: its header arrives until deadline, then it is
// answered once and drained until it closes or lingers out.
struct Connection {
  tcp::Socket sock;
  MonoTime deadline;
  std::string header;
  bool answered = false;
};

}  // namespace

struct CallbackListener::Impl {
  tcp::Socket listener;
  std::atomic<bool> closing{false};
  int port = -1;
  std::string expected;  // set before serving starts; never changes

  // One code; a later good request finds it full and its code is dropped.
  Queue<std::string> codes{1};

  Answer Route(std::string_view header, bool& head);
  void Serve();
  void Accept(std::deque<Connection>& conns);
  // Read takes what has arrived on c; false when c is done with.
  bool Read(Connection& c);
};

Answer CallbackListener::Impl::Route(std::string_view header, bool& head) {
  const Answer bad{400, "Bad Request", "text/plain; charset=utf-8", "Bad Request"};
  const std::size_t eol = header.find_first_of("\r\n");
  const std::string_view line = header.substr(0, eol);
  const std::size_t sp1 = line.find(' ');
  const std::size_t sp2 = line.rfind(' ');
  if (sp1 == std::string_view::npos || sp2 == sp1 || !line.substr(sp2 + 1).starts_with("HTTP/1.")) return bad;
  const std::string_view method = line.substr(0, sp1);
  const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::size_t q = target.find('?');
  if (target.substr(0, q) != "/callback") return {404, "Not Found", "text/plain; charset=utf-8", "Not Found"};
  head = method == "HEAD";
  if (method != "GET" && !head) {
    return {405, "Method Not Allowed", "text/plain; charset=utf-8", "Method Not Allowed", true};
  }
  const Answer refused{400, "Bad Request", "text/plain; charset=utf-8", kCallbackRefused};
  auto values = url::Values::Parse(q == std::string_view::npos ? std::string_view() : target.substr(q + 1));
  if (!values) return refused;
  const std::string code = values->Get("code");
  if (code.empty() || !SameState(expected, values->Get("state"))) return refused;
  codes.TrySend(code);
  return {200, "OK", "text/html; charset=utf-8", kSignedInPage};
}

void CallbackListener::Impl::Accept(std::deque<Connection>& conns) {
  for (;;) {
    tcp::Socket sock = tcp::Accept(listener, tcp::Mode::kNonBlocking);
    if (!sock.Valid()) return;  // nothing more waiting (or a peer that left at once)
    if (conns.size() >= kMaxConnections) conns.pop_front();
    conns.push_back({std::move(sock), Mono() + kCallbackHeaderRead, {}, false});
  }
}

bool CallbackListener::Impl::Read(Connection& c) {
  char buf[2048];
  for (;;) {
    const std::ptrdiff_t n = c.sock.Recv(buf, sizeof buf);
    if (n == tcp::kAgain) return true;
    if (n <= 0) return false;
    if (c.answered) continue;  // the rest of a request already answered
    c.header.append(buf, static_cast<std::size_t>(n));
    const bool whole = c.header.find("\r\n\r\n") != std::string::npos || c.header.find("\n\n") != std::string::npos;
    if (!whole && c.header.size() < kMaxHeader) continue;
    bool head = false;
    const Answer a = whole ? Route(c.header, head)
                           : Answer{431, "Request Header Fields Too Large", "text/plain; charset=utf-8",
                                    "Request Header Fields Too Large"};
    const std::string out = Render(a, head);
    // The answer is far smaller than a socket's buffer; what does not fit is
    // lost with the connection.
    (void)c.sock.Send(out);
    c.sock.ShutdownWrite();
    c.answered = true;
    c.header.clear();
    c.deadline = Mono() + kLinger;
  }
}

void CallbackListener::Impl::Serve() {
  // One thread serves every connection without blocking on any of them: a
  // peer that sends its header slowly holds only its own slot, and only until
  // its header time is up.
  std::deque<Connection> conns;
  std::vector<tcp::Waiting> socks;
  while (!closing.load()) {
    socks.assign({{&listener}});
    for (const Connection& c : conns) socks.push_back({&c.sock});
    auto waited = tcp::WaitReadable(socks, kTick);
    if (!waited) {
      applog::Errorf("client: sign-in callback: {}", waited.error().Message());
      break;
    }
    if (closing.load()) break;
    // Connections first: Accept may end the oldest and reorder them.
    const MonoTime now = Mono();
    for (std::size_t i = 0; i < conns.size(); ++i) {
      Connection& c = conns[i];
      const bool keep = (!socks[i + 1].readable || Read(c)) && now < c.deadline;
      if (!keep) c.sock.Close();
    }
    std::erase_if(conns, [](const Connection& c) { return !c.sock.Valid(); });
    if (socks[0].readable) Accept(conns);
  }
}

Result<std::unique_ptr<CallbackListener>> CallbackListener::Listen(std::string_view state) {
  auto impl = std::make_shared<Impl>();
  impl->expected = std::string(state);
  // The loopback address only: nothing outside this PC may reach the code.
  auto listener = tcp::ListenLoopback(tcp::Mode::kNonBlocking);
  if (!listener) return std::unexpected(listener.error());
  impl->listener = std::move(*listener);
  impl->port = impl->listener.Port();
  if (impl->port == 0) return Failf("listen tcp 127.0.0.1:0: the system named no port");

  std::unique_ptr<CallbackListener> ln(new CallbackListener());
  ln->impl_ = impl;
  // The socket takes connections from here on; they wait in its backlog
  // until the loop runs, and the state they are judged by is already set.
  ln->serve_ = applog::Go("sign-in callback", [impl](std::stop_token) { impl->Serve(); });
  return ln;
}

CallbackListener::~CallbackListener() { Close(); }

int CallbackListener::Port() const { return impl_->port; }

void CallbackListener::Close() {
  if (closed_) return;
  closed_ = true;
  impl_->codes.Close();
  impl_->closing.store(true);
  if (serve_.joinable()) serve_.join();
  // No new connection after the close: the port stops answering at once.
  impl_->listener.Close();
}

Result<std::string> WaitForCode(CallbackListener& ln, std::chrono::nanoseconds limit, std::stop_token st) {
  const MonoTime deadline = Mono() + std::chrono::duration_cast<MonoTime::duration>(limit);
  auto code = ln.impl_->codes.ReceiveUntil(deadline, st);
  ln.Close();
  if (!code && st.stop_requested()) return Failf("the client is closing");
  if (!code) return Failf("{}", kCallbackTimeout);
  return *code;
}

}  // namespace bd::signin
