// The account: the settings the client changes, the device token exchange of
// the PC sign-in, favourite maps, pinned quests and sharing with other players.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/wire.h"

namespace bd::protocol {

// The account setting bodies, one key each, always written. The client always
// sets the optional ones; an absent value would be written as null.
struct LanguageBody {
  std::string language{};

  bool operator==(const LanguageBody&) const = default;
};
BD_WIRE_RECORD(LanguageBody);

struct PriceSourceBody {
  std::optional<int64_t> source{};

  bool operator==(const PriceSourceBody&) const = default;
};
BD_WIRE_RECORD(PriceSourceBody);

struct JoinPhasesBody {
  std::optional<bool> joinPhases{};

  bool operator==(const JoinPhasesBody&) const = default;
};
BD_WIRE_RECORD(JoinPhasesBody);

struct MapPhaseGroupsBody {
  std::optional<bool> closed{};

  bool operator==(const MapPhaseGroupsBody&) const = default;
};
BD_WIRE_RECORD(MapPhaseGroupsBody);

// DeviceTokenRequest is the body of the device token exchange.
struct DeviceTokenRequest {
  std::string code{};      // the browser sign-in code
  std::string name{};      // the PC's name
  std::string verifier{};  // the proof verifier

  bool operator==(const DeviceTokenRequest&) const = default;
};
BD_WIRE_RECORD(DeviceTokenRequest);

// DeviceTokenAnswer is the token exchange's answer. The server's record has no
// JSON names of its own, so its keys are the field names "Token" and "Email";
// the answer's "token" and "email" reach them by the case-blind match.
struct DeviceTokenAnswer {
  std::string token{};
  std::string email{};

  bool operator==(const DeviceTokenAnswer&) const = default;
};
BD_WIRE_RECORD(DeviceTokenAnswer);

// ShareRequest shares a map or a quest with other players; a quest share
// sends an empty map id.
struct ShareRequest {
  std::string mapId{};
  std::string to{};  // the players to share with
  std::string questId{};

  bool operator==(const ShareRequest&) const = default;
};
BD_WIRE_RECORD(ShareRequest);

// ShareResult is how a share went, player by player.
struct ShareResult {
  std::vector<std::string> shared{};
  std::vector<std::string> notFound{};
  std::vector<std::string> failed{};
  std::string note{};

  bool operator==(const ShareResult&) const = default;
};
BD_WIRE_RECORD(ShareResult);

// Favourite is one favourite map.
struct Favourite {
  std::string mapId{};
  std::string alias{};  // the user's name for it
  int64_t addedAt = 0;  // Unix ms
  std::string name{};     // the map's name

  bool operator==(const Favourite&) const = default;
};
BD_WIRE_RECORD(Favourite);

// Favourites is the account's favourite maps.
struct Favourites {
  std::vector<Favourite> maps{};
  int64_t max = 0;  // the most favourites the account may keep

  bool operator==(const Favourites&) const = default;
};
BD_WIRE_RECORD(Favourites);

// FavouriteStar is the body of starring a map with an alias; a star without
// an alias has no body at all.
struct FavouriteStar {
  std::string alias{};

  bool operator==(const FavouriteStar&) const = default;
};
BD_WIRE_RECORD(FavouriteStar);

// FavouritesOrder is the body of ordering the favourites.
struct FavouritesOrder {
  std::vector<std::string> order{};  // map ids

  bool operator==(const FavouritesOrder&) const = default;
};
BD_WIRE_RECORD(FavouritesOrder);

// QuestPin is one pinned quest.
struct QuestPin {
  std::string id{};
  int64_t pinnedAt = 0;  // Unix ms
  std::string name{};
  int64_t lvMin = 0;
  int64_t lvMax = 0;

  bool operator==(const QuestPin&) const = default;
};
BD_WIRE_RECORD(QuestPin);

// QuestPins is a character's pinned quests.
struct QuestPins {
  std::string character{};
  std::vector<QuestPin> pins{};
  int64_t max = 0;  // the most pins allowed

  bool operator==(const QuestPins&) const = default;
};
BD_WIRE_RECORD(QuestPins);

// QuestPinsOrder is the body of ordering a character's pins.
struct QuestPinsOrder {
  std::string character{};
  std::vector<std::string> order{};  // quest ids

  bool operator==(const QuestPinsOrder&) const = default;
};
BD_WIRE_RECORD(QuestPinsOrder);

}  // namespace bd::protocol
