// The Market's records as they travel from the controller to the window:
// copied whole at every crossing, never written in place by the window.
#pragma once

#include <string>
#include <vector>

#include "protocol/market.h"
#include "protocol/query.h"

namespace bd::market {

// Room is one Free Market room: its map's id and the name shown.
struct Room {
  std::string id;
  std::string name;
  friend bool operator==(const Room&, const Room&) = default;
};

// Found is one item suggestion for the search words.
struct Found {
  std::string id, name, type, picture;
  friend bool operator==(const Found&, const Found&) = default;
};

// Info is the Market as the controller last set it: the realms, rooms and
// the account's realm, the query and page held, and how the last load went.
struct Info {
  protocol::MarketServers servers;
  std::vector<Room> rooms;
  std::string region, server;  // the account's realm; empty when unknown
  protocol::MarketQuery query;
  protocol::MarketPage page;
  bool loading = false;
  bool err = false;
  bool live = false;  // the page came from a live check
  std::string note;   // English; empty for none
  // NextOffered: the page names a next one and holds listings itself (a page
  // without listings, failed or empty, has nothing to go on to).
  bool NextOffered() const { return !page.next.empty() && !page.items.empty(); }
};

// ItemInfo is the item panel's item with its market history.
struct ItemInfo {
  std::string id, name, region, server;
  protocol::MarketItemView view;
  bool loading = false;
  bool more = false;  // a further page of sales is being fetched
  bool err = false;
};

// Sink is where the controller's answers go: the window's setters, which
// copy under the window's lock and post its message. Any thread.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void SetMarket(const Info& info) = 0;
  virtual void SetMarketFind(const std::string& words, const std::vector<Found>& found) = 0;
  virtual void SetMarketItem(const ItemInfo& item) = 0;
};

}  // namespace bd::market
