#include "vistrel/plug.h"

#include "applog/log.h"
#include "ui/controls.h"
#include "ui/scale.h"
#include "vistrel/bar_button.h"
#include "vistrel/button.h"
#include "vistrel/keys.h"
#include "vistrel/monsters_window.h"
#include "vistrel/shortcut.h"
#include "vistrel/tab.h"
#include "widget/settings_actions.h"

namespace bd::vistrel {
namespace {

// Plugged is the UI thread's part: the window once made and what it was
// last handed, so that a redraw of the widget re-syncs the window only
// when something it draws with changed.
struct Plugged {
  std::shared_ptr<LateWindow> late;
  Hooks hooks;
  std::shared_ptr<MonstersWindow> window;
  settingsfile::Settings handed;
  double scale = 0;
  bool light = false;
  int lastWidth = 0;  // the window's width when it was last seen on screen
  bool off = false;   // the windows stepped aside when it was last handed
  std::optional<img::Point> size;  // the window's size when it was last placed beside the widget
};

// The window's name among the windows beside the widget.
constexpr std::string_view kBesideName = "monsters window";

// OffStage tells whether the program's windows step aside now: the game
// away, the windows hidden or tucked away, a feature on the stage (the
// store's mode, unless the store was set aside), the character outside any
// map. UI thread.
bool OffStage(widget::Iface& face) {
  widget::Widget& w = face.widget();
  if (face.GameAway() || w.UiHidden() || w.Tucked()) return true;
  const widget::PaintView v = face.ViewNow();
  return v.client.outsideMap || face.WidgetView(v).stage >= 0;
}

// BesideNow is the window among the windows beside the widget: where it
// stands when the player placed it, else its size when it was last placed.
widget::BesideNow BesideNow(const Plugged& st, const settingsfile::Settings& s) {
  if (s.Get(kVistrelOff)) return {};
  if (!s.Get(kVistrelPlaced)) return {.size = st.size};
  const int width = s.Get(kVistrelAtW) > 0 ? static_cast<int>(s.Get(kVistrelAtW)) : st.size ? st.size->x : 0;
  const int height = s.Get(kVistrelAtH) > 0 ? static_cast<int>(s.Get(kVistrelAtH)) : st.size ? st.size->y : 0;
  if (width <= 0 || height <= 0) return {};
  return {.stands = img::Rect::XYWH(static_cast<int>(s.Get(kVistrelX)), static_cast<int>(s.Get(kVistrelY)), width, height)};
}

// Telling hands the controller's records to the monsters window, then tells
// the widget so that the window's button follows once the window took the
// record: both messages go through the UI thread's one queue, in order.
class Telling final : public Window {
 public:
  Telling(std::shared_ptr<Window> window, const widget::Widget& w) : window_(std::move(window)), w_(w) {}
  bool Exists() const override { return window_->Exists(); }
  void SetVistrel(const cards::Info& info) override {
    window_->SetVistrel(info);
    w_.Post(kAppMonstersWindow);
  }
  void SetHome(img::Rect game) override { window_->SetHome(game); }
  void SetHold(bool active, uint8_t alpha) override { window_->SetHold(active, alpha); }
  bool Shown() const override { return window_->Shown(); }

 private:
  std::shared_ptr<Window> window_;
  const widget::Widget& w_;
};

double WindowScale(const widget::Widget& w, const settingsfile::Settings& s) {
  return ui::KindScale(s, kWindowKind, w.Scale());
}

// Follow hands the widget's settings, theme and scale to the window when
// any of them changed since the last time.
void Follow(Plugged& st, widget::Iface& face) {
  if (!st.window) return;
  widget::Widget& w = face.widget();
  const settingsfile::Settings s = w.Settings();
  const double scale = WindowScale(w, s);
  const bool off = OffStage(face);
  if (s == st.handed && scale == st.scale && s.light == st.light && off == st.off) return;
  st.off = off;
  if (s == st.handed && scale == st.scale && s.light == st.light) {
    st.window->Sync();
    return;
  }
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
  to.Set(kVistrelSort, from.Get(kVistrelSort));
  to.Set(kVistrelSortDesc, from.Get(kVistrelSortDesc));
  to.Set(kVistrelMinimal, from.Get(kVistrelMinimal));
  to.Set(kVistrelMinSmall, from.Get(kVistrelMinSmall));
  to.Set(kVistrelDamage, from.Get(kVistrelDamage));
  to.Set(kVistrelSplitPhases, from.Get(kVistrelSplitPhases));
  to.Set(kVistrelX, from.Get(kVistrelX));
  to.Set(kVistrelY, from.Get(kVistrelY));
  to.Set(kVistrelPlaced, from.Get(kVistrelPlaced));
  to.Set(kVistrelAtW, from.Get(kVistrelAtW));
  to.Set(kVistrelAtH, from.Get(kVistrelAtH));
}

// Switch turns the monsters window on or off as the widget's switch does:
// the setting, the save, the controller told, the widget redrawn.
void Switch(const Plugged& st, widget::Widget& w, bool on) {
  applog::Debugf("widget: window: Vistrel on or off");
  w.Update([on](settingsfile::Settings& s) { s.Set(kVistrelOff, !on); });
  w.SaveSettings();
  if (st.hooks.switched) st.hooks.switched(on);
  if (on && w.callbacks().onUse) w.callbacks().onUse("client:vistrel");
  w.Post(widget::kAppRedraw);
}

void Make(Plugged& st, widget::Iface& face, platform::Handle owner, const std::shared_ptr<Plugged>& self) {
  widget::Widget& w = face.widget();
  const settingsfile::Settings s = w.Settings();
  MonstersWindow::Options o;
  o.scale = WindowScale(w, s);
  o.light = s.light;
  o.settings = s;
  o.owner = owner;
  o.offStage = [&face] { return OffStage(face); };
  o.stack = [&w](platform::Handle h) { w.Stack(h); };
  std::weak_ptr<Plugged> weak = self;
  o.beside = [&w, weak](img::Point size) {
    if (auto st = weak.lock()) st->size = size;
    return w.PlaceBeside(kBesideName, size);
  };
  o.changed = [&w, weak](const settingsfile::Settings& now) {
    w.Update([&now](settingsfile::Settings& to) { KeepWindowSettings(to, now); });
    w.SaveSettings();
    // The window has these already: the redraw need not hand them back.
    if (auto st = weak.lock()) st->handed = w.Settings();
    w.Post(widget::kAppRedraw);
  };
  o.close = [&w, weak] {
    if (auto st = weak.lock()) Switch(*st, w, false);
  };
  o.opened = [weak](const std::vector<std::string>& ids) {
    if (auto st = weak.lock(); st && st->hooks.opened) st->hooks.opened(ids);
  };
  o.joinPhases = [weak](bool join) {
    if (auto st = weak.lock(); st && st->hooks.joinPhases) st->hooks.joinPhases(join);
  };
  o.dropHover = [weak](const std::string& name, img::Rect at) {
    if (auto st = weak.lock(); st && st->hooks.dropHover) st->hooks.dropHover(name, at);
  };
  o.drawerHover = [weak](const std::string& name, img::Rect at) {
    if (auto st = weak.lock(); st && st->hooks.drawerHover) st->hooks.drawerHover(name, at);
  };
  st.window = MonstersWindow::New(w.platform(), std::move(o));
  if (!st.window) {
    applog::Errorf("vistrel: the monsters window could not be made");
    return;
  }
  st.handed = s;
  st.scale = WindowScale(w, s);
  st.light = s.light;
  st.off = OffStage(face);
  st.late->Attach(std::make_shared<Telling>(st.window, w));
}

widget::Section MakeSection(widget::Iface& face, const std::shared_ptr<Plugged>& st) {
  widget::Widget& w = face.widget();
  widget::Section section = vistrel::TabSection();
  section.paint = [&face, &w](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    DrawTab(dc, widget::Layout(v), w.Settings(), face.Hover());
  };
  section.click = [&w, &face, st](widget::Control c, const widget::View&) {
    TabEffect e;
    bool wasOn = false;
    w.Update([&](settingsfile::Settings& s) {
      wasOn = !s.Get(kVistrelOff);
      settingsfile::Settings changed = s;
      e = ClickTab(changed, c);
      // The switch goes through Switch below, which tells the controller.
      if (e.taken && !e.switched) s = changed;
    });
    if (!e.taken) return false;
    if (e.switched) {
      Switch(*st, w, !wasOn);
      Follow(*st, face);
      return true;
    }
    w.SaveSettings();
    Follow(*st, face);
    if (e.listToStart && st->window) st->window->ListToStart();
    if (e.forgetOpened) {
      if (st->window) {
        st->window->ForgetOpened();
      } else if (st->hooks.opened) {
        st->hooks.opened({});
      }
    }
    w.Post(widget::kAppRedraw);
    return true;
  };
  section.hints = [&w](const widget::View& v) { return TabHints(widget::Layout(v), w.Settings()); };
  section.enabled = [&w](widget::Control c, const widget::View&) { return TabEnabled(w.Settings(), c); };
  return section;
}

}  // namespace

bool TakeAccountJoinPhases(std::optional<bool>& last, settingsfile::Settings& s, std::optional<bool> join) {
  if (!join) {
    last.reset();
    return false;
  }
  const bool accountChanged = last != join;
  last = join;
  // Joining is the settings' "split" turned around.
  const bool counts = accountChanged && !s.Get(kVistrelSplitPhases) != *join;
  s.Set(kVistrelSplitPhases, !*join);
  return counts;
}

void Account::Take(std::optional<bool> join) {
  bool changed = false;
  {
    // The account's value is weighed against the settings under one lock
    // each: this record's first, then the widget's.
    std::lock_guard lock(mu_);
    w_.Update([&](settingsfile::Settings& s) { changed = TakeAccountJoinPhases(last_, s, join); });
  }
  if (!changed) return;
  w_.SaveSettings();
  w_.Post(kAppPhases);
}

std::shared_ptr<Account> PlugInto(widget::Iface& face, std::shared_ptr<LateWindow> late, Hooks hooks) {
  auto st = std::make_shared<Plugged>();
  st->late = std::move(late);
  st->hooks = std::move(hooks);
  widget::Widget& w = face.widget();
  w.plugs().OnStart("monsters window", [st, &face](platform::Handle owner) { Make(*st, face, owner, st); });
  // The window opens beside the widget until the player drags it; the
  // floating buttons there keep clear of it where it stands.
  w.plugs().OnBeside(
      {.name = std::string(kBesideName), .kind = ui::PlaceKind::kWindow, .slot = kStackSlot, .now = [st, &w] {
         return BesideNow(*st, w.Settings());
       }});
  // The window and its drawer move as one group among the feature windows.
  w.plugs().OnStacked({.name = "monsters window",
                       .band = widget::StackBand::kGroup,
                       .slot = kStackSlot,
                       .windows = [st]() -> std::vector<platform::Handle> {
                         if (!st->window) return {};
                         return {st->window->Handle(), st->window->DrawerHandle()};
                       }});
  w.plugs().OnStop("monsters window", [st] {
    // Taken out of the controller's reach first, then destroyed here.
    (void)st->late->Detach();
    st->window.reset();
  });
  w.Plug([st, &face](ui::Dispatcher& tables, widget::Widget&) {
    // A redraw follows every change of the widget's settings and of the
    // hide-others and tucked states; an import replaces them all.
    tables.OnApp(widget::kAppRedraw, "monsters window follows the settings", [st, &face] { Follow(*st, face); });
    tables.OnApp(widget::kAppImported, "monsters window takes the imported settings",
                 [st, &face] { Follow(*st, face); });
    // The window steps aside while the game is away, the character outside
    // any map, or the store's mode on the stage.
    for (uint32_t n : {widget::kAppGameAway, widget::kAppOutside, widget::kAppStage}) {
      tables.OnApp(n, "monsters window steps aside or comes back", [st, &face] { Follow(*st, face); });
    }
    // A window the player has not placed stands beside the widget, which
    // moved or changed its size.
    tables.OnApp(widget::kAppWidgetMoved, "monsters window follows the widget", [st, &face] {
      if (st->window && st->window->Shown() && !face.widget().Settings().Get(kVistrelPlaced)) st->window->Sync();
    });
    // The account's choice of joined phases, already in the settings: every
    // phase keeps its own card when they are not joined. The cards change,
    // so what was opened goes.
    tables.OnApp(kAppPhases, "monsters window takes the account's joined phases", [st, &face] {
      Follow(*st, face);
      if (st->window) st->window->ForgetOpened();
    });
  });
  // The floating button's size follows the pointer while it is pressed on
  // its slider; the widget saves when it comes up.
  w.plugs().OnSlider({.name = "monsters button size",
                      .takes = [](widget::Control c, const widget::View&) { return c == tab::kButtonSize; },
                      .dragTo =
                          [&w](widget::Control c, int x, const widget::View& v) {
                            const widget::Controls m = widget::Layout(v);
                            auto it = m.find(c);
                            if (it == m.end()) return;
                            const int step = ui::StepAt(it->second, x);
                            bool changed = false;
                            w.Update([&](settingsfile::Settings& s) {
                              const int64_t now = step == 100 ? 0 : step;
                              changed = s.Get(kVistrelButtonSize) != now;
                              s.Set(kVistrelButtonSize, now);
                            });
                            if (changed) w.Post(widget::kAppRedraw);
                          },
                      .release = {}});
  // The switch is also a button of the icon bar, which clicks it from any tab.
  w.plugs().OnClick("monsters switch", [&w, &face, st](widget::Control c, const widget::View&) {
    if (c != tab::kSwitch) return false;
    Switch(*st, w, w.Settings().Get(kVistrelOff));
    Follow(*st, face);
    return true;
  });
  // The shortcut that the code following the game owns shows this window
  // while it is held, and switches it when pressed.
  w.plugs().SetHeldWindow({
      .sync = [late = st->late](bool active, uint8_t alpha) { late->SetHold(active, alpha); },
      .shown = [late = st->late] { return late->Shown(); },
      .toggle =
          [st, &w, &face] {
            // Stepped aside with our other windows (or the game away) the
            // window cannot show: the press leaves its switch alone rather
            // than flip it unseen.
            if (OffStage(face)) return;
            bool off = false;
            w.Update([&](settingsfile::Settings& s) {
              s.Set(kVistrelOff, !s.Get(kVistrelOff));
              off = s.Get(kVistrelOff);
            });
            w.SaveSettings();
            if (st->hooks.switched) st->hooks.switched(!off);
            w.Post(widget::kAppRedraw);
          },
  });
  widget::SetSectionLayout(kTabVistrel, TabLayout);
  if (auto added = w.plugs().AddSection(MakeSection(face, st)); !added) {
    applog::Errorf("vistrel: the monsters tab: {}", added.error());
  }
  // While the window is closed its button stands in for it.
  PlugButton(face, {.shown =
                        [st, &w] {
                          if (!st->window || !st->window->Shown()) return false;
                          if (auto info = w.platform().Desktop().Window(st->window->Handle())) {
                            st->lastWidth = info->window.Dx();
                          }
                          return true;
                        },
                    .width = [st] { return st->lastWidth; },
                    .click =
                        [st, &w, &face] {
                          Switch(*st, w, w.Settings().Get(kVistrelOff));
                          Follow(*st, face);
                        }});
  return std::make_shared<Account>(w);
}

}  // namespace bd::vistrel
