/*
 * Keeps one shared copy of the world's islands and a cache of their pictures, and passes snapshots
 * of both to the window. Data starts from the kept file or the pack in Preload; Ask then refreshes
 * it from the server, writes it back to the file and fetches due pictures one by one, calling Show
 * after each step that can change the view. The mutex guards the data, the cache, the ask state
 * and the player's place. It is released around file reads, requests and the sink call, so state
 * is checked again after each such gap.
 */
#include "worldmap/world.h"

#include <set>
#include <utility>

#include "applog/log.h"
#include "base/files.h"
#include "base/wire.h"
#include "ctl/ctl.h"
#include "piclib/names.h"

namespace bd::worldmap {
namespace {

// The world file is small; a larger one is not ours.
constexpr std::size_t kMaxWorldFile = 16 << 20;

// A world that parses but has no islands counts as unusable too, which lets Preload fall through
// from the file to the pack.
std::optional<protocol::WorldMapAnswer> ParseWorld(std::string_view text) {
  auto data = wire::Unmarshal<protocol::WorldMapAnswer>(text);
  if (!data || data->regions.empty()) return std::nullopt;
  return std::move(*data);
}

}  // namespace

// Duplicate and empty names stay in the list; Wanted drops those for which PicturePath gives no
// path.
std::vector<std::string> WorldPictureNames(const protocol::WorldMap& data) {
  std::vector<std::string> names;
  for (const protocol::WorldRegion& r : data.regions) names.push_back(r.picture);
  for (std::string_view m : kMarkerNames) names.emplace_back(m);
  return names;
}

std::string PicturePath(const protocol::WorldMap& data, std::string_view name) {
  if (name.empty()) return {};
  auto it = data.pictures.find(std::string(name));
  if (it == data.pictures.end()) return {};
  // Only the server's own picture store is asked, and only under a name
  // that may become a file: a path from the answer never reaches elsewhere.
  if (!piclib::Fetchable(it->second) || !piclib::SafeName(piclib::NameOf(it->second))) return {};
  return it->second;
}

std::optional<Kept> ReadWorldData(const std::filesystem::path& folder) {
  if (folder.empty()) return std::nullopt;
  const std::filesystem::path file = folder / kWorldFile;
  auto text = ReadFile(file, kMaxWorldFile);
  // No log line here: only a file that was read and then rejected is reported.
  if (!text) return std::nullopt;
  auto data = ParseWorld(*text);
  if (!data) {
    applog::Logf("client: world map: {} is not a usable world; the pack's is taken", file.string());
    return std::nullopt;
  }
  // A file whose time cannot be read gets time zero, like the pack's copy, so the world is due at
  // once.
  return Kept{std::move(*data), ModTime(file).value_or(WallTime{})};
}

std::optional<Kept> LibraryWorld(const piclib::Library* pack) {
  if (pack == nullptr) return std::nullopt;
  std::optional<std::string> text = pack->World();
  if (!text) return std::nullopt;
  auto data = ParseWorld(*text);
  if (!data) return std::nullopt;
  return Kept{std::move(*data), WallTime{}};
}

Result<void> WriteWorldData(const std::filesystem::path& folder, const protocol::WorldMapAnswer& data) {
  // Having nothing to keep counts as success, so an empty answer leaves the earlier file in place
  // and Ask logs no error.
  if (data.regions.empty() || folder.empty()) return Ok();
  BD_TRY(MakeDirs(folder));
  return WriteFileAtomic(folder / kWorldFile, wire::Marshal(data),
                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                             std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

// store_ is built from the member folder_, since the parameter has been moved from by then. This
// relies on folder_ being declared before store_.
World::World(std::filesystem::path folder, const piclib::Library* pack, WorldSink sink)
    : folder_(std::move(folder)), pack_(pack), store_(folder_, pack), sink_(std::move(sink)) {}

bool World::Due(WallTime now) const {
  std::lock_guard lock(mu_);
  return DueLocked(now);
}

// Call with mu_ held. Asked at T, a world with islands is due at T+24h, and one that failed or
// came back empty at T+60s. With nothing held and no ask made yet, it is due at once.
bool World::DueLocked(WallTime now) const {
  if (asking_) return false;
  if (data_ && !data_->regions.empty() && !failed_) return now - askedAt_ >= kWorldAge;
  if (askedAt_ != WallTime{}) return now - askedAt_ >= kWorldRetry;
  return true;
}

WorldMapInfo World::Info() const {
  std::lock_guard lock(mu_);
  WorldMapInfo info;
  info.here = here_.here;
  info.hereGroup = here_.hereGroup;
  info.lastHere = here_.lastHere;
  info.lastGroup = here_.lastGroup;
  if (!data_) {
    info.note = failed_ ? kNoteFailed : kNoteLoading;
    return info;
  }
  if (data_->regions.empty()) {
    info.note = data_->available ? kNoteOnItsWay : kNoteUnavailable;
    return info;
  }
  info.regions = data_->regions;
  // The world maps names to paths while the cache is keyed by path, so two names with one path
  // share an image. Names without a cached image are left out.
  for (const auto& [name, path] : data_->pictures) {
    auto it = pictures_.find(path);
    if (it != pictures_.end() && it->second.img) info.pictures[name] = it->second.img;
  }
  return info;
}

std::string World::MapName(std::string_view id) const {
  std::shared_ptr<const protocol::WorldMapAnswer> data;
  {
    // Copying the pointer is enough: the answer behind it is const, and a refresh swaps in a new
    // object, so the search can run unlocked.
    std::lock_guard lock(mu_);
    data = data_;
  }
  if (!data || id.empty()) return {};
  for (const protocol::WorldRegion& r : data->regions) {
    for (const protocol::WorldSpot& spot : r.spots) {
      for (const protocol::WorldEntry& e : spot.maps) {
        if (e.id == id && !e.name.empty()) return e.name;
      }
    }
  }
  return {};
}

// Must be called without mu_, because Info locks it and the mutex is not recursive.
void World::Show() const {
  if (!open_ || !sink_.setWorldMap) return;
  sink_.setWorldMap(Info());
}

bool World::Preload() {
  std::optional<Kept> kept = ReadWorldData(folder_);
  if (!kept) kept = LibraryWorld(pack_);
  if (kept) {
    std::lock_guard lock(mu_);
    // A fetch that was quicker wins. The file's time says when the world was
    // asked; the pack's copy (time zero) is asked again at once.
    if (!data_) {
      data_ = std::make_shared<const protocol::WorldMapAnswer>(std::move(kept->data));
      askedAt_ = kept->modified;
    }
  }
  // Pictures are read before Show so that the first view already has the kept images.
  ReadPictures();
  Show();
  return kept.has_value();
}

// Call with mu_ held. A path shared by several names is listed once for each.
std::vector<std::string> World::Wanted() const {
  std::vector<std::string> paths;
  if (!data_) return paths;
  for (const std::string& name : WorldPictureNames(*data_)) {
    std::string path = PicturePath(*data_, name);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

void World::PutLocked(const std::string& path, piclib::Picture p) {
  auto it = pictures_.find(path);
  Cached c;
  if (it != pictures_.end() && !p.HasImage() && it->second.pic.HasImage()) {
    // A failed fetch keeps the image had before, with its own time.
    p.img = it->second.pic.img;
    p.anim = it->second.pic.anim;
    c.img = it->second.img;
  } else if (p.HasImage()) {
    // The shared image is made before p is moved into the cache entry below; afterwards p.img
    // would no longer hold it.
    c.img = std::make_shared<const img::Image>(p.img);
  }
  c.pic = std::move(p);
  pictures_[path] = std::move(c);
}

void World::StorePicture(const std::string& path, piclib::Picture p) {
  std::lock_guard lock(mu_);
  PutLocked(path, std::move(p));
}

void World::ReadPictures() {
  std::vector<std::string> missing;
  {
    std::lock_guard lock(mu_);
    for (std::string& path : Wanted()) {
      if (!pictures_.contains(path)) missing.push_back(std::move(path));
    }
  }
  for (const std::string& path : missing) {
    // A picture that cannot be read is cached without image and unstamped,
    // so the next look fetches it.
    piclib::Picture p = store_.Read(path);
    std::lock_guard lock(mu_);
    // Another thread may have stored this picture during the unlocked read, and a fetched one must
    // not be replaced by the kept copy.
    if (!pictures_.contains(path)) PutLocked(path, std::move(p));
  }
}

std::optional<std::string> World::NextPicture(WallTime now) {
  ReadPictures();
  std::lock_guard lock(mu_);
  for (const std::string& path : Wanted()) {
    auto it = pictures_.find(path);
    // ReadPictures has released the lock by now, so a world swapped in since may want a path that
    // has no cache entry yet.
    if (piclib::Due(it == pictures_.end() ? nullptr : &it->second.pic, now)) return path;
  }
  return std::nullopt;
}

void World::Ask(const ctl::Client& client, WallTime now) {
  bool due = false;
  {
    std::lock_guard lock(mu_);
    due = DueLocked(now);
    if (due) {
      // Set under the same lock as the due check, so two threads cannot both start a request.
      asking_ = true;
      askedAt_ = now;
    }
  }
  if (due) {
    auto answer = client.WorldMap();
    {
      std::lock_guard lock(mu_);
      asking_ = false;
      // A failure counts only while nothing is held. With islands held, a failed refresh keeps
      // them and waits the full day again.
      failed_ = !answer && !data_;
      // An empty answer is taken only when nothing is held, so that Info can choose its note. With
      // 3 islands held, it changes nothing.
      if (answer && (!answer->regions.empty() || !data_)) {
        data_ = std::make_shared<const protocol::WorldMapAnswer>(*answer);
      }
    }
    if (!answer) {
      applog::Logf("client: world map: {}", answer.error());
    } else {
      applog::Logf("client: world map: {} islands from the server", answer->regions.size());
      if (auto kept = WriteWorldData(folder_, *answer); !kept) applog::Logf("client: world map: keep: {}", kept.error());
    }
    ReadPictures();
    Show();
  }
  // A picture given twice in one round is not fetched again: its stamp says
  // when it was tried, so only a clock standing still could give it again.
  std::set<std::string, std::less<>> tried;
  int got = 0;
  while (std::optional<std::string> path = NextPicture(now)) {
    // Ends the round instead of skipping, since NextPicture gives the first due path and would
    // return the same one forever.
    if (!tried.insert(*path).second) break;
    piclib::Picture p = store_.Load(client, *path, now);
    got += p.HasImage() ? 1 : 0;
    StorePicture(*path, std::move(p));
    Show();
  }
  if (!tried.empty()) applog::Logf("client: world map: {} of {} pictures fetched", got, tried.size());
}

bool World::SetHere(std::string_view id, std::string_view group, Here* now) {
  std::lock_guard lock(mu_);
  const bool changed = id != here_.here || group != here_.hereGroup;
  here_.here = id;
  here_.hereGroup = group;
  // An empty id clears only the current map: after "100" and then "", here is empty and lastHere
  // is still "100".
  if (!id.empty()) {
    here_.lastHere = id;
    here_.lastGroup = group;
  }
  if (now != nullptr) *now = here_;
  return changed;
}

Here World::HereAll() const {
  std::lock_guard lock(mu_);
  return here_;
}

std::string World::HereNow() const {
  std::lock_guard lock(mu_);
  return here_.here;
}

// Each call makes earlier generations stale: once a second choice returns 2, Current(1) is false.
int64_t World::Choose(std::string chosen) {
  std::lock_guard lock(mu_);
  chosen_ = std::move(chosen);
  return ++gen_;
}

bool World::Current(int64_t gen) const {
  std::lock_guard lock(mu_);
  return gen == gen_ && open_;
}

}  // namespace bd::worldmap
