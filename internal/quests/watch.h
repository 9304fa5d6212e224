// The watch of the game's own quest window: on the capture thread it finds
// the window in the tick's picture, reads its title and level only when the
// title's pixels changed, chooses the quest (or the chain) of the server's
// list it shows, and asks for the quest tip on the selected row of the
// game's quest list. The tip itself is drawn on the UI thread (tip.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "img/image.h"
#include "questwin/questwin.h"

namespace bd::ocr {
class Engine;
}  // namespace bd::ocr

namespace bd::quests {

// QuestTip is the tip the watch asks for: a quest (ID and Name), or a chain
// (Chain, with its first quest in First), on the row At in screen pixels.
// An empty tip asks for none.
struct QuestTip {
  std::string id{};
  std::string name{};
  img::Rect at{};
  std::string chain{};
  std::string first{};

  bool Empty() const { return id.empty() && chain.empty(); }
  bool operator==(const QuestTip&) const = default;
};

// The watch's pace: every 150 ms while the window was seen in the last 2 s,
// else every 500 ms.
inline constexpr std::chrono::milliseconds kWatchSeenEvery{150};
inline constexpr std::chrono::milliseconds kWatchIdleEvery{500};
inline constexpr std::chrono::seconds kWatchSeenFor{2};
// A found row that moved by at most this many pixels keeps the tip still.
inline constexpr int kTipSteady = 2;

// ToFrame moves a screen rectangle into the frame's coordinates (client is
// the game's client top-left on the screen); an empty one stays empty.
img::Rect ToFrame(img::Rect screen, const img::Image& frame, img::Point client);
// SteadyPlace is the old place while the new one lies within 2 pixels of it
// at its left and top and grew by at most 2 at its right and bottom (a row
// shrunk under the cursor keeps the tip); else the new place.
img::Rect SteadyPlace(img::Rect old, img::Rect now);
// NearPlace tells whether all four sides moved by at most 2 pixels.
bool NearPlace(img::Rect now, img::Rect old);

// WatchLook is what one check sees; every function may be empty.
struct WatchLook {
  MonoTime now{};
  // Off: the quests or the tip are switched off.
  bool off = false;
  // Frame is the tick's picture of the client area (our windows blacked
  // out); empty when there is none. Scale is the game interface's.
  std::function<img::Image()> frame;
  // Serial numbers the frame by content once frame was called (0: unknown):
  // a frame of the serial looked at last shows the very same picture, and
  // the window found in it (or not) stands.
  std::function<uint64_t()> serial;
  double scale = 1;
  ocr::Engine* ocr = nullptr;
  // The game's client area on the screen, the mouse cursor on the screen
  // (none: unknown), the tip's place on the screen (empty: not shown) and
  // our other windows in the frame's coordinates.
  img::Rect client{};
  std::optional<img::Point> cursor{};
  img::Rect tipPlaced{};
  std::vector<img::Rect> ours{};
  // Quests is the server's quest list as the reader matches it.
  std::function<std::vector<questwin::Quest>()> quests;
};

class QuestWatch {
 public:
  // show asks the UI for a tip (an empty one hides it); any thread.
  explicit QuestWatch(std::function<void(const QuestTip&)> show);

  // Check is the tick's look at the game, on the capture thread.
  void Check(const WatchLook& look);
  // Hide withdraws a tip asked for.
  void Hide();

  // What the watch holds, for tests.
  const std::string& Shown() const { return shown_; }
  img::Rect Place() const { return place_; }
  MonoTime NextAt() const { return at_; }

 private:
  std::function<void(const QuestTip&)> show_;
  MonoTime at_{};
  std::optional<MonoTime> seen_;
  uint64_t hash_ = 0;
  std::string name_;
  int level_ = 0;
  std::string own_;
  bool ownRead_ = false;
  std::string row_;
  bool rowRead_ = false;
  uint64_t ownHash_ = 0;
  std::string shown_;
  img::Rect place_{};
  int missed_ = 0;
  // The last frame searched for the window (its serial and scale) and what
  // the search found there.
  uint64_t searched_ = 0;
  double searchedScale_ = 0;
  bool foundThere_ = false;
  questwin::Box boxThere_{};
};

}  // namespace bd::quests
