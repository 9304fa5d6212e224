// The controller record `Loop` and its main loop: ticks at the capture
// interval, commands from the user interface and the two ways of ending (the
// widget closes, or the console asks the process to end). The record is made
// once by `run` and shared by the main thread, the widget's callbacks and the
// tasks; what another thread may touch is atomic or a queue.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "applog/hang.h"
#include "base/clock.h"
#include "base/error.h"
#include "base/queue.h"
#include "base/wakeup.h"
#include "capture/capture.h"
#include "clientapp/config.h"
#include "clientapp/health.h"
#include "clientapp/meterhost.h"
#include "clientapp/meterrelay.h"
#include "clientapp/readers.h"
#include "clientapp/seams.h"
#include "clientapp/testframe.h"
#include "measure/exptable.h"
#include "ctl/ctl.h"
#include "ocr/ocr.h"
#include "charstat/check.h"
#include "party/check.h"
#include "protocol/snapshot.h"
#include "protocol/status.h"
#include "reader/chanwatch.h"
#include "reader/exprefusal.h"
#include "reader/frame.h"
#include "reader/layoutwatch.h"
#include "reader/meter.h"
#include "reader/namegate.h"
#include "reader/outside.h"
#include "scanner/diag.h"
#include "scanner/scanner.h"
#include "scanner/titles.h"
#include "sender/sender.h"
#include "update/run.h"
#include "usage/usage.h"

namespace bd::clientapp {

// Command is what the widget asks the main loop to do.
enum class Command : int {
  kResetExp = 0,       // reset the EXP meter and recalibrate
  kSendNow = 1,        // send the EXP measurement now
  kSwitchServer = 2,   // switch to the server held in `target`
  kSendModeChanged = 3,
};

// The command queue's room: a burst of clicks beyond it is dropped, so the
// widget never waits on the capture loop.
inline constexpr size_t kCommandRoom = 8;

// The presence watch holds the game as gone after it was missed this long.
inline constexpr std::chrono::seconds kPresenceHold{3};

// Target is the server the next switch goes to.
struct Target {
  std::string serverUrl;
  std::string token;  // the "token" key, not the chosen token
  // A device token issued by that server: its sealed form and the server.
  std::optional<std::pair<std::string, std::string>> device;
};

// Watch follows the game's presence across ticks, so that a game missed for a
// moment (a loading screen, a restart of its window) is not reported gone.
class Watch {
 public:
  enum Result { kNothing = 0, kGone = 1, kBack = 2 };
  explicit Watch(std::chrono::nanoseconds holdAfter = kPresenceHold) : holdAfter_(holdAfter) {}

  // Observe gives one tick's sighting; kGone once the game was missing for the
  // hold, kBack on its first sighting after that.
  Result Observe(bool present, WallTime now);
  bool Held() const { return held_; }
  bool Back() const { return back_; }
  // Resume makes the watch ready to hold the game again.
  void Resume();

 private:
  std::chrono::nanoseconds holdAfter_;
  std::optional<WallTime> missingSince_;
  bool held_ = false;
  bool back_ = false;
};

// Tasks runs the plain background tasks the callbacks start and lets their
// owner wait for them, so that no task outlives the record it reaches.
class Tasks {
 public:
  // Start runs fn on a task of its own under the failure guard.
  void Start(std::string name, std::function<void()> fn);
  // Wait returns once every started task has ended.
  void Wait();

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  int running_ = 0;
};

// SaveOrder makes the configuration saves of the callbacks land in the order
// the user made the changes: each save runs on a task of its own, and a later
// choice of a key must not be overwritten by an earlier save finishing last.
class SaveOrder {
 public:
  // Ticket is taken when the change is made, on the caller's thread.
  uint64_t Ticket() {
    std::lock_guard lock(mu_);
    return next_++;
  }
  // Run waits for the ticket's turn, runs fn, and lets the next one go.
  void Run(uint64_t ticket, const std::function<void()>& fn) {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return turn_ == ticket; });
    struct Next {
      SaveOrder& o;
      ~Next() {
        ++o.turn_;
        o.cv_.notify_all();
      }
    } next{*this};
    fn();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  uint64_t next_ = 0;
  uint64_t turn_ = 0;
};

// Loop is the controller record.
struct Loop {
  Loop() { seams.readers = std::make_unique<LoopReaders>(*this); }
  // A task that waits on the user (a sign-in waiting for the browser) ends
  // when the record goes, instead of holding it for minutes.
  ~Loop() {
    closing.request_stop();
    tasks.Wait();
  }
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  // Configuration: the main thread's; retarget writes the connection keys.
  Config cfg;
  std::filesystem::path cfgPath;

  // Server. The sender belongs to the main thread; srv and target are swapped
  // whole, so a task in the middle of a call finishes it on the old client.
  std::unique_ptr<sender::Sender> snd;
  std::atomic<std::shared_ptr<const ctl::Client>> srv;
  std::atomic<std::shared_ptr<const Target>> target;

  // The later parts, each behind its seam, and the widget's hang watch.
  Seams seams;
  applog::HangWatch hang;

  // Queues. wake is the one condition the main loop waits on.
  Wakeup wake;
  Queue<Command> cmds{kCommandRoom, &wake};
  Queue<int> poke{1};
  Queue<int> interrupt{1, &wake};

  // Switches set by the widget and the tasks.
  std::atomic<bool> paused{false};
  std::atomic<bool> meterPaused{false};
  std::atomic<bool> stay{false};
  std::atomic<bool> devOn{false};
  std::atomic<bool> stopServer{false};
  std::atomic<bool> updating{false};
  std::atomic<bool> hideCapture{false};
  std::atomic<bool> showPrices{false};
  std::atomic<bool> expInTowns{false};
  std::atomic<bool> gameGone{false};
  std::atomic<bool> liveStore{false};
  std::atomic<bool> anonymousSeller{false};
  std::atomic<bool> vistrelOn{false};
  std::atomic<bool> pairing{false};  // a PC sign-in waits for the browser
  // The configuration's fixed-server mark, for the tasks: cfg itself is the
  // main thread's and is replaced whole by a switch of server.
  std::atomic<bool> fixedServer{false};

  // Numbers and records set by the widget and the tasks.
  std::atomic<int64_t> captureMs{500};
  std::atomic<int32_t> accuracy{1};
  std::atomic<int32_t> chanSet{0};
  std::atomic<int32_t> curLevel{0};
  std::atomic<int64_t> autoPairAt{0};  // Unix ms of the last automatic sign-in's start
  std::atomic<std::shared_ptr<const protocol::ClientStatus>> status;
  std::atomic<std::shared_ptr<const SendSettings>> send;
  std::atomic<std::shared_ptr<const std::string>> pendingNote;
  // A requested test frame's due time: set by the widget, taken once by the
  // capture loop.
  FrameDue frameDue;

  // Capture loop state: the main thread's only.
  std::unique_ptr<capture::Capturer> capt;
  std::function<bd::Result<std::unique_ptr<capture::Capturer>>()> newCapture;
  std::unique_ptr<scanner::Scanner> sc;
  // The character stats check; the server taking new stats makes the monster
  // view stale.
  charstat::Checker charStats{[this] { seams.monsters->StatsTaken(); }};
  ocr::Engine* ocr = nullptr;            // the scanner's engine (not owned), for the world's name
  std::optional<scanner::Diag> diag;     // dumps of regions that keep failing; none without a folder
  // The known map titles: the "map titles" task fills them, the scanner's
  // title judge reads them.
  scanner::TitleBook titles;
  Watch watch;
  reader::LayoutWatch layout;  // where the status bar sits in the client area
  reader::ClientFrame frame;   // the tick's one whole-client picture
  reader::NameGate names;      // the character in force, not each read
  reader::OutsideWatch outside;  // whether the player is outside any map
  reader::ChanWatch chans;       // the channel and world played on
  reader::ExpRefusal expRefused; // the EXP line refused for a while
  party::Check party;            // the shown party and its 3 s pace
  reader::Meter exp;
  measure::LevelMemo levels;
  LoopMeter meterEnv{*this};
  Health health;
  protocol::Snapshot lastSnap;
  std::optional<WallTime> lastSent;
  bool excluded = false;
  bool lastSafe = false;
  bool blind = false;
  bool snapNext = false;
  WallTime noBarAt{};
  MonoTime tickAt{};  // the running tick's start: the key of its one whole-client frame
  bool onTitle = false;  // the last channel check saw a title screen
  WallTime loginAt{};    // the last tick whose frame showed a login or title screen
  std::optional<img::Rect> homeGiven;  // the client rectangle last given to the monsters window

  usage::Pending usage;
  // The server poll's task only: when the news read marks were last asked for.
  WallTime newsReadAt{};
  MeterRelay meter;
  update::Gate updates;
  SaveOrder saves;
  std::stop_source closing;
  // Last member: its wait in ~Loop runs before any other member goes.
  Tasks tasks;
};

// sendCommand queues a command without waiting; false when the queue was
// full (or closed) and the command was dropped.
bool sendCommand(Loop& l, Command c);

// pokePoll wakes the server poll without waiting; a wake-up already pending
// is enough.
void pokePoll(Loop& l);

// server is the current server client (none between switches).
std::shared_ptr<const ctl::Client> server(const Loop& l);

// openDeviceToken opens a sealed device token for this user.
bd::Result<std::string> openDeviceToken(std::string_view sealed);

// deviceOn tells whether the device token was issued for the configured
// server and opens.
bool deviceOn(const Config& cfg);

// handle carries out one command on the main thread.
void handle(Loop& l, Command c, WallTime now);

// retarget switches the configuration, the sender and the server client to
// the held target together, or leaves all three on the old server.
void retarget(Loop& l, WallTime now);

// shutdown is the work done at exit, on both ways out.
void shutdown(Loop& l);

// The exit reason kept in the run marker after a console signal.
inline constexpr std::string_view kReasonInterrupt =
    "Windows asked the process to end (a console signal: logoff, shutdown or Ctrl+C)";

// mainLoop runs ticks, commands and the ways out until one ends it; it
// returns the exit reason, or an error when the ticks kept failing.
bd::Result<std::string> mainLoop(Loop& l);

}  // namespace bd::clientapp
