#include "standin_world.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "img/codec.h"
#include "market.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;

const fs::path& Root() {
  static const fs::path root = fs::path(BD_SOURCE_ROOT) / "testdata/standin";
  return root;
}

}  // namespace

const standin::World* StandinWorld() {
  // The static keeps the outcome of the first call, failure included: a world that cannot be read
  // prints its reason once and stays null afterwards.
  static const std::unique_ptr<standin::World> world = [] {
    auto w = std::make_unique<standin::World>();
    standin::WorldOptions o;
    o.monsters = Root() / "vistrel.json";
    o.pictures = Root() / "pictures";
    o.items = Root() / "items.json";
    o.worldMap = Root() / "world.json";
    if (auto r = standin::World::Load(*w, o, kWorldNow); !r) {
      std::fprintf(stderr, "uishot: the stand-in's world cannot be read: %s\n", r.error().Message().c_str());
      return std::unique_ptr<standin::World>();
    }
    return w;
  }();
  return world.get();
}

// The lock is held through the decoding, so two threads asking for one address do not decode it
// twice.
std::shared_ptr<const img::Image> StandinPicture(std::string_view address) {
  static std::mutex mu;
  static std::map<std::string, std::shared_ptr<const img::Image>, std::less<>> held;
  std::lock_guard lock(mu);
  if (auto it = held.find(address); it != held.end()) return it->second;
  // "/images/mob/7.png" becomes "mob/7.png", while "/maps/7.png" keeps its folder and becomes
  // "maps/7.png". Another prefix, or ".." anywhere in the address, leaves pic null.
  std::string file;
  if (address.starts_with("/images/")) file = std::string(address.substr(8));
  if (address.starts_with("/maps/")) file = std::string(address.substr(1));
  std::shared_ptr<const img::Image> pic;
  if (!file.empty() && file.find("..") == std::string::npos) {
    if (auto im = img::DecodeFile(Root() / "pictures" / file)) pic = std::make_shared<const img::Image>(std::move(*im));
  }
  // A null result is stored as well, so a missing picture is not looked for on disk again.
  held.emplace(std::string(address), pic);
  return pic;
}

std::optional<protocol::VistrelView> StandinMapView() {
  const standin::World* w = StandinWorld();
  if (w == nullptr) return std::nullopt;
  return w->view;
}

std::optional<cards::Info> StandinMap(int64_t level) {
  auto view = StandinMapView();
  if (!view) return std::nullopt;
  cards::Info info;
  info.show = true;
  info.map = view->mapName;
  info.buffed = view->buffed;
  info.buffedParts = view->buffedParts;
  info.level = level;
  info.monsters = view->monsters;
  info.joined = view->joined;
  std::map<std::string, img::Image> drops;
  // Both lists put their pictures into the same maps, keyed by id. A monster or drop without a
  // picture gets no entry, which is different from an entry with an empty picture.
  for (const auto* list : {&info.monsters, &info.joined}) {
    for (const protocol::VistrelMonster& m : *list) {
      if (auto pic = StandinPicture(m.imageUrl)) info.pictures[m.id] = *pic;
      for (const protocol::VistrelDrop& d : m.drops) {
        if (auto pic = StandinPicture(d.iconUrl)) drops[d.id] = *pic;
      }
    }
  }
  info.dropPictures = std::move(drops);
  return info;
}

std::optional<worldmap::WorldMapInfo> StandinWorldMap() {
  const standin::World* w = StandinWorld();
  if (w == nullptr || w->islands.regions.empty()) return std::nullopt;
  worldmap::WorldMapInfo info;
  info.regions = w->islands.regions;
  // Island pictures are filed under their name and map pictures, below, under their address, both
  // in one map. The entries share the decoded images with StandinPicture's store.
  for (const auto& [name, address] : w->islands.pictures) {
    if (auto pic = StandinPicture(address)) info.pictures[name] = pic;
  }
  for (const protocol::WorldRegion& r : info.regions) {
    for (const protocol::WorldSpot& s : r.spots) {
      for (const protocol::WorldEntry& m : s.maps) {
        if (m.image.empty()) continue;
        if (auto pic = StandinPicture(m.image)) info.pictures[m.image] = pic;
      }
    }
  }
  return info;
}

protocol::MarketPage StandinListings(const url::Values& keys) {
  const standin::World* w = StandinWorld();
  if (w == nullptr) return {};
  return standin::MarketListingsAnswer(*w, [&keys](const char* k) { return keys.Get(k); }, kWorldNow);
}

protocol::MarketItemView StandinItemView(const std::string& itemId) {
  const standin::World* w = StandinWorld();
  if (w == nullptr) return {};
  return standin::MarketItemAnswer(*w, itemId, "", kWorldNow);
}

}  // namespace bd::uishot
