// The world map's search as the Market's windows and the Trends board reach
// it. The map panel, which owns the search, sits above the Market (the world
// map already builds on it), so the Market cannot name it: the panel's
// feature offers this face and the callers find it among the features.
#pragma once

#include <string>

namespace bd::market {

class WorldSearcher {
 public:
  virtual ~WorldSearcher() = default;
  // SearchWorld opens the world map when it is closed and its search in
  // mode ("item", "monster", ...) on a subject: by its id when one is given,
  // else by its name; icon names the subject's picture, shown when it is
  // already loaded. Nothing for an empty name. UI thread.
  virtual void SearchWorld(const std::string& mode, const std::string& id, const std::string& name,
                           const std::string& icon) = 0;
};

}  // namespace bd::market
