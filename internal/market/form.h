// The Market's search form: the realm, the choices, the typed bounds and the
// bonus conditions of the listings tab, and the query they make. Pure
// values; the window owns one form on its UI thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/market.h"
#include "protocol/query.h"
#include "ui/controls.h"

namespace bd::market {

// Option is one entry of a drop-down choice: the label shown (English,
// translated where it is drawn) and the value stored.
struct Option {
  std::string_view label;
  std::string_view value;
};
struct NumberOption {
  std::string_view label;
  int64_t value = 0;
};

// The choices' entries in the order the drop-downs offer them.
inline constexpr std::array<Option, 3> kInOptions{{{"Items", ""}, {"Sellers", "owner"}, {"Store titles", "store"}}};
inline constexpr std::array<Option, 6> kTypeOptions{
    {{"All types", ""}, {"Equip", "equip"}, {"Use", "use"}, {"Setup", "setup"}, {"Etc", "etc"}, {"Cash", "cash"}}};
inline constexpr std::array<Option, 5> kOrderOptions{{{"Price: low to high", "price"},
                                                      {"Price: high to low", "-price"},
                                                      {"Newest first", "new"},
                                                      {"Name: A to Z", "name"},
                                                      {"Name: Z to A", "-name"}}};
inline constexpr std::array<NumberOption, 6> kJobOptions{
    {{"All jobs", 0}, {"Warrior", 1}, {"Magician", 2}, {"Bowman", 3}, {"Thief", 4}, {"Pirate", 5}}};
inline constexpr std::array<NumberOption, 5> kSeenOptions{
    {{"Any time", 0}, {"1 hour", 1}, {"6 hours", 6}, {"1 day", 24}, {"1 week", 168}}};

// The form's text fields by their control id.
inline constexpr int kFieldSearch = 4;
inline constexpr int kFieldMinPrice = 10;
inline constexpr int kFieldMaxPrice = 11;
inline constexpr int kFieldLvMin = 23;   // then 24 lvmax, 25/26 attack, 27/28 slots, 29/30 scrolls
inline constexpr int kFieldBonus1 = 39;  // to 42
inline constexpr int kFieldWatchSearch = 56;

// Form is the listings tab's search form.
struct Form {
  std::string region;  // "EU" or "NA"
  std::string server;
  std::string in;
  std::string type;
  std::string order;
  std::string map;  // a Free Market room's map id; empty for all rooms
  int64_t category = 0;
  int64_t job = 0;
  int64_t seen = 0;  // hours
  bool clean = false;
  bool sold = false;
  bool noNeg = false;
  bool noClosing = false;
  bool noPhantom = false;
  std::array<std::string, 4> stat{};  // empty: the condition is unused
  std::array<bool, 4> atMost{};
  std::map<int, ui::TextField> fields;

  // Query is the listings query of the form, its cursor empty.
  protocol::MarketQuery Query() const;
  // SetRegion switches to region: the server stays when region lists it,
  // else it is region's first server (empty without one). True when the
  // region changed.
  bool SetRegion(std::string_view region, const protocol::MarketServers& servers);
  // Text is field id's text, empty for a field the form lacks.
  std::string Text(int id) const;
};

// NewForm is the empty form with its text fields.
Form NewForm();

// RealmServers are a region's servers: NA's for "NA", EU's for any other.
const std::vector<std::string>& RealmServers(std::string_view region, const protocol::MarketServers& servers);

// RealmNames are the names the server box offers: the region's servers, the
// server added when they lack it, "Server" when there is none at all.
std::vector<std::string> RealmNames(std::string_view region, std::string_view server,
                                    const protocol::MarketServers& servers);

}  // namespace bd::market
