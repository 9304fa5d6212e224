// The in-memory picture cache every window that shows game pictures shares:
// each picture is decoded once per run, and an image once had is never lost.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "piclib/store.h"

namespace bd::piclib {

// Cache maps picture paths to pictures; entries stay for the run. Its
// methods may be called from any thread; its lock is held only around the
// map, never while reading a file, decoding or fetching, and nothing else is
// locked under it.
class Cache {
 public:
  // PictureSet gives the picture of every non-empty path, reading the ones
  // not cached from the store (outside the lock). When two readers race, the
  // first picture cached wins and both get it. Pictures without image are
  // cached too: a later refresh fetches them.
  Pictures PictureSet(const Store& store, const std::vector<std::string>& paths);

  // Put stores a fetched picture; one without image keeps the cached image
  // (with its own time and version).
  void Put(std::string_view path, Picture p);

  // Get is the cached picture of path.
  std::optional<Picture> Get(std::string_view path) const;

  // TryCached is the cached picture of every path, for a thread that must
  // never wait: none when the lock is held elsewhere or a path is not
  // cached.
  std::optional<Pictures> TryCached(const std::vector<std::string>& paths) const;

  // Claim lists the wanted pictures that are needed and stamps them as
  // tried now, in one step under the lock: a refresh running at the same
  // time sees the new time and leaves them to this one (a differing server
  // version still counts as needed).
  std::vector<Want> Claim(const std::vector<Want>& wants, WallTime now);

 private:
  mutable std::mutex mu_;
  Pictures pics_;
};

// Refresh brings the wanted pictures of the shared cache up to date: the
// kept ones are read, the needed ones are claimed, fetched in byte order of
// their paths and stored. It gives what was fetched, for windows that take
// new pictures as they come (the world map takes those under "/maps/").
Pictures Refresh(Cache& cache, const Store& store, const ctl::Client& client, const std::vector<Want>& wants,
                 WallTime now);

}  // namespace bd::piclib
