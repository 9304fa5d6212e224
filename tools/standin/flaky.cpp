/*
 * Runs a small HTTP/1.1 server on raw sockets, because resets and cut-off answers need control
 * below an HTTP library. One loop accepts connections and gives each its own detached thread,
 * which reads requests in turn, numbers them, looks up the misbehaviour for that number and spoils
 * the answer accordingly. The request counter and the current map are atomics shared by the
 * threads; a mutex guards the record file and the counts. A signal ends the accept loop, after
 * which the counts are printed and the file is closed.
 */
#include "flaky.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "accounts.h"
#include "schedule.h"

namespace bd::standin {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The client's own time-outs are 2 s (snapshots) and a few seconds for its
// other calls: slow stays within them, late goes past them.
constexpr auto kSlowDelay = 1200ms;
constexpr auto kLateDelay = 4500ms;
constexpr size_t kOversizedBytes = 4 << 20;
// The head's limit is tested before each read, so the buffer may pass it by up to one chunk.
constexpr size_t kMaxHead = 64 << 10;
constexpr size_t kMaxBody = 32 << 20;

struct Incoming {
  std::string method;
  std::string target;
  std::string path;
  std::map<std::string, std::string> headers;  // names lower-cased
  std::string body;

  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

// The routes fill this by position, so the order of the fields matters to them.
struct Reply {
  int status = 200;
  std::string type = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Each line is flushed at once, so the output can be followed while the server runs even when it
// goes to a file or a pipe.
void say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string_view Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// A 204 carries no body, so it gets neither a type nor a length. The length is the one announced,
// which lets a truncated answer promise more bytes than are sent.
std::string Head(const Reply& r, size_t length, bool close) {
  std::string h = "HTTP/1.1 " + std::to_string(r.status) + " " + std::string(Reason(r.status)) + "\r\n";
  if (!r.type.empty() && r.status != 204) h += "Content-Type: " + r.type + "\r\n";
  for (const auto& [k, v] : r.headers) h += k + ": " + v + "\r\n";
  if (r.status != 204) h += "Content-Length: " + std::to_string(length) + "\r\n";
  h += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
  return h;
}

bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // The kernel may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
    // closed peer into an error; without it SIGPIPE could end the whole process.
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Reset drops the connection with a TCP reset rather than an orderly close.
void Reset(int fd) {
  // Lingering switched on with a time of zero makes close discard unsent data and send a reset.
  linger l{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  ::close(fd);
}

// ReadRequest reads one request from fd into in; buffer keeps bytes read past
// it. False when the peer closed, timed out or sent something unreadable.
bool ReadRequest(int fd, std::string& buffer, Incoming& in) {
  char chunk[16384];
  size_t end;
  // The buffer is searched before the socket is read, because the previous call may have left a
  // whole request in it; waiting for more bytes first could then block for nothing.
  while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > kMaxHead) return false;
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(n));
  }
  std::string head = buffer.substr(0, end);
  buffer.erase(0, end + 4);
  size_t lineEnd = head.find("\r\n");
  std::string first = head.substr(0, lineEnd);
  size_t sp1 = first.find(' ');
  size_t sp2 = first.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
  in = Incoming{};
  in.method = first.substr(0, sp1);
  in.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
  in.path = in.target.substr(0, in.target.find('?'));
  // A head with only a request line has no line end, so the position starts at the end and the
  // header loop is skipped.
  size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    size_t next = head.find("\r\n", pos);
    if (next == std::string::npos) next = head.size();
    std::string line = head.substr(pos, next - pos);
    size_t colon = line.find(':');
    // A line without a colon is ignored, and a repeated header keeps its last value.
    if (colon != std::string::npos) in.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    pos = next + 2;
  }
  size_t length = 0;
  if (std::string cl = in.Header("content-length"); !cl.empty()) {
    try {
      length = std::stoul(cl);
    } catch (...) {
      return false;
    }
  }
  // The announced length is checked before the body is read, so an excessive one is refused
  // without being buffered.
  if (length > kMaxBody) return false;
  // Part of the body often arrives together with the head. With a length of 5 and "abcdeGET /" in
  // the buffer nothing more is read: "abcde" becomes the body and "GET /" stays for the next
  // request.
  while (buffer.size() < length) {
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(n));
  }
  in.body = buffer.substr(0, length);
  buffer.erase(0, length);
  return true;
}

// One instance serves all connections. Open has to succeed before the first Serve, and the options
// are held by reference, so they must outlive every connection thread.
class Flaky {
 public:
  explicit Flaky(const FlakyOptions& o) : o_(o) {}

  bool Open() {
    // Appending keeps the records of earlier runs in the file.
    stored_ = std::fopen(o_.storedPath.c_str(), "a");
    return stored_ != nullptr;
  }

  // Serve answers the requests of one connection until it closes.
  void Serve(int fd) {
    // A client silent for 60 seconds makes the read fail, which ends the connection and its
    // thread.
    timeval tv{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::string buffer;
    Incoming in;
    while (ReadRequest(fd, buffer, in)) {
      // Whoever returns false has already closed the socket. Closing it here again could hit
      // another thread's new connection that was given the same descriptor number.
      if (!Answer(fd, in)) return;  // the answer closed the connection
    }
    ::close(fd);
  }

  // Counts prints how many requests met each misbehaviour.
  void Counts() {
    std::lock_guard lock(mu_);
    std::string line = "standin: requests by answer:";
    for (const auto& [name, n] : counts_) line += " " + name + " " + std::to_string(n);
    say(line);
  }

  // Close flushes the kept records; later stores are not written.
  void Close() {
    std::lock_guard lock(mu_);
    if (stored_ != nullptr) {
      std::fflush(stored_);
      ::fsync(::fileno(stored_));
      std::fclose(stored_);
      stored_ = nullptr;
    }
  }

 private:
  // Answer handles one request as the schedule says; false when the
  // connection is closed.
  bool Answer(int fd, const Incoming& in) {
    // The number is taken atomically across all connections, so no two requests share a place in
    // the schedule; which request gets which place depends on the order of arrival.
    const uint64_t n = next_++;
    const Misbehaviour m = Pick(o_.seed, n);
    {
      // The lock covers only the count, so the delays below do not hold up other connections.
      std::lock_guard lock(mu_);
      counts_[std::string(Name(m))]++;
    }
    if (m != Misbehaviour::kNone) say("#" + std::to_string(n) + " " + in.method + " " + in.path + ": " + std::string(Name(m)));
    const bool close = Lower(in.Header("connection")) == "close";
    // These misbehaviours answer before Route runs, so nothing of the request is stored.
    switch (m) {
      case Misbehaviour::kResetBefore: Reset(fd); return false;
      case Misbehaviour::kFail: return Send(fd, {500, "text/plain", "internal error\n", {}}, close);
      case Misbehaviour::kRedirectAway:
        return Send(fd, {302, "text/plain", "moved\n", {{"Location", "http://elsewhere.invalid" + in.target}}}, close);
      case Misbehaviour::kRedirectPage:
        return Send(fd, {302, "text/plain", "sign in first\n", {{"Location", "/signin"}}}, close);
      default: break;
    }
    // From here on the request has taken effect: its records are written before any delay, reset
    // or spoiled body. A client that misses the answer and sends again therefore shows up twice in
    // the file.
    Reply r = Route(in, n, m);
    switch (m) {
      case Misbehaviour::kSlow: std::this_thread::sleep_for(kSlowDelay); break;
      case Misbehaviour::kLate: std::this_thread::sleep_for(kLateDelay); break;
      case Misbehaviour::kResetAfter: Reset(fd); return false;
      case Misbehaviour::kTruncated: {
        std::string whole = Head(r, r.body.size(), true) + r.body;
        // Leaves out half of the body, rounded up, so at least one announced byte is missing: of
        // 10 bytes 5 are sent, of 1 byte none. With an empty body the head itself is cut in half.
        size_t cut = r.body.empty() ? whole.size() / 2 : whole.size() - (r.body.size() + 1) / 2;
        SendAll(fd, std::string_view(whole).substr(0, cut));
        ::close(fd);
        return false;
      }
      case Misbehaviour::kOversized:
        if (r.status != 204) r.body = R"({"ok":true,"padding":")" + std::string(kOversizedBytes, 'x') + "\"}";
        break;
      case Misbehaviour::kWrongJSON:
        if (r.status != 204) {
          static const char* const kWrong[] = {R"({"ok":tru)", "<html><body>502 Bad Gateway</body></html>", "[]",
                                               R"({"mapId":12,"settings":"fast","known":"yes"})", "null"};
          // The request's number picks the body, so a given place in the schedule always gets the
          // same one: request 7 gives 7 % 5 = 2, the empty array.
          r.body = kWrong[n % std::size(kWrong)];
        }
        break;
      default: break;
    }
    return Send(fd, r, close);
  }

  bool Send(int fd, const Reply& r, bool close) {
    // Closes the socket itself when the client asked for that or the write failed; the result
    // tells Serve whether the connection is still open.
    if (!SendAll(fd, Head(r, r.body.size(), close) + r.body) || close) {
      ::close(fd);
      return false;
    }
    return true;
  }

  Reply Route(const Incoming& in, uint64_t n, Misbehaviour m) {
    // Answered ahead of the token check, since a browser-like follower of the redirect to this
    // page need not carry the token.
    if (in.method == "GET" && in.path == "/signin") {
      return {200, "text/html; charset=utf-8", "<html><body>Sign in to continue</body></html>", {}};
    }
    if (!SameSecret(in.Header("x-vistrel-token"), o_.token)) return {401, "application/json", R"({"error":"not signed in"})", {}};
    if (in.method == "GET" && in.path == "/api/client/status") {
      const MapEntry& map = o_.maps[current_.load() % o_.maps.size()];
      json st = {{"mapId", map.id},
                 {"mapName", map.name},
                 {"known", true},
                 {"settings", {{"captureMs", 500}, {"uiRefreshMs", 1000}}}};
      return {200, "application/json", st.dump(), {}};
    }
    if (in.method == "GET" && in.path == "/api/kb/titles") {
      json titles = json::array();
      for (const MapEntry& e : o_.maps) titles.push_back({{"id", e.id}, {"street", e.street}, {"name", e.name}});
      return {200, "application/json", titles.dump(), {}};
    }
    if (in.method == "POST" && in.path == "/api/ingest") {
      json b = json::parse(in.body, nullptr, false);
      if (!b.is_object() || !b.contains("snapshots") || !b["snapshots"].is_array()) {
        return {400, "application/json", R"({"error":"not a batch"})", {}};
      }
      const std::string instance = in.Header("x-vistrel-client");
      for (const json& s : b["snapshots"]) {
        // A snapshot without a time is still stored, with "null" in its identity, so that the
        // number of records matches the number sent.
        const json ts = s.is_object() && s.contains("ts") ? s["ts"] : json();
        Store("snapshot", instance + "/" + ts.dump(), n, m, json());
        if (s.is_object()) Follow(s);
      }
      return {204, "", "", {}};
    }
    if (in.method == "POST" && in.path == "/api/stats/measurements") {
      json run = json::parse(in.body, nullptr, false);
      if (!run.is_object()) return {400, "application/json", R"({"error":"not a measurement"})", {}};
      // The values stay in their JSON form, so a text "5" and a number 5 give different
      // identities, and an absent field reads as null.
      auto text = [&](const char* k) { return run.contains(k) ? run[k].dump() : std::string("null"); };
      Store("measurement", text("character") + "/" + text("mapId") + "/" + text("startedAt"), n, m, run);
      return {200, "application/json", R"({"ok":true})", {}};
    }
    return {404, "text/plain", "404 page not found\n", {}};
  }

  // Follow moves the reported map to the one whose name the snapshot read.
  void Follow(const json& s) {
    std::string read;
    for (const char* k : {"mapExpanded", "mapMinimized"}) {
      // The line break keeps a map's name from matching across the end of one reading and the
      // start of the next.
      if (s.contains(k) && s[k].is_string()) read += s[k].get<std::string>() + "\n";
    }
    // The first map in the list whose name occurs in the text wins, so where one name contains
    // another, the longer has to stand first. Without a match the current map stays.
    for (size_t i = 0; i < o_.maps.size(); ++i) {
      if (read.find(o_.maps[i].name) != std::string::npos) {
        // The exchange returns the old index, so of several threads reporting the same move only
        // one prints it.
        if (current_.exchange(i) != i) say("map now " + o_.maps[i].id + " " + o_.maps[i].name);
        return;
      }
    }
  }

  // Store keeps one record: its kind and identity, whether the client was
  // to get the answer, the request's number and misbehaviour.
  void Store(const char* kind, const std::string& id, uint64_t n, Misbehaviour m, const json& record) {
    json line = {{"kind", kind}, {"id", id}, {"answered", AnswerArrives(m)}, {"request", n},
                 {"answer", std::string(Name(m))}, {"seed", o_.seed}};
    if (!record.is_null()) line["record"] = record;
    std::string text = line.dump() + "\n";
    std::lock_guard lock(mu_);
    // A connection thread may still get here after Close during shutdown; its record is then
    // dropped.
    if (stored_ == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), stored_);
    std::fflush(stored_);
  }

  const FlakyOptions& o_;
  std::atomic<uint64_t> next_{0};
  // An index into the options' maps, shared by all connections, so a snapshot on one changes the
  // status answered on another.
  std::atomic<size_t> current_{0};
  std::mutex mu_;
  // Null before Open and after Close; once threads are running it is touched only under the mutex.
  std::FILE* stored_ = nullptr;
  std::map<std::string, uint64_t> counts_;
};

}  // namespace

// Returns only when the start fails: 2 for options without maps, 1 for the file or the address.
// After a signal it ends the process itself, with status 0.
int RunFlaky(const FlakyOptions& o) {
  // The status answer takes an index modulo the number of maps, which would divide by zero for an
  // empty list.
  if (o.maps.empty()) {
    std::fprintf(stderr, "standin: the misbehaving mode needs at least one map\n");
    return 2;
  }
  static Flaky server(o);  // lives past the detached connection threads
  if (!server.Open()) {
    std::fprintf(stderr, "standin: cannot open %s\n", o.storedPath.c_str());
    return 1;
  }
  int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(lfd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(o.port));
  if (::inet_pton(AF_INET, o.host.c_str(), &addr.sin_addr) != 1 ||
      ::bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(lfd, 64) != 0) {
    std::fprintf(stderr, "standin: cannot listen on %s:%d\n", o.host.c_str(), o.port);
    return 1;
  }
  std::atomic<bool> stopping{false};
  // Waits for the signal in a thread of its own, which works only while the signals are blocked
  // everywhere. The flag is set before the shutdown, so that the accept call woken by it finds the
  // flag and leaves the loop.
  std::thread stopper([lfd, &stopping] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    int sig = 0;
    sigwait(&set, &sig);
    stopping = true;
    ::shutdown(lfd, SHUT_RDWR);
  });
  say("standin: misbehaving on schedule " + std::to_string(o.seed) + ", listening on http://" + o.host + ":" +
      std::to_string(o.port));
  while (!stopping) {
    int fd = ::accept(lfd, nullptr, nullptr);
    if (fd < 0) {
      if (stopping) break;
      // A failure without a stop, such as running out of descriptors, is retried after a pause
      // instead of spinning.
      std::this_thread::sleep_for(10ms);
      continue;
    }
    std::thread([fd] { server.Serve(fd); }).detach();
  }
  // The stopper uses the listening socket, so it has to be finished before that socket is closed.
  stopper.join();
  ::close(lfd);
  server.Counts();
  server.Close();
  say("standin: stopped");
  // Connection threads may still wait out a delay; they are not joined.
  std::fflush(stdout);
  ::_exit(0);
}

}  // namespace bd::standin
