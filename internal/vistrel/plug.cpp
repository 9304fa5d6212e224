#include "vistrel/plug.h"

#include "applog/log.h"
#include "ui/scale.h"
#include "vistrel/monsters_window.h"
#include "vistrel/tab.h"
#include "widget/language.h"
#include "widget/settings_actions.h"
#include "winbuttons/plug.h"

namespace bd::vistrel {
namespace {

// Plugged is the UI thread's part: the window once made and what it was
// last handed, so that a redraw of the widget re-syncs the window only
// when something it draws with changed.
struct Plugged {
  std::shared_ptr<LateWindow> late;
  std::shared_ptr<MonstersWindow> window;
  settingsfile::Settings handed;
  double scale = 0;
  bool light = false;
  int lastWidth = 0;  // the window's width when it was last seen on screen
};

// Telling hands the controller's records to the monsters window, then tells
// the widget so that the window's button follows once the window took the
// record: both messages go through the UI thread's one queue, in order.
class Telling final : public Window {
 public:
  Telling(std::shared_ptr<Window> window, const widget::Widget& w) : window_(std::move(window)), w_(w) {}
  bool Exists() const override { return window_->Exists(); }
  void SetVistrel(const Info& info) override {
    window_->SetVistrel(info);
    w_.Post(winbuttons::kAppVistrelWindow);
  }
  void SetHome(img::Rect game) override { window_->SetHome(game); }
  void SetHold(bool active, uint8_t alpha) override { window_->SetHold(active, alpha); }
  bool Shown() const override { return window_->Shown(); }

 private:
  std::shared_ptr<Window> window_;
  const widget::Widget& w_;
};

double WindowScale(const widget::Widget& w, const settingsfile::Settings& s) {
  return ui::KindScale(s, settingsfile::kWindowVistrel, w.Scale());
}

// Follow hands the widget's settings, theme and scale to the window when
// any of them changed since the last time.
void Follow(Plugged& st, widget::Widget& w) {
  if (!st.window) return;
  const settingsfile::Settings s = w.Settings();
  const double scale = WindowScale(w, s);
  if (s == st.handed && scale == st.scale && s.light == st.light) return;
  st.handed = s;
  st.scale = scale;
  st.light = s.light;
  st.window->SetLook(scale, s.light);
  st.window->SetSettings(s);
}

// KeepWindowSettings copies into the widget's settings what the window
// itself changes (its place, order and modes); nothing else, so a change
// the widget made meanwhile is not overwritten.
void KeepWindowSettings(settingsfile::Settings& to, const settingsfile::Settings& from) {
  to.vistrelSort = from.vistrelSort;
  to.vistrelSortDesc = from.vistrelSortDesc;
  to.vistrelMinimal = from.vistrelMinimal;
  to.vistrelMinSmall = from.vistrelMinSmall;
  to.vistrelDamage = from.vistrelDamage;
  to.vistrelSplitPhases = from.vistrelSplitPhases;
  to.vistrelX = from.vistrelX;
  to.vistrelY = from.vistrelY;
  to.vistrelPlaced = from.vistrelPlaced;
  to.vistrelAtW = from.vistrelAtW;
  to.vistrelAtH = from.vistrelAtH;
}

void Make(Plugged& st, widget::Widget& w, platform::Handle owner, const std::shared_ptr<Plugged>& self) {
  const settingsfile::Settings s = w.Settings();
  MonstersWindow::Options o;
  o.scale = WindowScale(w, s);
  o.light = s.light;
  o.settings = s;
  o.owner = owner;
  std::weak_ptr<Plugged> weak = self;
  o.changed = [&w, weak](const settingsfile::Settings& now) {
    w.Update([&now](settingsfile::Settings& to) { KeepWindowSettings(to, now); });
    w.SaveSettings();
    // The window has these already: the redraw need not hand them back.
    if (auto st = weak.lock()) st->handed = w.Settings();
    w.Post(widget::kAppRedraw);
  };
  o.close = [&w] { SwitchVistrel(w, false); };
  o.opened = [&w](const std::vector<std::string>& ids) {
    if (w.callbacks().onVistrelOpen) w.callbacks().onVistrelOpen(ids);
  };
  o.joinPhases = [&w](bool join) {
    if (w.callbacks().onJoinPhases) w.callbacks().onJoinPhases(join);
  };
  st.window = MonstersWindow::New(w.platform(), std::move(o));
  if (!st.window) {
    applog::Errorf("vistrel: the monsters window could not be made");
    return;
  }
  st.handed = s;
  st.scale = WindowScale(w, s);
  st.light = s.light;
  st.late->Attach(std::make_shared<Telling>(st.window, w));
}

widget::Section TabSection(widget::Iface& face, const std::shared_ptr<Plugged>& st) {
  widget::Widget& w = face.widget();
  widget::Section section;
  section.tab = widget::kTabVistrel;
  section.name = "vistrel";
  section.paint = [&face, &w](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    DrawTab(dc, widget::Layout(v), w.Settings(), face.Hover());
  };
  section.click = [&w, st](widget::Control c, const widget::View&) {
    TabEffect e;
    bool wasOn = false;
    w.Update([&](settingsfile::Settings& s) {
      wasOn = !s.vistrelOff;
      settingsfile::Settings changed = s;
      e = ClickTab(changed, c);
      // The switch goes through SwitchVistrel below, with its callbacks.
      if (e.taken && !e.switched) s = changed;
    });
    if (!e.taken) return false;
    if (e.switched) {
      SwitchVistrel(w, !wasOn);
      Follow(*st, w);
      return true;
    }
    w.SaveSettings();
    Follow(*st, w);
    if (e.listToStart && st->window) st->window->ListToStart();
    if (e.forgetOpened) {
      if (st->window) {
        st->window->ForgetOpened();
      } else if (w.callbacks().onVistrelOpen) {
        w.callbacks().onVistrelOpen({});
      }
    }
    w.Post(widget::kAppRedraw);
    return true;
  };
  section.hints = [&w](const widget::View& v) { return TabHints(widget::Layout(v), w.Settings()); };
  return section;
}

}  // namespace

void SwitchVistrel(widget::Widget& w, bool on) {
  applog::Debugf("widget: window: Vistrel on or off");
  w.Update([on](settingsfile::Settings& s) { s.vistrelOff = !on; });
  w.SaveSettings();
  const feature::Callbacks& cb = w.callbacks();
  if (cb.onVistrel) cb.onVistrel(on);
  if (on && cb.onUse) cb.onUse("client:vistrel");
  w.Post(widget::kAppRedraw);
}

void PlugInto(widget::Iface& face, std::shared_ptr<LateWindow> late) {
  auto st = std::make_shared<Plugged>();
  st->late = std::move(late);
  widget::Widget& w = face.widget();
  w.plugs().OnStart("monsters window", [st, &w](platform::Handle owner) { Make(*st, w, owner, st); });
  w.plugs().OnStop("monsters window", [st] {
    // Taken out of the controller's reach first, then destroyed here.
    (void)st->late->Detach();
    st->window.reset();
  });
  w.Plug([st](ui::Dispatcher& tables, widget::Widget& widget) {
    // A redraw follows every change of the widget's settings; an import
    // replaces them all.
    tables.OnApp(widget::kAppRedraw, "monsters window follows the settings", [st, &widget] { Follow(*st, widget); });
    tables.OnApp(widget::kAppImported, "monsters window takes the imported settings",
                 [st, &widget] { Follow(*st, widget); });
    // The account's choice of joined phases, already in the settings: every
    // phase keeps its own card when they are not joined. The cards change,
    // so what was opened goes.
    tables.OnApp(widget::kAppVistrelPhases, "monsters window takes the account's joined phases", [st, &widget] {
      Follow(*st, widget);
      if (st->window) st->window->ForgetOpened();
    });
  });
  // The switch is also a button of the icon bar, which clicks it from any tab.
  w.plugs().OnClick("monsters switch", [&w, st](widget::Control c, const widget::View&) {
    if (c != 34) return false;
    SwitchVistrel(w, w.Settings().vistrelOff);
    Follow(*st, w);
    return true;
  });
  if (auto added = w.plugs().AddSection(TabSection(face, st)); !added) {
    applog::Errorf("vistrel: the monsters tab: {}", added.error());
  }
  // While the window is closed its button stands in for it.
  winbuttons::PlugVistrelButton(
      face, {.shown =
                 [st, &w] {
                   if (!st->window || !st->window->Shown()) return false;
                   if (auto info = w.platform().Desktop().Window(st->window->Handle())) {
                     st->lastWidth = info->window.Dx();
                   }
                   return true;
                 },
             .width = [st] { return st->lastWidth; },
             .click =
                 [st, &w] {
                   SwitchVistrel(w, w.Settings().vistrelOff);
                   Follow(*st, w);
                 }});
}

}  // namespace bd::vistrel
