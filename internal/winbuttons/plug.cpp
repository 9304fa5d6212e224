#include "winbuttons/plug.h"

#include <memory>

#include "applog/log.h"
#include "ui/scale.h"
#include "widget/language.h"
#include "widget/settings_actions.h"
#include "winbuttons/button.h"

namespace bd::winbuttons {
namespace {

// The button's name among the windows beside the widget.
constexpr std::string_view kBesideName = "monsters button";

// Plugged is the UI thread's part: the button once the widget's window
// exists.
struct Plugged {
  VistrelWindow window;
  std::unique_ptr<VistrelButton> button;

  void Sync() {
    if (button) button->Sync();
  }
};

ButtonHooks HooksFor(widget::Iface& face, Plugged& st) {
  widget::Widget& w = face.widget();
  ButtonHooks h;
  h.settings = [&w] { return w.Settings(); };
  h.keep = [&w](const std::function<void(settingsfile::Settings&)>& change) {
    w.Update(change);
    w.SaveSettings();
    // The monsters window takes its new place from the redraw.
    w.Post(widget::kAppRedraw);
  };
  h.scale = [&w] { return w.Scale(); };
  h.hidden = [&face, &w] {
    const widget::PaintView v = face.ViewNow();
    return Hidden{.away = face.GameAway(),
                  .uiHidden = w.UiHidden(),
                  .tucked = w.Tucked(),
                  .stage = face.WidgetView(v).stage >= 0,
                  .outside = v.client.outsideMap};
  };
  h.windowShown = [&st] { return st.window.shown && st.window.shown(); };
  h.windowWidth = [&st] { return st.window.width ? st.window.width() : 0; };
  h.click = [&st] {
    applog::Debugf("window button: the monsters button was clicked");
    if (st.window.click) st.window.click();
  };
  h.tips = [&face] { return face.Tips(); };
  h.stack = [&w](platform::Handle b) { w.Stack(b); };
  h.beside = [&w](img::Point size) { return w.PlaceBeside(kBesideName, size); };
  return h;
}

}  // namespace

void PlugVistrelButton(widget::Iface& face, VistrelWindow window) {
  auto st = std::make_shared<Plugged>();
  st->window = std::move(window);
  widget::Widget& w = face.widget();
  w.plugs().OnStart("monsters button", [st, &face, &w](platform::Handle owner) {
    st->button = std::make_unique<VistrelButton>(w.platform(), owner, HooksFor(face, *st));
    st->Sync();
  });
  w.plugs().OnStop("monsters button", [st] { st->button.reset(); });
  // The button stands beside the widget until the player drags it (or the
  // monsters window, whose corner it then keeps), the fourth of the
  // floating buttons there.
  w.plugs().OnBeside(
      {.name = std::string(kBesideName), .kind = ui::PlaceKind::kButton, .slot = 3, .now = [&w]() -> widget::BesideNow {
         const settingsfile::Settings s = w.Settings();
         if (s.Get(vistrel::kVistrelButtonOff) || s.Get(vistrel::kVistrelHold)) return {};
         const img::Point size = VistrelButtonSize(s, w.Scale());
         if (size.x < 1 || size.y < 1) return {};
         const img::Rect saved =
             img::Rect::XYWH(static_cast<int>(s.Get(vistrel::kVistrelX)), static_cast<int>(s.Get(vistrel::kVistrelY)), size.x, size.y);
         if (s.Get(vistrel::kVistrelPlaced) && ui::OnScreen(w.platform(), saved)) return {.stands = saved};
         return {.size = size};
       }});
  // The fourth of the floating buttons, which lie under every feature window.
  w.plugs().OnStacked({.name = "monsters button",
                       .band = widget::StackBand::kButton,
                       .slot = 3,
                       .windows = [st]() -> std::vector<platform::Handle> {
                         return {st->button ? st->button->Window() : platform::Handle::kNone};
                       }});
  w.plugs().OnSettingsReplaced("monsters button", [st] { st->Sync(); });
  // A button with no place of its own stays beside the widget the user moved.
  w.plugs().OnWatch("monsters button beside the widget", [st](const platform::Message& m) {
    if (m.id == platform::msg::kExitSizeMove) st->Sync();
  });
  w.Plug([st](ui::Dispatcher& tables, widget::Widget&) {
    // A redraw follows every change of the settings, of the hide-others and
    // tucked states and of the monsters switch; the widget's resize may come
    // with a new scale, a new language with the tooltip's words.
    for (uint32_t n : {widget::kAppRedraw, widget::kAppImported, widget::kAppGameAway, widget::kAppOutside,
                       kAppStoreMode, kAppVistrelWindow, widget::kAppHeight, widget::kAppLanguage,
                       widget::kAppWidgetMoved}) {
      tables.OnApp(n, "monsters button follows", [st] { st->Sync(); });
    }
    if (auto r = tables.OnTimer(kVistrelAgainTimer, "monsters button after the window went",
                                [st] {
                                  if (st->button) st->button->AgainDue();
                                });
        !r) {
      applog::Errorf("window button: {}", r.error());
    }
  });
}

}  // namespace bd::winbuttons
