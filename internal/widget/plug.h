// Plugs: where features hang their parts of the control widget. A feature
// registers, before the UI thread starts, the section of its tab (its tab
// button, the controls it owns with their names and hover texts, whether
// the tab is offered, how the section paints, which clicks it takes, its
// hints over labels) and any click handlers that must see a click before
// the widget's own tables. A feature that is not built registers nothing,
// so its tab button is not offered and its controls do nothing: there is no
// empty or pretend tab.
//
// Control numbers are one space: every number belongs to the one owner that
// declared it (a section, the widget's own frame, a feature's click step),
// and the widget refuses to start when two owners claim one number.
//
// The tables are filled once, before Run, and only read afterwards (on the
// UI thread), so they need no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "gfx/dc.h"
#include "platform/types.h"
#include "platform/windows.h"
#include "ui/hints.h"
#include "ui/places.h"
#include "ui/stacking.h"
#include "widget/layout.h"
#include "widget/view.h"

namespace bd::widget {

// ControlDesc is one control as its owner declares it: its fixed number,
// its one name in the code (traces, errors) and its English hover text
// (also the key of its translations; empty: no hint).
struct ControlDesc {
  Control id = 0;
  std::string_view name{};
  std::string_view hint{};
};

// Section is one tab's body as its feature provides it. Every function may
// be empty: an empty offered means "always offered", an empty paint draws
// nothing, an empty click takes nothing, empty hints give none.
struct Section {
  int tab = 0;
  std::string name{};  // for traces and tests: the feature's name
  TabButton button{};  // id 0: the tab has no button in the strip
  // The controls the section owns (its tab button is claimed with them);
  // their hover texts are the section's table of hints.
  std::vector<ControlDesc> controls{};
  // Offered tells whether the tab button shows in v (the feature may hide
  // its tab, e.g. while it is switched off).
  std::function<bool(const View& v)> offered{};
  // Paint draws the section into body (logical pixels of the widget).
  std::function<void(const gfx::Dc& dc, Rect body, const View& v)> paint{};
  // Click handles a click on control c of this tab; true when it took it.
  std::function<bool(Control c, const View& v)> click{};
  // Hints are the section's hover hints over its labels in v (its
  // controls' hints are their texts in controls).
  std::function<std::vector<ui::Hint>(const View& v)> hints{};
  // Enabled tells whether control c of the section takes clicks in v (it
  // is drawn disabled when not); empty: all do.
  std::function<bool(Control c, const View& v)> enabled{};
  // HintNow is a control's hover text that follows the state, in place of
  // its table's; empty (or an empty text): the table's.
  std::function<std::string(Control c, const View& v)> hintNow{};
  // StageHints are the hints over the section's labels in the minimal
  // widget while its feature is on the stage (v.stage is its tab).
  std::function<std::vector<ui::Hint>(const View& v)> stageHints{};
  // StagePaint draws what stands for the EXP meter in the minimal widget
  // while the feature is on the stage (v.stage is its tab).
  std::function<void(const gfx::Dc& dc, const View& v)> stagePaint{};
};

// ExpRows are a feature's rows on the widget's own EXP tab: the settings of
// the meter's window, which shows the meter that the full widget then has
// no room for. The feature owns their controls (claimed with them), lays
// them out (the EXP tab's layout; bottom is the lowest line they draw),
// draws them, tells which take clicks and gives the hints over their
// labels; their clicks reach it through its click step, as the window's
// and the shortcut's do.
struct ExpRows {
  std::string name{};
  std::vector<ControlDesc> controls{};
  SectionLayout layout{};
  int bottom = 0;
  std::function<void(const gfx::Dc& dc, const View& v)> paint{};
  std::function<bool(Control c, const View& v)> enabled{};
  std::function<std::vector<ui::Hint>(const View& v)> hints{};
};

// ClickStep is a named click handler run before the widget's own tables;
// true when it took the click (the later steps and tables then do not run).
struct ClickStep {
  std::string name{};
  std::function<bool(Control c, const View& v)> run{};
};

// HotkeyStep is a named shortcut owner: it is offered every pressed
// shortcut (a registered hotkey or a polled plain key) by id, in the order
// the owners were added, and answers true when the id is its own.
struct HotkeyStep {
  std::string name{};
  std::function<bool(uint64_t id)> run{};
};

// StartStep and StopStep are named steps run on the UI thread when the control widget's
// window has been made (start: feature windows owned by it are made here)
// or is going (stop: they are destroyed and their places saved).
struct StartStep {
  std::string name;
  std::function<void(platform::Handle widgetWindow)> run;
};
struct StopStep {
  std::string name;
  std::function<void()> run;
};

// WatchStep sees every message of the control widget's window before the
// widget's tables answer it, without answering it: a feature that must also
// hear a message another owner answers (a button release, a drag's end, the
// monitors changing) watches it.
struct WatchStep {
  std::string name;
  std::function<void(const platform::Message& m)> run;
};

// KeyStep is a named key owner of the control widget's window: a feature
// that types into a field of the widget (a channel number) wants the
// keyboard while typing and takes the key presses that reach the window.
struct KeyStep {
  std::string name{};
  std::function<bool()> typing{};           // it wants the keys now
  std::function<void(uint64_t key)> key{};  // a key pressed while it types
};

// Keyboard is the hand-over of the keyboard between the game and the
// widget, which the code following the foreground owns: take brings the
// widget to the front with the focus, giveBack returns the foreground to
// the game when it came from there.
struct Keyboard {
  std::function<void()> take{};
  std::function<void()> giveBack{};
};

// SliderStep is a feature's slider on the control widget: a press on one
// of its controls starts a drag that follows the pointer until the button
// comes up, and the widget saves the settings at the end like after any
// slider.
struct SliderStep {
  std::string name{};
  // takes tells whether a press on control c in v starts this slider's drag.
  std::function<bool(Control c, const View& v)> takes{};
  // dragTo follows the pointer's logical x on the widget (first at the press).
  std::function<void(Control c, int x, const View& v)> dragTo{};
  // release ends the drag, before the save; may be empty.
  std::function<void()> release{};
};

// HeldWindow is a feature's window that a held shortcut shows: the code
// following the game owns the shortcut's keys, its hold and its fade, and
// drives the window through these. UI thread.
struct HeldWindow {
  // sync shows the window at alpha while holding or fading, hides it when
  // neither (the window's own switch decides then).
  std::function<void(bool holdingOrFading, uint8_t alpha)> sync{};
  // shown tells whether the window is on the screen now.
  std::function<bool()> shown{};
  // toggle switches the window on or off, as a press of its shortcut does.
  std::function<void()> toggle{};
};

// StackBand is the band of the client's stacking a feature's windows lie in:
// the floating buttons lowest, then the control widget and the groups of
// feature windows (the one opened last highest), then the popups.
enum class StackBand { kButton, kGroup, kPopup };

// StackStep declares a feature's windows' place in the stacking. Slots order
// the entries of one band: buttons lowest first; groups in their table
// order, which breaks the ties of groups never opened; the control widget's
// own group comes before every group. UI thread.
struct StackStep {
  std::string name{};
  StackBand band = StackBand::kGroup;
  int slot = 0;
  // windows are the current handles, the group's head first (kNone for a
  // window that does not exist now).
  std::function<std::vector<platform::Handle>()> windows{};
};

// BesideNow is a window placed with the control widget as it is now: its
// size when it goes where the widget places it, or where it stands because
// the player put it there (the others keep clear of it); neither while it is
// switched off. A large window over the game tells its size while it is open
// and, while it shows at a place the widget gave it, that place (`shows`):
// the large windows placed after it keep clear of it there.
struct BesideNow {
  std::optional<img::Point> size{};
  std::optional<img::Rect> stands{};
  std::optional<img::Rect> shows{};
};

// OverGameNow is a large window's BesideNow from its window h: where it
// shows (placed by the widget) or stands (placed by the player, the flag
// `placed`); nothing while it is not on screen.
BesideNow OverGameNow(platform::Platform& p, platform::Handle h, bool placed);

// BesideStep declares a window that stands where the control widget places
// it until the player puts it elsewhere: a floating button, a feature window
// beside the widget or a large window over the game. The widget places them
// all together (buttons by slot, then windows by slot, then the large
// windows on screen, the one asking last), so none covers another, the
// widget or the game's minimap and status bar. UI thread.
struct BesideStep {
  std::string name{};
  ui::PlaceKind kind = ui::PlaceKind::kButton;
  int slot = 0;
  std::function<BesideNow()> now{};
};

// TrayItem is a feature's entry in the tray icon's menu.
struct TrayItem {
  std::string text{};  // English; the menu translates it
  std::function<void()> run{};
};

class Plugs {
 public:
  // AddSection gives a tab its section and claims its controls; a tab has
  // one owner, so a second section for the same tab is an error.
  Result<void> AddSection(Section s);
  // Claim declares controls that owner takes outside any section (the
  // widget's frame, a feature's click step). A number claimed twice is kept
  // by its first owner and makes Refused tell why.
  void Claim(std::string_view owner, std::span<const ControlDesc> controls);
  // Refused is the first conflict of two claims, with both owners and the
  // number; none while every number has one owner.
  std::optional<Error> Refused() const;
  // Owner names the owner of control c, empty when no one claimed it.
  std::string Owner(Control c) const;
  // HintOf is control c's hover text as its owner declared it.
  std::string_view HintOf(Control c) const;

  // OnViewFlags adds a feature's part of the widget's flags (a feature that
  // takes the stage says so there); FillFlags runs them in the order added.
  // Any thread: each reads only what its feature publishes for any thread.
  void OnViewFlags(std::function<void(ViewFlags&)> fill) { flags_.push_back(std::move(fill)); }
  void FillFlags(ViewFlags& f) const;
  // TabButtons are the buttons of the sections offered in v, by slot.
  std::vector<TabButton> TabButtons(const View& v) const;
  // Enabled is the rule of c's owner section for c in v; true for a
  // control no section owns or without a rule.
  bool Enabled(Control c, const View& v) const;
  // HintNow is the text c's owner section gives for c in v now; empty for
  // none.
  std::string HintNow(Control c, const View& v) const;
  // StageHints are the stage section's labels' hints (v.stage's).
  std::vector<ui::Hint> StageHints(const View& v) const;
  // PaintStage draws the stage section's minimal view (v.stage's).
  void PaintStage(const gfx::Dc& dc, const View& v) const;
  // OnClick adds a click step; steps run in the order they were added.
  void OnClick(std::string name, std::function<bool(Control c, const View& v)> run);

  // OnHotkey adds a shortcut owner; Hotkey offers id to the owners in order
  // and tells whether one took it.
  void OnHotkey(std::string name, std::function<bool(uint64_t id)> run);
  bool Hotkey(uint64_t id) const;

  // OnWheel adds a wheel owner of the control widget's window (lists in its
  // sections); Wheel offers a wheel message to them in order.
  void OnWheel(std::string name, std::function<bool(const platform::Message& m)> run);
  bool Wheel(const platform::Message& m) const;
  // OnKey adds a key owner; Key offers a pressed key to the first owner
  // that types and tells whether one took it; WantsKeys tells whether one
  // types (the keyboard is then not handed back to the game).
  void OnKey(KeyStep s);
  bool Key(uint64_t key) const;
  bool WantsKeys() const;
  // SetKeyboard gives the keyboard hand-over (one owner: the last set
  // wins); TakeKeyboard and GiveBackKeyboard do nothing without one.
  void SetKeyboard(Keyboard k) { keyboard_ = std::move(k); }
  void TakeKeyboard() const;
  void GiveBackKeyboard() const;

  // OnSlider adds a feature's slider; SliderFor is the index of the slider
  // a press on c in v starts, -1 for none; Slider is the slider at index.
  void OnSlider(SliderStep s);
  int SliderFor(Control c, const View& v) const;
  const SliderStep& Slider(int index) const { return sliders_.at(static_cast<size_t>(index)); }

  // OnWatch adds a watcher; Watch shows m to the watchers in order.
  void OnWatch(std::string name, std::function<void(const platform::Message& m)> run);
  void Watch(const platform::Message& m) const;

  // OnStart and OnStop add window life steps; starts run in the order they
  // were added, stops in the reverse order (the last made goes first).
  void OnStart(std::string name, std::function<void(platform::Handle widgetWindow)> run);
  void OnStop(std::string name, std::function<void()> run);
  // Start and Stop run the life steps (the widget, on its UI thread). Stop
  // runs its steps once, however often it is called.
  void Start(platform::Handle widgetWindow);
  void Stop();

  // OnSettingsReplaced adds a step run on the UI thread after the settings
  // were replaced whole (an import or a reset to the defaults): the feature
  // brings its windows in line with them. Steps run in the order added.
  void OnSettingsReplaced(std::string name, std::function<void()> run);
  void SettingsReplaced() const;

  // SetHeldWindow gives the window the held shortcut shows (one owner: the
  // last set wins); Held is it, every slot empty while none was set.
  void SetHeldWindow(HeldWindow w) { held_ = std::move(w); }
  const HeldWindow& Held() const { return held_; }

  // OnTrayItem adds a feature's entry to the tray icon's menu; TrayItems
  // are the entries in the order they were added.
  void OnTrayItem(TrayItem item) { tray_.push_back(std::move(item)); }
  const std::vector<TrayItem>& TrayItems() const { return tray_; }

  // OnStacked declares a feature's windows in the stacking; Stacked is the
  // stacking's windows now, the control widget's window heading the first
  // group (the tooltip is the widget's to add).
  void OnStacked(StackStep s) { stacked_.push_back(std::move(s)); }
  ui::StackedWindows Stacked(platform::Handle widgetWindow) const;

  // OnBeside declares a window beside the widget; Besides are the steps,
  // buttons by slot first, then windows by slot.
  void OnBeside(BesideStep s) { beside_.push_back(std::move(s)); }
  std::vector<const BesideStep*> Besides() const;
  // SetStandIn names the window that stands in for the widget on the screen
  // while the widget's own window is hidden (the icon bar of minimal mode):
  // its rectangle in screen pixels while it stands in, nullopt otherwise.
  // The windows beside the widget stand beside it then. One owner: the last
  // set wins. StandIn asks it; nullopt when none is set.
  void SetStandIn(std::function<std::optional<img::Rect>()> rect) { standIn_ = std::move(rect); }
  std::optional<img::Rect> StandIn() const { return standIn_ ? standIn_() : std::nullopt; }

  // SetExpRows gives the EXP tab its feature's rows and claims their
  // controls; the tab has one such owner, so a second is an error. Rows
  // are those given, nullptr while none were.
  Result<void> SetExpRows(ExpRows rows);
  const ExpRows* Rows() const { return rows_ ? &*rows_ : nullptr; }
  // PaintRows draws the rows of the EXP tab shown in v; false when it has
  // none (the tab then shows the meter).
  bool PaintRows(const gfx::Dc& dc, const View& v) const;

  // SectionOf is the tab's section, nullptr when no feature provides it.
  const Section* SectionOf(int tab) const;
  // Offered tells whether tab has a section that is offered in v.
  bool Offered(int tab, const View& v) const;
  // Tabs are the tabs that have a section, in order.
  std::vector<int> Tabs() const;

  // Click offers c to the click steps in order, then to the section of the
  // tab shown in v; true as soon as one took it.
  bool Click(Control c, const View& v) const;
  // Paint draws the shown tab's section; false when it has none.
  bool Paint(const gfx::Dc& dc, Rect body, const View& v) const;
  // Hints are the shown tab's section hints (none without a section).
  std::vector<ui::Hint> Hints(const View& v) const;

  // The click steps' names, for traces and tests.
  std::vector<std::string> ClickSteps() const;
  std::vector<std::string> LifeSteps() const;

 private:
  std::map<int, Section> sections_;
  std::optional<ExpRows> rows_;
  struct Claimed {
    std::string owner;
    ControlDesc desc;
  };
  std::map<Control, Claimed> claims_;
  std::optional<std::string> refused_;
  std::vector<std::function<void(ViewFlags&)>> flags_;
  // ownerSection is the section that claimed c, null for another owner.
  const Section* ownerSection(Control c) const;
  std::vector<ClickStep> clicks_;
  std::vector<HotkeyStep> hotkeys_;
  std::vector<std::pair<std::string, std::function<bool(const platform::Message&)>>> wheels_;
  std::vector<WatchStep> watches_;
  std::vector<KeyStep> keys_;
  Keyboard keyboard_;
  std::vector<SliderStep> sliders_;
  std::vector<StartStep> starts_;
  std::vector<StopStep> stops_;
  std::vector<StopStep> replaced_;
  std::vector<TrayItem> tray_;
  std::vector<StackStep> stacked_;
  std::vector<BesideStep> beside_;
  std::function<std::optional<img::Rect>()> standIn_;
  HeldWindow held_;
  bool stopped_ = false;
};

// FillTabs puts the tab strip's buttons into v: the EXP tab's and those of
// the sections plugs offer in v, by slot.
void FillTabs(View& v, const Plugs& plugs);

}  // namespace bd::widget
