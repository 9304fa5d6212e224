/*
 * Connects the Travel tab to the running widget. PlugTravel creates one shared TravelPlug and
 * registers callbacks that hold it, so it lives as long as they do. Clicks and drags change the
 * settings through the widget, then save, sync or redraw according to what the travel functions
 * report. The Esc key's handler exists only between start and stop, while the button kit is made
 * once at the end of PlugTravel.
 */
#include "worldmap/travel_plug.h"

#include "applog/log.h"
#include "winbuttons/kit.h"
#include "worldmap/look.h"
#include "worldmap/mapkey.h"
#include "worldmap/travel.h"
#include "worldmap/travel_keys.h"
#include "worldmap/travelbutton.h"

namespace bd::worldmap {

// The widget and its face are held by reference and have to outlive this object. The callbacks in
// acts may be empty, so each is tested before it is called.
struct TravelPlug {
  TravelPlug(widget::Iface& f, TravelActs a) : face(f), w(f.widget()), acts(std::move(a)) {}
  widget::Iface& face;
  widget::Widget& w;
  TravelActs acts;
  platform::Handle window = platform::Handle::kNone;
  // The button with the map's shortcut and its shifted twin.
  std::shared_ptr<winbuttons::Kit> kit;
  std::unique_ptr<EscKey> esc;
  // The page the tab shows, for the layout, which runs without the lock.
  std::atomic<bool> nav{false};

  bool Routed() { return acts.routed && acts.routed(); }
  // The kit is assigned last in PlugTravel, so it may still be null here.
  void SyncButton() {
    if (kit) kit->Sync();
  }
  void ApplyEsc() {
    if (esc) esc->ApplyEsc();
  }

  // Runs once the window exists, since both the Esc handler and the colour box need its handle.
  // The handler's callbacks capture this, which is why Stop drops it.
  void Start(platform::Handle win) {
    window = win;
    nav = w.Settings().Get(kTravelNav);
    esc = std::make_unique<EscKey>(w.platform().Input(), win,
                                   EscKey::Actions{.close =
                                                       [this] {
                                                         if (acts.close) acts.close();
                                                       },
                                                   .mapOpen = [this] { return acts.open && acts.open(); },
                                                   .gameFront = [this] { return face.GameFront(); }});
    esc->ApplyEsc();
  }
  void Stop() { esc.reset(); }

  // The box runs outside w.Update, and s only supplies its starting colour. The pick is then
  // applied to the settings as they stand at that moment, so changes made while the box was open
  // are not overwritten by the older copy.
  void PickColour() {
    const settingsfile::Settings s = w.Settings();
    const PreviewColours now = PreviewColoursOf(s, gfx::ThemeOf(s.light));
    std::vector<platform::Colour> custom;
    for (const gfx::Colour& c : PreviewSwatches()) custom.push_back({c.r, c.g, c.b});
    // There are three outcomes: an error, which is logged; an empty value, when the player
    // cancels; and a colour.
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
      // A disabled preview control still counts as handled, so the click goes no further.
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
    // Asked before the update, so the outside callback does not run inside the settings change.
    const bool routed = Routed();
    w.Update([&](settingsfile::Settings& s) { act = ClickTravel(s, c, routed); });
    // An answer here ends the click; only acts that TabKeyAct leaves open go on to the switch.
    if (const std::optional<bool> taken = winbuttons::TabKeyAct(act, kit.get())) return *taken;
    // Toggle and stop return early because ClickTravel changed no setting for them, so there is
    // nothing to save.
    switch (act) {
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
    // Updated before the height message is posted, so the layout that follows sees the new page.
    // The pages differ in height: the last row ends at 468 on World map and at 422 on Navigation.
    nav = w.Settings().Get(kTravelNav);
    w.SaveSettings();
    if (act == TravelAct::kButton) SyncButton();
    if (act == TravelAct::kWorld && acts.frame) acts.frame();
    if (act == TravelAct::kNav && acts.syncNav) acts.syncNav();
    w.Post(widget::kAppHeight);
    return true;
  }

  void Slide(widget::Control c, int x, const widget::View& v) {
    const bool changed = w.SlideSetting(c, v, [&](settingsfile::Settings& s, const widget::Rect& r) {
      if (c == travel::kSize) return SetTravelSizeAt(s, r, x);
      // A solid preview ignores its opacity slider, so the stored value stays as it was.
      if (c == look::kOpacity) return !s.Get(kPreviewSolid) && SetPreviewOpacityAt(s, r, x);
      // What is left goes to SetNavOpacityAt, which refuses a control that is not one of the
      // arrow's two sliders.
      return SetNavOpacityAt(s, c, r, x);
    });
    if (!changed) return;
    if (c == travel::kSize) SyncButton();
    if (c == look::kOpacity && acts.syncPreview) acts.syncPreview();
    if ((c == travel::kArrowOpacity || c == travel::kTextOpacity) && acts.syncNav) acts.syncNav();
    w.Post(widget::kAppRedraw);
  }
};

// Call it once, before the tab is first drawn: paint uses st->kit without a null check, and the
// kit is set only near the end.
TravelFollow PlugTravel(widget::Iface& face, TravelActs acts) {
  auto st = std::make_shared<TravelPlug>(face, std::move(acts));
  widget::Widget& w = face.widget();
  widget::Plugs& plugs = w.plugs();
  widget::SetSectionLayout(kTabTravel, [st](const widget::View&, widget::Controls& m) { TravelLayout(st->nav, m); });
  widget::Section section = TravelSection();
  section.paint = [st, &face, &w](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    TravelLook look;
    look.capturing = st->kit->Capturing();
    look.note = st->kit->Note();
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
  // A failure is logged and the rest is still registered, so the floating button and Esc do not
  // depend on the tab.
  if (auto r = plugs.AddSection(std::move(section)); !r) applog::Errorf("worldmap: the Travel tab: {}", r.error());
  plugs.OnSlider({.name = "travel tab sliders",
                  .takes = [st, &w](widget::Control c, const widget::View&) {
                    return IsTravelSlider(c) && TravelEnabled(w.Settings(), c, st->Routed());
                  },
                  .dragTo = [st](widget::Control c, int x, const widget::View& v) { st->Slide(c, x, v); },
                  .release = {}});
  // Before start and after stop there is no Esc handler, and the hotkey is reported as not taken.
  plugs.OnHotkey("world map's Esc", [st](uint64_t id) { return st->esc && st->esc->OnHotkey(id); });
  plugs.OnStart("world map's Esc", [st](platform::Handle window) { st->Start(window); });
  plugs.OnStop("world map's Esc", [st] { st->Stop(); });
  // Replaced settings may name another page, and the layout reads only the nav copy.
  plugs.OnSettingsReplaced("travel tab", [st] { st->nav = st->w.Settings().Get(kTravelNav); });
  w.Plug([st](ui::Dispatcher& tables, widget::Widget&) {
    tables.OnApp(widget::kAppGameFront, "world map's Esc follows who is in front", [st] { st->ApplyEsc(); });
  });
  // The button's acts are the window's own (the plug holds the kit, which holds them).
  winbuttons::Acts a = winbuttons::WindowActs(w, st->acts.toggle, st->acts.toggleHere);
  // Captures a copy of the callbacks instead of st: st owns the kit and the kit owns these
  // functions, so holding st would form a cycle that is never freed.
  a.pressed = [acts = st->acts] {
    if (acts.pressed) acts.pressed();
  };
  a.press = [acts = st->acts](uint64_t id) {
    const auto& act = id == id::kCurrentMap ? acts.toggleHere : acts.toggle;
    if (act) act();
  };
  st->kit = winbuttons::Plug(face, kMapButton, std::move(a));
  // Refreshes the Esc key and the button after the map's state has changed outside this tab.
  return TravelFollow{.mapOpened = [st] {
    st->ApplyEsc();
    st->SyncButton();
  }};
}

}  // namespace bd::worldmap
