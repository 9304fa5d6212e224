// The Insights tab's part on the UI thread: the board as this PC keeps it
// (its cache, keeping a change and handing it to the controller, merging
// the account's board when it arrives), choosing the tab, when to ask for
// the trends data and the chart items, taking an answer (icons, the flash
// of new figures) and the 60 s refresh. It reaches the Market window, the
// settings and the controller only through its Face, so it runs without a
// screen.
//
// Lock order: the controller's locks, then the box's lock (InsightsBox::mu_);
// the settings' lock is never held with the box's.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "settingsfile/settings.h"
#include "trends/board.h"
#include "trends/boardsync.h"
#include "trends/data.h"
#include "trends/draw.h"
#include "trends/layout.h"
#include "trends/sources.h"

namespace bd::trends {

// The messages and the timer of the control widget's window the tab uses.
inline constexpr uint32_t kAppTrends = 103;  // the trends data arrived
inline constexpr uint32_t kAppBoard = 104;   // the account's board arrived or was accepted
inline constexpr uint64_t kTimerInsights = 38;
inline constexpr std::chrono::milliseconds kRefreshEvery{60000};
inline constexpr std::chrono::seconds kAskAgain{59};
inline constexpr std::chrono::seconds kItemsAgain{60};
inline constexpr std::chrono::milliseconds kFlashFor{700};
inline constexpr std::chrono::milliseconds kFlashStep{50};
// Missing icons are asked for the first items of an answer only.
inline constexpr std::size_t kIconItems = 200;

// InsightsBox holds what the controller hands the tab; any thread sets it
// and posts, the UI thread takes it.
class InsightsBox final : public BoardSink, public TrendsSink, public SourcesSink {
 public:
  explicit InsightsBox(std::function<void(uint32_t)> post) : post_(std::move(post)) {}
  void SetMarketBoard(std::optional<std::string> board, const std::string& account) override;
  void MarketBoardSent(const std::string& text, const std::string& account) override;
  void ResendUnsent(const std::string& account) override;
  void SetMarketTrends(const MarketTrends& t) override;
  void SetItemSources(const Sources& sources) override;
  Sources ItemSources() const;

  struct Arrival {
    std::optional<std::string> board;  // the account's board, none: it has none
    bool came = false;
    std::string from;                  // the account it came from
    std::string sent, sentFor;         // the text the account accepted, and whose
    std::string resend;                // the account whose unsent board is due again
  };
  // Take takes and clears the board's arrivals.
  Arrival Take();
  MarketTrends Trends() const;

 private:
  std::function<void(uint32_t)> post_;
  mutable std::mutex mu_;
  Arrival in_;
  MarketTrends trends_;
  Sources sources_;
};

// Face is what the tab uses around it; every slot may be empty.
struct InsightsFace {
  // The widget's settings: a copy, a change under its lock, a save.
  std::function<settingsfile::Settings()> settings;
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> update;
  std::function<void()> save;
  // The controller: a board changed for an account (OnMarketBoard), the
  // trends of a realm (OnMarketTrends), chart items (OnMarketTrendItems).
  std::function<void(const std::string& text, const std::string& owner)> boardChanged;
  std::function<void(const std::string& region, const std::string& server)> askTrends;
  std::function<void(const std::vector<std::string>& ids, const std::string& region, const std::string& server)>
      askItems;
  // Pictures: held tells which the picture store has, fetch asks for others.
  std::function<bool(const std::string&)> held;
  std::function<void(const std::vector<std::string>&)> fetch;
  std::function<void(const std::string&)> use;
  // The item sources of the market table's rows (OnItemSources).
  std::function<void(const std::vector<std::string>&)> askSources;
  // The Market window: open, shown, its form's realm, whether its watch
  // side panel is wanted or still sliding, and what it does for the tab.
  std::function<bool()> marketOpen;
  std::function<bool()> marketShown;
  std::function<std::pair<std::string, std::string>()> realm;
  std::function<bool()> watchShown;
  std::function<void()> syncMarket;
  std::function<void()> sidesAtTab;
  std::function<void(bool fresh)> askMarket;
  std::function<void()> endTyping;
  std::function<void()> closeDrop;
  std::function<void()> hideHoverPrices;
  std::function<void()> sweepOn;
  std::function<void()> sweepOff;
  // Timers of the control widget's window; the effects ticker (a step that
  // returns false when it is done); the system's animation switch; the game
  // away or the interface hidden or tucked.
  std::function<void(uint64_t id, std::chrono::milliseconds every)> setTimer;
  std::function<void(uint64_t id)> killTimer;
  std::function<void(const std::string& name, std::function<bool()> step)> effect;
  std::function<bool()> animationsOn;
  std::function<bool()> offStage;
};

// Edit is the open settings overlay of one widget: a copy of its options
// and size that reaches the board only on Save.
struct Edit {
  std::string id{};
  std::string kind{};
  Opts opts{};
  int w = 1;
  int h = 1;
  SetLayout lay{};                 // the layout of the last drawing
  std::vector<std::string> cats{};  // the categories offered at the last drawing
  std::string box{};                // the item box's text
  bool typing = false;              // the item box is typed in
};

// UIState is the tab's state on the UI thread. The drawing and the board's
// input set dragID, sizeID and edit; the rest is this file's.
struct UIState {
  std::string raw;          // the text board was read from
  Board board{.v = 0};      // v 0: none read yet
  std::string dragID, sizeID;
  std::optional<Edit> edit;  // the settings overlay, when open
  // The drags: where a moved widget lands (-1: nowhere); a resize's cursor
  // (screen) and frame size at the press; a column drag's press.
  int dragAt = -1;
  gfx::Point sizeFrom{};
  std::pair<int, int> sizeAt{0, 0};
  int colFrom = 0;
  std::vector<std::string> colKeys;
  std::vector<int> colAt;
  bool colMoved = false;
  std::optional<MonoTime> colPress;  // the last press on a column edge, for a double press
  std::string colPrID;
  // When the board last asked for each item's sources.
  std::map<std::string, MonoTime> srcAsked;
  std::optional<MonoTime> asked;
  std::string askedFor;
  std::optional<MonoTime> itemsAt;
  std::string itemsFor;
  std::string flashKey;
  std::optional<MonoTime> flashAt;
  MonoTime flashDraw{};
  bool listStale = false;
  int scroll = 0;
  std::map<std::string, int> first;  // the first line shown per paged widget
  bool cat = false;                  // the catalogue is open
  std::string tip;
  int hoverCtl = 0;
  Drawn drawn;  // what the last paint of the tab drew
};

class Insights {
 public:
  Insights(InsightsFace face, InsightsBox& box) : f_(std::move(face)), box_(box) {}

  // Board (trendsBoardNow and keepTrendsBoard).
  const Board& BoardNow();
  void KeepBoard(const Board& board);
  // BoardArrived handles the account's board, an accepted text and a due
  // resend (App+104).
  void BoardArrived();

  // The data.
  bool On() const;  // the Insights tab is chosen
  void ShowTab(bool insights);
  void Due(bool force);
  void Answered();  // App+103
  void FlashFor(const MarketTrends& t);
  double FlashNow() const;
  void ItemsDue(bool force);
  void Tick();  // timer 38
  // SourcesDue asks for the sources of the items a paint drew; SourcesArrived
  // takes an answer (App+105).
  void SourcesDue(const std::vector<std::string>& ids);
  void SourcesArrived();
  InsightsBox& box() { return box_; }
  const InsightsFace& face() const { return f_; }

  UIState& ui() { return ui_; }

 private:
  bool watching() const;
  InsightsFace f_;
  InsightsBox& box_;
  UIState ui_;
};

}  // namespace bd::trends
