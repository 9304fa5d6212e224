#include "market/controls_plug.h"

#include <atomic>
#include <memory>

#include "applog/log.h"
#include "market/bar_button.h"
#include "market/button.h"
#include "market/keys.h"
#include "market/shortcut.h"
#include "market/tab.h"
#include "ui/scale.h"
#include "widget/language.h"
#include "widget/settings_actions.h"

namespace bd::market {

namespace msg = platform::msg;

namespace {
// The button's name among the windows beside the widget.
constexpr std::string_view kBesideName = "market button";

bool IsSlider(widget::Control c) {
  return c == tab::kFloatSize || c == tab::kOpacity || c == tab::kTipSize || c == tab::kCardSize ||
         c == tab::kChartSize;
}
}  // namespace

struct ControlsPlug {
  ControlsPlug(widget::Iface& f, WindowActs a)
      : face(f), w(f.widget()), acts(std::move(a)), captures([this](const hotkeys::Owned&) {
          if (key) key->EndCapture(Mono());
        }) {}
  widget::Iface& face;
  widget::Widget& w;
  WindowActs acts;
  hotkeys::Captures captures;
  std::unique_ptr<hotkeys::Registrar> registrar;
  std::unique_ptr<MarketKey> key;
  std::unique_ptr<MarketButton> button;
  // The page the tab shows, for the layout, which runs without the lock.
  std::atomic<bool> insights{false};

  bool Hidden() { return face.GameAway() || w.UiHidden() || w.Tucked(); }
  // InFront: the game or one of our windows has the keyboard.
  bool InFront() {
    if (face.GameFront()) return true;
    platform::Platform& p = w.platform();
    auto info = p.Desktop().Window(p.Desktop().Foreground());
    return info && info->pid == p.System().ProcessId();
  }
  uint32_t ModsDown() {
    platform::Input& in = w.platform().Input();
    uint32_t mods = 0;
    if (in.KeyState(17)) mods |= hotkeys::kModCtrl;
    if (in.KeyState(18)) mods |= hotkeys::kModAlt;
    if (in.KeyState(16)) mods |= hotkeys::kModShift;
    if (in.KeyState(91) || in.KeyState(92)) mods |= hotkeys::kModWin;
    return mods;
  }
  void SyncButton() {
    if (button) button->Sync();
  }
  void Front() {
    if (!registrar) return;
    const bool front = InFront();
    if (front == registrar->Front()) return;
    for (uint64_t id : registrar->SetFront(front)) {
      if (id == kMarketHotkey && key) key->RegisterSaved();
    }
    w.Post(widget::kAppRedraw);
  }

  void Start(platform::Handle window) {
    insights = w.Settings().Get(kMarketInsights);
    registrar = std::make_unique<hotkeys::Registrar>(w.platform().Input(), window);
    registrar->SetFront(InFront());
    MarketKey::Actions a;
    a.read = [this] { return w.Settings().Get(kMarketKey); };
    a.store = [this](settingsfile::Hotkey k) { w.Update([k](settingsfile::Settings& s) { s.Set(kMarketKey, k); }); };
    a.keys = [this] { return hotkeys::OwnerKeysOf(w.Settings()); };
    a.save = [this] { w.SaveSettings(); };
    a.redraw = [this] { w.Post(widget::kAppRedraw); };
    a.takeKeyboard = [this] { w.plugs().TakeKeyboard(); };
    a.giveBack = [this] { w.plugs().GiveBackKeyboard(); };
    // The poll of plain keys belongs to following the game, which looks at
    // every declared shortcut again when who is in front changes.
    a.syncPlainPoll = [this] { w.Post(widget::kAppGameFront); };
    a.toggle = [this] {
      // Hidden with our other windows (or the game away) the Market cannot
      // show: the shortcut leaves its state alone rather than flip it unseen.
      if (Hidden()) return;
      if (acts.toggle) acts.toggle();
    };
    key = std::make_unique<MarketKey>(*registrar, captures, std::move(a));
    key->RegisterSaved();

    ButtonHooks h;
    h.settings = [this] { return w.Settings(); };
    h.keep = [this](const std::function<void(settingsfile::Settings&)>& change) {
      w.Update(change);
      w.SaveSettings();
    };
    h.scale = [this] { return w.Scale(); };
    h.hidden = [this] { return Hidden(); };
    h.click = [this] {
      if (acts.toggle) acts.toggle();
      w.Post(widget::kAppRedraw);
    };
    h.rightClick = [this] {
      if (acts.insights) acts.insights();
      w.Post(widget::kAppRedraw);
    };
    h.tips = [this] { return face.Tips(); };
    h.stack = [this](platform::Handle b) { w.Stack(b); };
    h.beside = [this](img::Point size) { return w.PlaceBeside(kBesideName, size); };
    button = std::make_unique<MarketButton>(w.platform(), window, std::move(h));
    button->Sync();
  }
  void Stop() {
    button.reset();
    key.reset();
    registrar.reset();
  }

  bool Click(widget::Control c) {
    TabAct act = TabAct::kNone;
    w.Update([&](settingsfile::Settings& s) { act = ClickTab(s, c); });
    switch (act) {
      case TabAct::kNone:
        return false;
      case TabAct::kNothing:
        return true;
      case TabAct::kShortcut:
        if (key) {
          if (key->Capturing()) {
            key->EndCapture(Mono());
          } else {
            key->StartCapture(Mono());
          }
        }
        return true;
      case TabAct::kClearKey:
        if (key) key->Clear();
        return true;
      case TabAct::kToggle:
        if (acts.toggle) acts.toggle();
        return true;
      default:
        break;
    }
    insights = w.Settings().Get(kMarketInsights);
    w.SaveSettings();
    if (act == TabAct::kButton) SyncButton();
    if (act == TabAct::kWindow && acts.sync) acts.sync();
    w.Post(widget::kAppHeight);
    return true;
  }

  void Slide(widget::Control c, int x, const widget::View& v) {
    const widget::Controls m = widget::Layout(v);
    auto it = m.find(c);
    if (it == m.end()) return;
    bool changed = false;
    w.Update([&](settingsfile::Settings& s) {
      changed = c == tab::kOpacity ? SetOpacityAt(s, it->second, x) : SetStepAt(s, c, it->second, x);
    });
    if (!changed) return;
    if (c == tab::kFloatSize) SyncButton();
    if (c != tab::kFloatSize && acts.sync) acts.sync();
    w.Post(widget::kAppRedraw);
  }
};

void PlugControls(widget::Iface& face, WindowActs acts) {
  auto st = std::make_shared<ControlsPlug>(face, std::move(acts));
  widget::Widget& w = face.widget();
  widget::Plugs& plugs = w.plugs();
  widget::SetSectionLayout(kTabMarket, [st](const widget::View&, widget::Controls& m) { TabLayout(st->insights, m); });
  widget::Section section = TabSection();
  section.paint = [st, &face, &w](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    TabLook look;
    look.capturing = st->key && st->key->Capturing();
    if (st->key) look.note = st->key->Note();
    look.marketOpen = st->acts.open && st->acts.open();
    look.hover = face.Hover();
    DrawTab(dc, widget::Layout(v), w.Settings(), look);
  };
  section.click = [st](widget::Control c, const widget::View&) { return st->Click(c); };
  section.enabled = [&w](widget::Control c, const widget::View&) { return TabEnabled(w.Settings(), c); };
  if (auto r = plugs.AddSection(std::move(section)); !r) applog::Errorf("market: the Market tab: {}", r.error());
  plugs.OnSlider({.name = "market tab sliders",
                  .takes = [&w](widget::Control c,
                                const widget::View&) { return IsSlider(c) && TabEnabled(w.Settings(), c); },
                  .dragTo = [st](widget::Control c, int x, const widget::View& v) { st->Slide(c, x, v); },
                  .release = {}});
  plugs.OnHotkey("market", [st](uint64_t id) { return st->key && st->key->OnHotkey(id, Mono()); });
  plugs.OnKey({.name = "market shortcut",
               .typing = [st] { return st->key && st->key->Capturing(); },
               .key = [st](uint64_t vk) {
                 if (st->key) st->key->CaptureKey(static_cast<uint32_t>(vk), st->ModsDown(), Mono());
               }});
  // The open button is also a button of the icon bar, which clicks it from
  // any tab.
  plugs.OnClick("market open", [st](widget::Control c, const widget::View&) {
    if (c != tab::kOpen) return false;
    if (st->acts.toggle) st->acts.toggle();
    st->w.Post(widget::kAppRedraw);
    return true;
  });
  plugs.OnStart("market button", [st](platform::Handle window) { st->Start(window); });
  plugs.OnStop("market button", [st] { st->Stop(); });
  plugs.OnSettingsReplaced("market button", [st] {
    st->insights = st->w.Settings().Get(kMarketInsights);
    if (st->key) st->key->RegisterSaved();
    st->SyncButton();
  });
  plugs.OnWatch("market button and shortcut", [st](const platform::Message& m) {
    // A button with no place of its own stays beside the widget the user moved.
    if (m.id == msg::kExitSizeMove) st->SyncButton();
    // The widget lost the keyboard: the shortcut's choice ends.
    if (m.id == msg::kKillFocus && st->key && st->key->Capturing()) st->key->EndCapture(Mono());
  });
  // The button stands beside the widget until the player drags it, the
  // sixth of the floating buttons there.
  plugs.OnBeside(
      {.name = std::string(kBesideName), .kind = ui::PlaceKind::kButton, .slot = 5, .now = [&w]() -> widget::BesideNow {
         const settingsfile::Settings s = w.Settings();
         if (!s.Get(kMarketButton)) return {};
         const img::Point size = ButtonSize(s, w.Scale());
         const img::Rect saved =
             img::Rect::XYWH(static_cast<int>(s.Get(kMarketX)), static_cast<int>(s.Get(kMarketY)), size.x, size.y);
         if (s.Get(kMarketPlaced) && ui::OnScreen(w.platform(), saved)) return {.stands = saved};
         return {.size = size};
       }});
  plugs.OnStacked({.name = "market button",
                   .band = widget::StackBand::kButton,
                   .slot = 5,
                   .windows = [st]() -> std::vector<platform::Handle> {
                     return {st->button ? st->button->Window() : platform::Handle::kNone};
                   }});
  w.Plug([st](ui::Dispatcher& tables, widget::Widget&) {
    for (uint32_t n : {widget::kAppRedraw, widget::kAppImported, widget::kAppGameAway, widget::kAppHeight,
                       widget::kAppLanguage, widget::kAppStage, widget::kAppWidgetMoved}) {
      tables.OnApp(n, "market button follows", [st] { st->SyncButton(); });
    }
    tables.OnApp(widget::kAppGameFront, "market shortcut follows who is in front", [st] { st->Front(); });
  });
}

}  // namespace bd::market
