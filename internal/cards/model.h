// The monster cards of the monsters window: which monsters show and in which
// order, and the texts, numbers and pictures of a card. Pure functions; the
// window, its tips and the map panel call them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "img/image.h"
#include "piclib/picture.h"
#include "protocol/vistrel.h"

namespace bd::cards {

using Monster = protocol::VistrelMonster;
using Monsters = std::vector<Monster>;

// Info is everything the window shows of one map; the controller hands it
// over whole. The empty record hides the window.
struct Info {
  bool show = false;
  std::string map;  // the map's name
  bool buffed = false;
  std::vector<std::string> buffedParts;
  int64_t level = 0;  // the character's level, 0 when not known
  Monsters monsters;
  Monsters joined;
  std::map<std::string, img::Image> pictures;                                // by monster id
  std::map<std::string, std::shared_ptr<const piclib::Animation>> animated;  // by monster id
  std::optional<std::map<std::string, img::Image>> dropPictures;             // by item id; absent when none
  std::optional<std::map<std::string, protocol::VistrelDrop>> itemCards;     // by item id

  // Deep equality: pictures are equal when their pixels are.
  friend bool operator==(const Info& a, const Info& b);
};

// Sorting is what the window's settings say about the order of the cards.
struct Sorting {
  std::string key;            // "vistrelSort"; empty or unknown means "level"
  bool descending = false;    // "vistrelSortDesc"
  bool splitPhases = false;   // "vistrelSplitPhases": every phase keeps its own card
};

// SortKey is one entry of the sort keys, in the order the widget steps them.
struct SortKey {
  std::string_view key;
  std::string_view label;
  bool descending;  // the direction the key takes when the user picks it
};
extern const std::array<SortKey, 11> kSortKeys;

// SortValue is a monster's value for a key: a number for number keys, a
// text for text keys.
struct SortValue {
  int64_t number = 0;
  std::string text;
  bool has = false;
};

// Row is one label and value row of a card; kind is the value's colour kind.
struct Row {
  std::string label;
  std::string value;
  int kind = 0;
  bool operator==(const Row&) const = default;
};

// Trait is one line of a card's tip with its emoji picture.
struct Trait {
  int pic = 0;
  std::string text;
  bool operator==(const Trait&) const = default;
};

// The built-in emoji pictures the cards use, by number.
enum Emoji : int {
  kShield = 0,
  kCrystalBall = 1,
  kDagger = 3,
  kBullseye = 8,
  kDashingAway = 9,
  kCrossedSwords = 10,
  kBrokenHeart = 11,
  kCollision = 12,
  kMagicWand = 14,
  kBlueBrokenHeart = 15,
  kHeadstone = 20,
};

// The longest text of a view the window keeps, in bytes cut on a whole
// character: a line of the widest card shows fewer characters than that, in
// any script. A drop's description wraps over a few lines of its card.
inline constexpr std::size_t kMaxLineBytes = 1024;
inline constexpr std::size_t kMaxDescBytes = 4096;

// Bounded tells what BoundView changed in a view.
struct Bounded {
  int cut = 0;         // texts cut to their longest
  int duplicates = 0;  // monster rows dropped for an id shown before
};

// BoundView makes a server's view what the window can show, once, as it is
// decoded: every text it draws is cut to its longest, and of monster rows with
// the same id only the first stays (more copies of one monster draw nothing
// new, yet every sort, layout and paint would go over them).
Bounded BoundView(protocol::VistrelView& view);

// ShownMonsters is the window's list: phases joined unless split, sorted,
// the members of a phase group next to each other.
Monsters ShownMonsters(const Info& info, const Sorting& sorting);
// SortedMonsters is a stably sorted copy: monsters without a value for the
// key last in either direction, ties by lower-case name.
Monsters SortedMonsters(const Monsters& list, const Sorting& sorting);
SortValue ValueFor(std::string_view key, const Monster& m);

// Rows are a card's label and value rows, each only when it has a value.
std::vector<Row> Rows(const Monster& m);
// StatRange is "5", or "5–9" when top is above the value; empty for 0.
std::string StatRange(int64_t value, int64_t top);
// Range is "150" or "1,200–1,500"; empty when both are 0.
std::string Range(int64_t low, int64_t high);
// Pair is the weapon and magic sides "12 / —".
std::string Pair(int64_t weapon, int64_t weaponTop, int64_t magic, int64_t magicTop);
// Compact is "999", "1.5k", "12.3k", "2.5m".
std::string Compact(int64_t n);
std::string Scaled(int64_t n, int64_t unit, std::string_view suffix);
// MesoShort is a card's meso text, short enough for the card.
std::string MesoShort(const Monster& m);
// RespawnMinutes is a boss's respawn time, "30–45m", its unit the player's
// language's.
std::string RespawnMinutes(int64_t min, int64_t max);
// Spawns is "×3", or a boss's respawn "30–45m".
std::string Spawns(const Monster& m);
// AttackPicture and DefensePicture are the emoji of the attack and defence types.
std::optional<int> AttackPicture(const Monster& m);
std::optional<int> DefensePicture(const Monster& m);
std::vector<Trait> Traits(const Monster& m);
// GlowColour is the glow of a picture button: 1 hovered, 2 active.
std::optional<img::RGBA> GlowColour(int kind);

}  // namespace bd::cards
