// The open store kept across restarts of the client: the file
// "store-kept.json" beside the client's configuration. A store stays open
// in the game while the client is away; after a restart the watcher takes it
// up again so the market does not lose it.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/error.h"
#include "shop/saved.h"

namespace bd::shop {

// KeptStore is the record kept: one store at most.
struct KeptStore {
  std::string character;
  std::string mapID;     // the map of the last heartbeat
  std::string placeMap;  // the map picked in the place editor
  int64_t channel = 0;
  SavedStore saved;
  std::optional<std::array<double, 2>> place;  // 0..1 on the map's picture
  std::array<int64_t, 4> area{};               // left, top, right, bottom in frame pixels
  WallTime at{};
  bool operator==(const KeptStore&) const = default;
};

// EncodeKept writes the record as the file holds it: compact, keys in the
// file's order, the time in RFC 3339 with the local offset.
std::string EncodeKept(const KeptStore& k);
// DecodeKept reads it back; errors name what did not fit.
Result<KeptStore> DecodeKept(std::string_view text);
// KeptFits tells whether a record read at now is one to take up: a
// character's store with items on a known map, kept at most 12 hours ago
// and at most a minute ahead of now.
bool KeptFits(const KeptStore& k, WallTime now);

// StoreKeeper stores the open store; called on the capture thread only.
class StoreKeeper {
 public:
  virtual ~StoreKeeper() = default;
  // Load gives the record kept, none when there is none or it cannot be read.
  virtual std::optional<KeptStore> Load() = 0;
  virtual void Save(const KeptStore& k) = 0;
  virtual void Clear() = 0;
};

// FileKeeper keeps the record in a file, written atomically with mode 0600;
// failures go to log as error lines.
class FileKeeper final : public StoreKeeper {
 public:
  FileKeeper(std::filesystem::path path, std::function<void(std::string_view)> log);
  std::optional<KeptStore> Load() override;
  void Save(const KeptStore& k) override;
  void Clear() override;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::function<void(std::string_view)> log_;
};

// KeeperBeside is the application's keeper: "store-kept.json" in the folder
// of the configuration file; none when there is no configuration path.
std::unique_ptr<StoreKeeper> KeeperBeside(const std::filesystem::path& configPath,
                                          std::function<void(std::string_view)> log);

}  // namespace bd::shop
