// standin: a stand-in server for trying the client by hand. It is not the
// product's server: it answers the client's status poll with one configured
// map, takes snapshots, EXP measurements and the map-titles request, answers
// the monsters of that map from a fixture file, and prints one line for each
// request it receives.
//
//   standin [-addr 127.0.0.1:8765] [-token T] [-map ID] [-mapName NAME]
//           [-street STREET] [-monsters FILE]
//
// The monsters fixture (by default testdata/standin/vistrel.json of the
// source tree) is a map's monster view; it is answered as the configured
// map's, so the client shows it wherever it stands.
//   standin -seed N -stored FILE -maps FILE [-addr ...] [-token T]
//
// With -seed it misbehaves on a schedule made from N (flaky.h): slow and late
// answers, 500s, resets, truncated, oversized and wrong bodies, redirects. It
// then appends every record it stores to FILE, one JSON line each, and
// reports the map of maps.json (a list of {"id", "street", "name"}) whose
// name the latest snapshot read.
//
// A request without the configured token in "X-Vistrel-Token" gets 401, as
// the real server answers a client that is not signed in. Ends on SIGINT or
// SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fstream>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "flaky.h"

namespace {

using nlohmann::json;

struct Options {
  std::string host = "127.0.0.1";
  int port = 8765;
  std::string token = "standin-token";
  std::string mapId = "100000000";
  std::string mapName = "Henesys";
  std::string street = "Victoria Road";
  std::string monsters = STANDIN_MONSTERS;
  bool flaky = false;
  uint64_t seed = 0;
  std::string stored;
  std::string maps;
};

void usage() {
  std::fprintf(stderr,
               "usage: standin [-addr HOST:PORT] [-token T] [-map ID] [-mapName NAME] [-street STREET]\n"
               "               [-monsters FILE]\n"
               "       standin -seed N -stored FILE -maps FILE [-addr HOST:PORT] [-token T]\n");
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; i++) {
    std::string flag = argv[i];
    if (flag.rfind("--", 0) == 0) flag.erase(0, 1);
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    if (flag == "-addr") {
      auto colon = v.rfind(':');
      if (colon == std::string::npos) return false;
      o.host = v.substr(0, colon);
      char* end = nullptr;
      long port = std::strtol(v.c_str() + colon + 1, &end, 10);
      if (*end != '\0' || port < 1 || port > 65535) return false;
      o.port = static_cast<int>(port);
    } else if (flag == "-token") {
      o.token = v;
    } else if (flag == "-map") {
      o.mapId = v;
    } else if (flag == "-mapName") {
      o.mapName = v;
    } else if (flag == "-street") {
      o.street = v;
    } else if (flag == "-monsters") {
      o.monsters = v;
    } else if (flag == "-seed") {
      char* end = nullptr;
      o.seed = std::strtoull(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0') return false;
      o.flaky = true;
    } else if (flag == "-stored") {
      o.stored = v;
    } else if (flag == "-maps") {
      o.maps = v;
    } else {
      return false;
    }
  }
  return !o.flaky || (!o.stored.empty() && !o.maps.empty());
}

// readMaps reads maps.json; false with a message when it is not a list of maps.
bool readMaps(const std::string& path, std::vector<bd::standin::MapEntry>& out) {
  std::ifstream in(path);
  json j = json::parse(in, nullptr, false);
  if (!j.is_array() || j.empty()) {
    std::fprintf(stderr, "standin: %s: want a list of maps\n", path.c_str());
    return false;
  }
  for (const json& m : j) {
    if (!m.is_object() || !m.contains("id") || !m.contains("name") || !m["id"].is_string() || !m["name"].is_string()) {
      std::fprintf(stderr, "standin: %s: each map wants \"id\" and \"name\"\n", path.c_str());
      return false;
    }
    out.push_back({m["id"], m.value("street", ""), m["name"]});
  }
  return true;
}

void say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// body parses a request body; a body that is not JSON is shown as it came.
json body(const httplib::Request& req) {
  json j = json::parse(req.body, nullptr, false);
  return j.is_discarded() ? json(req.body) : j;
}

// monstersOf reads the monster view fixture and makes it the map's; null
// when the file cannot be read or is not a JSON object.
json monstersOf(const Options& o) {
  std::ifstream in(o.monsters, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  json view = json::parse(text.str(), nullptr, false);
  if (!in || !view.is_object()) return nullptr;
  view["mapId"] = o.mapId;
  view["mapName"] = o.mapName;
  return view;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    usage();
    return 2;
  }

  // The signals are taken by one thread that stops the server, so that the
  // server's own threads never run a handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  if (o.flaky) {
    bd::standin::FlakyOptions f{.host = o.host, .port = o.port, .token = o.token, .seed = o.seed, .storedPath = o.stored, .maps = {}};
    if (!readMaps(o.maps, f.maps)) return 2;
    return bd::standin::RunFlaky(f);
  }

  httplib::Server srv;
  auto authorised = [&o](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("X-Vistrel-Token") == o.token) return true;
    say(req.method + " " + req.path + ": refused, wrong or missing token");
    res.status = 401;
    res.set_content(R"({"error":"not signed in"})", "application/json");
    return false;
  };

  std::atomic<int64_t> polls{0};
  srv.Get("/api/client/status", [&](const httplib::Request& req, httplib::Response& res) {
    if (!authorised(req, res)) return;
    // The poll comes every 2 s: the first one is shown, then every 30th.
    if (polls++ % 30 == 0) say("status poll #" + std::to_string(polls.load()) + ": answered map " + o.mapId + " " + o.mapName);
    json st = {{"mapId", o.mapId},
               {"mapName", o.mapName},
               {"known", true},
               {"settings", {{"captureMs", 500}, {"uiRefreshMs", 1000}}}};
    res.set_content(st.dump(), "application/json");
  });
  srv.Post("/api/ingest", [&](const httplib::Request& req, httplib::Response& res) {
    if (!authorised(req, res)) return;
    json b = body(req);
    if (b.is_object() && b.contains("snapshots") && b["snapshots"].is_array()) {
      for (const json& s : b["snapshots"]) say("snapshot " + s.dump());
    } else {
      say("ingest (not a batch) " + b.dump());
    }
    res.status = 204;
  });
  srv.Post("/api/stats/measurements", [&](const httplib::Request& req, httplib::Response& res) {
    if (!authorised(req, res)) return;
    say("measurement " + body(req).dump());
    res.set_content(R"({"ok":true})", "application/json");
  });
  srv.Get("/api/kb/titles", [&](const httplib::Request& req, httplib::Response& res) {
    if (!authorised(req, res)) return;
    say("titles asked");
    json titles = json::array({{{"id", o.mapId}, {"street", o.street}, {"name", o.mapName}}});
    res.set_content(titles.dump(), "application/json");
  });
  const json monsters = monstersOf(o);
  if (monsters.is_null()) say("standin: no monsters: cannot read " + o.monsters);
  srv.Get("/api/vistrel", [&](const httplib::Request& req, httplib::Response& res) {
    if (!authorised(req, res)) return;
    if (monsters.is_null()) {
      res.status = 404;
      return;
    }
    say("monsters asked: " + std::to_string(monsters["monsters"].size()) + " of map " + o.mapId);
    res.set_content(monsters.dump(), "application/json");
  });
  srv.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (res.status == 404) say(req.method + " " + req.path + ": not served by the stand-in (404)");
  });

  std::thread stopper([&srv, &stopSignals] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    srv.stop();
  });

  if (!srv.bind_to_port(o.host, o.port)) {
    std::fprintf(stderr, "standin: cannot listen on %s:%d\n", o.host.c_str(), o.port);
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return 1;
  }
  say("standin: a stand-in server for trying the client, listening on http://" + o.host + ":" +
      std::to_string(o.port));
  srv.listen_after_bind();
  pthread_kill(stopper.native_handle(), SIGTERM);  // harmless when the stopper already ended
  stopper.join();
  say("standin: stopped");
  return 0;
}
