// standin: a stand-in server for trying the client by hand. It is not the
// product's server: it answers every call of the client's own list of
// addresses (ctl/endpoint_list.h) from a small synthetic world, one map with
// its monsters, their pictures and one character (world.h), and prints one
// line for each request it answers and for what it receives (snapshots,
// EXP measurements, usage counts).
//
//   standin [-addr 127.0.0.1:8765] [-token T] [-map ID] [-mapName NAME]
//           [-street STREET] [-character NAME] [-monsters FILE] [-pictures DIR] [-world FILE]
//
// The monsters fixture (by default testdata/standin/vistrel.json of the
// source tree) is a map's monster view; it is answered as the configured
// map's, so the client shows it wherever it stands. The pictures (by default
// testdata/standin/pictures, made by scripts/make-pictures) are the picture
// store's: "mob/", "item/" and "maps/". The world (by default
// testdata/standin/world.json) is an invented world of three islands whose
// maps the bulk request answers, the configured map among them.
//   standin -seed N -stored FILE -maps FILE [-addr ...] [-token T]
//   standin -browse URL
//
// With -accounts it works with accounts (accounts.h): its status asks for a
// sign-in and names the account the client's token is signed in as; the
// configured token starts signed in as the character's invented account, a
// sign-out ends that, and the browser's sign-in page signs the PC in again
// with a device token of its own. -browse URL is the try-out's browser
// (browser.h): it opens URL as a player's browser would, pressing the
// stand-in's sign-in button.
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
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "browser.h"
#include "flaky.h"
#include "serve.h"
#include "world.h"

namespace {

using nlohmann::json;

struct Options {
  std::string host = "127.0.0.1";
  int port = 8765;
  bd::standin::WorldOptions world{
      .monsters = STANDIN_MONSTERS, .pictures = STANDIN_PICTURES, .items = {}, .worldMap = STANDIN_WORLD,
      .skills = STANDIN_SKILLS};
  bool flaky = false;
  uint64_t seed = 0;
  std::string stored;
  std::string maps;
  std::string browse;
};

void usage() {
  std::fprintf(stderr,
               "usage: standin [-addr HOST:PORT] [-token T] [-accounts] [-map ID] [-mapName NAME] [-street STREET]\n"
               "               [-character NAME] [-monsters FILE] [-pictures DIR] [-world FILE]\n"
               "       standin -seed N -stored FILE -maps FILE [-addr HOST:PORT] [-token T]\n"
               "       standin -browse URL\n");
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; i++) {
    std::string flag = argv[i];
    if (flag.rfind("--", 0) == 0) flag.erase(0, 1);
    if (flag == "-accounts") {
      o.world.accounts = true;
      continue;
    }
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
      o.world.token = v;
    } else if (flag == "-map") {
      o.world.mapId = v;
    } else if (flag == "-mapName") {
      o.world.mapName = v;
    } else if (flag == "-street") {
      o.world.street = v;
    } else if (flag == "-character") {
      o.world.character = v;
    } else if (flag == "-monsters") {
      o.world.monsters = v;
    } else if (flag == "-pictures") {
      o.world.pictures = v;
    } else if (flag == "-world") {
      o.world.worldMap = v;
    } else if (flag == "-seed") {
      char* end = nullptr;
      o.seed = std::strtoull(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0') return false;
      o.flaky = true;
    } else if (flag == "-stored") {
      o.stored = v;
    } else if (flag == "-maps") {
      o.maps = v;
    } else if (flag == "-browse") {
      o.browse = v;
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

// say prints a line whole: the server's threads say theirs at once.
void say(const std::string& line) {
  const std::string whole = line + "\n";
  std::fwrite(whole.data(), 1, whole.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    usage();
    return 2;
  }
  if (!o.browse.empty()) {
    if (auto r = bd::standin::Browse(o.browse, say); !r) {
      std::fprintf(stderr, "%s\n", r.error().Message().c_str());
      return 1;
    }
    return 0;
  }

  // The signals are taken by one thread that stops the server, so that the
  // server's own threads never run a handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  if (o.flaky) {
    bd::standin::FlakyOptions f{.host = o.host, .port = o.port, .token = o.world.token, .seed = o.seed, .storedPath = o.stored, .maps = {}};
    if (!readMaps(o.maps, f.maps)) return 2;
    return bd::standin::RunFlaky(f);
  }

  bd::standin::World world;
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  if (auto r = bd::standin::World::Load(world, o.world, now); !r) {
    std::fprintf(stderr, "standin: %s\n", r.error().Message().c_str());
    return 2;
  }
  httplib::Server srv;
  if (auto r = bd::standin::Serve(srv, world, say); !r) {
    std::fprintf(stderr, "%s\n", r.error().Message().c_str());
    return 2;
  }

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
  say("standin: a stand-in server for trying the client, not the product's server; listening on http://" +
      o.host + ":" + std::to_string(o.port));
  say("standin: map " + world.o.mapId + " " + world.o.street + " / " + world.o.mapName + ", " +
      std::to_string(world.view.monsters.size()) + " monsters, character " + world.o.character + ", " +
      std::to_string(world.islands.regions.size()) + " islands with " + std::to_string(world.views.size()) + " maps");
  if (world.accounts->On()) {
    say("standin: with accounts: the client's token starts signed in as " + world.accounts->Email() +
        ", an invented account; the sign-in page is http://" + o.host + ":" + std::to_string(o.port) +
        std::string(bd::standin::kSignInPage));
  }
  srv.listen_after_bind();
  pthread_kill(stopper.native_handle(), SIGTERM);  // harmless when the stopper already ended
  stopper.join();
  say("standin: stopped");
  return 0;
}
