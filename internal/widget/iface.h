// Iface: the control widget as the controller's threads reach it. Setters
// store under the interface's lock (or swap an atomic flag) and post App+n
// to the control widget's window after the lock is released; getters copy
// under the same lock; Ask blocks its caller (never the UI thread) until
// the user answers a dialog. On the UI thread, ViewNow copies the records in
// one step and Enabled tells which controls take clicks now.
//
// Lock order: the interface's lock is taken alone, never while the
// widget's settings lock is held, and never the other way round.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "feature/shown.h"
#include "feature/widget.h"
#include "platform/controls/edit.h"
#include "settingsfile/settings.h"
#include "ui/dialog.h"
#include "ui/dropdown.h"
#include "ui/effects.h"
#include "ui/present.h"
#include "widget/click.h"
#include "widget/language.h"
#include "widget/tips.h"
#include "widget/view.h"
#include "widget/widget.h"
#include "widget/window_kit.h"

namespace bd::widget {

// The application messages the interface posts.
inline constexpr uint32_t kAppRedraw = 2;     // draw the control widget again
inline constexpr uint32_t kAppNotice = 4;     // show the tray notice
inline constexpr uint32_t kAppHeight = 5;     // the widget's height may change
inline constexpr uint32_t kAppOutside = 25;   // the player left or entered a map
inline constexpr uint32_t kAppExpTimer = 100; // the EXP send mode turned to or from the timer
inline constexpr uint32_t kAppGameFront = 9;
inline constexpr uint32_t kAppGameAway = 15;
// The game's window moved or changed its size: what stands beside it or
// over it follows.
inline constexpr uint32_t kAppGameMoved = 131;
// Only the meter's running figures changed (the run's time, its rates): the
// widget draws their part alone.
inline constexpr uint32_t kAppMeterTick = 132;
// Only the server's uptime changed: the Server tab draws it.
inline constexpr uint32_t kAppUptime = 133;
// A window of ours came into view over the game below our other windows
// (the Shades veil): they are raised over the game, and so over it, again.
inline constexpr uint32_t kAppRaiseOverGame = 134;
// A feature took the stage or left it (the store's mode): the windows that
// step aside for it follow. Its owner posts it.
inline constexpr uint32_t kAppStage = 22;
inline constexpr uint32_t kAppScriptedClick = 121;  // a click asked by a script (trying the client)
inline constexpr uint32_t kAppScriptedCall = 135;   // a call asked by a script (trying the client)

// The tray notice's limits in UTF-16 units, as the tray's record holds them
// with their final zero.
inline constexpr int kNoticeTitleUnits = 63;
inline constexpr int kNoticeBodyUnits = 255;

// CutUtf16 is the longest start of a UTF-8 text that fits in units UTF-16
// units without splitting a character (a surrogate pair stays whole).
std::string CutUtf16(std::string_view text, int units);

// UpdateNote is the footer's update note, shown until its time; its text
// keeps its key and values, translated where it is drawn.
struct UpdateNote {
  feature::Text text;
  int tone = 0;
  WallTime until{};
};

// PaintView is what one paint or click works from.
struct PaintView {
  settingsfile::Settings settings;
  feature::ClientInfo client;
  feature::ServerInfo server;
  bool paused = false;  // by the user or by itself
};

// EnabledIn tells whether a control of the control widget takes clicks in a
// view; a control without a rule always does.
bool EnabledIn(const PaintView& v, int control);

class Iface : public feature::Widget {
 public:
  // The interface of widget w; plugs its handlers into w's tables. Before
  // w runs.
  explicit Iface(widget::Widget& w);
  // An interface that owns its widget.
  explicit Iface(std::unique_ptr<widget::Widget> w);
  ~Iface() override;

  // Run is the UI thread (widget::Widget::Run); when it ends every asker
  // still waiting gets -1.
  Result<void> Run();

  // --- any thread ---
  bool Exists() const override { return true; }
  void SetClient(const feature::ClientInfo& info) override;
  // SetGameWindow keeps the game's window; a window found (or another one)
  // posts kAppGameAway, so the widget takes its place beside the game at
  // once, before any reading of it.
  void SetGameWindow(platform::Handle h) override;
  void SetGameFront(bool front) override;
  void SetGameAway(bool away) override;
  void Notify(const feature::Text& title, const feature::Text& text) override;
  void SetServer(const feature::ServerInfo& info) override;
  void SetAccountLanguage(std::string_view code) override;
  int Ask(const feature::Text& text, const std::vector<feature::Text>& buttons) override;
  void SetUpdateNote(const feature::Text& text, int tone, std::chrono::milliseconds shown) override;
  void Close() override { w_.Close(); }
  feature::DisplayState Display() const override;
  // SetDisplay stores the display state the widget's window heard of, for
  // the capture loop. Any thread.
  void SetDisplay(const feature::DisplayState& state);
  // SetConnection hands in the configured server address and token.
  void SetConnection(std::string url, std::string token);
  // ClickControl clicks control c as the user would, on the UI thread
  // (scripts trying the client). Any thread.
  void ClickControl(Control c);
  // RunScripted runs f on the UI thread, after the clicks and calls asked
  // before it (scripts trying the client reach the windows there). Any
  // thread; nothing once the widget's window went.
  void RunScripted(std::function<void()> f);
  // The widget's window and scale, for scripts. Any thread.
  platform::Handle Window() const { return w_.Window(); }
  double Scale() const { return w_.Scale(); }
  // SetVersion and SetLinks are set once, before Run.
  void SetVersion(std::string version) { version_ = std::move(version); }
  void SetLinks(Links links) { links_ = std::move(links); }
  // OnUiThread tells whether the caller is the thread running Run, while it
  // runs.
  bool OnUiThread() const { return uiThread_.load() == std::this_thread::get_id(); }

  bool HideCapture() const override;
  std::string ExitReason() const { return w_.ExitReason(); }
  platform::Handle GameWindow() const { return gameHwnd_.load(); }
  bool GameFront() const { return gameFront_.load(); }
  bool GameAway() const { return gameAway_.load(); }
  std::optional<UpdateNote> Note() const;
  // Account is a copy of the account's values as the last poll gave them.
  AccountPrefs Account() const;
  // QueuedQuestions counts the questions not yet shown.
  size_t QueuedQuestions() const;

  // The widget this interface drives: features plug into it before Run.
  widget::Widget& widget() { return w_; }
  // HoldQuestions keeps the queued questions waiting while busy() is true
  // (another modal window of a feature is open; it posts kAppQuestions when
  // it is done); before Run.
  void HoldQuestions(std::function<bool()> busy) { holdQuestions_ = std::move(busy); }

  // --- UI thread ---
  PaintView ViewNow() const;
  // WidgetView is the View of a snapshot with the widget's own flags.
  View WidgetView(const PaintView& p) const;
  // Paint draws the widget now (redraws after a change of look or data);
  // ticking draws only the meter's running figures, and nothing while the
  // meter is not shown.
  void Paint(bool ticking = false);
  // SwitchLanguage switches the interface's language as the language picker
  // does (empty: the desktop's), keeping it in the settings.
  void SwitchLanguage(const std::string& code) { pickLanguage(code); }
  // ClickAt handles a left-button release at a logical point of the widget
  // (x as the pointer sees it; mirrored here in right-to-left layouts).
  void ClickAt(int x, int y);
  Control Hover() const { return hover_; }
  bool Enabled(int control) const {
    const PaintView p = ViewNow();
    return enabledIn(p, WidgetView(p), control);
  }
  // ClickThroughOn: clicks fall through the program's windows outside their
  // controls (the setting is on and the connection editor closed). UI thread.
  bool ClickThroughOn() const { return throughOn_; }
  ui::Dialogs& dialogs() { return dialogs_; }
  // Tips is the program's one tooltip control, for the hints of every
  // window; null before Run made it or when it could not be made.
  ui::Tips* Tips() { return tips_.get(); }
  ui::Effects& effects() { return effects_; }
  ui::Presenter& presenter() { return presenter_; }
  // Kit is the options every feature window takes from the widget, handed
  // out together (window_kit.h); its members reach this interface and its
  // widget, which outlive the windows.
  WindowKit Kit();
  // RunDialog asks a question over owner (kNone: the control widget).
  int RunDialog(platform::Handle owner, std::string_view text, std::string_view mark,
                const std::vector<std::string>& buttons, int def);

 private:
  // A question keeps its texts as keys and values until it is shown, so
  // the dialog speaks the language of that moment.
  struct Question {
    feature::Text text;
    std::vector<feature::Text> buttons;
    std::mutex mu;
    std::condition_variable_any cv;
    std::optional<int> answer;  // the one-place answer queue
  };
  class Host;
  void answerQuestions();
  void takeAccount(const std::function<AccountChange(AccountPrefs&, settingsfile::Settings&)>& take);
  void plugWindow();
  void plugApps(ui::Dispatcher& t);
  void plugPointer(ui::Dispatcher& t);
  void toggleConnection();
  void saveConnection();
  // placeEdits puts the connection fields in their boxes as shown.
  void placeEdits(const View& shown);
  Control controlAt(platform::Point device) const;
  // The pointer's logical point on the widget, x turned back when mirrored.
  platform::Point logicalAt(platform::Point device) const;
  // Press starts a slider drag, a title press or nothing; dragMove follows
  // the pointer (true when a drag or a title press took the move); endDrag
  // ends a slider drag (true when one ran).
  void press(platform::Point device);
  bool dragMove(platform::Point device);
  // enabledIn tells whether control c takes clicks: the widget's own rule,
  // then its owner section's.
  bool enabledIn(const PaintView& p, const View& v, Control c) const;
  void dragFeatureTo(int x);
  bool endDrag();
  // applyClickThrough starts or stops following the pointer for the
  // click-through; trackClickThrough is one look (timer 7).
  void applyClickThrough();
  // applyLanguage resolves the interface language and redraws every window
  // when it changed; the picker opens under its control and applies a pick.
  void applyLanguage();
  // confirmClose asks before the client closes (the close button, the
  // window's close message) and ends it on "Yes".
  void confirmClose();
  void openLanguagePick();
  void pickLanguage(const std::string& code);
  void trackClickThrough();
  ViewFlags flags() const;
  void showNotice();
  static bool swap(std::atomic<bool>& flag, bool now) { return flag.exchange(now) != now; }

  std::unique_ptr<widget::Widget> owned_;
  widget::Widget& w_;
  ui::Dialogs dialogs_;
  ui::Effects effects_;
  ui::Presenter presenter_;

  // Under mu_.
  mutable std::mutex mu_;
  feature::ClientInfo client_;
  platform::Rect gameAt_{};  // the game's window at the last tick (the capture loop's)
  feature::ServerInfo server_;
  bool clientHanded_ = false;  // a tick's record came: the next equal one draws nothing
  bool serverHanded_ = false;  // the same for the server's
  UpdateNote note_;
  std::pair<feature::Text, feature::Text> notice_;
  std::deque<std::shared_ptr<Question>> questions_;
  bool closed_ = false;

  // Under the widget's settings lock (taken through w_.Update).
  AccountPrefs account_;

  // Atomics.
  std::atomic<platform::Handle> gameHwnd_{platform::Handle::kNone};
  std::atomic<bool> gameFront_{false};
  std::atomic<bool> gameAway_{false};
  std::atomic<bool> displayOff_{false};
  std::atomic<int64_t> displayAt_{0};  // Unix milliseconds; 0: no change this run
  std::atomic<bool> inParty_{false};
  std::atomic<bool> outside_{false};
  std::atomic<bool> expTimer_{false};
  std::atomic<bool> signIn_{false};
  std::atomic<bool> signedOut_{false};
  std::atomic<Control> scripted_{0};
  std::mutex scriptedMu_;
  std::deque<std::function<void()>> scriptedCalls_;  // under scriptedMu_
  // The thread running Run, while it runs (a finished thread's id may be
  // given to a new thread).
  std::atomic<std::thread::id> uiThread_{};

  // Fixed before Run.
  std::function<bool()> holdQuestions_;
  std::string version_;
  Links links_;
  std::string connUrl_;  // under mu_
  std::string connToken_;  // under mu_; never logged

  // UI thread.
  bool answering_ = false;
  Control hover_ = 0;
  Control pressed_ = 0;
  int featureSlider_ = -1;  // the feature's slider being dragged (Plugs::Slider), -1 for none
  bool throughOn_ = false;        // the slider being dragged
  platform::Point pressAt_{};  // logical point of a title press
  bool connOpen_ = false;
  int shownHeight_ = 0;
  bool heightPaint_ = false;  // Paint answers a told change of the height
  std::unique_ptr<ui::Tips> tips_;
  std::unique_ptr<ui::Dropdown> drop_;
  std::unique_ptr<platform::controls::Edit> addressEdit_;
  std::unique_ptr<platform::controls::Edit> tokenEdit_;
  WidgetTips keptTips_;
};

}  // namespace bd::widget
