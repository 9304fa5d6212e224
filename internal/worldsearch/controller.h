// The world search's controllers: searches by text (everything at once,
// maps, or names of one kind), the maps where one monster, item or NPC is,
// pictures asked by name, and the filtered finds of the monster and item
// modes. Each request returns at once and runs in a named task; one
// generation counter makes every older answer stale, so only the request
// asked last is shown. After an answer is shown the maps found are warmed
// in the kept map views and the cards of the monsters found are fetched;
// missing pictures are fetched and the answer shown again with them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "piclib/cache.h"
#include "piclib/store.h"
#include "protocol/search.h"
#include "worldmap/api/beside.h"
#include "worldsearch/cards.h"
#include "worldsearch/form.h"
#include "worldsearch/model.h"
#include "worldsearch/window.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::worldsearch {

// The notes (English here; the controllers hand them over translated).
inline constexpr std::string_view kNoteSearchFailed = "The search could not be made. Try again in a moment.";
inline constexpr std::string_view kNoteNoSearchAll =
    "This server cannot search everything at once: choose Maps, Monsters, Items or NPCs.";
inline constexpr std::string_view kNoteNoName = "Nothing has that name.";
inline constexpr std::string_view kNoteNoMap = "No map has that name.";
inline constexpr std::string_view kNoteNowhere = "No known map holds it.";
inline constexpr std::string_view kNoteNoMatch = "Nothing matches.";
inline constexpr std::string_view kNoteNoFilter = "This server cannot filter yet: only names are found.";

// The maps of an answer warmed in the kept views.
inline constexpr size_t kWarmMaps = 8;

// SearchState numbers the search requests; only the latest may be shown.
class SearchState {
 public:
  int64_t Next();
  bool Latest(int64_t g) const;

 private:
  mutable std::mutex mu_;
  int64_t gen_ = 0;
};

// FindFacets keeps the item categories each mode's server answer offered.
class FindFacets {
 public:
  std::optional<std::vector<WorldSearchCat>> Get(std::string_view mode) const;
  void Set(const std::string& mode, std::vector<WorldSearchCat> cats);

 private:
  mutable std::mutex mu_;
  std::map<std::string, std::vector<WorldSearchCat>, std::less<>> cats_;
};

// AnyGroups are the groups of a search of everything, each only when it has
// names, counted by the larger of the server's total and the names sent.
std::vector<WorldSearchGroup> AnyGroups(const std::vector<protocol::MapRef>& maps,
                                        const std::vector<protocol::MonsterView>& monsters,
                                        const std::vector<protocol::Found>& items,
                                        const std::vector<protocol::Found>& npcs,
                                        const std::map<std::string, int64_t>& totals);
// FoundNameSub is the second text of a name found by a plain name search.
std::string FoundNameSub(const protocol::Found& f);
// FoundSub is the second text of a name found by a filtered find.
std::string FoundSub(std::string_view mode, std::string_view order, const protocol::Found& f);
// MapRefName is "street : name", or the name without a street.
std::string MapRefName(const protocol::MapRef& m);

class SearchController {
 public:
  struct Setup {
    SearchWindow* window = nullptr;  // null: a run without windows
    std::function<std::shared_ptr<const ctl::Client>()> server;
    // Starts a named one-shot task that logs its failure.
    std::function<void(std::string name, std::function<void()> fn)> startTask;
    std::shared_ptr<piclib::Cache> cache;
    const piclib::Store* store = nullptr;  // the game pictures' folder
    // Warms the kept views of maps found; empty: the views of `views`.
    std::function<Result<void>(const ctl::Client& client, const std::vector<std::string>& ids)> warm;
    worldmap::KeptViews* views = nullptr;
    // The character whose EXP run is measured; empty for none.
    std::function<std::string()> character;
  };

  explicit SearchController(Setup setup);

  // The requests of the search window (UI thread); each returns at once.
  void WorldSearch(const std::string& mode, const std::string& text, const std::string& region,
                   const std::string& town);
  void WorldWhere(const std::string& mode, const std::string& of);
  void WorldPictures(const std::vector<std::string>& names);
  void WorldFind(WorldSearchAsk ask);

  SearchState& State() { return state_; }
  CardCache& Cards() { return cards_; }
  FindFacets& Facets() { return facets_; }

 private:
  using Answer = worldsearch::WorldSearch;
  using Client = std::shared_ptr<const ctl::Client>;
  // Missing are picture names not in the folder.
  using Missing = std::set<std::string, std::less<>>;

  void SearchTask(const std::string& mode, const std::string& text, const std::string& region,
                  const std::string& town, const Client& client, int64_t g);
  void WhereTask(const std::string& mode, const std::string& of, const Client& client, int64_t g);
  void PicturesTask(const std::vector<std::string>& names, const Client& client);
  void FindTask(const WorldSearchAsk& ask, const Client& client, int64_t g);

  void Publish(const Answer& a);
  void PrefetchFound(const ctl::Client& client, const Answer& a);
  void SearchCards(const ctl::Client& client, const Answer& a);
  // Picture reads a picture by name; a name that is not there joins missing.
  Pic Picture(const std::string& name, Missing* missing);
  void FetchPictures(const ctl::Client& client, const Missing& missing);
  void AttachPictures(std::vector<WorldSearchGroup>& groups, const std::map<std::string, std::string>& keys,
                      Missing* missing);
  std::vector<WorldSearchName> FoundNames(std::string_view mode, std::string_view order,
                                          const std::vector<protocol::Found>& found, Missing* missing);
  void FillFound(Answer& r, const WorldSearchAsk& ask, const protocol::FindAnswer& a, Missing* missing);

  Setup setup_;
  SearchState state_;
  CardCache cards_;
  FindFacets facets_;
};

}  // namespace bd::worldsearch
