// The kept map views: the server's monster view of every map a window has
// shown, kept in "map-views.json" beside the configuration so that the map
// panel, the world search and the minimap band show a map at once and ask
// the server only for what changed. One bulk request refreshes every map
// asked at that moment, each with the version held.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "piclib/store.h"
#include "protocol/vistrel.h"
#include "worldmap/api/beside.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::worldmap {

inline constexpr std::string_view kViewsFile = "map-views.json";
// The file keeps the views used last, this many at most, each of at most
// kMaxViewBytes as the file writes it (a real view is a few KB; its texts and
// lists are bounded as it is decoded, and a view beyond is not kept).
inline constexpr std::size_t kMaxViews = 400;
inline constexpr std::size_t kMaxViewBytes = 64 << 10;
// The longest the stop waits for the views' lock before it leaves the save
// to the refresh that holds it.
inline constexpr std::chrono::milliseconds kSaveWait{200};
// A view the server confirmed this long ago is asked again.
inline constexpr std::chrono::hours kViewAge{24};

// KeptView is one kept map.
struct KeptView {
  protocol::VistrelView view{};
  std::string ver{};   // the server's version of the view
  WallTime checked{};  // when the server last confirmed or sent it; zero: unchecked
  WallTime used{};     // when a window last took it
  bool unknown = false;  // the server does not know the map; no view
};

class MapViews : public KeptViews {
 public:
  // Fetch hands wanted pictures to the picture store and returns once the
  // due ones were fetched.
  using Fetch = std::function<void(const ctl::Client&, const std::vector<piclib::Want>&, WallTime)>;

  // file is "map-views.json" (empty: nothing kept); stamp reads the install
  // stamp when the file is first loaded; fetch may be empty.
  MapViews(std::filesystem::path file, std::function<std::string()> stamp, Fetch fetch);

  // Ready tells whether the file has been loaded; Load loads it once.
  bool Ready() const override { return ready_; }
  void Load();

  // View is a kept, known map's view; it stamps the view as used now (kept
  // with the next save).
  std::optional<protocol::VistrelView> View(std::string_view id, WallTime now) override;
  // TryView is View for a thread that must never wait: none when the file
  // is not loaded yet or the lock is held elsewhere.
  std::optional<protocol::VistrelView> TryView(std::string_view id, WallTime now) override;
  // PictureOf is the picture path of a kept, known map's view, without
  // copying the view; empty when none.
  std::string PictureOf(std::string_view id, WallTime now);
  // Peek is a kept entry as it is, for the record.
  std::optional<KeptView> Peek(std::string_view id);
  std::size_t Size();

  // FollowDataRev takes the server's game data revision: a new one marks
  // every view unchecked and is saved at once. True when it changed.
  bool FollowDataRev(std::string_view rev);

  // Refresh asks the server for the given maps (with near, also the maps
  // their kept views name as near) when one of them is due, merges the
  // answer and fetches the answered views' pictures. ErrNoBulk for a server
  // without the bulk request; any other failure changes nothing.
  Result<void> Refresh(const ctl::Client* client, const std::vector<std::string>& ids, bool near,
                       WallTime now) override;

  // Save writes the file when something changed or a view was used; the
  // views used least recently past kMaxViews are dropped. It never loads the
  // file, and never waits for a running refresh (which saves as it ends)
  // longer than kSaveWait.
  void Save();

  // Put keeps a view as if the server had sent it (the stand-in's and the
  // tests' way to seed the cache).
  void Put(std::string id, KeptView kept);

 private:
  void LoadLocked();
  void SaveLocked();
  static bool DueOf(const KeptView* k, WallTime now);

  const std::filesystem::path file_;
  const std::function<std::string()> stamp_;
  const Fetch fetch_;
  std::once_flag once_;
  std::atomic<bool> ready_{false};

  std::timed_mutex mu_;
  std::string stampKept_;
  std::string dataRev_;
  std::map<std::string, KeptView, std::less<>> views_;
  bool dirty_ = false;
  bool touched_ = false;  // a view was used: its time goes with the next save
  std::set<std::string, std::less<>> busy_;
};

}  // namespace bd::worldmap
