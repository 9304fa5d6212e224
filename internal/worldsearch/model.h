// The world search as it needs no window: the answer a search hands the
// search window (WorldSearch and its records), the five modes, the lines of
// the result list, the panel's layout and hit test, the search box's typing,
// and three small helpers the single-map view shares (the Navigate button's
// state, a map's short name, an NPC's lookup key). Pure functions of their
// arguments; the window keeps the state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"
#include "img/image.h"
#include "protocol/vistrel.h"

namespace bd::worldsearch {

// Pic is a decoded picture shared between copies of an answer; null for none.
using Pic = std::shared_ptr<const img::Image>;

// Crumb is one map of the trail the map panel keeps of the maps chosen.
struct Crumb {
  std::string id, name;
  bool operator==(const Crumb&) const = default;
};

// SearchMode is one mode of the search with its tab.
struct SearchMode {
  std::string_view key;
  std::string_view label;  // English; translated when drawn
  int weight;              // share of the tab row, out of 50
};
// kSearchModes are the modes in the order of their tabs; an empty mode is
// "any" everywhere.
inline constexpr std::array<SearchMode, 5> kSearchModes = {{
    {"any", "Any", 8},
    {"maps", "Maps", 10},
    {"monster", "Monsters", 14},
    {"item", "Items", 9},
    {"npc", "NPCs", 9},
}};
inline constexpr int kSearchWeights = 50;

// Every result line is this high.
inline constexpr int kSearchLineH = 26;
// The search box holds at most this many characters (code points).
inline constexpr size_t kSearchTextMax = 60;

// WorldSearchMap is one map found, or one map that holds the subject of a
// where-answer.
struct WorldSearchMap {
  std::string id{};
  std::string name{};   // "street : map", or the name alone
  std::string extra{};  // level range, or the subject's monsters and rate
  int64_t spawns = 0;
};

// WorldSearchName is one name found.
struct WorldSearchName {
  std::string id{};
  std::string name{};
  std::string sub{};  // "Lv 30", a type, a category ...
  Pic picture{};
  int64_t phase = 0;
  int64_t level = 0;
  bool boss = false;
};

// WorldSearchGroup is one group of names: a kind of an any-search, or a
// weakness or item-type group of a grouped filtered find.
struct WorldSearchGroup {
  std::string key{};
  std::string label{};
  int64_t count = 0;  // matches on the server
  std::vector<WorldSearchName> names{};
  int64_t next = 0;  // offset of the group's next page; 0 = none
};

// WorldSearchCat is one item category the server offers.
struct WorldSearchCat {
  std::string key{}, label{}, type{};
  int64_t count = 0;
  bool operator==(const WorldSearchCat&) const = default;
};

// WorldSearch is one answer of a search. Notes come translated.
struct WorldSearch {
  std::string mode;
  std::string query;  // empty in a where-answer
  std::vector<std::string> regions;
  std::vector<std::string> towns;
  std::vector<WorldSearchMap> maps;
  std::vector<WorldSearchName> names;
  std::string of;  // the subject of a where-answer
  std::string note;
  std::optional<protocol::VistrelMonster> monster;
  std::optional<protocol::VistrelDrop> item;
  std::vector<std::string> buffed;
  std::string key;     // the filtered question this answers
  int64_t total = 0;   // matches of an ungrouped filtered find
  int64_t next = 0;    // its next page's offset; 0 = none
  std::vector<WorldSearchGroup> groups;
  bool filtered = false;
  std::vector<WorldSearchCat> cats;
  bool more = false;    // a further page to merge into the answer shown
  std::string moreOf;   // the group the page belongs to; empty: the list
};

// StoreSearch is the answer the window keeps after next arrives over
// stored: a further page merges into it; any other answer replaces it, taking
// the stored categories when it brings none for the same mode.
WorldSearch StoreSearch(const WorldSearch& stored, WorldSearch next);

// SearchLine is one line of the result list or of the search card.
struct SearchLine {
  std::string id, text, sub;
  bool name = false;
  Pic picture;
  int64_t phase = 0, level = 0;
  bool boss = false, card = false, title = false, across = false, section = false, trait = false;
  int pic = 0;
  std::string label, value;
  int kind = 0;
  std::string link, questsOf;
  int64_t quests = 0;
  bool questsPad = false, head = false, more = false, folded = false;
  std::string group;
  int64_t offset = 0;
  std::string mode;
};

// SearchLines are the result list's lines of an answer; folded holds the
// folded group keys of the answer's mode.
std::vector<SearchLine> SearchLines(const std::set<std::string, std::less<>>& folded, const WorldSearch& s);

// SearchGroupLabel is the head of a group of a grouped filtered find.
std::string SearchGroupLabel(std::string_view mode, const WorldSearchGroup& g);

// SearchLayout is the search panel's rectangles.
struct SearchLayout {
  gfx::Rect panel, close, pin, title, find, reset, back, trail;
  std::vector<gfx::Rect> tabs;
  gfx::Rect box, region, town, list;
  int rows = 0;
};
SearchLayout LayoutSearch(int x, int y, int w, int h);

// What a point of the search panel hits.
enum SearchHit : int {
  kSearchHitNone = 0,
  kSearchHitClose = 1,
  kSearchHitPin = 2,
  kSearchHitBack = 3,
  kSearchHitTrail = 4,
  kSearchHitTab = 5,
  kSearchHitBox = 6,
  kSearchHitRegion = 7,
  kSearchHitTown = 8,
  kSearchHitList = 9,
  kSearchHitReset = 10,
};
struct SearchHitResult {
  int kind = kSearchHitNone;
  int index = -1;
  bool operator==(const SearchHitResult&) const = default;
};
// SearchHitAt: the drop-downs are tested only in mode "maps"; a list hit's
// index is scroll + the line under the point, possibly past the last line.
SearchHitResult SearchHitAt(bool mapsMode, int x, int y, int scroll, const SearchLayout& l);

// SearchTyped is the search text after one typed character.
struct SearchTyped {
  std::string text;
  bool changed = false;
  bool operator==(const SearchTyped&) const = default;
};
SearchTyped SearchType(std::string_view text, uint32_t code);

// NavButton is the Navigate button's state.
struct NavButton {
  bool enabled = false;
  std::string text;  // translated
  bool operator==(const NavButton&) const = default;
};
NavButton NavButtonState(std::string_view mapId, std::string_view mapName, bool onMap, bool gameRuns);

// CrumbName is a map's name without its street; "a map" for none.
std::string CrumbName(std::string_view id, std::string_view name);

// KBNPCKey is an NPC name trimmed and in lower case: quest givers are
// looked up by it.
std::string KBNPCKey(std::string_view name);

}  // namespace bd::worldsearch
