// Features: the parts of the client that plug in (the character stats check,
// the test frames, following the game, Shades, the monsters window, the
// notices, the store's windows ...). A feature is one object, registered by
// one line where the client assembles its features, that owns its part of
// the capture tick and of the server poll, and its part of the windows. The
// controller and the control widget know none of them by name: the
// controller hands every feature the same read-only facts of each tick and
// the same news of the server poll, in the fixed order the features were
// assembled in, and gives each a narrow host to reach the server, start
// tasks, tell the user, save a setting and look at the game; the control
// widget lets each hang its windows, tab, controls and hints on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/wire.h"
#include "img/image.h"
#include "platform/types.h"
#include "protocol/status.h"
#include "roi/layout.h"
#include "feature/shots.h"
#include "feature/text.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl
namespace bd::ocr {
class Engine;
}  // namespace bd::ocr
namespace bd::scanner {
struct Result;
}  // namespace bd::scanner
namespace bd::widget {
class Iface;
}  // namespace bd::widget

namespace bd::feature {

// Look is the tick's one picture of the whole client area, grabbed on first
// use and shared by every check of the tick. Capture thread only, and only
// during the tick that handed it out.
class Look {
 public:
  virtual ~Look() = default;
  // Picture is the client area with the program's own windows blacked out;
  // empty when it cannot be had.
  virtual img::Image Picture() = 0;
  // Covers are the rectangles blacked out in the picture (its coordinates).
  virtual std::vector<img::Rect> Covers() const = 0;
  // Others is how many of Covers, the first ones, are other programs'
  // windows; the rest are the program's own.
  virtual int Others() const { return 0; }
  // Scale is the interface scale of the layout in force.
  virtual double Scale() const = 0;
  // Ocr is the reading's OCR engine, null when there is none.
  virtual ocr::Engine* Ocr() = 0;
  // Serial numbers the pictures by content once Picture was called: the same
  // number means the very same picture as before (see reader::ClientFrame),
  // so whatever was found in it stands. 0 when unknown.
  virtual uint64_t Serial() const { return 0; }
};

// TickFacts are what one tick learnt, as every feature sees them.
struct TickFacts {
  WallTime now;
  MonoTime began;  // the tick's start: the key of its one whole-client picture

  bool gameFound = false;
  platform::Handle game = platform::Handle::kNone;
  bool signedOut = false;
  bool windowFound = false;  // the game's window could be looked at
  bool allCovered = false;   // every status-bar region was hidden
  bool barGone = false;      // nothing was read with the bar in plain view
  bool scanned = false;      // the status bar was read
  bool blind = false;        // the server's map is not trusted (after a black screen)
  bool black = false;        // the game shows a black screen (a channel or map change)
  bool titleScreen = false;  // the game shows its login or character-select screen on this tick
  bool outsideMap = false;
  img::Rect client;          // the game's client area, on screen

  // The reading, on ticks that read the status bar.
  int level = 0;
  std::string name;  // the settled character, not each read
  std::string job;
  std::shared_ptr<const protocol::ClientStatus> status;  // the server's last good answer
  std::string mapId;     // the server's map when it is measurable and trusted, else empty
  std::string mapGroup;  // the server's group of that map
  const scanner::Result* reading = nullptr;
  Look* look = nullptr;
};

// Camera is the capture as a feature may use it itself, on the capture
// thread during a tick (a test frame grabs the whole client area).
class Camera {
 public:
  virtual ~Camera() = default;
  // Grab is the capture's picture of client now; the capturer may reuse it
  // on its next grab.
  virtual Result<img::Image> Grab(img::Rect client) = 0;
  // OwnWindowsExcluded tells whether the program's own windows are kept out
  // of the capture this tick (else a picture must black them out).
  virtual bool OwnWindowsExcluded() const = 0;
  // Layout is where the status bar sits in the client area now.
  virtual roi::Layout Layout() const = 0;
};

// Host is what a feature may use of the controller. Every method may be
// called from any thread, but Capture's camera, which is the capture
// thread's.
class Host {
 public:
  virtual ~Host() = default;
  // Server is the current server client; null between switches.
  virtual std::shared_ptr<const ctl::Client> Server() const = 0;
  // StartTask runs fn on a task of its own under the failure guard; the
  // controller waits for it before it goes.
  virtual void StartTask(std::string name, std::function<void()> fn) = 0;
  // Notify logs "client: <title> - <text>" in English and shows a tray
  // notice when the widget runs. Each text is its English key with its
  // values ("This PC is signed in as {email}."), which the widget translates
  // before it fills them in.
  virtual void Notify(const Text& title, const Text& text) = 0;
  // Note shows text on the meter's note line from the next tick on,
  // translated where it is drawn.
  virtual void Note(Text text) = 0;
  // SaveSetting writes one key of "client.json" on a task, in the order the
  // saves were asked for; Setting reads it back at once.
  virtual void SaveSetting(std::string key, wire::Json value) = 0;
  // Setting is a key of "client.json" as the client last read or wrote it
  // (null when the file has none): a feature keeps its own keys there.
  virtual wire::Json Setting(std::string_view key) const = 0;
  // DataDir is the folder of "client.json"; empty when the controller runs
  // without one (tests).
  virtual std::filesystem::path DataDir() const = 0;
  // Capture is the controller's camera; null where nothing is captured.
  virtual Camera* Capture() { return nullptr; }
};

class Features;

// News is a happening several features care about. The feature it happens
// to tells every feature at once (Feature::Tell) and names none; each hears
// it in Hear, on the teller's thread.
enum class News {
  kHpFell,         // the character's HP fell: the windows over the game close (capture thread)
  kGameClicked,    // the player clicked the game beside the windows over it: they close (UI thread)
  kOverGameShown,  // a window over the game opened or closed (UI thread)
  kStatsSent,      // the server took the character's stats: its combat figures change (a task)
  kPicturesArrived,  // game pictures of the shared cache arrived: their windows draw again (a task)
};

struct Happening {
  News news;
  std::string_view from{};  // the teller's name
};

// Feature is one part that plugs in. Every hook has a do-nothing default, so
// a feature overrides only what it hears.
class Feature {
 public:
  virtual ~Feature() = default;
  // Name names the feature in logs.
  virtual std::string_view Name() const = 0;
  // Start is called once before the first tick, with the host the feature
  // keeps; Stop once after the last tick and poll.
  virtual void Start(Host& /*host*/) {}
  virtual void Stop() {}
  // Plug hangs the feature's windows, tab section, controls, hints,
  // messages and timers on the control widget behind face, once, before
  // its UI thread starts and before Start; never called in a run without
  // the widget. The feature's window part reaches its controller part
  // directly, never through the controller.
  virtual void Plug(widget::Iface& /*face*/) {}

  // Read runs on a tick that read the status bar, after the controller's own
  // checks. Capture thread.
  virtual void Read(const TickFacts& /*facts*/) {}
  // TickEnd runs at the end of every tick, on every way out of it.
  // Capture thread.
  virtual void TickEnd(const TickFacts& /*facts*/) {}
  // GameAway tells that the game went away (true) or came back (false).
  // Capture thread.
  virtual void GameAway(bool /*away*/) {}
  // Recalibrated tells that the user asked to measure the reading afresh.
  // Capture thread.
  virtual void Recalibrated() {}
  // HoldsExp, asked on a tick that looks at the game before its reading is
  // counted, names why the EXP meter holds its run now (the capture line,
  // English); empty when this feature does not hold it. Capture thread.
  virtual std::string HoldsExp(const TickFacts& /*facts*/) { return {}; }

  // StatusPolled hands the server's good answer, once per good poll, after
  // the controller stored it. Poll task.
  virtual void StatusPolled(const protocol::ClientStatus& /*status*/) {}
  // RunsChanged tells that the server's EXP runs changed: a run was stored,
  // or the player reset a map's statistics or deleted them all. Capture
  // thread or a task.
  virtual void RunsChanged() {}

  // Hear takes news another feature (or this one) told.
  virtual void Hear(const Happening& /*h*/) {}
  // OverGameOpen tells whether a window of this feature that stands over
  // the game is open now (the watch of the character's HP and the backdrop
  // under those windows look while one is). Any thread.
  virtual bool OverGameOpen() const { return false; }
  // Shots declares the feature's steps of the try-out (BD_SHOTS), in the
  // order they are taken within each stage.
  virtual std::vector<ShotStep> Shots() const { return {}; }

 protected:
  // Tell hands news to every assembled feature, this one too, in the order
  // of assembly; nothing before the feature is assembled.
  void Tell(News news) const;
  // Assembled are the features assembled with this one; null before it is.
  const Features* Assembled() const { return all_; }

 private:
  friend class Features;
  const Features* all_ = nullptr;
};

// Features is the assembled list, called in the order of assembly.
class Features {
 public:
  void Add(std::unique_ptr<Feature> f) {
    f->all_ = this;
    list_.push_back(std::move(f));
  }
  size_t Size() const { return list_.size(); }
  // Names lists the features' names in the order of assembly.
  std::vector<std::string_view> Names() const;
  // Find is the first feature of type T, null when none was assembled. T
  // is an interface a feature publishes (its package's api/ folder), never
  // another feature's class.
  template <class T>
  T* Find() const {
    for (const auto& f : list_) {
      if (auto* t = dynamic_cast<T*>(f.get())) return t;
    }
    return nullptr;
  }

  void Start(Host& host);
  void Stop();
  void Plug(widget::Iface& face);
  void Read(const TickFacts& facts);
  void TickEnd(const TickFacts& facts);
  void GameAway(bool away);
  void Recalibrated();
  // HoldsExp is the first feature's reason to hold the EXP meter, in the
  // order of assembly; empty when none holds it.
  std::string HoldsExp(const TickFacts& facts);
  void StatusPolled(const protocol::ClientStatus& status);
  void RunsChanged();
  // Tell hands h to every feature in the order of assembly.
  void Tell(const Happening& h) const;
  // OverGameOpen tells whether any feature's window over the game is open.
  bool OverGameOpen() const;
  // Shots lists every feature's declared try-out steps of stage, in the
  // order of assembly.
  std::vector<ShotStep> Shots(ShotStage stage) const;

 private:
  std::vector<std::unique_ptr<Feature>> list_;
};

}  // namespace bd::feature
