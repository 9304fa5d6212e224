// The invented worlds of the world map's tests, pictures and benchmarks:
// three islands with twenty-one spots, drawn by tools/worldfix into
// testdata/worldmap, and the stand-in server's own world (testdata/standin,
// drawn by tools/picmake), which the pictures of a real desktop show so that
// they show what the try-out shows. Test support only: the program never
// reads them.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "base/wire.h"
#include "img/codec.h"
#include "protocol/world.h"
#include "worldmap/info.h"

namespace bd::worldmap::fixture {

// The markers' picture names.
inline constexpr const char* kMarkerNames[] = {"marker-town", "marker-spot", "marker-cluster", "marker-field",
                                               "marker-facility"};

// Load reads the world from folder (testdata/worldmap) with every picture
// decoded; nullopt when world.json is missing or not a world map record.
// A picture that cannot be read is left out.
inline std::optional<WorldMapInfo> Load(const std::filesystem::path& folder) {
  std::ifstream in(folder / "world.json");
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  auto world = wire::Unmarshal<protocol::WorldMap>(text.str());
  if (!world) return std::nullopt;
  WorldMapInfo info;
  info.regions = world->regions;
  auto read = [&](const std::string& name, const std::string& file) {
    if (auto pic = img::DecodeFile(folder / file)) {
      info.pictures[name] = std::make_shared<const img::Image>(std::move(*pic));
    }
  };
  for (const protocol::WorldRegion& r : info.regions) read(r.picture, r.picture);
  for (const char* m : kMarkerNames) read(m, std::string(m) + ".png");
  return info;
}

// StandinPicture decodes the picture at a stand-in address ("/maps/…",
// "/images/…") from the stand-in's folder (testdata/standin); null when
// there is none.
inline std::shared_ptr<const img::Image> StandinPicture(const std::filesystem::path& folder, std::string_view address) {
  std::string file;
  if (address.starts_with("/images/")) file = std::string(address.substr(8));
  if (address.starts_with("/maps/")) file = std::string(address.substr(1));
  if (file.empty() || file.find("..") != std::string::npos) return nullptr;
  auto pic = img::DecodeFile(folder / "pictures" / file);
  if (!pic) return nullptr;
  return std::make_shared<const img::Image>(std::move(*pic));
}

// LoadStandin reads the stand-in's world from folder (testdata/standin) as
// the stand-in answers it: the islands and markers under their names, each
// map's picture under its "image" address; nullopt when world.json is
// missing or not a world map record.
inline std::optional<WorldMapInfo> LoadStandin(const std::filesystem::path& folder) {
  std::ifstream in(folder / "world.json");
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  auto world = wire::Unmarshal<protocol::WorldMap>(text.str());
  if (!world) return std::nullopt;
  WorldMapInfo info;
  info.regions = world->regions;
  for (const auto& [name, address] : world->pictures) {
    if (auto pic = StandinPicture(folder, address)) info.pictures[name] = std::move(pic);
  }
  for (const protocol::WorldRegion& r : info.regions) {
    for (const protocol::WorldSpot& s : r.spots) {
      for (const protocol::WorldEntry& m : s.maps) {
        if (m.image.empty()) continue;
        if (auto pic = StandinPicture(folder, m.image)) info.pictures[m.image] = std::move(pic);
      }
    }
  }
  return info;
}

}  // namespace bd::worldmap::fixture
