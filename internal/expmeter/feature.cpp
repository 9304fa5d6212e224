/*
 * Joins the EXP meter window, the clock window, the button and the shortcut to the widget. Plug
 * makes one Plugged, shares it with the callbacks it registers, and leaves the two windows unmade
 * until the widget's start callback runs. From then on clicks, drags, messages and timers reach
 * Plugged, which changes the widget's settings first and then lets the windows and the button
 * follow by syncing from those settings. The windows hold no settings of their own here: they ask
 * for them through hooks. After the stop callback the windows are gone while the callbacks may
 * still run, so they test the pointers before use.
 */
#include "expmeter/feature.h"

#include "applog/log.h"
#include "expmeter/bar_button.h"
#include "expmeter/button.h"
#include "expmeter/clock_tab.h"
#include "expmeter/clock_window.h"
#include "expmeter/controls.h"
#include "expmeter/expwin_window.h"
#include "expmeter/keys.h"
#include "expmeter/shortcut.h"
#include "expmeter/tab.h"
#include "i18n/i18n.h"
#include "ui/controls.h"
#include "ui/scale.h"
#include "ui/theme.h"
#include "widget/controls.h"
#include "widget/hints.h"
#include "widget/iface.h"
#include "widget/language.h"
#include "widget/settings_actions.h"
#include "winbuttons/kit.h"

namespace bd::expmeter {

using settingsfile::Settings;

// Plugged is the feature's part on the widget: its windows, its button kit
// and the auto rule's memory. UI thread, but for its making.
struct Plugged {
  // Both references point into the widget's side, so the widget has to outlive this struct and
  // every callback that shares it.
  explicit Plugged(widget::Iface& f) : face(f), w(f.widget()) {}
  widget::Iface& face;
  widget::Widget& w;
  std::unique_ptr<ExpWindow> win;
  std::unique_ptr<ClockWindow> clock;
  std::shared_ptr<winbuttons::Kit> kit;
  // Carried from one Step to the next; the rule can only tell a new record from an old one through
  // it.
  AutoState autoState;

  // Takes settings, client and server from a single PaintView, so one drawing never mixes figures
  // of two moments. The stage flags are worked out here because ExpWindow passes them to ExpOpen
  // to decide whether it shows.
  ExpNow Now() const {
    const widget::PaintView p = face.ViewNow();
    ExpNow n;
    n.settings = p.settings;
    n.client = p.client;
    n.server = p.server;
    n.paused = p.paused;
    n.widgetView = face.WidgetView(p);
    n.sendEnabled = widget::EnabledIn(p, widget::kSendNow);
    n.stage.offStage = face.GameAway() || w.UiHidden() || w.Tucked();
    // Either condition is enough: a widget view whose stage is 0 or higher, or a client record
    // that says outsideMap. A stage of -1 with outsideMap false leaves the flag off.
    n.stage.storeHolds = n.widgetView.stage >= 0 || p.client.outsideMap;
    return n;
  }

  // The change is applied before the save, so what is saved already contains it. Slide does
  // without this, since it runs for each step of a drag.
  void Keep(const std::function<void(Settings&)>& change) {
    w.Update(change);
    w.SaveSettings();
  }

  // ExpWindow::Sync ends by calling its synced hook, which syncs the kit, so the kit is synced
  // directly only while there is no window object, before Start or after Stop.
  void SyncWin() {
    if (win) {
      win->Sync();
    } else if (kit) {
      kit->Sync();
    }
  }

  // Step runs the auto rule on the record the widget shows now; a record
  // that did not change changes nothing, so running it on every redraw is
  // running it on every new record.
  void Step() {
    const AutoStep step = ExpAutoStep(autoState, face.ViewNow().client);
    // Stored before the early return below, so a record that asks for nothing still counts as seen
    // and is not judged against an older state next time.
    autoState = step.state;
    const AutoWant want = WantOf(step, w.Settings());
    if (want == AutoWant::kNone) return;
    applog::Debugf("expmeter: auto {} the window", want == AutoWant::kOpen ? "opens" : "closes");
    // expWinAuto is tested again inside the change, against the settings being changed and not the
    // reading WantOf had; if the rule was switched off in between, expWinOff stays as it is.
    Keep([want](Settings& s) {
      if (s.expWinAuto) s.expWinOff = want == AutoWant::kClose;
    });
    SyncWin();
    face.Paint();
  }

  // ToggleWindow is the "Window" switch: the shortcut and the icon bar's
  // button act as it.
  void ToggleWindow() { (void)Click(kWindow); }

  // Returns true when the control belongs to the meter, even if nothing changed, and false when
  // ClickExpWin does not know it either. The special controls are handled first because they need
  // the kit, the clock or no action at all.
  bool Click(widget::Control c) {
    if (c == kKeyBox || c == kNoShortcut) {
      // Without a kit there is no shortcut to capture or clear, yet the click still counts as
      // taken and the widget is repainted.
      if (kit) (c == kKeyBox ? kit->SwitchCapture() : kit->ClearKey());
      face.Paint();
      return true;
    }
    if (c == kSmaller || c == kBigger) {
      // Steps the size of the kWindowExp kind by one, down or up. The new scale reaches the window
      // through the scale hook when SyncWin runs, so the settings must change first.
      w.Update([c](Settings& s) { s.StepWindowSize(settingsfile::kWindowExp, c == kSmaller ? -1 : 1); });
      w.SaveSettings();
      SyncWin();
      face.Paint();
      return true;
    }
    if (c == kOpacity || c == kButtonSize) return true;  // the sliders act on the press and the drag
    if (c == kClockOnOff) {
      Keep([](Settings& s) { s.Set(kClockOn, !s.Get(kClockOn)); });
      if (clock) clock->Sync();
      face.Paint();
      return true;
    }
    // The change runs inside Update and reports back through took, which is read straight after.
    // An unknown control returns before anything is saved or synced.
    bool took = false;
    w.Update([&](Settings& s) { took = ClickExpWin(s, c); });
    if (!took) return false;
    w.SaveSettings();
    SyncWin();
    // Not redundant after SyncWin: when the window cannot be created, ExpWindow::Sync returns
    // without calling synced, and the button would keep the look of the former settings.
    if (kit) kit->Sync();
    face.Paint();
    return true;
  }

  bool ClockClick(widget::Control c) {
    if (c == kClockSmaller || c == kClockBigger) {
      Keep([c](Settings& s) { s.StepWindowSize(kClockKind, c == kClockSmaller ? -1 : 1); });
    } else if (c == kClockOpacitySlider) {
      // Returns before the sync and the repaint below, as a plain click on the slider changes
      // nothing.
      return true;  // the slider acts on the press and the drag
    } else {
      bool took = false;
      w.Update([&](Settings& s) { took = ClickClock(s, c); });
      if (!took) return false;
      w.SaveSettings();
    }
    if (clock) clock->Sync();
    face.Paint();
    return true;
  }

  // Turns the pointer's x into a value using the control's rectangle in the current layout; a
  // control missing from that layout is ignored. Each branch returns early when the value is the
  // one already set, so a drag that stays within one step costs no update or repaint.
  void Slide(widget::Control c, int x, const widget::View& v) {
    const widget::Controls m = widget::Layout(v);
    auto it = m.find(c);
    if (it == m.end()) return;
    if (c == kOpacity) {
      const int value = SliderValue(x, it->second);
      if (value == w.Settings().expWinOpacity) return;
      w.Update([value](Settings& s) { s.expWinOpacity = value; });
      // Opacity moves and resizes nothing, so a redraw is enough. DrawNow keeps the look's alphas
      // among what it last drew, and a change in them leads to a new picture.
      if (win) win->DrawNow();
    } else if (c == kButtonSize) {
      const int step = ui::StepAt(it->second, x);
      if (winbuttons::SizeStep(w.Settings().expButtonSize) == step) return;
      // A step of 100 is stored as 0 and any other step as its own number. The comparison above
      // therefore reads the stored number through SizeStep instead of comparing it raw.
      w.Update([step](Settings& s) { s.expButtonSize = step == 100 ? 0 : step; });
      if (kit) kit->Sync();
    } else if (c == kClockOpacitySlider) {
      const int value = SliderValue(x, it->second);
      if (value == ClockOpacityNow(w.Settings())) return;
      w.Update([value](Settings& s) { s.Set(kClockOpacity, int64_t{value}); });
      if (clock) clock->Sync();
    }
    face.Paint();
  }

  // A slider takes the drag only while the thing it adjusts is switched on; a control that is none
  // of the three is refused.
  bool Slides(widget::Control c) const {
    const Settings s = w.Settings();
    if (c == kOpacity) return !s.expWinOff;
    if (c == kButtonSize) return !s.expButtonOff;
    if (c == kClockOpacitySlider) return s.Get(kClockOn);
    return false;
  }

  // FollowClock brings the clock in line after a redraw (a new theme, scale
  // or place beside the widget); it paints only what changed.
  void FollowClock() {
    if (clock) clock->Sync();
  }

  platform::Point Beside(std::string_view name, img::Point size) {
    // The widget's own arrangement of slots comes first. Only when it has no place for this name
    // is one worked out from the widget's rectangle and the monitor's work area, and either stays
    // a default rectangle if its lookup fails.
    if (auto at = w.PlaceBeside(name, size)) return *at;
    platform::Rect widgetRect, work;
    platform::Platform& p = w.platform();
    if (auto info = p.Desktop().Window(w.Window())) widgetRect = info->window;
    if (auto m = p.Desktop().MonitorOf(w.Window())) work = m->work;
    return ui::BesideWidget(widgetRect, work, size.x, size.y, 0, w.Scale());
  }

  void Present(const ui::Layered& job, const Settings& look) {
    // The painter is picked by the job's scale, not the widget's, since each window kind has its
    // own size step. The RTL flag comes from the same call as ExpWindow's rtl hook, which keeps
    // the picture and the mirrored hit areas in agreement.
    const gfx::Painter& painter = w.painters().At(job.scale);
    if (auto r = face.presenter().Present(job, look, ui::CurrentTheme(), painter, i18n::RTL()); !r) {
      applog::Debugf("expmeter: present: {}", r.error().Message());
    }
  }

  // Both window objects are made before either is synced. The clock needs no null test here
  // because StartClock has just set it.
  void Start(platform::Handle owner) {
    StartMeter(owner);
    StartClock(owner);
    SyncWin();
    clock->Sync();
  }

  // StartMeter makes the meter's window on the hooks it asks for.
  void StartMeter(platform::Handle owner) {
    // The hooks hold a bare this, which is sound because Plugged owns the window that keeps them.
    // ExpWindow's destructor still calls throughTimer and tips, so the widget has to answer until
    // the window is reset.
    ExpWinHost h;
    h.now = [this] { return Now(); };
    h.keep = [this](const std::function<void(Settings&)>& change) { Keep(change); };
    // Worked out anew at each call, so a changed widget scale or size step takes effect at the
    // next sync or drawing without telling the window.
    h.scale = [this] { return ui::KindScale(w.Settings(), settingsfile::kWindowExp, w.Scale()); };
    h.hints = [this](const widget::View& v) { return widget::Hints(v, w.plugs()); };
    h.beside = [this](img::Point size) -> std::optional<platform::Point> { return Beside(kWindowBeside, size); };
    h.onMonitor = [this](platform::Rect r) { return ui::OnScreen(w.platform(), r); };
    h.stack = [this](platform::Handle window) { w.Stack(window); };
    h.show = [this](platform::Handle window) { face.effects().Show(window); };
    h.present = [this](const ui::Layered& job, const Settings& look) { Present(job, look); };
    h.tips = [this] { return face.Tips(); };
    h.throughTimer = [this](bool on) {
      // The timer is set on the widget's window, not the meter's; its ticks come back through the
      // handler for kTimerExpThrough in PlugMessages, which calls FollowThrough.
      platform::Windows& windows = w.platform().Windows();
      if (on) {
        (void)windows.SetTimer(w.Window(), kTimerExpThrough, std::chrono::milliseconds(16));
      } else {
        (void)windows.KillTimer(w.Window(), kTimerExpThrough);
      }
    };
    h.synced = [this] {
      if (kit) kit->Sync();
    };
    h.rtl = [] { return i18n::RTL(); };
    h.control.owner = owner;
    // Copies the hook set above, so it has to come after that assignment; otherwise the control
    // window would get an empty function.
    h.control.scale = h.scale;
    h.control.enabled = [this](int c) { return face.Enabled(c); };
    h.control.hover = [this] { return face.Hover(); };
    h.control.setHover = [](int) {};
    // Goes through the widget's dispatch instead of Click, so the window's copies of the widget's
    // own controls act as they do on the widget.
    h.control.click = [this](int c) { face.ClickControl(c); };
    h.control.refresh = [this] {
      if (win) win->DrawNow();
    };
    win = std::make_unique<ExpWindow>(w.platform(), std::move(h));
  }

  // StartClock makes the clock's window on the hooks it asks for.
  void StartClock(platform::Handle owner) {
    ClockHost c;
    c.settings = [this] { return w.Settings(); };
    c.keep = [this](const std::function<void(Settings&)>& change) { Keep(change); };
    c.scale = [this] { return ui::KindScale(w.Settings(), kClockKind, w.Scale()); };
    c.offStage = [this] { return face.GameAway() || w.UiHidden() || w.Tucked(); };
    // The zones are handed over as pointers, so the objects behind NewYork() and LocalZone() have
    // to outlast the clock window.
    c.zones = {&NewYork(), &LocalZone()};
    c.measure = [this](bool h12) {
      // Filled in by the drawing callback, which needs a device context to measure text; it stays
      // 0 if the callback does not run.
      int width = 0;
      ui::Measure(w.painters(), w.Scale(), [&](const gfx::Dc& dc) { width = ClockWidest(dc, h12); });
      return width;
    };
    c.beside = [this](img::Point size) { return Beside(kClockBeside, size); };
    c.stack = [this](platform::Handle window) { w.Stack(window); };
    c.timer = [this](bool on) {
      platform::Windows& windows = w.platform().Windows();
      // Ticks once a second although the clock shows minutes, so Tick is called soon after a
      // minute turns, wherever in the minute the timer was started.
      if (on) {
        (void)windows.SetTimer(w.Window(), kTimerClock, std::chrono::milliseconds(1000));
      } else {
        (void)windows.KillTimer(w.Window(), kTimerClock);
      }
    };
    c.repaintWidget = [this] { face.Paint(); };
    c.present = [this](const ui::Layered& job, const Settings& look) { Present(job, look); };
    clock = std::make_unique<ClockWindow>(w.platform(), owner, std::move(c));
  }

  // Drops the windows but keeps the kit and this struct, which the registered callbacks still
  // share; from here on SyncWin syncs the kit alone.
  void Stop() {
    win.reset();
    clock.reset();
  }

  // These names link two places: PlugPlaces registers the slots under them and Beside looks them
  // up. A name that differed would miss its slot and fall back to the computed place.
  static constexpr std::string_view kWindowBeside = "EXP meter window";
  static constexpr std::string_view kClockBeside = "clock";
};

ExpMeterFeature::ExpMeterFeature() = default;
ExpMeterFeature::~ExpMeterFeature() = default;

// Null before Plug, before the start callback and after the stop callback. The pointer is borrowed
// and dangles once Stop has reset the window, so it should not be kept.
const ExpWindow* ExpMeterFeature::Window() const { return plugged_ ? plugged_->win.get() : nullptr; }
const ClockWindow* ExpMeterFeature::Clock() const { return plugged_ ? plugged_->clock.get() : nullptr; }
hotkeys::Keeper* ExpMeterFeature::Key() const {
  return plugged_ && plugged_->kit ? plugged_->kit->Key() : nullptr;
}
platform::Handle ExpMeterFeature::Button() const {
  return plugged_ && plugged_->kit ? plugged_->kit->Window() : platform::Handle::kNone;
}

namespace {

// Showing tells whether the window of a class and title is on the screen;
// any thread.
bool Showing(widget::Iface& face, std::string_view cls, std::string_view title) {
  platform::Platform& p = face.widget().platform();
  // Looks the window up through the platform by class and title instead of reading Plugged, whose
  // pointers belong to the UI thread.
  const platform::Handle h = p.Windows().Find(cls, title);
  if (h == platform::Handle::kNone) return false;
  auto info = p.Desktop().Window(h);
  return info && info->visible;
}

}  // namespace

std::vector<feature::ShotStep> ExpMeterFeature::Shots() const {
  // A step that lists the same control under open and close relies on it being a switch: the
  // second click undoes the first, as kClockOnOff does in Click.
  return {
      // The window shows from the start; its picture, with the full meter,
      // waits for a run that has gained (before the try-out's timer sends
      // it and the meter holds the sent figures).
      {.name = "expmeter",
       .line = "the EXP Meter's window beside the game, measuring",
       .stage = feature::ShotStage::kFirstReading,
       .open = {kFullMeter},
       .close = {kFullMeter},
       .ready =
           [](widget::Iface& face) {
             const feature::ClientInfo c = face.ViewNow().client;
             // A run that has just begun with a gain of 0 is not ready yet, nor is a frozen one.
             // The class and title looked for must match kClass and kTitle in expwin_window.cpp.
             return c.measuring && !c.frozen && c.gain > 0 && c.averagePerMinute > 0 &&
                    Showing(face, "BrannockdaleExp", "Brannockdale EXP Meter");
           }},
      {.name = "tab-clock", .line = "the widget's Clock tab", .stage = feature::ShotStage::kTab, .open = {kClockTab}},
      {.name = "clock",
       .line = "the clock: US East, UTC and the local time",
       .open = {kClockOnOff},
       .close = {kClockOnOff},
       .ready = [](widget::Iface& face) { return Showing(face, "BrannockdaleClock", "Brannockdale clock"); }},
  };
}

namespace {

using Shared = std::shared_ptr<Plugged>;

// PlugExpRows puts the meter's settings on the EXP tab.
void PlugExpRows(const Shared& st) {
  widget::ExpRows rows;
  rows.name = "EXP meter";
  const auto controls = MeterControls();
  rows.controls.assign(controls.begin(), controls.end());
  rows.layout = [](const widget::View&, widget::Controls& m) { ExpTabLayout(m); };
  // The key line is the lowest row, so its lower edge ends the block: a line at y 200 and 18 high
  // would give 218. A row added beneath it has to move this too.
  rows.bottom = kKeyLine.y + kKeyLine.h;
  rows.paint = [st](const gfx::Dc& dc, const widget::View& v) {
    TabLook look;
    look.client = st->face.ViewNow().client;
    look.hover = st->face.Hover();
    // The kit is read when painting, not when plugging: PlugButton sets it after this function has
    // run, and a missing kit means no capture and an empty note.
    look.capturing = st->kit && st->kit->Capturing();
    look.note = st->kit ? st->kit->Note() : std::string();
    DrawExpTab(dc, widget::Layout(v), st->w.Settings(), look);
  };
  rows.enabled = [st](widget::Control c, const widget::View&) {
    return TabEnabled(c, st->w.Settings(), st->face.ViewNow().client);
  };
  rows.hints = [](const widget::View&) { return TabHints(); };
  // A refusal is logged and the remaining parts are still plugged, so the window and its button
  // work without these rows.
  if (auto r = st->w.plugs().SetExpRows(std::move(rows)); !r) {
    applog::Errorf("expmeter: the EXP tab's rows: {}", r.error());
  }
}

// PlugClockTab adds the Clock tab.
void PlugClockTab(const Shared& st) {
  widget::SetSectionLayout(
      kTabClock, [](const widget::View&, widget::Controls& m) { ClockLayout(m); }, kClockLine.y + kClockLine.h);
  widget::Section clock = ClockSection();
  clock.paint = [st](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    DrawClockSection(dc, widget::Layout(v), st->w.Settings(), st->face.Hover());
  };
  clock.click = [st](widget::Control c, const widget::View&) { return st->ClockClick(c); };
  clock.enabled = [st](widget::Control c, const widget::View&) { return ClockEnabled(st->w.Settings(), c); };
  if (auto r = st->w.plugs().AddSection(std::move(clock)); !r) {
    applog::Errorf("expmeter: the Clock tab: {}", r.error());
  }
}

// PlugControls lets the meter's switches answer from any tab, the window
// and the icon bar, and its sliders follow the drag.
void PlugControls(const Shared& st) {
  widget::Plugs& plugs = st->w.plugs();
  // Click's result is passed on, so a control that is not the meter's is reported as not taken.
  plugs.OnClick("EXP meter", [st](widget::Control c, const widget::View&) { return st->Click(c); });
  plugs.OnSlider({.name = "EXP meter sliders",
                  .takes = [st](widget::Control c, const widget::View&) { return st->Slides(c); },
                  .dragTo = [st](widget::Control c, int x, const widget::View& v) { st->Slide(c, x, v); },
                  .release = {}});
}

// PlugMessages hangs the windows on the widget's news and on their timers.
void PlugMessages(const Shared& st) {
  st->w.Plug([st](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(widget::kAppRedraw, "EXP meter window follows the widget", [st] {
      // Step runs first, so the sync after it already sees an expWinOff that the auto rule has
      // just changed.
      st->Step();
      st->SyncWin();
      st->FollowClock();
    });
    t.OnApp(widget::kAppMeterTick, "EXP meter window's running figures", [st] {
      st->Step();
      // A tick changes figures, not size or place, so it draws without a full Sync; DrawNow can
      // then repaint only the pieces whose text differs. Step still comes first, because the tick
      // may bring a record the auto rule acts on.
      if (st->win) st->win->DrawNow();
    });
    // These messages can alter whether, where or how large the windows show, so each gets a full
    // sync of both.
    for (uint32_t n : {widget::kAppGameAway, widget::kAppStage, widget::kAppOutside, widget::kAppImported,
                       widget::kAppHeight, widget::kAppLanguage, widget::kAppBroughtBack, widget::kAppWidgetMoved}) {
      t.OnApp(n, "EXP meter window and clock follow", [st] {
        st->SyncWin();
        if (st->clock) st->clock->Sync();
      });
    }
    if (auto r = t.OnTimer(kTimerClock, "the clock's minute", [st] {
          if (st->clock) st->clock->Tick();
        });
        !r) {
      applog::Errorf("expmeter: {}", r.error());
    }
    if (auto r = t.OnTimer(kTimerExpThrough, "EXP meter window click-through", [st] {
          if (st->win) st->win->FollowThrough();
        });
        !r) {
      applog::Errorf("expmeter: {}", r.error());
    }
  });
}

// PlugLife makes and ends the windows with the widget's, follows a
// replaced settings file and lays them in the stacking.
void PlugLife(const Shared& st) {
  widget::Plugs& plugs = st->w.plugs();
  plugs.OnStart("EXP meter", [st](platform::Handle owner) { st->Start(owner); });
  plugs.OnStop("EXP meter", [st] { st->Stop(); });
  plugs.OnSettingsReplaced("EXP meter", [st] {
    st->SyncWin();
    if (st->clock) st->clock->Sync();
  });
  // The handle is asked for on each call, as the window may be made later or be gone; kNone is
  // given while there is no window object.
  plugs.OnStacked({.name = "EXP meter window", .band = widget::StackBand::kGroup, .slot = 6, .windows = [st] {
                     return std::vector<platform::Handle>{st->win ? st->win->Window() : platform::Handle::kNone};
                   }});
  plugs.OnStacked({.name = "clock", .band = widget::StackBand::kGroup, .slot = 7, .windows = [st] {
                     return std::vector<platform::Handle>{st->clock ? st->clock->Window() : platform::Handle::kNone};
                   }});
}

// PlugPlaces gives the meter's window and the clock their slots beside the
// widget, while they show where the player did not put them.
void PlugPlaces(const Shared& st) {
  widget::Plugs& plugs = st->w.plugs();
  plugs.OnBeside({.name = std::string(Plugged::kWindowBeside),
                  .kind = ui::PlaceKind::kWindow,
                  .slot = 6,
                  .now = [st]() -> widget::BesideNow {
                    // An empty answer claims no slot: a hidden window needs none, and one the
                    // player has dragged keeps its own place.
                    if (!st->win || !st->win->Shown() || st->w.Settings().expWinPlaced) return {};
                    const ExpNow n = st->Now();
                    const WinLayout l = ExpWinLayout(n.settings.expWinBare, ExpView(n.widgetView, n.settings.expWinFull));
                    const double s = ui::KindScale(n.settings, settingsfile::kWindowExp, st->w.Scale());
                    // Must follow the same sum as ExpWindow::Sync, including the cut to whole
                    // pixels: 201 wide at scale 1.25 is 251.25 and becomes 251 in both. Otherwise
                    // the slot kept free and the window would differ in size.
                    return {.size = img::Point{static_cast<int>(l.size.x * s), static_cast<int>(l.size.y * s)}};
                  }});

  plugs.OnBeside({.name = std::string(Plugged::kClockBeside),
                  .kind = ui::PlaceKind::kWindow,
                  .slot = 7,
                  .now = [st]() -> widget::BesideNow {
                    if (!st->clock || !st->clock->Shown()) return {};
                    const Settings s = st->w.Settings();
                    platform::Platform& p = st->w.platform();
                    const auto info = p.Desktop().Window(st->clock->Window());
                    if (!info) return {};
                    // A clock the player placed reports the rectangle where it stands, so that
                    // others can be arranged around it. If that place is no longer on a screen, it
                    // asks for a slot by size like a clock never placed.
                    if (s.Get(kClockPlaced) && ui::OnScreen(p, info->window)) return {.stands = info->window};
                    return {.size = img::Point{info->window.Dx(), info->window.Dy()}};
                  }});
}

// PlugButton plugs the button and the shortcut: a click acts as the
// control its state asks for, a press of the shortcut as the "Window"
// switch. The kit is the feature's to hold: its acts reach the feature
// weakly.
void PlugButton(widget::Iface& face, const Shared& st) {
  // Plugged owns the kit and the kit owns these acts, so a shared pointer in them would form a
  // cycle and neither would be freed. Once Plugged is gone, a click or press does nothing,
  // windowShown gives false and windowWidth 0.
  const std::weak_ptr<Plugged> weak = st;
  winbuttons::Acts acts;
  acts.click = [weak] {
    // ButtonControl picks the control from the settings at the moment of the click, and Click then
    // handles it like a click on the tab, saving and syncing included.
    if (auto p = weak.lock()) (void)p->Click(ButtonControl(p->w.Settings()));
  };
  acts.press = [weak](uint64_t) {
    if (auto p = weak.lock()) p->ToggleWindow();
  };
  acts.windowShown = [weak] {
    auto p = weak.lock();
    return p && p->win && p->win->Shown();
  };
  acts.windowWidth = [weak] {
    auto p = weak.lock();
    return p && p->win ? p->win->Width() : 0;
  };
  st->kit = winbuttons::Plug(face, kButton, std::move(acts));
}

}  // namespace

void ExpMeterFeature::Plug(widget::Iface& face) {
  // The callbacks share ownership with plugged_, so the state lives until the last of them is
  // dropped. The kit is set last, which the earlier parts allow for by looking at it only when
  // they are called.
  auto st = std::make_shared<Plugged>(face);
  plugged_ = st;
  PlugExpRows(st);
  PlugClockTab(st);
  PlugControls(st);
  PlugMessages(st);
  PlugLife(st);
  PlugPlaces(st);
  PlugButton(face, st);
}

}  // namespace bd::expmeter
