// Where an item comes from, for the market table's "sources" column: which
// ids the board asks for and which the controller requests (each at most
// once per five minutes, a hundred a request), the controller's store of
// answers, the cell of marks (bulb, hammer, monster pictures, "+n") with
// their hover texts, and the trend column's week change.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "questtypes/questtypes.h"
#include "trends/board.h"
#include "trends/pen.h"

namespace bd::ctl {
class Client;
}

namespace bd::trends {

struct TrendsCtx;

using Sources = std::map<std::string, questtypes::ItemSources>;

inline constexpr std::size_t kSourcesPerAsk = 100;
inline constexpr std::chrono::seconds kSourcesFresh{300};
inline constexpr std::chrono::seconds kSourcesKept{3600};
inline constexpr uint32_t kAppSources = 105;  // item sources arrived

// Sourceless tells whether an id never has sources: empty or an "n:" id.
bool Sourceless(std::string_view id);

// SourcesWant is the ids the board asks for, in the order given: each id
// once, none sourceless, none already known, none asked for less than
// kSourcesFresh ago; at most kSourcesPerAsk.
std::vector<std::string> SourcesWant(const std::vector<std::string>& ids, const Sources& known,
                                     const std::map<std::string, MonoTime>& asked, MonoTime now);

// SourcesHeld is the controller's store of answers and the ids in flight.
// Not locked: SourcesAsker holds it under its own lock.
struct SourcesHeld {
  struct Held {
    questtypes::ItemSources src{};
    MonoTime at{};
  };
  std::map<std::string, Held> held;
  std::set<std::string> asking;

  // Want is the ids to request, in the order given: each once, none
  // sourceless or in flight, none held for less than kSourcesFresh; at most
  // kSourcesPerAsk.
  std::vector<std::string> Want(const std::vector<std::string>& ids, MonoTime now) const;
  // Shown forgets answers held kSourcesKept or longer and gives the
  // non-empty rest.
  Sources Shown(MonoTime now);
};

// SourcesSink takes the controller's non-empty answers; any thread.
class SourcesSink {
 public:
  virtual ~SourcesSink() = default;
  virtual void SetItemSources(const Sources& sources) = 0;
};

// SourcesAsker is the controller's side: it picks the ids that need a
// request and asks the server for them on a task.
class SourcesAsker {
 public:
  struct Setup {
    SourcesSink* sink = nullptr;
    std::function<std::shared_ptr<const ctl::Client>()> server;
    std::function<void(std::string name, std::function<void()>)> startTask;
  };
  explicit SourcesAsker(Setup s) : s_(std::move(s)) {}
  // Ask starts a request for the ids that need one; returns at once.
  void Ask(const std::vector<std::string>& ids);
  // HeldCopy is the store, for tests.
  SourcesHeld HeldCopy() const;

 private:
  Setup s_;
  mutable std::mutex mu_;
  SourcesHeld st_;
};

// WeekChange is the change in per cent, to one decimal (halves away from
// zero), from the first to the last value above 0; none with fewer than two.
std::optional<double> WeekChange(const std::vector<int64_t>& series);

// The cell's geometry, in board units.
inline constexpr int kMarkSize = 18;
inline constexpr int kMoreMarkW = 24;
inline constexpr int kMarkGap = 3;

// SourcesCell draws one row's marks in r; found tells whether the item's id
// is among the sources held.
void SourcesCell(Pen& p, gfx::Rect r, bool found, const Pick& item, const questtypes::ItemSources& src,
                 const TrendsCtx& c);
void DrawSrcBulb(Pen& p, gfx::Rect box);
void DrawSrcHammer(Pen& p, gfx::Rect box);
// The hover texts of a monster mark and of the quests mark.
std::string MobHint(const questtypes::SourceMob& m);
std::string QuestsHint(const std::vector<questtypes::SourceQuest>& quests);

}  // namespace bd::trends
