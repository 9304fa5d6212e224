// The monster cards of search answers, kept per measured character: after a
// search answer reached the window, the cards of the monsters found that are
// not held yet are asked (at most kCardsPerAsk at a time) and handed to the
// window. A change of character and every successful upload of the
// character's stats (Reset) empty it, since the server's combat numbers
// depend on them; both raise the epoch, and an answer asked in an older
// epoch is dropped. Ids being asked are marked, so two searches at once
// never ask the same monster. A server without the cards request (404 or
// 405) is not asked again for the run. Every method takes the one lock,
// never across a request.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "protocol/vistrel.h"
#include "worldsearch/window.h"

namespace bd::worldsearch {

inline constexpr size_t kCardsPerAsk = 60;

class CardCache {
 public:
  // Ask is what one card step asks, in the epoch it was noted in.
  struct Ask {
    std::vector<std::string> ids;
    uint64_t epoch = 0;
  };

  // ForCharacter empties the cache when name differs from the held one.
  void ForCharacter(const std::string& name);
  // Reset empties the held cards; the character and the no-cards mark stay.
  void Reset();
  // Missing marks and gives the first kCardsPerAsk ids that are neither held
  // nor being asked; none once the server has no cards request.
  Ask Missing(const std::vector<std::string>& ids);
  // Keep holds the answer of ask when its epoch still holds and gives the
  // answer's cards; an answer with monsters sets the buffed parts. A stale
  // answer gives nothing.
  SearchCards Keep(const Ask& ask, const std::vector<protocol::VistrelMonster>& monsters,
                   const std::vector<std::string>& buffed);
  // Failed ends ask; unsupported marks the server as having no cards.
  void Failed(const Ask& ask, bool unsupported);

  std::vector<std::string> Buffed() const;
  size_t Held() const;
  bool None() const;

 private:
  void EmptyLocked();
  void EndLocked(const Ask& ask);

  mutable std::mutex mu_;
  SearchCards held_;
  std::vector<std::string> buffed_;
  std::string who_;
  bool none_ = false;
  uint64_t epoch_ = 0;
  std::set<std::string, std::less<>> asking_;
};

}  // namespace bd::worldsearch
