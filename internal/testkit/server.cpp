#include "testkit/server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "base/ascii.h"

namespace bd::testkit {
namespace {

// cpp-httplib adds the connection's addresses to the request headers; they
// were never sent by the client.
bool IsConnectionInfo(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
         name == "LOCAL_PORT";
}

// Record copies a request as the client sent it. req.path is percent-decoded
// by cpp-httplib, so the path comes from the raw request target instead.
Request Record(const httplib::Request& req) {
  Request r;
  r.method = req.method;
  std::string_view target = req.target;
  std::size_t q = target.find('?');
  r.path = std::string(target.substr(0, q));
  if (q != std::string_view::npos) r.query = std::string(target.substr(q + 1));
  for (const auto& [name, value] : req.headers) {
    if (!IsConnectionInfo(name)) r.headers.emplace(LowerAscii(name), value);
  }
  r.body = req.body;
  return r;
}

}  // namespace

std::string Request::Header(std::string_view name) const {
  auto it = headers.find(LowerAscii(name));
  return it == headers.end() ? "" : it->second;
}

Answer Answer::JSON(std::string body, int status) {
  return Answer{.status = status, .body = std::move(body)};
}

Answer Answer::Text(std::string body, int status) {
  return Answer{
      .status = status, .body = std::move(body), .contentType = "text/plain; charset=utf-8"};
}

struct FakeServer::Impl {
  // A route is the class's own type: a type of the unnamed namespace as a
  // member would warn where the file is compiled as part of a batch.
  struct Route {
    std::string method;
    std::string path;
    Match match;
    Responder respond;
  };

  httplib::Server http;
  std::thread thread;
  int port = -1;
  std::atomic<bool> listenReturned{false};

  mutable std::mutex mu;
  // Signalled when a request is recorded and when the server stops.
  mutable std::condition_variable changed;
  std::vector<Request> requests;
  std::vector<Route> routes;
  bool stopping = false;

  Responder Find(const Request& r) const {
    std::lock_guard lock(mu);
    const Route* best = nullptr;
    for (const Route& route : routes) {
      if (route.method != r.method) continue;
      if (route.match == Match::kExact && route.path == r.path) return route.respond;
      if (route.match == Match::kPrefix && r.path.starts_with(route.path) &&
          (best == nullptr || route.path.size() > best->path.size())) {
        best = &route;
      }
    }
    return best != nullptr ? best->respond : Responder{};
  }

  void Serve(const httplib::Request& req, httplib::Response& res) {
    Request r = Record(req);
    {
      std::lock_guard lock(mu);
      requests.push_back(r);
    }
    changed.notify_all();

    Responder respond = Find(r);
    Answer a = respond ? respond(r) : Answer::Text("404 page not found", 404);
    if (a.delay.count() > 0) {
      std::unique_lock lock(mu);
      changed.wait_for(lock, a.delay, [this] { return stopping; });
    }
    res.status = a.status;
    bool typed = false;
    for (const auto& [name, value] : a.headers) {
      res.set_header(name, value);
      typed = typed || LowerAscii(name) == "content-type";
    }
    if (!typed && !a.contentType.empty()) {
      res.set_content(a.body, a.contentType);
    } else {
      res.body = a.body;
    }
  }
};

FakeServer::FakeServer() : impl_(std::make_unique<Impl>()) {
  Impl* impl = impl_.get();
  auto serve = [impl](const httplib::Request& req, httplib::Response& res) {
    impl->Serve(req, res);
  };
  // Every path goes to Serve, which matches on the raw path itself.
  impl->http.Get(".*", serve);
  impl->http.Post(".*", serve);
  impl->http.Put(".*", serve);
  impl->http.Patch(".*", serve);
  impl->http.Delete(".*", serve);
  impl->http.Options(".*", serve);

  // Answers go out as a header write and a body write; without TCP_NODELAY a
  // kept-alive client waits on delayed acknowledgement for every answer.
  impl->http.set_tcp_nodelay(true);
  impl->port = impl->http.bind_to_any_port("127.0.0.1");
  if (impl->port < 0) throw std::runtime_error("testkit: cannot bind a port on 127.0.0.1");
  impl->thread = std::thread([impl] {
    impl->http.listen_after_bind();
    impl->listenReturned = true;
  });
  // stop() does nothing until the accept loop runs, so a server destroyed at
  // once would never stop: wait for the loop.
  while (!impl->http.is_running()) {
    if (impl->listenReturned) {
      impl->thread.join();
      throw std::runtime_error("testkit: the fake server stopped at start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

FakeServer::~FakeServer() {
  {
    std::lock_guard lock(impl_->mu);
    impl_->stopping = true;
  }
  impl_->changed.notify_all();
  impl_->http.stop();
  impl_->thread.join();
}

std::string FakeServer::URL() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

int FakeServer::Port() const { return impl_->port; }

void FakeServer::Handle(std::string method, std::string path, Answer answer, Match match) {
  Handle(std::move(method), std::move(path),
         Responder([answer = std::move(answer)](const Request&) { return answer; }), match);
}

void FakeServer::Handle(std::string method, std::string path, Responder responder, Match match) {
  std::lock_guard lock(impl_->mu);
  auto& routes = impl_->routes;
  std::erase_if(routes, [&](const Impl::Route& r) {
    return r.method == method && r.path == path && r.match == match;
  });
  routes.push_back({std::move(method), std::move(path), match, std::move(responder)});
}

std::vector<Request> FakeServer::Requests() const {
  std::lock_guard lock(impl_->mu);
  return impl_->requests;
}

Request FakeServer::Last() const {
  std::lock_guard lock(impl_->mu);
  return impl_->requests.empty() ? Request{} : impl_->requests.back();
}

std::size_t FakeServer::Count(std::string_view method, std::string_view path) const {
  std::lock_guard lock(impl_->mu);
  return std::ranges::count_if(
      impl_->requests, [&](const Request& r) { return r.method == method && r.path == path; });
}

bool FakeServer::WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mu);
  return impl_->changed.wait_for(lock, timeout, [&] { return impl_->requests.size() >= n; });
}

}  // namespace bd::testkit
