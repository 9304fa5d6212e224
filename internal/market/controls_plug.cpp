/*
 * Hangs the Market's button, shortcut and tab on the control widget. PlugControls builds one
 * shared ControlsPlug, and the callbacks it registers keep that alive. A click or a slider drag
 * first changes the settings through the widget, then tells the button kit and the Market window
 * what concerns them, and last posts a message so that the widget lays out or paints again. The
 * layout callback reads just the atomic insights flag, which is refreshed at the start, after a
 * click and when the settings are replaced.
 */
#include "market/controls_plug.h"

#include <atomic>
#include <memory>

#include "applog/log.h"
#include "market/button.h"
#include "market/keys.h"
#include "market/tab.h"
#include "winbuttons/kit.h"

namespace bd::market {

namespace {

bool IsSlider(widget::Control c) {
  return c == tab::kFloatSize || c == tab::kOpacity || c == tab::kTipSize || c == tab::kCardSize ||
         c == tab::kChartSize;
}
}  // namespace

struct ControlsPlug {
  ControlsPlug(widget::Iface& f, WindowActs a) : face(f), w(f.widget()), acts(std::move(a)) {}
  widget::Iface& face;
  widget::Widget& w;
  WindowActs acts;
  // The button and the shortcut.
  std::shared_ptr<winbuttons::Kit> kit;
  // The page the tab shows, for the layout, which runs without the lock.
  std::atomic<bool> insights{false};

  // The kit is null until the last step of PlugControls.
  void SyncButton() {
    if (kit) kit->Sync();
  }

  // ClickTab changes the settings inside Update and reports what else is due. Shortcut acts and
  // the toggle return early, without a save or a new layout. For the rest, insights must be set
  // before kAppHeight is posted, because the layout run by that message reads it.
  bool Click(widget::Control c) {
    TabAct act = TabAct::kNone;
    w.Update([&](settingsfile::Settings& s) { act = ClickTab(s, c); });
    if (const std::optional<bool> taken = winbuttons::TabKeyAct(act, kit.get())) return *taken;
    if (act == TabAct::kToggle) {
      if (acts.toggle) acts.toggle();
      return true;
    }
    insights = w.Settings().Get(kMarketInsights);
    w.SaveSettings();
    if (act == TabAct::kButton) SyncButton();
    if (act == TabAct::kWindow && acts.sync) acts.sync();
    w.Post(widget::kAppHeight);
    return true;
  }

  // SlideSetting returning false ends the drag step with no redraw. The float size concerns the
  // button alone; the other sliders belong to the window, which follows through sync.
  void Slide(widget::Control c, int x, const widget::View& v) {
    if (!w.SlideSetting(c, v, [&](settingsfile::Settings& s, const widget::Rect& r) {
          return c == tab::kOpacity ? SetOpacityAt(s, r, x) : SetStepAt(s, c, r, x);
        })) {
      return;
    }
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
    // The kit is set at the end of PlugControls, so painting must not begin before that function
    // has returned.
    look.capturing = st->kit->Capturing();
    look.note = st->kit->Note();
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
  // The tab's page is read afresh with the widget's window and its settings.
  plugs.OnStart("market tab", [st](platform::Handle) { st->insights = st->w.Settings().Get(kMarketInsights); });
  plugs.OnSettingsReplaced("market tab", [st] { st->insights = st->w.Settings().Get(kMarketInsights); });
  // The button's acts are the window's own (the plug holds the kit, which holds them).
  winbuttons::Acts a = winbuttons::WindowActs(w, st->acts.toggle, st->acts.insights);
  // Captures a copy of the acts and not st: st owns the kit and the kit owns these acts, so a
  // captured st would keep itself alive for good.
  a.press = [acts = st->acts](uint64_t) {
    if (acts.toggle) acts.toggle();
  };
  st->kit = winbuttons::Plug(face, kButton, std::move(a));
}

}  // namespace bd::market
