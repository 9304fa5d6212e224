// The favourites panel's requests: the list, star, alias, order, unstar and
// share, each carried to the server on a task of its own. The last good list
// is kept, a failure shows as a note beside it, and an answer that comes in
// after a newer one was shown is dropped, so a slow star never undoes a
// later unstar.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/error.h"
#include "ctl/share_note.h"
#include "worldmap/sink.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::worldmap {

// The limit named in the "full" note before the server named its own.
inline constexpr int64_t kDefaultFavourites = 20;

// FavOp is one request of the favourites panel.
struct FavOp {
  std::string op{};  // "list", "star", "alias", "order", "unstar" or "share"
  std::string mapId{};
  std::string alias{};
  std::vector<std::string> order{};  // map ids
  std::string names{};               // a share's recipients, commas between them
};

// FavNote is the panel's note for a failed favourites request; max is the
// server's limit as the last good list named it (0: none came yet).
std::string FavNote(const Error& err, int64_t max);
// ShareNote is the note for a failed share of a map: the server's words
// for any share (ctl/share_note.h).
using ctl::ShareNote;

class Favourites {
 public:
  using Server = std::function<std::shared_ptr<const ctl::Client>()>;
  using StartTask = std::function<void(std::string name, std::function<void()> fn)>;

  Favourites(Server server, StartTask startTask, WorldSink sink);

  // Request starts the task "favourites" for op and returns at once.
  void Request(FavOp op);
  // Run is the task's work for op, numbered seq when it was asked.
  void Run(const FavOp& op, uint64_t seq);

  // Last is the last good list.
  WorldFavourites Last() const;

 private:
  const Server server_;
  const StartTask startTask_;
  const WorldSink sink_;

  mutable std::mutex mu_;
  uint64_t next_ = 0;     // the number the next request takes
  uint64_t applied_ = 0;  // the newest request whose answer was shown
  WorldFavourites last_;
};

}  // namespace bd::worldmap
