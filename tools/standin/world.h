// The stand-in's synthetic world: one map with its monsters, their drops and
// pictures, one character, a few notifications, and what the client sent.
// Every answer is made from it, so the client's windows agree with each
// other (the map the status names is the map whose monsters are shown, whose
// title the titles list holds, whose pictures the bulk archive carries).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/error.h"
#include "accounts.h"
#include "catalogue.h"
#include "protocol/account.h"
#include "protocol/measurement.h"
#include "protocol/notification.h"
#include "protocol/stats.h"
#include "protocol/status.h"
#include "protocol/vistrel.h"
#include "protocol/world.h"
#include "skills/skills.h"

namespace bd::standin {

struct WorldOptions {
  std::string mapId = "100000000";
  std::string mapName = "Henesys";
  std::string street = "Victoria Road";
  // The character the synthetic game frame shows.
  std::string character = "Tamsin";
  std::string token = "standin-token";
  // Whether the stand-in works with accounts: its status asks for a sign-in
  // and names the account the token is signed in as (accounts.h); the
  // configured token starts signed in as the invented account.
  bool accounts = false;
  std::filesystem::path monsters;  // a map's monster view (protocol::VistrelView as JSON)
  std::filesystem::path pictures;  // the folder of the picture store ("mob/", "item/", "maps/")
  // The item catalogue; empty: items.json beside the monster view.
  std::filesystem::path items;
  // The invented world of islands (protocol::WorldMap as JSON); empty: the
  // stand-in has no world map data.
  std::filesystem::path worldMap;
  // The skill list it answers (the client's built-in list, gzipped); empty:
  // it answers no skills.
  std::filesystem::path skills;
};

// World is shared by the server's threads: the fixed parts are set by Load,
// the rest is guarded by mu.
struct World {
  WorldOptions o;
  protocol::VistrelView view;           // the map's monsters, stamped with the map
  std::vector<protocol::MapTitle> titles;  // the map and the maps near it
  protocol::WorldMapAnswer islands;        // the world map; no regions without one
  std::vector<CatalogueItem> catalogue;    // every item the world knows
  // The monster view of every map of the world, by id: the map's own view
  // for the status's map, a view without monsters for the others; each
  // names the maps of its spot and of the next spot as near.
  std::map<std::string, protocol::VistrelView, std::less<>> views;
  std::vector<skills::Skill> skillList;    // the skill list, answered to an older version
  int64_t startedMs = 0;                // Unix ms
  // The tokens and sign-ins, made by Load; guarded by their own lock.
  std::unique_ptr<Accounts> accounts;

  mutable std::mutex mu;
  protocol::Settings settings;
  protocol::NotificationsView notices;
  std::vector<protocol::StoredMeasurement> runs;
  std::vector<protocol::Favourite> favourites;
  std::vector<protocol::QuestPin> pins;
  std::map<std::string, protocol::ExpGoal, std::less<>> goals;  // by character

  // Load reads the monster view and makes the rest; an error names the file.
  static Result<void> Load(World& w, WorldOptions o, int64_t nowMs);

  // The drop of an item id or name anywhere on the map; null when none.
  const protocol::VistrelDrop* Drop(std::string_view idOrName) const;
  // The catalogue's item of an id or name; null when none.
  const CatalogueItem* Item(std::string_view idOrName) const;
  // The monster row of an id; null when none.
  const protocol::VistrelMonster* Monster(std::string_view id) const;
  // CountUnread sets the notices' unread count and steps their revision; under mu.
  void Recount();
};

}  // namespace bd::standin
