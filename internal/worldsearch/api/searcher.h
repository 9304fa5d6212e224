// The world search as other windows reach it (the Market's, the Trends
// board, the Quests window): a search on a subject, opened beside the world
// map. The feature that shows the search offers this face and the callers
// find it among the features; in a program built without it they find none
// and offer nothing of it.
#pragma once

#include <string>

namespace bd::worldsearch {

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

}  // namespace bd::worldsearch
