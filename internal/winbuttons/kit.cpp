#include "winbuttons/kit.h"

#include "applog/log.h"
#include "base/clock.h"
#include "iconbar/buttons.h"
#include "ui/scale.h"
#include "widget/language.h"
#include "widget/settings_actions.h"

namespace bd::winbuttons {

namespace msg = platform::msg;

Kit::Kit(widget::Iface& face, const Floating& f, Acts acts)
    : face_(face), w_(face.widget()), f_(f), acts_(std::move(acts)), captures_([this](const hotkeys::Owned&) {
        if (key_) key_->EndCapture(Mono());
      }) {}

void Kit::SwitchCapture() {
  if (key_) key_->SwitchCapture(Mono());
}

void Kit::ClearKey() {
  if (key_) key_->Clear();
}

Acts WindowActs(widget::Widget& w, std::function<void()> click, std::function<void()> rightClick) {
  Acts a;
  a.click = [click = std::move(click), &w] {
    if (click) click();
    w.Post(widget::kAppRedraw);
  };
  a.rightClick = [rightClick = std::move(rightClick), &w] {
    if (rightClick) rightClick();
    w.Post(widget::kAppRedraw);
  };
  return a;
}

void Kit::Sync() {
  if (button_) button_->Sync();
}

uint32_t Kit::ModsDown() const { return hotkeys::ModsDown(w_.platform().Input()); }

Hidden Kit::hidden() const {
  Hidden h{.away = face_.GameAway(), .uiHidden = w_.UiHidden(), .tucked = w_.Tucked()};
  if (f_.hidesOnStage || f_.hidesOutside) {
    const widget::PaintView v = face_.ViewNow();
    h.stage = f_.hidesOnStage && face_.WidgetView(v).stage >= 0;
    h.outside = f_.hidesOutside && v.client.outsideMap;
  }
  return h;
}

bool Kit::inFront() const {
  if (face_.GameFront()) return true;
  platform::Platform& p = w_.platform();
  auto info = p.Desktop().Window(p.Desktop().Foreground());
  return info && info->pid == p.System().ProcessId();
}

void Kit::front() {
  if (!registrar_ || !key_) return;
  const bool now = inFront();
  if (now == registrar_->Front()) return;
  for (uint64_t id : registrar_->SetFront(now)) {
    if (id == key_->Of().id) key_->RegisterSaved();
  }
  w_.Post(widget::kAppRedraw);
}

void Kit::start(platform::Handle window) {
  if (f_.shortcut != nullptr) {
    registrar_ = std::make_unique<hotkeys::Registrar>(w_.platform().Input(), window);
    registrar_->SetFront(inFront());
    const hotkeys::Owned& owned = f_.shortcut->Of();
    hotkeys::Keeper::Actions a;
    a.read = [this, &owned] { return owned.read(w_.Settings()); };
    a.store = [this, &owned](settingsfile::Hotkey k) {
      w_.Update([&owned, k](settingsfile::Settings& s) { owned.write(s, k); });
    };
    a.keys = [this] { return hotkeys::OwnerKeysOf(w_.Settings()); };
    a.save = [this] { w_.SaveSettings(); };
    a.redraw = [this] { w_.Post(widget::kAppRedraw); };
    a.takeKeyboard = [this] { w_.plugs().TakeKeyboard(); };
    a.giveBack = [this] { w_.plugs().GiveBackKeyboard(); };
    // The poll of plain keys belongs to following the game, which looks at
    // every declared shortcut again when who is in front changes.
    a.syncPlainPoll = [this] { w_.Post(widget::kAppGameFront); };
    a.press = [this](uint64_t id) {
      // Hidden with our other windows (or the game away) the window cannot
      // show: its shortcut leaves it alone rather than flip it unseen.
      const Hidden h = hidden();
      if (h.away || h.uiHidden || h.tucked) return;
      if (acts_.press) acts_.press(id);
    };
    key_ = std::make_unique<hotkeys::Keeper>(owned, *registrar_, captures_, std::move(a));
    key_->RegisterSaved();
  }
  ButtonHooks h;
  h.settings = [this] { return w_.Settings(); };
  h.keep = [this](const std::function<void(settingsfile::Settings&)>& change) {
    w_.Update(change);
    w_.SaveSettings();
  };
  h.scale = [this] { return w_.Scale(); };
  h.hidden = [this] { return hidden(); };
  h.tips = [this] { return face_.Tips(); };
  h.stack = [this](platform::Handle b) { w_.Stack(b); };
  h.beside = [this](img::Point size) { return w_.PlaceBeside(f_.name, size); };
  button_ = std::make_unique<FloatButton>(w_.platform(), window, f_, std::move(h), acts_);
  button_->Sync();
}

void Kit::stop() {
  button_.reset();
  key_.reset();
  registrar_.reset();
}

widget::BesideNow Kit::besideNow() const {
  const settingsfile::Settings s = w_.Settings();
  if (f_.shows && f_.shows(s) == Shows::kNever) return {};
  const img::Point size = f_.size ? f_.size(s, w_.Scale()) : img::Point{};
  if (size.x < 1 || size.y < 1) return {};
  const Corner& c = f_.corner;
  if (c.HasPlace() && c.Placed(s)) {
    const img::Rect saved = img::Rect::XYWH(static_cast<int>(c.X(s)), static_cast<int>(c.Y(s)), size.x, size.y);
    if (ui::OnScreen(w_.platform(), saved)) return {.stands = saved};
  }
  return {.size = size};
}

// plugShortcut takes the declared shortcut's presses and the typing of a
// new one on the feature's tab.
void Kit::plugShortcut(widget::Plugs& plugs, const std::shared_ptr<Kit>& kit, const std::string& name) {
  const Floating& f = kit->f_;
  if (f.shortcut != nullptr) {
    plugs.OnHotkey(name, [kit](uint64_t id) { return kit->key_ && kit->key_->OnHotkey(id, Mono()); });
    plugs.OnKey({.name = name + " shortcut",
                 .typing = [kit] { return kit->Capturing(); },
                 .key = [kit](uint64_t vk) {
                   if (kit->key_) kit->key_->CaptureKey(static_cast<uint32_t>(vk), kit->ModsDown(), Mono());
                 }});
  }
}

// plugBar takes a click on the button's stand-in in the icon bar.
void Kit::plugBar(widget::Plugs& plugs, const std::shared_ptr<Kit>& kit, const std::string& name) {
  const Floating& f = kit->f_;
  if (f.bar != nullptr) {
    // The bar's button clicks the feature's control from any tab; the
    // click acts as one on the floating button.
    plugs.OnClick(name + " in the icon bar", [kit, control = f.bar->Of().control](widget::Control c,
                                                                                   const widget::View&) {
      if (c != control) return false;
      if (kit->acts_.click) kit->acts_.click();
      return true;
    });
  }
}

// plugLife makes and ends the button with the widget's window and follows a
// replaced settings file and the widget's moves.
void Kit::plugLife(widget::Plugs& plugs, const std::shared_ptr<Kit>& kit, const std::string& name) {
  plugs.OnStart(name, [kit](platform::Handle window) { kit->start(window); });
  plugs.OnStop(name, [kit] { kit->stop(); });
  plugs.OnSettingsReplaced(name, [kit] {
    if (kit->key_) kit->key_->RegisterSaved();
    kit->Sync();
  });
  plugs.OnWatch(name, [kit](const platform::Message& m) {
    // A button with no place of its own stays beside the widget the user moved.
    if (m.id == msg::kExitSizeMove) kit->Sync();
    // The widget lost the keyboard: the shortcut's choice ends.
    if (m.id == msg::kKillFocus && kit->Capturing()) kit->key_->EndCapture(Mono());
  });
}

// plugPlaces puts the button among the windows beside the widget and in the
// stacking.
void Kit::plugPlaces(widget::Plugs& plugs, const std::shared_ptr<Kit>& kit, const std::string& name) {
  const Floating& f = kit->f_;
  // The button stands beside the widget until the player drags it, among
  // the floating buttons there by its slot.
  plugs.OnBeside(
      {.name = name, .kind = ui::PlaceKind::kButton, .slot = f.slot, .now = [kit] { return kit->besideNow(); }});
  // The floating buttons lie under every feature window.
  plugs.OnStacked({.name = name,
                   .band = widget::StackBand::kButton,
                   .slot = f.slot,
                   .windows = [kit]() -> std::vector<platform::Handle> { return {kit->Window()}; }});
}

// plugFollows makes the button follow the widget's states.
void Kit::plugFollows(widget::Widget& w, const std::shared_ptr<Kit>& kit, const std::string& name) {
  w.Plug([kit, name](ui::Dispatcher& tables, widget::Widget&) {
    // A redraw follows every change of the settings and of the hide-others
    // and tucked states; the widget's resize may come with a new scale, a
    // new language with the tooltip's words.
    std::vector<uint32_t> follows{widget::kAppRedraw, widget::kAppImported, widget::kAppGameAway, widget::kAppHeight,
                                  widget::kAppLanguage, widget::kAppStage,    widget::kAppOutside, widget::kAppWidgetMoved};
    follows.insert(follows.end(), kit->f_.follows.begin(), kit->f_.follows.end());
    for (uint32_t n : follows) tables.OnApp(n, name + " follows", [kit] { kit->Sync(); });
    if (kit->f_.shortcut != nullptr) {
      tables.OnApp(widget::kAppGameFront, name + ": its shortcut follows who is in front", [kit] { kit->front(); });
    }
    if (kit->f_.againTimer != 0) {
      if (auto r = tables.OnTimer(kit->f_.againTimer, name + " after its window went",
                                  [kit] {
                                    if (kit->button_) kit->button_->AgainDue();
                                  });
          !r) {
        applog::Errorf("{}: {}", kit->f_.log, r.error());
      }
    }
  });
}

std::shared_ptr<Kit> Plug(widget::Iface& face, const Floating& f, Acts acts) {
  auto kit = std::make_shared<Kit>(face, f, std::move(acts));
  widget::Widget& w = face.widget();
  widget::Plugs& plugs = w.plugs();
  const std::string name(f.name);
  Kit::plugShortcut(plugs, kit, name);
  Kit::plugBar(plugs, kit, name);
  Kit::plugLife(plugs, kit, name);
  Kit::plugPlaces(plugs, kit, name);
  Kit::plugFollows(w, kit, name);
  return kit;
}

}  // namespace bd::winbuttons
