// The controller and its main loop: ticks at the capture interval, commands
// from the user interface and the two ways of ending (the widget closes, or
// the console asks the process to end).
//
// The controller's state is grouped by who touches it: the capture thread's
// own state, the server link, the live settings, the widget and the
// features with their host. What another thread may touch is atomic, a
// queue, or swapped whole. Only clientapp includes this header.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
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
#include "clientapp/clientkeys.h"
#include "clientapp/host.h"
#include "clientapp/meterhost.h"
#include "clientapp/meterrelay.h"
#include "clientapp/presence.h"
#include "clientapp/switches.h"
#include "clientapp/tasks.h"
#include "ctl/ctl.h"
#include "feature/callbacks.h"
#include "feature/feature.h"
#include "feature/widget.h"
#include "measure/exptable.h"
#include "ocr/ocr.h"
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
#include "settingsio/settingsio.h"
#include "signin/signin.h"
#include "update/run.h"
#include "usage/usage.h"

namespace bd::clientapp {

using feature::Callbacks;
using feature::ClientInfo;
using feature::ServerInfo;
using feature::Widget;

// Command is what the widget asks the main loop to do.
enum class Command : int {
  kResetExp = 0,       // reset the EXP meter and recalibrate
  kSendNow = 1,        // send the EXP measurement now
  kSwitchServer = 2,   // switch to the server held in the link's target
  kSendModeChanged = 3,
};

// The command queue's room: a burst of clicks beyond it is dropped, so the
// widget never waits on the capture loop.
inline constexpr size_t kCommandRoom = 8;

// ServerLink is the server the controller talks to. The sender belongs to
// the main thread; the client and the target are swapped whole, so a task in
// the middle of a call finishes it on the old client.
struct ServerLink {
  std::unique_ptr<sender::Sender> sender;
  std::atomic<std::shared_ptr<const ctl::Client>> client;
  std::atomic<std::shared_ptr<const signin::Target>> target;
  // The server's last good status; null after a failed poll or a switch.
  std::atomic<std::shared_ptr<const protocol::ClientStatus>> status;
  // The configuration's fixed-server mark, for the tasks: the configuration
  // itself is the main thread's and is replaced whole by a switch.
  std::atomic<bool> fixedServer{false};
  signin::State signIn;
  std::atomic<bool> stopServer{false};  // the exit stops the server too
  std::atomic<bool> updating{false};    // an update runs: the exit keeps the sign-in
  MeterRelay meter;
  usage::Pending usage;
};

// CaptureState is what the capture thread alone touches.
struct CaptureState {
  std::unique_ptr<capture::Capturer> capturer;
  std::function<bd::Result<std::unique_ptr<capture::Capturer>>()> newCapture;
  std::unique_ptr<scanner::Scanner> scanner;
  ocr::Engine* ocr = nullptr;          // the scanner's engine (not owned)
  std::optional<scanner::Diag> diag;  // dumps of regions that keep failing; none without a folder
  Presence presence;
  reader::LayoutWatch layout;     // where the status bar sits in the client area
  reader::ClientFrame frame;      // the tick's one whole-client picture
  reader::NameGate names;         // the character in force, not each read
  reader::OutsideWatch outside;   // whether the player is outside any map
  reader::ChanWatch channels;     // the channel and world played on
  reader::ExpRefusal expRefused;  // the EXP line refused for a while
  party::Check party;             // the shown party and its 3 s pace
  reader::Meter meter;
  measure::LevelMemo levels;
  Health health;
  protocol::Snapshot lastSnapshot;
  std::optional<WallTime> lastSent;
  bool excluded = false;  // the program's windows are kept out of this tick's capture
  bool lastSafe = false;
  bool blind = false;  // the server's map is not trusted until a map title is read
  bool saveNextScan = false;
  WallTime noBarAt{};
  MonoTime tickAt{};     // the running tick's start: the key of its one whole-client frame
  bool onTitle = false;  // the last channel check saw a title screen
  WallTime loginAt{};    // the last tick whose frame showed a login or title screen
  std::string unreadable;  // why nothing on the screen could be read last tick; empty: it could
};

// Controller is built by run, torn down in order, and shared by the main
// thread, the widget's callbacks, the poll and the tasks.
struct Controller {
  Controller();
  // A task that waits on the user (a sign-in waiting for the browser) ends
  // when the controller goes, instead of holding it for minutes.
  ~Controller();
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  // Configuration: the main thread's; a switch of server replaces it whole.
  Config config;
  std::filesystem::path configPath;

  ServerLink link;
  LiveSettings settings;
  CaptureState capture;

  // Queues. wake is the one condition the main loop waits on.
  Wakeup wake;
  Queue<Command> commands{kCommandRoom, &wake};
  Queue<int> poke{1};
  Queue<int> interrupt{1, &wake};

  // What the tick tells other threads, and what they hand the tick.
  std::atomic<bool> gameGone{false};
  std::atomic<int32_t> currentLevel{0};
  std::atomic<int32_t> channelPicked{0};  // a channel the user picked, taken once by the tick
  std::atomic<std::shared_ptr<const feature::Text>> pendingNote;

  // The known map titles: the "map titles" task fills them, the scanner's
  // title judge reads them.
  scanner::TitleBook titles;
  // The keys of "client.json" as last read or written.
  ClientKeys clientKeys;

  std::unique_ptr<Widget> widget = std::make_unique<feature::NoWidget>();
  // The widget's settings as the export and import see them; set before the
  // widget runs, none without the widget.
  std::shared_ptr<settingsio::SettingsWidget> settingsWidget;
  applog::HangWatch hang;  // the widget's window thread
  feature::Features features;
  ControllerHost host{*this};
  ControllerMeter meterEnv{*this};
  update::Gate updates;
  SaveOrder saves;
  std::stop_source closing;
  // Last member: its wait in ~Controller runs before any other member goes.
  Tasks tasks;
};

// SendCommand queues a command without waiting; false when the queue was
// full (or closed) and the command was dropped.
bool SendCommand(Controller& app, Command command);

// PokePoll wakes the server poll without waiting; a wake-up already pending
// is enough.
void PokePoll(Controller& app);

// Server is the current server client (none between switches).
std::shared_ptr<const ctl::Client> Server(const Controller& app);

// OpenDeviceToken opens a sealed device token for this user.
bd::Result<std::string> OpenDeviceToken(std::string_view sealed);

// DeviceOn tells whether the device token was issued for the configured
// Server and opens.
bool DeviceOn(const Config& cfg);

// Handle carries out one command on the main thread.
void Handle(Controller& app, Command command, WallTime now);

// Retarget switches the configuration, the sender and the server client to
// the held target together, or leaves all three on the old server.
void Retarget(Controller& app, WallTime now);

// Shutdown is the work done at exit, on both ways out.
void Shutdown(Controller& app);

// The longest the program's stop waits for its tasks (the features were
// stopped before). A task still running then (a server call that has not
// timed out yet) is left behind, with a log line: the program ends without it.
inline constexpr std::chrono::seconds kStopWait{2};
// StopTasks asks the tasks to end and waits for them at most wait; false,
// with a log line naming them, when some still run.
bool StopTasks(Controller& app, std::chrono::nanoseconds wait = kStopWait);

// What the interrupt queue carries: a console signal, or the widget's window
// having closed (its own reason is then kept, not a signal's).
inline constexpr int kInterruptSignal = 1;
inline constexpr int kInterruptWidget = 2;
inline constexpr std::string_view kReasonWidgetClosed = "the widget's window closed";

// The exit reason kept in the run marker after a request to end the process
// when the platform cannot say what made it (it says so in its own words
// otherwise: "the terminal asked the process to end (SIGINT)").
inline constexpr std::string_view kReasonInterrupt =
    "the process was asked to end (a signal: logoff, shutdown or Ctrl+C)";

// MainLoop runs ticks, commands and the ways out until one ends it; it
// returns the exit reason, or an error when the ticks kept failing.
bd::Result<std::string> MainLoop(Controller& app);

}  // namespace bd::clientapp
