// The monsters window's controller on the capture loop: once per tick it
// decides whether the window may show (at once, after a doubt of 1 s or 5 s,
// or not), asks the server for the monsters of the character's map, keeps
// the pictures of the monsters and their drops coming, and hands the view to
// the window. It never draws.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "base/clock.h"
#include "piclib/cache.h"
#include "piclib/store.h"
#include "protocol/status.h"
#include "protocol/vistrel.h"
#include "vistrel/window.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::vistrel {

// How long a doubt lasts before the window goes: a window over the status
// bar, and everything else that leaves the map unknown.
inline constexpr std::chrono::seconds kCoveredDoubt{1};
inline constexpr std::chrono::seconds kUnsureDoubt{5};
// An unchanged map is asked again after a minute, after 5 s while the server
// is still building its view; a failed ask of the same map waits a minute.
inline constexpr std::chrono::seconds kAskAgain{60};
inline constexpr std::chrono::seconds kAskRefreshing{5};
// Picture fetches after one ask: further passes catch pictures that became
// due meanwhile.
inline constexpr int kPicturePasses = 3;

// Tick is what one tick of the capture loop tells the controller.
struct Tick {
  bool on = false;             // the user's switch
  bool signInPending = false;  // the server wants a sign-in and nobody is signed in
  bool looked = false;         // the game's window was found and looked at
  bool covered = false;        // another program's window hides the whole status bar
  bool noBar = false;          // the status bar showed nothing, in plain view
  bool blind = false;          // the screen went black and no map title was read since
  std::shared_ptr<const protocol::ClientStatus> status;  // the server's last good status
  int64_t level = 0;           // the level proven this tick, 0 for none
  bool outside = false;        // the character is outside any map
  bool read = false;           // the status bar was read without error
  std::string character;       // the character whose EXP run is measured
};

class Controller {
 public:
  struct Setup {
    Window* window = nullptr;
    // The current server client; null between switches.
    std::function<std::shared_ptr<const ctl::Client>()> server{};
    // Starts a named one-shot task.
    std::function<void(std::string name, std::function<void()> fn)> startTask{};
    std::filesystem::path folder{};  // the picture folder
    const piclib::Library* pack = nullptr;
    std::shared_ptr<piclib::Cache> cache{};  // shared with every window that shows game pictures
    // The item cards of a map from its kept view; none when there are none.
    std::function<std::optional<std::map<std::string, protocol::VistrelDrop>>(const std::string& mapId)> itemCards{};
  };

  explicit Controller(Setup setup);

  // Step runs at the end of every tick, on the capture loop.
  void Step(MonoTime now, const Tick& t);
  // Opened fetches pictures when the user opened the drops of monsters; an
  // empty list (the window's cards were reset) starts nothing. UI thread.
  void Opened(const std::vector<std::string>& ids);
  // Redraw hands the view again when it is shown (kept map views changed).
  void Redraw();
  // SetOn is the user's switch; AskAgain asks at the next allowed tick,
  // whatever the age of the last answer (the character's stats were sent).
  void SetOn(bool on) { on_.store(on); }
  bool On() const { return on_.load(); }
  void AskAgain() { askAgain_.store(true); }
  // Stop is the feature's stop: a picture fetch in flight ends before its next
  // picture, and nothing more is fetched or shown.
  void Stop() { stop_.request_stop(); }
  // Allowed tells whether the last step let the window show.
  bool Allowed() const { return allowed_.load(); }
  // Due lists the pictures of the held view that must be fetched: monster
  // pictures first, then drop icons, each path once.
  std::vector<piclib::Want> Due(WallTime now);

 private:
  void level(int64_t level);
  void ask(const std::shared_ptr<const ctl::Client>& client);
  void show();
  void hide();
  void fetch(const std::shared_ptr<const ctl::Client>& client);
  bool readyToShow(const std::string& mapId) const;  // under mu_

  Setup setup_;
  piclib::Store store_;
  std::atomic<bool> on_{true};
  std::atomic<bool> askAgain_{false};
  std::atomic<bool> loggedErr_{false};
  std::atomic<bool> allowed_{false};
  std::stop_source stop_;
  std::optional<MonoTime> unsure_;  // the capture loop's alone

  // Lock order: mu_ before the window's lock and before the picture cache's.
  mutable std::mutex mu_;
  std::shared_ptr<const protocol::VistrelView> view_;
  std::string asked_;
  MonoTime askedAt_{};
  bool asking_ = false;
  bool failed_ = false;
  bool fetching_ = false;
  bool shown_ = false;
  int64_t level_ = 0;
};

}  // namespace bd::vistrel
