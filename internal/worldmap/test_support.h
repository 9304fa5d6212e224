// Test support for the world map's data side: a recording sink, pictures as
// PNG bytes and a small world of islands.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "base/wire.h"
#include "ctl/ctl.h"
#include "img/codec.h"
#include "protocol/world.h"
#include "testkit/server.h"
#include "worldmap/sink.h"
#include "worldmap/world.h"

namespace bd::worldmap::test {

// Recorder keeps what the controller handed the windows, in order.
struct Recorder {
  mutable std::mutex mu;
  std::vector<WorldMapInfo> maps;
  std::vector<Here> heres;
  std::vector<WorldFavourites> favourites;
  int worldCloses = 0;
  int marketCloses = 0;
  bool marketOpen = false;

  WorldSink Sink() {
    return {.setWorldMap =
                [this](WorldMapInfo i) {
                  std::lock_guard lock(mu);
                  maps.push_back(std::move(i));
                },
            .setWorldHere =
                [this](std::string a, std::string b, std::string c, std::string d) {
                  std::lock_guard lock(mu);
                  heres.push_back({a, b, c, d});
                },
            .setTravelHome = [](img::Rect, int) {},
            .setFavourites =
                [this](WorldFavourites f) {
                  std::lock_guard lock(mu);
                  favourites.push_back(std::move(f));
                },
            .closeWorldMap =
                [this] {
                  std::lock_guard lock(mu);
                  ++worldCloses;
                },
            .closeMarket =
                [this] {
                  std::lock_guard lock(mu);
                  ++marketCloses;
                },
            .marketOpen =
                [this] {
                  std::lock_guard lock(mu);
                  return marketOpen;
                }};
  }
  std::vector<WorldFavourites> Favourites() const {
    std::lock_guard lock(mu);
    return favourites;
  }
  std::vector<WorldMapInfo> Maps() const {
    std::lock_guard lock(mu);
    return maps;
  }
};

// PNG is a w × h picture of one colour, encoded.
inline std::string PNG(int w, int h, img::RGBA c) {
  img::Image im(img::Rect::XYWH(0, 0, w, h));
  im.Fill(im.Bounds(), c);
  return *img::EncodePNG(im);
}

// Islands is a world of n islands, each with its picture under "/maps/world/",
// and the five markers under "/images/world/".
inline protocol::WorldMapAnswer Islands(int n, bool available = true) {
  protocol::WorldMapAnswer w;
  w.available = available;
  for (int i = 0; i < n; ++i) {
    const std::string id = "isle" + std::to_string(i);
    w.regions.push_back({.id = id, .label = "Isle " + std::to_string(i), .picture = "pic-" + id, .w = 40, .h = 30,
                         .spots = {}});
    w.pictures["pic-" + id] = "/maps/world/" + id + ".png";
  }
  for (std::string_view m : {"marker-town", "marker-spot", "marker-cluster", "marker-field", "marker-facility"}) {
    w.pictures[std::string(m)] = "/images/world/" + std::string(m) + ".png";
  }
  return w;
}

inline std::shared_ptr<const ctl::Client> ClientOf(const testkit::FakeServer& srv) {
  return ctl::Client::New(srv.URL(), "token", "instance");
}

}  // namespace bd::worldmap::test
