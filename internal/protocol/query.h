// Query records that become URL keys: a knowledge-base find and a market
// listings query. Pure functions, safe from any task.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/url.h"

namespace bd::protocol {

// KBRange is a numeric range of a knowledge-base query. HasMax says the upper
// end is set, so that 0 can be a real upper end.
struct KBRange {
  int64_t min = 0;
  int64_t max = 0;
  bool hasMax = false;

  // Active tells whether the range narrows the find: a minimum above 0 or a
  // set upper end.
  bool Active() const;
};

// KBQuery is a knowledge-base find, built by the world search.
struct KBQuery {
  std::string kind{};  // "kind": set by the find call itself, not by Values
  std::string q{};
  bool words = false;  // "match" = "words"
  KBRange level{};       // "lvmin", "lvmax"
  KBRange exp{};         // "expmin", "expmax"
  KBRange meso{};        // "mesomin", "mesomax"
  std::vector<std::string> weak{};  // "weak", joined by ","
  std::string type{};
  std::string gear{};
  std::string job{};
  std::vector<std::string> cats{};  // "cat", joined by ","
  std::string order{};
  bool desc = false;  // "dir" = "desc"
  std::string group{};
  std::vector<std::string> fold{};  // "fold", joined by ","
  std::string only{};
  int64_t offset = 0;
  int64_t limit = 0;
  bool facets = false;  // "facets" = "1"

  // Values is the query's URL keys; each key is present only when it says
  // something. A range minimum goes only when above 0, a maximum whenever set.
  url::Values Values() const;

  // Filtering tells whether the find narrows its results: an active range or
  // a weakness, type, gear, job or category. Text, word matching, order,
  // grouping, paging and facets do not count.
  bool Filtering() const;
};

// MarketQuery is a market listings query, built by the Market window.
struct MarketQuery {
  std::string region{};
  std::string server{};
  std::string q{};
  std::string in{};
  std::string type{};
  std::string order{};
  std::string cursor{};  // the "next" of the previous page
  std::string map{};
  int64_t minPrice = 0;   // "min"
  int64_t maxPrice = 0;   // "max"
  int64_t category = 0;   // "cat"
  int64_t job = 0;
  int64_t seenHours = 0;  // "seen"
  int64_t lvMin = 0, lvMax = 0;
  int64_t attMin = 0, attMax = 0;
  int64_t slotsMin = 0, slotsMax = 0;
  int64_t scrollsMin = 0, scrollsMax = 0;
  bool hasLvMax = false, hasAttMax = false, hasSlotsMax = false, hasScrollsMax = false;
  bool clean = false;
  bool sold = false;
  bool noNegative = false;  // "noneg"
  bool noClosing = false;
  bool noPhantom = false;
  std::vector<std::string> stats{};  // "stat", once per entry

  // Values is the query's URL keys. Unlike a knowledge-base query, a number
  // goes whenever it is not 0, negative ones included.
  url::Values Values() const;
};

}  // namespace bd::protocol
