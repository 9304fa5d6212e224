// The Shades veil: a dark, translucent window lying exactly over the game's
// window, above the game and below the program's own windows. It never
// takes input or activation and is kept out of screen captures.
//
// Preferably the game's window owns the veil, so that the system keeps it
// above its owner by itself; such a veil lives on a thread of its own with
// its own message loop, and the UI thread only posts to it. When the game
// refuses to own it, an unowned veil of the UI thread serves that window and
// Sync keeps its place in the z-order right: "group" mode right above the
// game's window group, "topmost" mode as the lowest topmost window.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/platform.h"

namespace bd::shades {

inline constexpr const char* kVeilClass = "BrannockdaleShades";
inline constexpr const char* kVeilTitle = "Brannockdale Shades";
// Posted to an owned veil when its wanted state changed.
inline constexpr platform::MessageId kVeilWant = platform::msg::kApp + 26;
// The control widget's timer that calls Sync while Shades is on, and its period.
inline constexpr uint64_t kVeilTimer = 34;
inline constexpr int kVeilTimerMs = 250;

// VeilInput is what one Sync looks at.
struct VeilInput {
  bool on = false;             // "shadesOn"
  int64_t opacity = 0;         // "shadesOpacity"
  bool onTop = true;           // the control widget stays on top
  platform::Handle game{};     // the game's window, kNone when unknown
  bool away = false;           // the game is away
};

struct VeilOptions {
  // Neutral tells whether a foreground window leaves the veil in topmost
  // mode: none, one of the program's own windows or a shell window. Unset:
  // none or a window of this process.
  std::function<bool(platform::Handle)> neutral;
  // MakeOwned creates the owned veil's window on the veil's thread; unset:
  // the platform's Create. A test puts a refusing owner here.
  std::function<Result<platform::Handle>(platform::Windows&, const platform::WindowParams&)> makeOwned;
  // Shown is told, on the thread that showed it, each time the veil came
  // into view: a window manager may map it over every window of its layer,
  // and the program's windows go back over it.
  std::function<void()> shown;
};

class Veil {
 public:
  explicit Veil(platform::Platform& p, VeilOptions options = {});
  ~Veil();
  Veil(const Veil&) = delete;
  Veil& operator=(const Veil&) = delete;

  // Sync brings the veil in line with in, on the UI thread, and tells
  // whether the veil timer should run (the veil shows, or Shades is on and
  // the game is merely minimised or hidden).
  bool Sync(const VeilInput& in);

  // The windows, for tests and tools: the owned veil's and the UI thread's
  // (kNone when there is none).
  platform::Handle OwnedWindow() const;
  platform::Handle Unowned() const { return veil_; }
  // Closes the owned veil and waits until its thread ended.
  void CloseOwned();

 public:
  struct Owned;

 private:
  Result<std::shared_ptr<Owned>> startOwned(platform::Handle game, std::string& kind);
  bool neutral(platform::Handle h);
  bool createUnowned();
  Result<void> registerClass();
  void failed(const std::string& kind, const Error& err);
  bool syncUnowned(const VeilInput& in, bool show, platform::Rect r, uint8_t alpha);
  void order(const VeilInput& in, platform::Handle game, platform::Rect r, bool gameTopmost);
  std::optional<int64_t> procedure(const platform::Message& m);

  platform::Platform& p_;
  VeilOptions options_;
  std::mutex classMu_;
  bool registered_ = false;
  std::shared_ptr<Owned> owned_;
  std::vector<std::shared_ptr<Owned>> closing_;  // closed, their threads not yet joined
  platform::Handle ownedFailed_{};
  platform::Handle veil_{};
  bool veilShown_ = false;
  platform::Rect veilAt_;
  int veilAlpha_ = -1;
  std::set<std::string> failed_;
};

}  // namespace bd::shades
