// Widget: the one object of the user interface. It owns the widget
// settings with their lock, the callbacks to the controller, and the UI
// thread that owns every window: Run registers the control widget's window
// class, makes its window and pumps messages until the window is destroyed.
//
// Other threads reach the windows only by storing data under the lock (or
// in an atomic) and posting App+n to the control widget's window (Post);
// the window procedure turns each posted message, timer and system message
// into calls of the feature that owns it, through tables that the features
// fill when they are plugged in.
//
// Fields by who may touch them: fixed after New (no lock); under mu_ (any
// thread, only to take or swap a snapshot); atomics (any thread); the UI
// thread's own (no lock, UI thread only).
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "feature/callbacks.h"
#include "platform/platform.h"
#include "settingsfile/file.h"
#include "settingsfile/saver.h"
#include "settingsfile/settings.h"
#include "ui/dispatch.h"
#include "ui/scale.h"
#include "ui/stacking.h"
#include "widget/plug.h"

namespace bd::widget {

// The control widget's window class and the message a second start sends
// to bring the running client forward.
inline constexpr const char* kClassName = "BrannockdaleWidget";
inline constexpr const char* kShowMessage = "Brannockdale.Show";

// The control widget's size in logical pixels before any layout.
inline constexpr int kWidgetWidth = 400;
inline constexpr int kWidgetHeight = 552;

// The application messages and timers the widget handles itself; features
// add theirs (App+n keeps its number, so the tables read as described).
inline constexpr uint32_t kAppClose = 3;      // destroy the control widget
inline constexpr uint32_t kAppQuestions = 6;  // ask what was asked before the window existed
inline constexpr uint64_t kTimerDisplay = 8;  // 800 ms after the monitors changed
// The player brought the widget back (the tray icon, its menu, a second
// start): what was tucked away comes back with it.
inline constexpr uint32_t kAppBroughtBack = 30;
inline constexpr uint64_t kTimerBeat = 44;    // the hang watch's beat, every second
// The widget moved by itself (to keep clear of the game's HUD): the windows
// that stand beside it follow. The same number as a change of its height,
// which they follow already.
inline constexpr uint32_t kAppWidgetMoved = 5;

// The reasons the widget closed.
inline constexpr const char* kClosedByUser = "closed by the user (confirmed)";
inline constexpr const char* kSessionEnded =
    "Windows ended the session (shutdown, sign-out) or an installer closed the client";

class Widget {
 public:
  // Plugin adds a feature's entries to the dispatch tables; it runs once,
  // before the UI thread starts, with the widget it belongs to.
  using Plugin = std::function<void(ui::Dispatcher& tables, Widget& widget)>;

  // New loads the settings at settingsPath and makes the widget; no window
  // exists until Run. Called once, before any other method.
  static std::unique_ptr<Widget> New(std::filesystem::path settingsPath, feature::Callbacks callbacks,
                                     platform::Platform& p = platform::Get());
  ~Widget();
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  // Plug adds a feature's entries; before Run.
  void Plug(const Plugin& plugin);
  // Plugs are the tab sections and click steps features register; filled
  // before Run (a plugin reaches them through the widget it is given).
  Plugs& plugs() { return plugs_; }
  const Plugs& plugs() const { return plugs_; }

  // Run is the UI thread: it returns when the control widget's window has
  // been destroyed and the loop has ended, or at once with the error of a
  // failed class registration or window creation. The caller dedicates a
  // thread to it.
  Result<void> Run();

  // Post queues App+n to the control widget's window and returns at once.
  // Before Run has made the window the message is kept (once per number)
  // and posted as the window is made, so a nudge or a close asked during
  // start-up is acted on; after a failed start or once the window went it
  // is dropped, as nothing is left to act on it. Any thread.
  void Post(uint32_t n) const;
  // Close asks the widget to close (App+3), at any moment: before Run, while
  // it makes its window or later. A close whose post the system refused is
  // acted on at the next beat. Any thread.
  void Close() const;

  // WaitDone waits until Run has ended; Done tells whether it has.
  void WaitDone() const;
  bool Done() const;

  // ExitReason is why the widget closed, empty while no reason was set;
  // SetExitWhy sets it unless one is set already (the first wins).
  std::string ExitReason() const;
  void SetExitWhy(std::string why);

  // Snapshot is the current settings, shared: never changed, so it may be
  // read on any thread for as long as it is held; a change makes a new
  // one. Any thread.
  std::shared_ptr<const settingsfile::Settings> Snapshot() const;
  // Settings is a copy of the current settings (its large values shared
  // with the snapshot). Any thread.
  settingsfile::Settings Settings() const;
  // Update changes the settings under the lock: a copy changed and put in
  // the current one's place. Any thread.
  void Update(const std::function<void(settingsfile::Settings&)>& change);
  // SlideSetting is a tab slider's drag: set changes the settings for
  // the slider's rectangle in v's layout and tells whether the value moved.
  // False, and nothing changed, when the layout has no such slider.
  bool SlideSetting(Control c, const View& v,
                    const std::function<bool(settingsfile::Settings&, const Rect&)>& set);
  // SaveSettings writes the current settings through the one writer,
  // logging what changed since the last save and switching the debug log
  // by them. Any thread; returns at once.
  void SaveSettings();
  // FlushSaves waits for the saves asked so far (tests, the end of Run).
  Result<void> FlushSaves();

  // Window is the control widget's window once Run made it.
  platform::Handle Window() const { return shared_.load(); }
  bool UiHidden() const { return uiHidden_.load(); }
  // SetUiHidden puts the hide-other-windows state in effect (its owner
  // keeps the setting). Any thread.
  void SetUiHidden(bool on) { uiHidden_ = on; }
  // Tucked tells whether the windows are tucked away with the widget;
  // SetTucked puts that state in effect (its owner tucks). Any thread.
  bool Tucked() const { return tucked_.load(); }
  void SetTucked(bool on) { tucked_ = on; }
  // TrayShown tells whether the program's icon stands in the notification
  // area; its owner sets it. Minimizing to the tray needs it to come back.
  bool TrayShown() const { return trayShown_.load(); }
  void SetTrayShown(bool on) { trayShown_ = on; }

  // StackExtras are what lies above the whole stacking: the open dialog
  // and the tooltip window (every slot may be empty).
  struct StackExtras {
    std::function<void()> raiseDialog{};
    std::function<void()> raiseHint{};
    std::function<platform::Handle()> tooltip{};
  };
  // SetStackExtras gives them; before Run.
  void SetStackExtras(StackExtras e) { extras_ = std::move(e); }
  // Home is the game as the places beside the widget keep clear of it: its
  // client area (empty while none is known) and its minimap and status bar.
  struct Home {
    img::Rect game{};
    std::vector<img::Rect> hud{};
  };
  // SetHome gives where the home comes from (asked on the UI thread);
  // before Run. Without one, no game is known.
  void SetHome(std::function<Home()> home) { home_ = std::move(home); }
  // GameHome is the home as it stands now (UI thread): windows placed by a
  // rule of their own beside an anchor keep clear of the game's HUD by it.
  Home GameHome() const { return home_ ? home_() : Home{}; }
  // KeepClearOf is what a window placed beside an anchor of its own (a
  // tooltip of the game's, a listing) keeps clear of (ui::ClearBeside): our
  // other windows on screen that take clicks, the widget among them, and
  // the game's HUD.
  std::vector<img::Rect> KeepClearOf(platform::Handle self);
  // PlaceBesideGame moves a widget the player never placed beside the game
  // now (UI thread); the beat does it too, once a second.
  void PlaceBesideGame() { rehome(); }

  // --- UI thread ---
  platform::Platform& platform() const { return platform_; }
  // Stacking is the one order of the client's windows, from what the
  // features declared (Plugs::OnStacked).
  ui::Stacking& stacking() { return stacking_; }
  // Stack places a window of ours as it is shown or moved: the head of a
  // group that was not on screen counts as opened last, and the window goes
  // where the stacking puts it, in the band the always-on-top setting asks.
  void Stack(platform::Handle h);
  // RaiseExtras puts the open dialog and then the tooltip window back on top.
  void RaiseExtras() const;
  // PlaceBeside is the place of the window the named beside step declared,
  // size big, among every window the widget places (beside it, or over the
  // game for a large window); nullopt for a name no step declared or before
  // the widget's window exists. The one placing service of the client's
  // windows: docs/places.md.
  std::optional<platform::Point> PlaceBeside(std::string_view name, img::Point size);
  // FollowGame moves the large window h, declared by the beside step name,
  // to its place over the game when the widget placed it (not `placed` by
  // the player) and it is on screen: the handler of kAppWidgetMoved the
  // large windows share. UI thread.
  void FollowGame(platform::Handle h, std::string_view name, bool placed);
  const feature::Callbacks& callbacks() const { return cb_; }
  // Scale is the widget's scale; any thread (set on the UI thread before
  // the window's handle is published).
  double Scale() const { return scale_.load(); }
  ui::Painters& painters() { return painters_; }
  int ClientSection() const { return clientSection_; }

 private:
  Widget(std::filesystem::path settingsPath, feature::Callbacks callbacks, platform::Platform& p,
         settingsfile::Loaded loaded);
  void plugOwn();
  std::optional<int64_t> procedure(const platform::Message& m);
  void applyDpi();
  void rescaleIfMoved();
  // show shows the widget and brings it to the front; whether it came there.
  bool show();
  // savePosition keeps where the widget stands after the user moved it.
  void savePosition();
  // rehome moves a widget the player never placed to where it keeps clear
  // of the game's HUD, once the game is known or has moved; the windows
  // beside it follow.
  void rehome();
  // besideScene is the scene the places beside the widget are found in,
  // and the widget's own ask when it has no place of the player's.
  ui::PlaceScene besideScene(std::optional<ui::PlaceAsk>& widgetAsk);
  void closing();
  void finish(bool save);

  // Fixed after New.
  platform::Platform& platform_;
  const feature::Callbacks cb_;
  const std::filesystem::path settingsPath_;

  // Under mu_: the snapshots now and as last saved, never null.
  mutable std::mutex mu_;
  std::shared_ptr<const settingsfile::Settings> settings_;
  std::shared_ptr<const settingsfile::Settings> lastSaved_;

  // Atomics.
  std::atomic<platform::Handle> shared_{platform::Handle::kNone};
  mutable std::atomic<bool> closeAsked_{false};
  std::atomic<std::shared_ptr<const std::string>> exitWhy_;
  std::atomic<bool> uiHidden_{false};
  std::atomic<bool> tucked_{false};
  std::atomic<bool> trayShown_{false};

  // Under postMu_: the posts asked before the window existed (each number
  // once) and whether Run ended without making it or after it went. The
  // window's handle is published under it, so a post sees either the handle
  // or a list that is still to be posted.
  mutable std::mutex postMu_;
  mutable std::vector<uint32_t> early_;
  bool postsOver_ = false;

  // The end of Run.
  mutable std::mutex doneMu_;
  mutable std::condition_variable doneCv_;
  bool done_ = false;

  // UI thread.
  platform::Handle hwnd_ = platform::Handle::kNone;
  platform::MessageId showMessage_ = 0;
  std::atomic<double> scale_{1.0};  // written on the UI thread only
  ui::Painters painters_;
  std::optional<platform::Monitor> lastMonitor_;
  bool inSizeMove_ = false;
  bool rescaling_ = false;
  int clientSection_ = 0;
  ui::Dispatcher tables_;
  Plugs plugs_;
  StackExtras extras_;
  std::function<Home()> home_;
  // The game each large window was last placed over: one still over the
  // same game keeps its place while it is clear.
  std::map<std::string, img::Rect, std::less<>> placedOn_;
  // Where large windows already on screen go once they follow the game
  // again (kAppWidgetMoved): the places worked out when one opened that had
  // no free place while they stood where they were. Kept with the game
  // they were found over.
  struct Moving {
    img::Point at;
    img::Rect game;
  };
  std::map<std::string, Moving, std::less<>> moving_;
  // Where the service last put each window beside the widget. A window that
  // shows after another took its slot is placed first when its slot is the
  // lower one; the other, standing where it was put, is told to follow
  // (kAppWidgetMoved) instead of staying under it.
  std::map<std::string, img::Rect, std::less<>> given_;
  ui::Stacking stacking_;

  settingsfile::Saver saver_;  // last: written to until the widget goes
};

// ShowRunning brings the running client's control widget forward: it finds
// the window by its class and posts it the show message. False when there
// is none or the post fails. Safe from any thread: the client's wake
// listener calls it when a second start wakes it.
bool ShowRunning(platform::Platform& p = platform::Get());

}  // namespace bd::widget
