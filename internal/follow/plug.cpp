#include "follow/plug.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "applog/log.h"
#include "base/files.h"
#include "settingsfile/file.h"
#include "follow/follower.h"
#include "follow/general.h"
#include "follow/tray.h"
#include "hotkeys/hideui.h"
#include "hotkeys/owners.h"
#include "hotkeys/poll.h"
#include "hotkeys/registrar.h"
#include "hotkeys/shortcut.h"
#include "i18n/i18n.h"
#include "ui/icons.h"
#include "widget/controls.h"
#include "widget/language.h"
#include "widget/settings_actions.h"
#include "ui/dispatch.h"

namespace bd::follow {

namespace {

namespace msg = platform::msg;
using hotkeys::Owned;

const Owned& HideUiOwner() { return hotkeys::kHideUiShortcut.Of(); }

// Following is the feature's state; everything but ownFront_ is touched only
// on the UI thread. The objects bound to the control widget's window exist
// from its start to its stop.
class Following {
 public:
  Following(widget::Iface& face, std::shared_ptr<TypingWatches> typing)
      : face_(face),
        w_(face.widget()),
        p_(w_.platform()),
        typing_(std::move(typing)),
        held_(hotkeys::HeldOwner()),
        captures_([this](const Owned& o) { EndCaptureOf(o); }),
        hold_(HoldActions(), [this](uint32_t vk) { return p_.Input().AsyncKeyState(vk); }) {}

  void Tables(ui::Dispatcher& t);
  void Start(platform::Handle window);
  void Stop();

  bool HideUiHotkey(uint64_t id) { return hideOthers_ && hideOthers_->OnHotkey(id, Mono()); }
  bool HeldHotkey(uint64_t id) {
    if (!heldKey_ || !heldKey_->OnHotkey(id, Mono())) return false;
    SyncHoldTimers();
    return true;
  }
  void Watch(const platform::Message& m);

  void TakeKeyboard() {
    if (follower_) follower_->focus().TakeKeyboard();
  }
  void GiveBack() {
    if (follower_) follower_->focus().GiveBackToGame();
  }

  void PaintGeneral(const gfx::Dc& dc, const widget::View& v);
  void SettingsReplaced();
  bool ClickGeneral(widget::Control c, const widget::View& v);
  void SlideGeneral(widget::Control c, int x, const widget::View& v);
  bool ClickHeldShortcut(widget::Control c);

 private:
  std::optional<int> PointerX();
  hotkeys::Hold::Actions HoldActions();
  FocusActions MakeFocusActions();
  TrayActions MakeTrayActions();
  hotkeys::HeldShortcut::Actions HeldActions();
  hotkeys::HideOthers::Actions HideActions();
  void ApplyLooks(const settingsfile::Settings& s);

  void SetOwnFront(bool on) {
    if (ownFront_.exchange(on) != on) w_.Post(widget::kAppGameFront);
  }
  bool KeysFront() const { return face_.GameFront() || ownFront_.load(); }
  // A running typing watch, or a field of the widget being typed into (a
  // channel number), needs them too.
  bool NeedsKeys() const { return captures_.Any() || menuOpen_ || typing_->Any() || w_.plugs().WantsKeys(); }
  void Redraw() { w_.Post(widget::kAppRedraw); }
  void Save() { w_.SaveSettings(); }
  void ShowWidget();

  // HandDisplay gives the capture loop the display state just heard of.
  void HandDisplay() {
    const Display::State now = follower_->display().Now();
    face_.SetDisplay({.off = now.off, .changedAt = now.changedAt});
  }
  void ApplyKeysFront();
  void ApplyGameAway();
  void EndCaptureOf(const Owned& o);
  std::optional<int64_t> KeyDown(const platform::Message& m);
  uint32_t ModsDown();
  hotkeys::HoldSettings HoldNow() const;
  void SyncHeld();
  void SyncHoldTimers();
  hotkeys::PolledKeys Polled() const;
  void SyncPlainPoll();
  void PollPlain();
  void SetTimer(uint64_t id, std::chrono::milliseconds every, bool on, bool& running);

  widget::Iface& face_;
  widget::Widget& w_;
  platform::Platform& p_;
  std::shared_ptr<TypingWatches> typing_;
  platform::Handle window_ = platform::Handle::kNone;
  std::atomic<bool> ownFront_{false};
  bool menuOpen_ = false;
  bool trackRuns_ = false;
  bool fadeRuns_ = false;
  bool pollRuns_ = false;
  // The held window's shortcut as its feature declared it; null when no
  // feature built has one.
  const Owned* held_;
  hotkeys::Captures captures_;
  hotkeys::Hold hold_;
  hotkeys::PlainPoll poll_;
  std::unique_ptr<Follower> follower_;
  std::unique_ptr<Tray> tray_;
  std::unique_ptr<hotkeys::Registrar> registrar_;
  std::unique_ptr<hotkeys::HeldShortcut> heldKey_;
  std::unique_ptr<hotkeys::HideOthers> hideOthers_;
};

void Info(std::string_view line) { applog::Logf("{}", line); }

// OwnShown is the client's windows on the screen (visible, not minimized),
// lowest first, in the stacking's order: raising them in this order puts
// them back in it. Windows the stacking does not know (a feature's tip or
// drawer) follow, in their order on the screen, so none stays under the game;
// an input-only window (the backdrop that takes the clicks on the game) is
// none of them: it belongs right above the game, under our other windows,
// where its feature puts it, and raised over them it would take their clicks.
// Nor is a click-through window the game owns or one over all of the game
// (the Shades veil): it lies right above the game too, and raised over our
// windows it would dim them (lifted into their band, it stayed there). The
// game's own is told by its owner, not by its place: a window just shown
// stands where the window manager framed it until the window manager has
// moved it where it was asked (at 0,0 under openbox for a moment).
std::vector<platform::Handle> OwnShown(platform::Platform& p, const ui::Stacking& stacking, platform::Handle widget,
                                       platform::Handle game) {
  std::vector<platform::Handle> shown = stacking.Shown();
  // The control widget owns the other windows, which the system keeps above
  // it: it goes first, and the windows it owns then go in their order.
  if (auto it = std::ranges::find(shown, widget); it != shown.end()) std::rotate(shown.begin(), it, it + 1);
  const std::set<platform::Handle> ordered(shown.begin(), shown.end());
  const uint32_t self = p.System().ProcessId();
  const std::vector<platform::Handle> all = p.Desktop().Windows();
  platform::Rect gameRect;
  if (game != platform::Handle::kNone) {
    if (auto info = p.Desktop().Window(game)) gameRect = info->window;
  }
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (ordered.contains(*it)) continue;
    auto info = p.Desktop().Window(*it);
    if (!info || info->pid != self || !info->visible || info->minimized || info->style.inputOnly) continue;
    if (info->style.transparent && game != platform::Handle::kNone && info->owner == game) continue;
    if (info->style.transparent && !gameRect.Empty() && info->window.Intersect(gameRect) == gameRect) continue;
    shown.push_back(*it);
  }
  return shown;
}

hotkeys::Hold::Actions Following::HoldActions() {
  return {
      // The held window is asked when the shortcut acts: every feature
      // has plugged in by then.
      .toggle =
          [this] {
            if (const widget::HeldWindow& held = w_.plugs().Held(); held.toggle) held.toggle();
          },
      .sync = [this] { SyncHeld(); },
      .shown =
          [this] {
            const widget::HeldWindow& held = w_.plugs().Held();
            return held.shown && held.shown();
          },
      .warn = [](std::string_view line) { applog::Warnf("{}", line); },
      .redraw = [this] { Redraw(); },
  };
}

FocusActions Following::MakeFocusActions() {
  return {
      .gameWindow = [this] { return face_.GameWindow(); },
      .setGameFront = [this](bool on) { face_.SetGameFront(on); },
      .setOwnFront = [this](bool on) { SetOwnFront(on); },
      .needsKeys = [this] { return NeedsKeys(); },
      .onTop = [this] { return w_.Settings().onTop; },
      .shown = [this] { return OwnShown(p_, w_.stacking(), window_, face_.GameWindow()); },
      .raiseExtras = [this] { w_.RaiseExtras(); },
      // No Shades veil is placed here; the follower fills in the rest.
      .checkHidden = {},
      .placeVeil = {},
      .postGiveBack = {},
      .info = Info,
  };
}

TrayActions Following::MakeTrayActions() {
  const feature::Callbacks& cb = w_.callbacks();
  return {
      .paused = [this] { return face_.ViewNow().paused; },
      .clickThrough = [this] { return w_.Settings().clickThrough; },
      .showFromTray =
          [this] {
            if (follower_) follower_->hide().FromTray();
          },
      .show = [this] { ShowWidget(); },
      .click = [this](int control) { face_.ClickControl(static_cast<widget::Control>(control)); },
      .items = w_.plugs().TrayItems(),
      .openLogs = cb.onOpenLogs,
      // The control widget's close button: its click asks before closing.
      .confirmClose = [this] { face_.ClickControl(widget::kClose); },
      .notifyClick = {},  // the controller asks for no balloon clicks
      .menuOpen = [this](bool open) { menuOpen_ = open; },
      .giveBack = [this] { GiveBack(); },
      .error = [](std::string_view line) { applog::Errorf("{}", line); },
  };
}

hotkeys::HeldShortcut::Actions Following::HeldActions() {
  return {
      .settings = [this] { return HoldNow(); },
      .keys = [this] { return hotkeys::OwnerKeysOf(w_.Settings()); },
      .store =
          [this](hotkeys::Hotkey k) {
            w_.Update([&](settingsfile::Settings& s) {
              if (held_->write) held_->write(s, k);
            });
            Save();
          },
      .storeHold =
          [this](bool on) {
            w_.Update([&](settingsfile::Settings& s) { s.Set(*held_->hold, on); });
            Save();
          },
      .redraw = [this] { Redraw(); },
      .takeKeyboard = [this] { TakeKeyboard(); },
      .giveBack = [this] { GiveBack(); },
      .syncPlainPoll = [this] { SyncPlainPoll(); },
      .warn = [](std::string_view line) { applog::Warnf("{}", line); },
      .translate = [](std::string_view text) { return i18n::T(text); },
  };
}

hotkeys::HideOthers::Actions Following::HideActions() {
  return {
      .hiddenSetting = [this] { return w_.Settings().uiHidden; },
      .storeHidden =
          [this](bool on) {
            w_.Update([&](settingsfile::Settings& s) { s.uiHidden = on; });
            Save();
          },
      .key = [this] { return w_.Settings().hideUIKey; },
      .storeKey =
          [this](hotkeys::Hotkey k) {
            w_.Update([&](settingsfile::Settings& s) { s.hideUIKey = k; });
            Save();
          },
      .keys = [this] { return hotkeys::OwnerKeysOf(w_.Settings()); },
      // No window closes with the others instead of hiding.
      .closingOpen = {},
      .closeClosing = {},
      .reopenClosing = {},
      .gameAway = [this] { return face_.GameAway(); },
      // The feature windows read the state in effect at their next sync.
      .syncOthers = [this] { w_.SetUiHidden(hideOthers_->Hidden()); },
      .redraw = [this] { Redraw(); },
      .takeKeyboard = [this] { TakeKeyboard(); },
      .giveBack = [this] { GiveBack(); },
      .syncPlainPoll = [this] { SyncPlainPoll(); },
      .translate = [](std::string_view text) { return i18n::T(text); },
  };
}

void Following::SettingsReplaced() {
  // Imported or reset settings: the shortcuts are registered again, the
  // looks and the hide state follow, and the widget is laid out again.
  const settingsfile::Settings now = w_.Settings();
  if (heldKey_) heldKey_->RegisterSaved();
  if (hideOthers_) {
    hideOthers_->ApplyKey();
    hideOthers_->Apply();
  }
  ApplyLooks(now);
  SyncPlainPoll();
  w_.Post(widget::kAppHeight);
  Redraw();
}

void Following::ApplyLooks(const settingsfile::Settings& s) {
  const platform::PositionFlags keep{.noSize = true, .noMove = true, .noActivate = true};
  (void)p_.Windows().SetPosition(window_, {s.onTop ? platform::ZPlace::kTopmost : platform::ZPlace::kNotTopmost}, {},
                                 keep);
  // The widget works its scale and theme out again as after a change of
  // the monitor's DPI.
  (void)p_.Windows().Post(window_, msg::kDpiChanged);
}

void Following::Tables(ui::Dispatcher& t) {
  auto follower = [this](const platform::Message& m) -> std::optional<int64_t> {
    return follower_ ? follower_->OnMessage(m) : std::nullopt;
  };
  (void)t.OnSystem(msg::kWindowEvent, "follow the foreground and the game's minimizing", follower);
  (void)t.OnSystem(msg::kMouseActivate, "a click leaves the game the keyboard", follower);
  (void)t.OnSystem(msg::kPowerBroadcast, "display power", [this](const platform::Message& m) {
    if (!follower_) return std::optional<int64_t>();
    const std::optional<int64_t> answer = follower_->OnMessage(m);
    HandDisplay();
    return answer;
  });
  t.OnApp(kAppGiveBack, "give the keyboard back to the game", [this] { GiveBack(); });
  (void)t.OnTimer(Focus::kTimer, "keep above the game", [this] {
    if (!follower_) return;
    follower_->focus().KeepAboveGame(Mono());
    follower_->hide().Check();
  });
  (void)t.OnSystem(Tray::kCallback, "tray icon", [this](const platform::Message& m) -> std::optional<int64_t> {
    if (!tray_ || !tray_->OnMessage(m)) return std::nullopt;
    return 0;
  });
  t.OnApp(widget::kAppGameFront, "shortcuts follow who is in front", [this] { ApplyKeysFront(); });
  t.OnApp(widget::kAppRaiseOverGame, "our windows over the game again", [this] {
    if (follower_) follower_->focus().RaiseOverGame();
  });
  t.OnApp(widget::kAppGameAway, "the widget follows the game running", [this] { ApplyGameAway(); });
  (void)t.OnSystem(msg::kKeyDown, "shortcut capture", [this](const platform::Message& m) { return KeyDown(m); });
  (void)t.OnSystem(msg::kKillFocus, "focus lost ends the captures", [this](const platform::Message&) {
    captures_.EndAll();
    return std::optional<int64_t>(0);
  });
  (void)t.OnTimer(Focus::kRetryTimer, "a hand-back that waits for the button, tried again", [this] {
    if (follower_) follower_->focus().ButtonReleased();
  });
  (void)t.OnTimer(kTimerHoldTrack, "held window's shortcut still held", [this] {
    hold_.Track(HoldNow(), Mono());
    SyncHoldTimers();
  });
  (void)t.OnTimer(kTimerHoldFade, "held window fades", [this] {
    hold_.Fade(HoldNow(), Mono());
    SyncHoldTimers();
  });
  (void)t.OnTimer(kTimerPlainPoll, "plain shortcuts", [this] { PollPlain(); });
  for (Typist who : kTypists) {
    (void)t.OnTimer(TimerOf(who), "typing: give the game the keyboard back once the player moved on",
                    [this, who] { (void)typing_->Tick(who, Mono()); });
  }
}

void Following::Watch(const platform::Message& m) {
  if (!follower_) return;
  switch (m.id) {
    case msg::kLeftUp:
    case msg::kExitSizeMove:
      // A hand-back that waited for the button is retried once the widget
      // has handled the release or the drag.
      (void)follower_->OnMessage(m);
      break;
    case msg::kDisplayChange:
      (void)follower_->OnMessage(m);
      HandDisplay();
      break;
    default:
      break;
  }
}

void Following::Start(platform::Handle window) {
  window_ = window;
  tray_ = std::make_unique<Tray>(p_, window, MakeTrayActions());
  tray_->Add(ui::ProgramIcon(16).value_or(platform::Bitmap{}));
  w_.SetTrayShown(tray_->Shown());
  follower_ = std::make_unique<Follower>(p_, window, MakeFocusActions(), Info);
  if (auto started = follower_->Start(); !started) {
    applog::Errorf("widget: following the foreground: {}", started.error().Message());
  }
  registrar_ = std::make_unique<hotkeys::Registrar>(p_.Input(), window);
  if (held_) heldKey_ = std::make_unique<hotkeys::HeldShortcut>(*held_, HeldActions(), *registrar_, hold_, captures_);
  hideOthers_ = std::make_unique<hotkeys::HideOthers>(HideActions(), *registrar_, captures_);
  hideOthers_->Apply();
  if (heldKey_) heldKey_->RegisterSaved();
  hideOthers_->DropClashing();
  hideOthers_->ApplyKey();
  SyncPlainPoll();
  typing_->Bind(p_, window, [this] { return face_.GameWindow(); });
  // Who is in front now decides the first registration.
  w_.Post(widget::kAppGameFront);
}

void Following::Stop() {
  typing_->Unbind();
  if (tray_) tray_->Remove();
  w_.SetTrayShown(false);
  hideOthers_.reset();
  heldKey_.reset();
  // Every id ever registered on the window goes, not only those held now.
  if (registrar_) registrar_->UnregisterAll();
  registrar_.reset();
  follower_.reset();
  tray_.reset();
}

void Following::ShowWidget() {
  (void)p_.Windows().Show(window_, platform::ShowCommand::kShow);
  (void)p_.Input().SetForeground(window_);
  // The windows tucked away with the widget come back with it.
  w_.Post(widget::kAppBroughtBack);
}

void Following::ApplyKeysFront() {
  if (!registrar_) return;
  const MonoTime now = Mono();
  if (heldKey_) heldKey_->GameFront(face_.GameFront(), now);
  SyncHoldTimers();
  bool changed = false;
  // Only a change of who is in front re-decides: a shortcut another program
  // holds is tried (and reported) once each time the game or the client
  // comes to the front, not on every foreground event in between.
  const bool front = KeysFront();
  const std::vector<uint64_t> refused =
      front != registrar_->Front() ? registrar_->SetFront(front) : std::vector<uint64_t>{};
  for (uint64_t id : refused) {
    // The system refused a shortcut: the owner shows why.
    if (heldKey_ && id == held_->id) heldKey_->RegisterSaved();
    if (id == HideUiOwner().id) hideOthers_->ApplyKey();
    changed = true;
  }
  hideOthers_->ApplyKey();
  SyncPlainPoll();
  if (changed) Redraw();
}

void Following::ApplyGameAway() {
  if (!follower_) return;
  if (face_.GameAway()) {
    (void)p_.Windows().Show(window_, platform::ShowCommand::kHide);
    return;
  }
  // Back with the game: shown without taking the keyboard from it (the icon
  // bar stands for the widget in minimal mode).
  if (!w_.Settings().minimal) (void)p_.Windows().Show(window_, platform::ShowCommand::kShowNoActivate);
  Redraw();
}

void Following::EndCaptureOf(const Owned& o) {
  const MonoTime now = Mono();
  if (&o == held_ && heldKey_) heldKey_->EndCapture(now);
  if (&o == &HideUiOwner() && hideOthers_) hideOthers_->EndCapture(now);
}

uint32_t Following::ModsDown() { return hotkeys::ModsDown(p_.Input()); }

std::optional<int64_t> Following::KeyDown(const platform::Message& m) {
  const Owned* receiver = captures_.Receiver();
  if (!receiver || !registrar_) {
    // No shortcut is being chosen: a field of the widget that is typed into
    // takes the key.
    if (w_.plugs().Key(m.wParam)) return 0;
    return std::nullopt;
  }
  const auto vk = static_cast<uint32_t>(m.wParam);
  const MonoTime now = Mono();
  if (receiver == held_ && heldKey_) {
    heldKey_->CaptureKey(vk, ModsDown(), now);
    heldKey_->KeysEaten();
    return 0;
  }
  if (receiver == &HideUiOwner()) {
    hideOthers_->CaptureKey(vk, ModsDown(), now);
    return 0;
  }
  return std::nullopt;
}

hotkeys::HoldSettings Following::HoldNow() const {
  if (!held_) return {};
  const settingsfile::Settings s = w_.Settings();
  return {.key = held_->read ? held_->read(s) : hotkeys::Hotkey{},
          .hold = held_->hold && s.Get(*held_->hold),
          .staySeconds = held_->staySeconds ? static_cast<int>(s.Get(*held_->staySeconds)) : 0};
}

void Following::SyncHeld() {
  const widget::HeldWindow& held = w_.plugs().Held();
  if (!held.sync) return;
  const hotkeys::HoldSettings s = HoldNow();
  held.sync(hold_.Holding() || hold_.Fading(), hold_.Alpha(s.staySeconds, Mono()));
}

void Following::SetTimer(uint64_t id, std::chrono::milliseconds every, bool on, bool& running) {
  if (on == running || window_ == platform::Handle::kNone) return;
  running = on;
  if (on) {
    (void)p_.Windows().SetTimer(window_, id, every);
  } else {
    (void)p_.Windows().KillTimer(window_, id);
  }
}

void Following::SyncHoldTimers() {
  SetTimer(kTimerHoldTrack, hotkeys::Hold::kTrackEvery, hold_.TrackTimer(), trackRuns_);
  SetTimer(kTimerHoldFade, hotkeys::Hold::kFadeEvery, hold_.FadeTimer(), fadeRuns_);
}

hotkeys::PolledKeys Following::Polled() const {
  // Every declared owner's key, in rank order; a held key feeds the hold
  // at every turn while it runs.
  const settingsfile::Settings s = w_.Settings();
  hotkeys::PolledKeys keys;
  for (const Owned* o : hotkeys::Owners()) {
    if (o->id == 0 || !o->read) continue;
    keys.push_back({.id = o->id,
                    .key = o->read(s),
                    .ownCapture = captures_.Running(*o),
                    .repeats = o == held_ && hold_.Holding()});
  }
  return keys;
}

void Following::SyncPlainPoll() {
  // No built feature has a window that Esc closes.
  if (auto run = poll_.Sync(Polled(), false)) SetTimer(kTimerPlainPoll, hotkeys::PlainPoll::kEvery, *run, pollRuns_);
}

void Following::PollPlain() {
  bool blocking = false;
  for (const Owned* o : hotkeys::Owners()) blocking = blocking || (!o->captureHoldsOwnOnly && captures_.Running(*o));
  const hotkeys::PollFacts facts{.gameInFront = face_.GameFront(), .blockingCapture = blocking, .escCloses = false};
  const auto result = poll_.Poll(Polled(), facts, [this](uint32_t vk) { return p_.Input().AsyncKeyState(vk); });
  for (uint64_t id : result.ids) (void)w_.plugs().Hotkey(id);
}

void Following::PaintGeneral(const gfx::Dc& dc, const widget::View& v) {
  GeneralLook look;
  look.settings = w_.Settings();
  look.hover = face_.Hover();
  look.capturing = hideOthers_ && hideOthers_->Capturing();
  if (hideOthers_) look.hideNote = hideOthers_->NoteText();
  look.languageLabel = widget::LanguageLabel(face_.Account(), look.settings);
  DrawGeneral(dc, widget::Layout(v), look);
}

std::optional<int> Following::PointerX() {
  auto at = p_.Desktop().CursorPos();
  auto info = p_.Desktop().Window(window_);
  if (!at || !info || w_.Scale() <= 0) return std::nullopt;
  int x = static_cast<int>(std::floor((at->x - info->client.x0) / w_.Scale()));
  const settingsfile::Settings s = w_.Settings();
  // The layout is the unmirrored one: a right-to-left picture is turned back.
  if (widget::Mirrored(s.language, s.minimal)) x = widget::kWidgetWidth - 1 - x;
  return x;
}

void Following::SlideGeneral(widget::Control c, int x, const widget::View& v) {
  const widget::Controls m = widget::Layout(v);
  bool changed = false;
  w_.Update([&](settingsfile::Settings& s) { changed = GeneralChange(s, c, m, x); });
  // The other windows follow their settings when the widget is drawn again.
  if (changed) Redraw();
}

bool Following::ClickGeneral(widget::Control c, const widget::View& v) {
  if (hideOthers_ && hideOthers_->Click(c, Mono())) return true;
  if (c == general::kSaveLogs) {
    if (w_.callbacks().onSaveLogs) w_.callbacks().onSaveLogs();
    return true;
  }
  const widget::Controls m = widget::Layout(v);
  const std::optional<int> x = PointerX();
  bool changed = false;
  w_.Update([&](settingsfile::Settings& s) { changed = GeneralChange(s, c, m, x); });
  if (!changed) return false;
  Save();
  const settingsfile::Settings s = w_.Settings();
  switch (c) {
    case general::kOnTop:
    case general::kAutoSize:
    case general::kSizeDown:
    case general::kSizeUp:
      ApplyLooks(s);
      w_.Post(widget::kAppHeight);
      break;
    default:
      break;
  }
  Redraw();
  return true;
}

bool Following::ClickHeldShortcut(widget::Control c) {
  if (!heldKey_ || c == 0) return false;
  const MonoTime now = Mono();
  const Owned::Controls& row = held_->controls;
  if (c == row.capture) {
    if (heldKey_->Capturing()) {
      heldKey_->EndCapture(now);
    } else {
      heldKey_->StartCapture(now);
    }
  } else if (c == row.clear) {
    heldKey_->Clear(now);
  } else if (c == row.hold) {
    if (HoldNow().key.vk == 0) return false;
    heldKey_->ToggleHold(now);
  } else {
    return false;
  }
  SyncHoldTimers();
  Redraw();
  return true;
}

}  // namespace

std::shared_ptr<TypingWatches> PlugInto(widget::Iface& face) {
  auto typing = std::make_shared<TypingWatches>();
  auto f = std::make_shared<Following>(face, typing);
  face.widget().Plug([f](ui::Dispatcher& tables, widget::Widget&) { f->Tables(tables); });
  widget::Plugs& plugs = face.widget().plugs();
  widget::Section general = GeneralSection();
  general.paint = [f](const gfx::Dc& dc, widget::Rect, const widget::View& v) { f->PaintGeneral(dc, v); };
  general.click = [f](widget::Control c, const widget::View& v) { return f->ClickGeneral(c, v); };
  // The opacity and its solid text mean something only while translucent.
  widget::Widget& w = face.widget();
  general.enabled = [&w](widget::Control c, const widget::View&) {
    return (c != general::kOpacity && c != general::kSolidText) || w.Settings().translucent;
  };
  widget::SetSectionLayout(kTabGeneral, GeneralLayout);
  (void)plugs.AddSection(std::move(general));
  // The opacity and the icon's size follow the pointer while it is pressed
  // on them; the widget saves when it comes up.
  plugs.OnSlider({.name = "general sliders",
                  .takes = [&w](widget::Control c, const widget::View&) {
                    return c == general::kIconSize || (c == general::kOpacity && w.Settings().translucent);
                  },
                  .dragTo = [f](widget::Control c, int x, const widget::View& v) { f->SlideGeneral(c, x, v); },
                  .release = {}});
  plugs.OnClick("held window's shortcut",
                [f](widget::Control c, const widget::View&) { return f->ClickHeldShortcut(c); });
  plugs.OnSettingsReplaced("shortcuts and looks", [f] { f->SettingsReplaced(); });
  plugs.OnWatch("follow the game", [f](const platform::Message& m) { f->Watch(m); });
  // The widget's own fields take the keyboard through the focus code.
  plugs.SetKeyboard({.take = [f] { f->TakeKeyboard(); }, .giveBack = [f] { f->GiveBack(); }});
  plugs.OnStart("follow the game", [f](platform::Handle window) { f->Start(window); });
  plugs.OnStop("follow the game", [f] { f->Stop(); });
  // The held window is asked last: every other owner sees a press first.
  plugs.OnHotkey("hide other windows", [f](uint64_t id) { return f->HideUiHotkey(id); });
  plugs.OnHotkey("held window", [f](uint64_t id) { return f->HeldHotkey(id); });
  return typing;
}

}  // namespace bd::follow
