#include "worldmap/travel_plug.h"

#include "applog/log.h"
#include "worldmap/bar_button.h"
#include "ui/scale.h"
#include "widget/language.h"
#include "widget/settings_actions.h"
#include "worldmap/look.h"
#include "worldmap/mapkey.h"
#include "worldmap/travel.h"
#include "worldmap/travel_keys.h"
#include "worldmap/travelbutton.h"

namespace bd::worldmap {

namespace msg = platform::msg;

namespace {
// The button's name among the windows beside the widget.
constexpr std::string_view kTravelBeside = "world map button";
}  // namespace

struct TravelPlug {
  TravelPlug(widget::Iface& f, TravelActs a)
      : face(f), w(f.widget()), acts(std::move(a)), captures([this](const hotkeys::Owned&) {
          if (key) key->EndCapture(Mono());
        }) {}
  widget::Iface& face;
  widget::Widget& w;
  TravelActs acts;
  hotkeys::Captures captures;
  platform::Handle window = platform::Handle::kNone;
  std::unique_ptr<hotkeys::Registrar> registrar;
  std::unique_ptr<MapKey> key;
  std::unique_ptr<TravelButton> button;
  // The page the tab shows, for the layout, which runs without the lock.
  std::atomic<bool> nav{false};

  // Hidden: the game away, the windows hidden or tucked away, or the
  // character outside any map (a cash shop, a loading screen), where the
  // map has nothing to show.
  bool Hidden() { return face.GameAway() || w.UiHidden() || w.Tucked() || face.ViewNow().client.outsideMap; }
  bool Routed() { return acts.routed && acts.routed(); }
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
    if (front != registrar->Front()) {
      for (uint64_t id : registrar->SetFront(front)) {
        if (id == id::kWorldMap && key) key->RegisterSaved();
      }
      w.Post(widget::kAppRedraw);
    }
    if (key) key->ApplyEsc();
  }

  void Start(platform::Handle win) {
    window = win;
    nav = w.Settings().Get(kTravelNav);
    registrar = std::make_unique<hotkeys::Registrar>(w.platform().Input(), win);
    registrar->SetFront(InFront());
    MapKey::Actions a;
    a.read = [this] { return w.Settings().Get(kMapKey); };
    a.store = [this](settingsfile::Hotkey k) { w.Update([k](settingsfile::Settings& s) { s.Set(kMapKey, k); }); };
    a.keys = [this] { return hotkeys::OwnerKeysOf(w.Settings()); };
    a.save = [this] { w.SaveSettings(); };
    a.redraw = [this] { w.Post(widget::kAppRedraw); };
    a.takeKeyboard = [this] { w.plugs().TakeKeyboard(); };
    a.giveBack = [this] { w.plugs().GiveBackKeyboard(); };
    a.syncPlainPoll = [this] { w.Post(widget::kAppGameFront); };
    // Hidden with our other windows (or the game away) the map cannot show:
    // its shortcuts leave it alone rather than flip it unseen.
    a.toggle = [this] {
      if (Hidden()) return;
      if (acts.toggle) acts.toggle();
    };
    a.toggleHere = [this] {
      if (Hidden()) return;
      if (acts.toggleHere) acts.toggleHere();
    };
    a.close = [this] {
      if (acts.close) acts.close();
    };
    a.mapOpen = [this] { return acts.open && acts.open(); };
    a.gameFront = [this] { return face.GameFront(); };
    key = std::make_unique<MapKey>(*registrar, captures, w.platform().Input(), win, std::move(a));
    key->RegisterSaved();

    TravelHooks h;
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
      if (acts.toggleHere) acts.toggleHere();
      w.Post(widget::kAppRedraw);
    };
    h.pressed = [this] {
      if (acts.pressed) acts.pressed();
    };
    h.tips = [this] { return face.Tips(); };
    h.stack = [this](platform::Handle b) { w.Stack(b); };
    h.beside = [this](img::Point size) { return w.PlaceBeside(kTravelBeside, size); };
    button = std::make_unique<TravelButton>(w.platform(), win, std::move(h));
    button->Sync();
  }
  void Stop() {
    button.reset();
    key.reset();
    registrar.reset();
  }

  void PickColour() {
    const settingsfile::Settings s = w.Settings();
    const PreviewColours now = PreviewColoursOf(s, gfx::ThemeOf(s.light));
    std::vector<platform::Colour> custom;
    for (const gfx::Colour& c : PreviewSwatches()) custom.push_back({c.r, c.g, c.b});
    auto got = w.platform().Shell().ChooseColour(window, {now.bg.r, now.bg.g, now.bg.b}, custom);
    if (!got) {
      applog::Errorf("widget: the colour box: {}", got.error());
      return;
    }
    // Cancelled: nothing is saved or drawn again.
    if (!got->has_value()) return;
    const gfx::Colour picked{(*got)->r, (*got)->g, (*got)->b};
    bool changed = false;
    w.Update([&](settingsfile::Settings& to) { changed = ApplyPreviewClick(to, look::kSwatch, picked); });
    if (changed) PreviewChanged();
  }
  void PreviewChanged() {
    w.SaveSettings();
    if (acts.syncPreview) acts.syncPreview();
    w.Post(widget::kAppRedraw);
  }

  bool Click(widget::Control c) {
    if (IsPreviewControl(c)) {
      if (!PreviewEnabled(w.Settings(), c)) return true;
      if (c == look::kSwatch) {
        PickColour();
        return true;
      }
      bool changed = false;
      w.Update([&](settingsfile::Settings& s) { changed = ApplyPreviewClick(s, c, std::nullopt); });
      if (changed) PreviewChanged();
      return true;
    }
    TravelAct act = TravelAct::kNone;
    const bool routed = Routed();
    w.Update([&](settingsfile::Settings& s) { act = ClickTravel(s, c, routed); });
    switch (act) {
      case TravelAct::kNone:
        return false;
      case TravelAct::kNothing:
        return true;
      case TravelAct::kShortcut:
        if (key) {
          if (key->Capturing()) {
            key->EndCapture(Mono());
          } else {
            key->StartCapture(Mono());
          }
        }
        return true;
      case TravelAct::kClearKey:
        if (key) key->Clear();
        return true;
      case TravelAct::kToggle:
        if (acts.toggle) acts.toggle();
        w.Post(widget::kAppRedraw);
        return true;
      case TravelAct::kStop:
        if (acts.stop) acts.stop();
        w.Post(widget::kAppRedraw);
        return true;
      default:
        break;
    }
    nav = w.Settings().Get(kTravelNav);
    w.SaveSettings();
    if (act == TravelAct::kButton) SyncButton();
    if (act == TravelAct::kWorld && acts.frame) acts.frame();
    if (act == TravelAct::kNav && acts.syncNav) acts.syncNav();
    w.Post(widget::kAppHeight);
    return true;
  }

  void Slide(widget::Control c, int x, const widget::View& v) {
    const widget::Controls m = widget::Layout(v);
    auto it = m.find(c);
    if (it == m.end()) return;
    bool changed = false;
    w.Update([&](settingsfile::Settings& s) {
      if (c == travel::kSize) {
        changed = SetTravelSizeAt(s, it->second, x);
      } else if (c == look::kOpacity) {
        changed = !s.Get(kPreviewSolid) && SetPreviewOpacityAt(s, it->second, x);
      } else {
        changed = SetNavOpacityAt(s, c, it->second, x);
      }
    });
    if (!changed) return;
    if (c == travel::kSize) SyncButton();
    if (c == look::kOpacity && acts.syncPreview) acts.syncPreview();
    if ((c == travel::kArrowOpacity || c == travel::kTextOpacity) && acts.syncNav) acts.syncNav();
    w.Post(widget::kAppRedraw);
  }
};

TravelFollow PlugTravel(widget::Iface& face, TravelActs acts) {
  auto st = std::make_shared<TravelPlug>(face, std::move(acts));
  widget::Widget& w = face.widget();
  widget::Plugs& plugs = w.plugs();
  widget::SetSectionLayout(kTabTravel, [st](const widget::View&, widget::Controls& m) { TravelLayout(st->nav, m); });
  widget::Section section = TravelSection();
  section.paint = [st, &face, &w](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    TravelLook look;
    look.capturing = st->key && st->key->Capturing();
    if (st->key) look.note = st->key->Note();
    look.mapOpen = st->acts.open && st->acts.open();
    look.routed = st->Routed();
    if (look.routed && st->acts.target) look.target = st->acts.target();
    look.hover = face.Hover();
    DrawTravelSection(dc, widget::Layout(v), w.Settings(), look);
  };
  section.click = [st](widget::Control c, const widget::View&) { return st->Click(c); };
  section.enabled = [st, &w](widget::Control c, const widget::View&) {
    return TravelEnabled(w.Settings(), c, st->Routed());
  };
  if (auto r = plugs.AddSection(std::move(section)); !r) applog::Errorf("worldmap: the Travel tab: {}", r.error());
  plugs.OnSlider({.name = "travel tab sliders",
                  .takes = [st, &w](widget::Control c, const widget::View&) {
                    return IsTravelSlider(c) && TravelEnabled(w.Settings(), c, st->Routed());
                  },
                  .dragTo = [st](widget::Control c, int x, const widget::View& v) { st->Slide(c, x, v); },
                  .release = {}});
  plugs.OnHotkey("world map", [st](uint64_t id) { return st->key && st->key->OnHotkey(id, Mono()); });
  plugs.OnKey({.name = "world map shortcut",
               .typing = [st] { return st->key && st->key->Capturing(); },
               .key = [st](uint64_t vk) {
                 if (st->key) st->key->CaptureKey(static_cast<uint32_t>(vk), st->ModsDown(), Mono());
               }});
  // The open button is also a button of the icon bar, which clicks it from
  // any tab.
  plugs.OnClick("world map open", [st](widget::Control c, const widget::View&) {
    if (c != travel::kOpen) return false;
    if (st->acts.toggle) st->acts.toggle();
    st->w.Post(widget::kAppRedraw);
    return true;
  });
  plugs.OnStart("world map button", [st](platform::Handle window) { st->Start(window); });
  plugs.OnStop("world map button", [st] { st->Stop(); });
  plugs.OnSettingsReplaced("world map button", [st] {
    st->nav = st->w.Settings().Get(kTravelNav);
    if (st->key) st->key->RegisterSaved();
    st->SyncButton();
  });
  plugs.OnWatch("world map button and shortcut", [st](const platform::Message& m) {
    if (m.id == msg::kExitSizeMove) st->SyncButton();
    if (m.id == msg::kKillFocus && st->key && st->key->Capturing()) st->key->EndCapture(Mono());
  });
  // The button stands beside the widget until the player drags it, among
  // the floating buttons there.
  plugs.OnBeside(
      {.name = std::string(kTravelBeside), .kind = ui::PlaceKind::kButton, .slot = 4, .now = [&w]() -> widget::BesideNow {
         const settingsfile::Settings s = w.Settings();
         if (!s.Get(kTravelButton)) return {};
         const img::Point size = TravelSize(s, w.Scale());
         const img::Rect saved =
             img::Rect::XYWH(static_cast<int>(s.Get(kTravelX)), static_cast<int>(s.Get(kTravelY)), size.x, size.y);
         if (s.Get(kTravelPlaced) && ui::OnScreen(w.platform(), saved)) return {.stands = saved};
         return {.size = size};
       }});
  plugs.OnStacked({.name = "world map button",
                   .band = widget::StackBand::kButton,
                   .slot = 4,
                   .windows = [st]() -> std::vector<platform::Handle> {
                     return {st->button ? st->button->Window() : platform::Handle::kNone};
                   }});
  w.Plug([st](ui::Dispatcher& tables, widget::Widget&) {
    for (uint32_t n : {widget::kAppRedraw, widget::kAppImported, widget::kAppGameAway, widget::kAppHeight,
                       widget::kAppLanguage, widget::kAppStage, widget::kAppOutside, widget::kAppWidgetMoved}) {
      tables.OnApp(n, "world map button follows", [st] { st->SyncButton(); });
    }
    tables.OnApp(widget::kAppGameFront, "world map shortcut follows who is in front", [st] { st->Front(); });
  });
  return TravelFollow{.mapOpened = [st] {
    if (st->key) st->key->ApplyEsc();
    st->SyncButton();
  }};
}

}  // namespace bd::worldmap
