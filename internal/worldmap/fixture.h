// The invented world of the world map's tests, pictures and benchmarks:
// three islands with twenty-one spots, drawn by tools/worldfix into
// testdata/worldmap. Test support only: the program never reads it.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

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

}  // namespace bd::worldmap::fixture
