// The world data as the world map takes it, from the server's answer or
// from "worldmap.json" (the same text): every island laid out at several
// sizes, zooms and pans, every spot placed, hit and given its card, the
// island chosen for a player's map, the pictures named. The account's
// favourite maps and a share's result, read from the same text, go through
// the favourites panel's layout, hit test and labels.
#include <filesystem>
#include <unistd.h>

#include "applog/log.h"
#include "base/files.h"
#include "base/wire.h"
#include "harness.h"
#include "protocol/account.h"
#include "protocol/world.h"
#include "worldmap/favpanel.h"
#include "worldmap/layout.h"
#include "worldmap/tips.h"
#include "worldmap/world.h"

namespace {

namespace w = bd::worldmap;
namespace p = bd::protocol;

// Folder is a folder of this process for the kept world file.
const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = bd::fuzz::Scratch("world", ::getpid());
  return dir;
}

void Island(const w::WorldMapInfo& info, int region, bool bare, double size) {
  const w::Room room{.fitW = 1800, .fitH = 1000, .limitW = 1880, .limitH = 1000};
  const w::WorldLayout base = w::LayoutWorld(info, region, room, bare, size);
  FUZZ_CHECK(base.w >= 460 && base.h > 0);
  const auto& spots = info.regions[static_cast<size_t>(region)].spots;
  for (double zoom : {0.5, 1.0, 3.0}) {
    for (const auto& [px, py] : {std::pair{0, 0}, std::pair{-100000, 100000}, std::pair{1 << 30, -(1 << 30)}}) {
      const w::WorldLayout l = base.WithView(px, py, zoom);
      (void)l.IslandSize();
      (void)l.IslandRect();
      (void)l.ZoomAt(l.zoomTrack.x + l.zoomTrack.w / 2);
      (void)l.AlphaAt(l.alphaTrack.x + l.alphaTrack.w / 2);
      for (const p::WorldSpot& s : spots) {
        const bd::gfx::Point c = l.SpotCenter(s);
        const w::Rect r = l.SpotRect(s);
        (void)l.CentredOn(static_cast<double>(s.x), static_cast<double>(s.y));
        (void)l.ZoomedAt(c.x, c.y, zoom);
        const auto lines = w::WorldCardLinesFor(info.here, "910000001", s);
        const w::Rect card = w::WorldCardRect(r, static_cast<int>(lines.size()), l);
        (void)w::WorldHitAt(card, c.x, c.y, info, l);
        (void)w::WorldHitAt({}, r.x, r.y, info, l);
      }
      for (int y = 0; y < l.h; y += 97) {
        for (int x = 0; x < l.w; x += 113) (void)w::WorldHitAt({}, x, y, info, l);
      }
      (void)w::WorldTips(nullptr, l, 20);
    }
  }
}

void World(const p::WorldMapAnswer& data) {
  w::WorldMapInfo info;
  info.regions = data.regions;
  for (const p::WorldRegion& r : data.regions) {
    for (const p::WorldSpot& s : r.spots) {
      if (!s.maps.empty()) info.here = s.maps.front().id;
    }
  }
  info.hereGroup = data.regions.empty() ? "" : data.regions.back().label;
  (void)w::HereIsland(info);
  for (const p::WorldRegion& r : data.regions) (void)w::IslandByGroup(r.id, info);
  const w::IslandChoice start = w::WorldStart(w::kDefaultIsland, info);
  FUZZ_CHECK(data.regions.empty() || (start.region >= 0 && start.region < static_cast<int>(data.regions.size())));
  for (const std::string& name : w::WorldPictureNames(data)) (void)w::PicturePath(data, name);
  (void)w::LayoutWorld(info, -1, {}, false, 0);
  const int n = static_cast<int>(std::min<size_t>(data.regions.size(), 8));
  for (int region = 0; region < n; ++region) {
    for (bool bare : {false, true}) {
      for (double size : {0.0, 0.5, 3.0}) Island(info, region, bare, size);
    }
  }
}

void Kept(std::string_view text) {
  // The file as the next start reads it: what reads writes back and reads
  // again the same.
  const std::filesystem::path file = Folder() / w::kWorldFile;
  if (!bd::WriteFileAtomic(file, text, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)) {
    return;
  }
  auto kept = w::ReadWorldData(Folder());
  if (!kept) return;
  FUZZ_CHECK(!kept->data.regions.empty());
  FUZZ_CHECK(w::WriteWorldData(Folder(), kept->data).has_value());
  auto again = w::ReadWorldData(Folder());
  FUZZ_CHECK(again && again->data == kept->data);
}

void Favourites(const p::Favourites& favs, const p::ShareResult& share) {
  const w::WorldFavourites f{.maps = favs.maps, .max = favs.max, .loaded = true, .note = share.note};
  (void)w::FavLimit(f);
  (void)w::StarTip(favs.max);
  const int n = static_cast<int>(favs.maps.size());
  for (int i = 0; i < n; ++i) {
    (void)w::FavLabel(favs.maps[static_cast<size_t>(i)]);
    FUZZ_CHECK(w::FavIndex(f, favs.maps[static_cast<size_t>(i)].mapId) <= i);
    (void)w::FavMoved(favs.maps, i, -1);
    (void)w::FavMoved(favs.maps, i, 1);
  }
  for (int scroll : {0, n / 2, n}) {
    for (bool sharing : {false, true}) {
      const w::FavLayout l = w::LayoutFavsWith({0, 0, 300, 500}, n, scroll, true, sharing);
      FUZZ_CHECK(l.first >= 0 && (n == 0 || l.first < n));
      for (int y = 0; y < 500; y += 13) (void)w::FavHitAt({150, y}, l);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = bd::fuzz::Bytes(data, size);
  const bd::applog::ScopedLogCapture quiet;
  if (auto world = bd::wire::Unmarshal<p::WorldMapAnswer>(text)) World(*world);
  Kept(text);
  auto favs = bd::wire::Unmarshal<p::Favourites>(text);
  auto share = bd::wire::Unmarshal<p::ShareResult>(text);
  if (favs || share) Favourites(favs.value_or(p::Favourites{}), share.value_or(p::ShareResult{}));
  return 0;
}
