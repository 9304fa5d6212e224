// The game maker's news and the game-data updates, with the account's read
// state per news tab. Times written "RFC 3339" are texts as the server sends
// them; the others are Unix ms.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/wire.h"

namespace bd::protocol {

// NexonItem is one item of the game maker's news.
struct NexonItem {
  std::string id{};
  std::string title{};
  std::string summary{};
  std::string category{};
  std::string date{};  // RFC 3339
  std::string url{};   // the item's page
  bool patch = false;  // a patch note

  bool operator==(const NexonItem&) const = default;
};
BD_WIRE_RECORD(NexonItem);

// GameUpdate is one game-data update in the news list.
struct GameUpdate {
  std::string build{};
  std::string date{};  // RFC 3339
  std::map<std::string, int64_t> counts{};  // changes by kind
  int64_t cards = 0;  // change cards in all
  bool hidden = false;

  bool operator==(const GameUpdate&) const = default;
};
BD_WIRE_RECORD(GameUpdate);

// NexonNews is the game maker's news list.
struct NexonNews {
  std::vector<NexonItem> items{};
  std::string latestPatch{};  // id of the newest patch note
  std::string fetched{};      // RFC 3339; empty when the server never fetched the list
  std::string site{};         // the news site
  std::string unavailable{};  // a note for when the list is unavailable
  std::vector<GameUpdate> gameUpdates{};

  bool operator==(const NexonNews&) const = default;
};
BD_WIRE_RECORD(NexonNews);

// GameUpdateField is one changed value of a change card; every key but "key"
// is left out when empty.
struct GameUpdateField {
  std::string key{};
  std::string old{};
  std::string newValue{};
  int64_t dir = 0;  // direction of the change
  bool picture = false;  // the value is a picture

  bool operator==(const GameUpdateField&) const = default;
};
BD_WIRE_RECORD(GameUpdateField);

// GameUpdateFact is one fact line of a change card.
struct GameUpdateFact {
  std::string key{};
  std::string value{};
  bool picture = false;

  bool operator==(const GameUpdateFact&) const = default;
};
BD_WIRE_RECORD(GameUpdateFact);

// GameUpdateCard is one change of a game-data update.
struct GameUpdateCard {
  std::string id{};
  std::string name{};
  std::string picture{};
  std::string op{};  // the kind of change
  std::string group{};
  std::string family{};
  std::string category{};
  std::vector<GameUpdateField> fields{};
  std::vector<GameUpdateFact> facts{};
  std::string desc{};
  int64_t same = 0;

  bool operator==(const GameUpdateCard&) const = default;
};
BD_WIRE_RECORD(GameUpdateCard);

// GameUpdateSection is the cards of one kind.
struct GameUpdateSection {
  std::string kind{};
  std::vector<GameUpdateCard> cards{};

  bool operator==(const GameUpdateSection&) const = default;
};
BD_WIRE_RECORD(GameUpdateSection);

// GameUpdateTopic is one update's change cards.
struct GameUpdateTopic {
  std::string build{};
  std::string date{};  // RFC 3339
  bool hidden = false;
  std::vector<GameUpdateSection> sections{};

  bool operator==(const GameUpdateTopic&) const = default;
};
BD_WIRE_RECORD(GameUpdateTopic);

// NewsReadState is the account's read state of one news tab.
struct NewsReadState {
  std::string readUpto{};  // RFC 3339: everything up to this time is read
  std::vector<std::string> readIds{};  // items read one by one
  int64_t unread = 0;

  bool operator==(const NewsReadState&) const = default;
};
BD_WIRE_RECORD(NewsReadState);

// NewsRead is the account's read state per news tab, by the tab's name.
using NewsRead = std::map<std::string, NewsReadState>;

// NewsReadMark is the body of a read mark: one item, several, or all of a tab.
struct NewsReadMark {
  std::string tab{};
  std::string id{};
  std::vector<std::string> ids{};
  bool all = false;

  bool operator==(const NewsReadMark&) const = default;
};
BD_WIRE_RECORD(NewsReadMark);

// NewsTopic is a news topic as the read marks are derived from it; it never
// travels as JSON.
struct NewsTopic {
  std::string id{};
  std::chrono::system_clock::time_point at{};

  bool operator==(const NewsTopic&) const = default;
};

}  // namespace bd::protocol
