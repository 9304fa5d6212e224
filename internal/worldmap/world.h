// The world data: the islands of the game world, their points and the
// pictures they are drawn with, kept in memory and in "worldmap.json" in the
// world picture folder, asked of the server when due, and handed to the
// world map window whenever it is open. Also where the player is, which the
// world map, the map panel and the navigation share.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "piclib/store.h"
#include "protocol/world.h"
#include "worldmap/api/beside.h"
#include "worldmap/info.h"
#include "worldmap/sink.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::worldmap {

inline constexpr std::string_view kWorldFile = "worldmap.json";
// With islands the world is asked again after a day; without (a failure, or
// an answer without islands) after a minute.
inline constexpr std::chrono::hours kWorldAge{24};
inline constexpr std::chrono::seconds kWorldRetry{60};

// The notes shown instead of the islands.
inline constexpr std::string_view kNoteFailed = "The world map could not be loaded. Try again in a minute.";
inline constexpr std::string_view kNoteLoading = "Loading the world map…";
inline constexpr std::string_view kNoteUnavailable =
    "The world map is not available here: this server does not read Velmadex.";
inline constexpr std::string_view kNoteOnItsWay =
    "The world map is still on its way from Velmadex. Try again in a minute.";

// The spot markers drawn on every island, after the islands' own pictures.
inline constexpr std::string_view kMarkerNames[] = {"marker-town", "marker-spot", "marker-cluster", "marker-field",
                                                    "marker-facility"};

// WorldPictureNames are the picture names the world map draws with: every
// island's picture in island order, then the markers.
std::vector<std::string> WorldPictureNames(const protocol::WorldMap& data);
// PicturePath is the server path of a picture name; empty when the world
// names none, or one that is not a picture of the server's store or would
// not make a safe file name.
std::string PicturePath(const protocol::WorldMap& data, std::string_view name);

// Kept is the world data as a file or the pack keeps it.
struct Kept {
  protocol::WorldMapAnswer data;
  WallTime modified{};  // the file's time; zero from the pack
};
// ReadWorldData is the world of folder's "worldmap.json"; none when it is
// missing, unreadable, not the world's shape or without islands.
std::optional<Kept> ReadWorldData(const std::filesystem::path& folder);
// LibraryWorld is the pack's world; none without a pack or islands.
std::optional<Kept> LibraryWorld(const piclib::Library* pack);
// WriteWorldData keeps data in folder, replacing the file in one step;
// nothing is written for a world without islands.
Result<void> WriteWorldData(const std::filesystem::path& folder, const protocol::WorldMapAnswer& data);

// Here is the player's map as the world map shows it.
struct Here {
  std::string here, hereGroup, lastHere, lastGroup;
  bool operator==(const Here&) const = default;
};

// World is the world data's state. Every method may be called from any
// thread; the lock is never held over a file, a decoding or a request.
class World : public MapChoice {
 public:
  // folder is the world picture folder (empty: nothing kept on disk); pack
  // the installed picture pack or null.
  World(std::filesystem::path folder, const piclib::Library* pack, WorldSink sink);

  // The world map window is open; written by the window's side only.
  void SetOpen(bool open) { open_ = open; }
  bool Open() const { return open_; }

  // Due tells whether the world data should be asked now.
  bool Due(WallTime now) const;
  // Info is what the window shows now.
  WorldMapInfo Info() const;
  // Show hands Info to the window when it is open.
  void Show() const;

  // Preload takes the world from the file, else from the pack, unless a
  // fetch was quicker, and reads the kept pictures. True when one was found.
  bool Preload();
  // Ask fetches the world when it is due, then every due picture.
  void Ask(const ctl::Client& client, WallTime now);

  // ReadPictures reads the pictures not cached yet from the folder or the pack.
  void ReadPictures();
  // NextPicture is the first picture path to fetch; none when none is due.
  std::optional<std::string> NextPicture(WallTime now);
  // StorePicture caches a picture; one without image keeps the old image.
  void StorePicture(const std::string& path, piclib::Picture p);

  // SetHere stores the player's map; true when the map or its group changed.
  bool SetHere(std::string_view id, std::string_view group, Here* now);
  Here HereAll() const;
  // HereNow is the player's map, the start of a route.
  std::string HereNow() const override;
  // MapName is the name the world's spots give a map; empty when none does.
  std::string MapName(std::string_view id) const;

  // Choose raises the map panel's generation for a map chosen on the world
  // map and gives it; Current tells whether gen is still the latest while
  // the window is open.
  int64_t Choose(std::string chosen) override;
  bool Current(int64_t gen) const override;

 private:
  struct Cached {
    piclib::Picture pic;
    std::shared_ptr<const img::Image> img;  // made once when cached
  };
  // Wanted lists the picture paths in drawing order; under mu_.
  std::vector<std::string> Wanted() const;
  bool DueLocked(WallTime now) const;
  void PutLocked(const std::string& path, piclib::Picture p);

  const std::filesystem::path folder_;
  const piclib::Library* const pack_;
  const piclib::Store store_;
  const WorldSink sink_;
  std::atomic<bool> open_{false};

  mutable std::mutex mu_;
  std::shared_ptr<const protocol::WorldMapAnswer> data_;
  bool failed_ = false;
  WallTime askedAt_{};
  bool asking_ = false;
  std::map<std::string, Cached, std::less<>> pictures_;
  Here here_;
  std::string chosen_;
  int64_t gen_ = 0;
};

}  // namespace bd::worldmap
