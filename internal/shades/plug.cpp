#include "shades/plug.h"

#include <chrono>

#include "applog/log.h"
#include "base/clock.h"
#include "i18n/i18n.h"
#include "shades/darkness.h"
#include "shades/drawer.h"
#include "shades/bar_button.h"
#include "shades/keys.h"
#include "shades/page.h"
#include "shades/running.h"
#include "shades/shortcut.h"
#include "ui/scale.h"

namespace bd::shades {
namespace {

using settingsfile::Settings;

// The button's name among the windows beside the widget.
constexpr std::string_view kBesideName = "shades button";

// The widget's "how dark" and "button size" sliders take the pointer's x
// on the track at the click.
bool OnTrack(int control) { return control == kPageHowDark || control == kPageButtonSize; }

// PlugFollowing makes the button and the veil follow the game, the widget
// and the windows' states; the veil's and the drawer's timers.
void PlugFollowing(widget::Widget& w, const std::shared_ptr<Running>& run) {
  w.Plug([run](ui::Dispatcher& tables, widget::Widget&) {
    tables.OnApp(widget::kAppGameFront, "shades: the game came to the front", [run] {
      run->FollowFront();
      run->Sync();
    });
    // The widget changed its size: the button keeps its place beside it.
    tables.OnApp(widget::kAppHeight, "shades: follow the widget", [run] { run->Sync(); });
    // The widget or the game moved: the button keeps its place among ours.
    tables.OnApp(widget::kAppWidgetMoved, "shades: follow the widget's place", [run] { run->Sync(); });
    tables.OnApp(widget::kAppGameAway, "shades: the game went or came back", [run] { run->Sync(); });
    // Hiding or tucking the windows away redraws the widget.
    tables.OnApp(widget::kAppRedraw, "shades: the button hides with the other windows", [run] { run->FollowGate(); });
    // The store's mode changes which windows stand beside the widget.
    tables.OnApp(widget::kAppStage, "shades: a feature took or left the stage", [run] { run->Sync(); });
    if (auto r = tables.OnTimer(kVeilTimer, "shades: keep the veil over the game", [run] { run->SyncVeil(); }); !r) {
      applog::Errorf("shades: {}", r.error());
    }
    if (auto r = tables.OnTimer(kGraceTimer, "shades: the drawer's grace", [run] { run->GraceDue(); }); !r) {
      applog::Errorf("shades: {}", r.error());
    }
  });
}

// PlugPage adds the Shades page with its layout and the icon bar's switch.
void PlugPage(widget::Iface& face, const std::shared_ptr<Running>& run) {
  widget::Plugs& plugs = face.widget().plugs();
  widget::SetSectionLayout(
      kTabShades,
      [](const widget::View&, widget::Controls& m) {
        for (const auto& [id, r] : PageLayout()) m[id] = r;
      },
      kPageReach);
  widget::Section section = PageSection();
  section.paint = [run, &face](const gfx::Dc& dc, widget::Rect, const widget::View&) {
    const ShadesKey* key = run->key();
    DrawPage(dc, face.widget().Settings(), key && key->Capturing(), key ? key->Note() : std::string(), face.Hover(),
             [](std::string_view t) { return i18n::T(t); }, face.widget().platform().Windows().Blends());
  };
  section.click = [run](widget::Control c, const widget::View&) { return run->Click(c); };
  if (auto r = plugs.AddSection(std::move(section)); !r) applog::Errorf("shades: {}", r.error());
  // The switch is also a button of the icon bar, which clicks it from any tab.
  plugs.OnClick("shades switch", [run](widget::Control c, const widget::View&) { return c == kPageOn && run->Click(c); });
}

// PlugPlaces puts the button among the windows beside the widget and in the
// stacking.
void PlugPlaces(widget::Widget& w, const std::shared_ptr<Running>& run) {
  widget::Plugs& plugs = w.plugs();
  // The button stands beside the widget until the player drags it, the
  // tenth of the floating buttons there.
  plugs.OnBeside(
      {.name = std::string(kBesideName), .kind = ui::PlaceKind::kButton, .slot = 9, .now = [&w]() -> widget::BesideNow {
         const Settings s = w.Settings();
         if (s.Get(kShadesButtonOff)) return {};
         const img::Point size = ButtonSize(s.Get(kShadesSize), w.Scale());
         const img::Rect saved =
             img::Rect::XYWH(static_cast<int>(s.Get(kShadesX)), static_cast<int>(s.Get(kShadesY)), size.x, size.y);
         if (s.Get(kShadesPlaced) && ui::OnScreen(w.platform(), saved)) return {.stands = saved};
         return {.size = size};
       }});
  // The tenth of the floating buttons, which lie under every feature window.
  plugs.OnStacked({.name = "shades button",
                   .band = widget::StackBand::kButton,
                   .slot = 9,
                   .windows = [run]() -> std::vector<platform::Handle> {
                     return {run->windows() ? run->windows()->Button() : platform::Handle::kNone};
                   }});
}

}  // namespace

Running::Running(widget::Iface& face) : face_(face), w_(face.widget()) {}

Running::~Running() { Stop(); }

void Running::Start(platform::Handle widgetWindow) {
  window_ = widgetWindow;
  platform::Platform& p = w_.platform();
  // The veil lies below our windows: once it shows, they go back over it.
  VeilOptions options;
  options.shown = [&w = w_] { w.Post(widget::kAppRaiseOverGame); };
  veil_ = std::make_unique<Veil>(p, std::move(options));
  WindowsHooks hooks;
  hooks.settings = [this] { return w_.Settings(); };
  hooks.update = [this](const std::function<void(Settings&)>& change) { w_.Update(change); };
  hooks.save = [this] { w_.SaveSettings(); };
  hooks.toggle = [this] { Toggle(); };
  hooks.darknessSet = [this] {
    SyncVeil();
    w_.Post(widget::kAppRedraw);
  };
  hooks.beside = [this](img::Point size) -> img::Point {
    auto info = w_.platform().Desktop().Window(window_);
    if (!info) return {};
    if (auto at = w_.PlaceBeside(kBesideName, size)) return *at;
    const platform::Monitor m = w_.platform().Shell().NearestMonitor({info->window.x0, info->window.y0});
    return ui::BesideWidget(info->window, m.work, size.x, size.y, 180, w_.Scale());
  };
  hooks.stack = [this](platform::Handle h) { w_.Stack(h); };
  hooks.veilShows = [&p] { return p.Windows().Blends(); };
  windows_ = std::make_unique<ShadesWindows>(p, widgetWindow, w_.Scale(), std::move(hooks));
  keys_ = std::make_unique<PlatformKeys>(p, widgetWindow, [this] { return face_.GameFront(); }, nullptr);
  ShadesKey::Hooks kh;
  kh.read = [this] { return w_.Settings().Get(kShadesKey); };
  kh.store = [this](settingsfile::Hotkey k) { w_.Update([k](Settings& s) { s.Set(kShadesKey, k); }); };
  kh.toggle = [this] { Toggle(); };
  kh.save = [this] { w_.SaveSettings(); };
  key_ = std::make_unique<ShadesKey>(*keys_, std::move(kh));
  // The saved shortcut acts from the start (while the game or one of our
  // windows is in front; FollowFront follows that).
  key_->RegisterSaved();
  keyFront_ = face_.GameFront();
  Sync();
}

void Running::FollowFront() {
  if (!key_ || key_->Capturing()) return;
  const bool front = face_.GameFront();
  if (front == keyFront_ && key_->Registered()) return;
  keyFront_ = front;
  key_->RegisterSaved();
}

void Running::Stop() {
  if (veilTimer_ && window_ != platform::Handle::kNone) (void)w_.platform().Windows().KillTimer(window_, kVeilTimer);
  veilTimer_ = false;
  windows_.reset();
  veil_.reset();
  key_.reset();
  keys_.reset();
}

void Running::SyncVeil() {
  if (!veil_) return;
  const Settings s = w_.Settings();
  VeilInput in{.on = s.Get(kShadesOn),
               .opacity = s.Get(kShadesOpacity),
               .onTop = s.onTop,
               .game = face_.GameWindow(),
               .away = face_.GameAway()};
  const bool wanted = veil_->Sync(in);
  auto& windows = w_.platform().Windows();
  if (wanted && !veilTimer_) {
    veilTimer_ = windows.SetTimer(window_, kVeilTimer, std::chrono::milliseconds(kVeilTimerMs)).has_value();
  } else if (!wanted && veilTimer_) {
    (void)windows.KillTimer(window_, kVeilTimer);
    veilTimer_ = false;
  }
}

ButtonGate Running::Gate() const {
  return {.away = face_.GameAway(), .uiHidden = w_.UiHidden(), .tucked = w_.Tucked()};
}

void Running::Sync() {
  SyncVeil();
  gate_ = Gate();
  if (windows_) windows_->Sync(gate_);
}

void Running::FollowGate() {
  if (Gate() != gate_) Sync();
}

void Running::Toggle() {
  const auto& onUse = w_.callbacks().onUse;
  (void)shades::Toggle([this](const std::function<void(Settings&)>& change) { w_.Update(change); },
                       [&onUse](const std::string& feature) {
                         if (onUse) onUse(feature);
                       });
  w_.SaveSettings();
  Sync();
  w_.Post(widget::kAppRedraw);
}

void Running::GraceDue() {
  if (windows_) windows_->GraceDue();
}

int Running::pointerX() const {
  auto at = w_.platform().Desktop().CursorPos();
  auto info = w_.platform().Desktop().Window(window_);
  if (!at || !info) return 0;
  return static_cast<int>((at->x - info->client.x0) / w_.Scale());
}

bool Running::Click(widget::Control c) {
  if (c == kPageOn) {
    Toggle();
    return true;
  }
  if (c == kPageShortcut) {
    if (!key_) return true;
    if (key_->Capturing()) {
      key_->EndCapture();
    } else {
      key_->StartCapture();
    }
    return true;
  }
  if (c == kPageClearKey) {
    if (key_) key_->Clear();
    return true;
  }
  if (OnTrack(c)) {
    const gfx::Rect track = PageLayout().at(c);
    const int x = pointerX();
    if (c == kPageHowDark) {
      const int dark = DarknessOnSlider(track, x);
      w_.Update([dark](Settings& s) { s.Set(kShadesOpacity, dark); });
    } else {
      if (w_.Settings().Get(kShadesButtonOff)) return true;  // the size waits for the button
      const int64_t size = SizeOnSlider(track, x);
      w_.Update([size](Settings& s) { s.Set(kShadesSize, size); });
    }
  } else {
    bool taken = false;
    w_.Update([&](Settings& s) { taken = ApplyPageClick(c, s); });
    if (!taken) return false;
  }
  w_.SaveSettings();
  Sync();
  return true;
}

bool Running::Hotkey(uint64_t id) {
  if (id != kShadesHotkey) return false;
  if (!key_) return true;
  return key_->OnHotkey(id, Mono());
}

std::shared_ptr<Running> PlugInto(widget::Iface& face) {
  auto run = std::make_shared<Running>(face);
  widget::Widget& w = face.widget();
  PlugFollowing(w, run);
  PlugPage(face, run);
  widget::Plugs& plugs = w.plugs();
  plugs.OnHotkey("shades", [run](uint64_t id) { return run->Hotkey(id); });
  plugs.OnSettingsReplaced("shades", [run] { run->Sync(); });
  plugs.OnStart("shades", [run](platform::Handle window) { run->Start(window); });
  PlugPlaces(w, run);
  plugs.OnStop("shades", [run] { run->Stop(); });
  return run;
}

}  // namespace bd::shades
