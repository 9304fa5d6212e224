// The Quests window hung on the control widget: made in a start step of the
// widget's window, stacked in the Quests group, painted through the
// widget's presenter, and reached by the other windows through the
// feature's QuestsOpener.
#include <algorithm>
#include <atomic>
#include <memory>

#include "applog/log.h"
#include "base/space.h"
#include "base/utf8.h"
#include "follow/api/typing.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "worldsearch/api/searcher.h"
#include "quests/button.h"
#include "quests/feature.h"
#include "quests/keys.h"
#include "quests/tab.h"
#include "ui/halo.h"
#include "ui/present.h"
#include "ui/routes.h"
#include "ui/tooltip.h"
#include "ui/window_helpers.h"
#include "ui/work_area.h"
#include "widget/iface.h"
#include "widget/plug.h"
#include "widget/widget.h"
#include "widget/window_kit.h"
#include "widget/kit_window.h"
#include "winbuttons/kit.h"
#include "winbuttons/tab.h"
#include "worldmap/api/worldmaps.h"
#include "cards/navbutton.h"

namespace bd::quests {

// The Quests window's place among the windows' groups (the stacking's
// table: the widget, the monsters window, the world map, the statistics of
// one map and of all maps, the Market, then the Quests window).
inline constexpr int kQuestsStackSlot = 7;
// The window's name among the windows the widget places.
inline constexpr std::string_view kQuestsPlaceName = "quests window";

namespace {

// QuestsLook is the settings as the window's surface sees them: its own
// opacity when the player set one, else the widget's.
settingsfile::Settings QuestsLook(settingsfile::Settings s) {
  const int64_t own = s.Get(kQuestsOpacity);
  if (own >= 1) {
    const int64_t o = std::clamp<int64_t>(own, 20, 100);
    s.translucent = o < 100;
    s.opacity = static_cast<int>(o);
  }
  return s;
}

}  // namespace

struct QuestsFeature::Plugged {
  explicit Plugged(widget::Iface& f)
      : face(f), w(f.widget()), kit(f.Kit()), native(f, kit, {kQuestsClass, kQuestsTitle, "quests"}, PointerCalls()) {}
  widget::Iface& face;
  widget::Widget& w;
  // The options every feature window takes from the widget.
  widget::WindowKit kit;
  widget::KitWindow native;  // its window on the desktop
  std::unique_ptr<QuestsWindow> window;
  std::unique_ptr<QuestTipWindow> tip;  // the quest tip over the game's quest window
  ui::IconCaches icons;
  cards::NavPix nav;
  bool lastOff = false;  // the stage as the last sync saw it
  std::shared_ptr<winbuttons::Kit> button;  // the floating button and the shortcut
  follow::Typing* typing = nullptr;          // the keyboard's hand-over while the search types
  platform::Handle game = platform::Handle::kNone;  // in front when typing began

  platform::Input& In() { return w.platform().Input(); }
  img::Point Origin() const { return native.Origin(); }
  // Keyboard takes the keyboard into the window while the search types
  // (it activates then) and gives the game the foreground back after.
  void Keyboard(bool on) {
    const platform::Handle hwnd = native.Handle();
    platform::ExStyle style{.layered = true, .toolWindow = true, .noActivate = !on};
    (void)w.platform().Windows().SetStyle(hwnd, style);
    if (on) {
      game = w.platform().Desktop().Foreground();
      (void)In().SetForeground(hwnd);
      (void)In().SetFocus(hwnd);
      if (typing) typing->Start(follow::Typist::kQuestsSearch, Mono());
      return;
    }
    if (typing) typing->Stop(follow::Typist::kQuestsSearch);
    if (w.platform().Desktop().Foreground() == hwnd && game != platform::Handle::kNone) {
      (void)In().SetForeground(game);
    }
  }
  static platform::Cursor Shape(QuestsCursor c) {
    switch (c) {
      case QuestsCursor::kHand: return platform::Cursor::kHand;
      case QuestsCursor::kText: return platform::Cursor::kIBeam;
      case QuestsCursor::kSizeWE: return platform::Cursor::kSizeWE;
      case QuestsCursor::kSizeNWSE: return platform::Cursor::kSizeNWSE;
      case QuestsCursor::kArrow: break;
    }
    return platform::Cursor::kArrow;
  }
  // Proc is the window's own messages; the rest take the default handling.
  std::optional<int64_t> Proc(const platform::Message& m) {
    const platform::Handle hwnd = native.Handle();
    if (m.window != hwnd || hwnd == platform::Handle::kNone || !window) return std::nullopt;
    using namespace platform::msg;
    QuestsWindow& win = *window;
    switch (m.id) {
      case kKillFocus:
        win.EndTyping();
        return 0;
      case kMouseActivate:
        if (!win.Typing()) return platform::kNoActivate;
        return std::nullopt;
      case kChar:
        win.Char(static_cast<uint32_t>(m.wParam));
        return 0;
      case kImeStart:
      case kImeEnd:
        if (typing) typing->Composing(follow::Typist::kQuestsSearch, m.id == kImeStart);
        return std::nullopt;
      default:
        return native.Route(m);
    }
  }
  widget::WindowPointer::Calls PointerCalls() {
    return {.move = [this](int x, int y, img::Point cursor) { window->Move(x, y, cursor); },
            .shape = [this](int x, int y) { return Shape(window->CursorAt(x, y)); },
            .press = [this](int x, int y, bool right, img::Point cursor) { window->Press(x, y, right, cursor); },
            .right = true,
            .release = [this] { window->Release(); },
            .captureLost = [this] { window->CaptureLost(); },
            .leave = [this] { window->Leave(); },
            .wheel = [this](int x, int y, int delta) { window->Wheel(x, y, delta); }};
  }

  double Scale() const { return kit.scale(); }
  bool OffStage() const { return face.GameAway() || w.UiHidden() || w.Tucked(); }
  bool Create() {
    return native.Create([this](const platform::Message& m) { return Proc(m); });
  }
  void Present(int width, int height, const std::function<void(Pen&)>& paint) {
    const platform::Handle hwnd = native.Handle();
    if (hwnd == platform::Handle::kNone) return;
    const settingsfile::Settings s = kit.settings();
    const double scale = Scale();
    gfx::Painter& p = native.Painter();
    ui::IconCache& cache = icons.At(scale);
    ui::Layered job;
    job.window = hwnd;
    job.width = width;
    job.height = height;
    job.scale = scale;
    job.paint = [&](const gfx::Dc& dc) {
      const auto hold = cache.HoldForPaint();
      DcPen pen(dc, cache, [this](ui::Overlay o) { kit.presenter->Queue(std::move(o)); }, &nav);
      paint(pen);
    };
    if (auto done = kit.presenter->Present(job, QuestsLook(s), gfx::ThemeOf(s.light), p); !done) {
      applog::Debugf("widget: quests: not presented: {}", done.error());
    }
  }
  int ChipWidth(std::string_view text) {
    gfx::Canvas probe(1, 1);
    const gfx::Dc dc(probe, native.Painter(), gfx::ThemeOf(kit.settings().light));
    return ui::TextW(dc, text, kFontSmall);
  }
};

void QuestsFeature::PlugTab(widget::Iface& face, Plugged* p, const std::function<void()>& toggle) {
  widget::Widget& w = face.widget();
  widget::Plugs& plugs = w.plugs();
  SetTabLayout();
  widget::Section section = TabSection();
  section.paint = [p, &face](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    TabLook look;
    look.capturing = p->button && p->button->Capturing();
    look.note = p->button ? p->button->Note() : std::string();
    look.open = p->window->IsOpen();
    look.hover = face.Hover();
    DrawTab(dc, widget::Layout(v), p->kit.settings(), look);
  };
  section.click = winbuttons::TabClick<TabAct>(w, {.click = ClickTab,
                                                    .kit = [p] { return p->button.get(); },
                                                    .toggle = toggle,
                                                    .saved = [p](TabAct act) {
                                                      if (act == TabAct::kSwitch) switched(p);
                                                    },
                                                    .sync = [p] {
                                                      if (p->button) p->button->Sync();
                                                    }});
  section.enabled = [p](widget::Control c, const widget::View&) { return TabEnabled(p->kit.settings(), c); };
  if (auto r = plugs.AddSection(std::move(section)); !r) applog::Errorf("quests: the Quests tab: {}", r.error());
  plugs.OnSlider(winbuttons::SizeSlider(w, "quests tab slider", tab::kQuestsSize, TabEnabled, SetSizeAt, [p] {
    if (p->button) p->button->Sync();
  }));
}

// The quests switched on or off on the tab: off closes the window and ends
// a capture of the shortcut, and the saved shortcut comes into force or
// goes.
void QuestsFeature::switched(Plugged* p) {
  const bool off = p->kit.settings().Get(kQuestsOff);
  if (off) p->window->Close();
  if (p->button) {
    if (off && p->button->Capturing()) p->button->SwitchCapture();
    if (hotkeys::Keeper* key = p->button->Key()) key->RegisterSaved();
  }
}

QuestsFeature::QuestsFeature(std::shared_ptr<piclib::Cache> cache, const feature::Features* all)
    : cache_(std::move(cache)), all_(all) {}

QuestsFeature::~QuestsFeature() = default;

QuestsWindow* QuestsFeature::Window() { return plugged_ ? plugged_->window.get() : nullptr; }

QuestTipWindow* QuestsFeature::Tip() { return plugged_ ? plugged_->tip.get() : nullptr; }

void QuestsFeature::Plug(widget::Iface& iface) {
  widget_ = true;
  auto st = std::make_shared<Plugged>(iface);
  plugged_ = st;
  Plugged* p = st.get();
  QuestsFace f = windowFace(iface, p);
  linkFace(f, p);
  p->typing = all_ ? all_->Find<follow::Typing>() : nullptr;
  if (p->typing) {
    p->typing->Windows(follow::Typist::kQuestsSearch,
                       {.entry = [p] { return p->native.Handle(); }, .others = [] { return std::vector<platform::Handle>{}; }});
  }
  st->window = std::make_unique<QuestsWindow>(std::move(f), box_);
  plugTip(p);
  plugButton(iface, p);
  plugLife(p);
}

// The window's own hooks: its settings and timers, its place beside the
// game, its showing, stacking, painting and tooltips.
QuestsFace QuestsFeature::windowFace(widget::Iface& iface, Plugged* p) {
  widget::Widget& w = iface.widget();
  const widget::WindowKit& kit = p->kit;
  QuestsFace f;
  f.settings = kit.settings;
  f.keep = kit.keep;
  f.setTimer = [timer = kit.timer](uint64_t id, std::chrono::milliseconds every) { timer(id, true, every); };
  f.killTimer = [timer = kit.timer](uint64_t id) { timer(id, false, {}); };
  f.offStage = [p] { return p->OffStage(); };
  f.gameAway = [&iface] { return iface.GameAway(); };
  f.scale = [p] { return p->Scale(); };
  f.home = [this] {
    std::lock_guard l(homeMu_);
    return std::pair<img::Rect, int>{home_, barTop_};
  };
  f.workAround = [p](img::Rect r) { return ui::WorkAround(p->w.platform(), r, p->kit.owner()); };
  f.create = [p] { return p->Create(); };
  f.moveTo = [p](img::Point at) { p->native.MoveTo(at); };
  f.place = [&w](img::Point size) { return w.PlaceBeside(kQuestsPlaceName, size); };
  f.show = [p] { p->native.Show(); };
  f.hide = [p] { p->native.Hide(); };
  // Made first when needed: the first opening also lies above the windows
  // opened before it.
  f.raised = [p] {
    if (p->Create()) p->w.stacking().Opened(p->native.Handle());
  };
  f.present = [p](int width, int height, const std::function<void(Pen&)>& paint) { p->Present(width, height, paint); };
  f.chipWidth = [p](std::string_view text) { return p->ChipWidth(text); };
  f.hints = [p](const std::vector<ui::Hint>& hints) { p->native.Hints(hints); };
  return f;
}

// The window's links: its own controller, the usage counts, the other
// features it opens (the world search, the world map) and the keyboard.
void QuestsFeature::linkFace(QuestsFace& f, Plugged* p) {
  widget::Widget& w = p->w;
  // The window part reaches its own controller directly; the UI thread
  // starts after Start made it.
  f.op = [this](const QuestOp& op) { Op(op); };
  f.use = [&w](const std::string& name) {
    if (w.callbacks().onUse) w.callbacks().onUse(name);
  };
  f.givers = [this](std::string_view key) { return GivesQuests(key); };
  if (auto* searcher = all_ ? all_->Find<worldsearch::WorldSearcher>() : nullptr) {
    f.searchWorld = [searcher](const std::string& mode, const std::string& name) {
      searcher->SearchWorld(mode, "", name, "");
    };
  }
  f.forgetIcons = [p] { p->icons.Release(); };
  f.button = [p] {
    if (p->button) p->button->Sync();
  };
  f.origin = [p] { return p->Origin(); };
  f.capture = [p](bool on) { p->native.Capture(on); };
  f.keyboard = [p](bool on) { p->Keyboard(on); };
  f.typed = [p] {
    if (p->typing) p->typing->Key(follow::Typist::kQuestsSearch, Mono());
  };
  if (auto* maps = all_ ? all_->Find<worldmap::WorldMaps>() : nullptr) {
    f.openMap = [maps](const std::string& mapId) { maps->OpenMapAt(mapId); };
    f.pressed = [maps] { maps->PressSeen(); };
  }
}

// The quest tip over the game's quest window, which opens the window on its
// quest.
void QuestsFeature::plugTip(Plugged* p) {
  const widget::WindowKit& kit = p->kit;
  QuestTipWindow::Hooks tipHooks{
      .settings = kit.settings,
      .scale = kit.scale,
      .offStage = [p] { return p->OffStage(); },
      .owner = kit.owner,
      .stack = kit.stack,
      .tips = kit.tips,
      .open =
          [p](const QuestTip& tip) {
            if (p->kit.settings().Get(kQuestsOff)) return;
            if (!tip.id.empty()) {
              p->window->Open(tip.id);
            } else {
              p->window->OpenSearching(tip.chain, tip.first);
            }
          },
      .pressed = {},
  };
  if (auto* maps = all_ ? all_->Find<worldmap::WorldMaps>() : nullptr) tipHooks.pressed = [maps] { maps->PressSeen(); };
  p->tip = std::make_unique<QuestTipWindow>(p->w.platform(), *tipBox_, std::move(tipHooks));
}

// The floating button with its shortcut and icon bar stand-in, and the tab.
void QuestsFeature::plugButton(widget::Iface& iface, Plugged* p) {
  widget::Widget& w = iface.widget();
  // The floating button, its icon bar stand-in, the tab's "Open Quests"
  // and the shortcut open or close the window while the quests are on.
  auto toggle = [p] {
    if (!p->kit.settings().Get(kQuestsOff)) p->window->Toggle();
  };
  winbuttons::Acts acts = winbuttons::WindowActs(w, toggle, {});
  acts.rightClick = {};
  acts.press = [toggle](uint64_t) { toggle(); };
  p->button = winbuttons::Plug(iface, kButton, std::move(acts));
  PlugTab(iface, p, toggle);
}

// The window's life on the UI thread: the controller's and the widget's
// messages, the place over the game, the stacking, and its end before the
// widget's window.
void QuestsFeature::plugLife(Plugged* p) {
  widget::Widget& w = p->w;
  w.Plug([p](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppQuests, "quests: the controller's data", [p] { p->window->Answered(); });
    t.OnApp(kAppQuestsClose, "quests: close (a navigation it asked for is on)", [p] { p->window->Close(); });
    t.OnApp(widget::kAppWidgetMoved, "quests: follows the game", [p] {
      p->w.FollowGame(p->native.Handle(), kQuestsPlaceName, p->w.Settings().Get(kQuestsWinPlaced));
    });
    t.OnApp(widget::kAppGameAway, "quests: the game went or came back", [p] {
      if (p->window->IsOpen()) p->window->Sync();
      p->tip->Apply();
    });
    t.OnApp(kAppQuestTip, "quests: the quest tip asked for", [p] { p->tip->Apply(); });
    // Hidden with the other windows or tucked away with the widget: the
    // window follows only when that changed.
    t.OnApp(widget::kAppRedraw, "quests: the window hides with the others", [p] {
      const bool off = p->OffStage();
      if (off == p->lastOff) return;
      p->lastOff = off;
      if (p->window->IsOpen()) p->window->Sync();
      p->tip->Apply();
    });
    (void)t.OnTimer(kTimerQuestPics, "quests: ask the missing pictures again", [p] { p->window->RetryPics(); });
  });
  w.plugs().OnStart("quests window", [this, p](platform::Handle) {
    box_->SetPost([&w = p->w](uint32_t n) { w.Post(n); });
    tipBox_->SetPost([&w = p->w](uint32_t n) { w.Post(n); });
  });
  // The window opens over the game where none of our windows lies, and
  // follows the game while the player has not placed it.
  w.plugs().OnBeside({.name = std::string(kQuestsPlaceName),
                      .kind = ui::PlaceKind::kOverGame,
                      .slot = kQuestsStackSlot,
                      .now = [p] { return widget::OverGameNow(p->w.platform(), p->native.Handle(), p->w.Settings().Get(kQuestsWinPlaced)); }});
  w.plugs().OnStacked({.name = "quests window",
                       .band = widget::StackBand::kGroup,
                       .slot = kQuestsStackSlot,
                       .windows = [p]() -> std::vector<platform::Handle> { return {p->native.Handle()}; }});
  w.plugs().OnStop("quests window", [this, p] {
    box_->SetPost({});
    tipBox_->SetPost({});
    p->tip->Destroy();
    p->window->Close();
    p->native.Destroy();
  });
}

settingsfile::Settings QuestsFeature::WidgetSettings() const {
  return plugged_ ? plugged_->kit.settings() : settingsfile::Settings{};
}

int QuestsFeature::NPCQuests(const std::string& npc) const {
  if (plugged_ && plugged_->w.Settings().Get(kQuestsOff)) return 0;
  return GivesQuests(npc);
}

bool QuestsFeature::OpenNPCQuests(const std::string& npc) {
  QuestsWindow* win = Window();
  return win != nullptr && win->OpenNPCQuests(npc);
}

void QuestsFeature::OpenQuests(const std::string& id) {
  if (QuestsWindow* win = Window()) win->Open(id);
}

void QuestsFeature::OpenQuestsGiving(const std::string& item, const std::vector<std::string>& ids) {
  if (QuestsWindow* win = Window()) win->OpenGiving(item, ids);
}

void QuestsFeature::CloseQuests() {
  if (plugged_) plugged_->w.Post(kAppQuestsClose);
}

std::vector<feature::ShotStep> QuestsFeature::Shots() const {
  // The picture waits for the stand-in's quests listed in the window.
  std::vector<feature::ShotStep> steps = GameShots();
  std::vector<feature::ShotStep> rest = {{.name = "tab-quests", .line = "the widget's Quests tab", .stage = feature::ShotStage::kTab, .open = {tab::kButton}},
          {.name = "quests",
           .line = "the Quests window over the game",
           .open = {tab::kQuestsOpen},
           .close = {tab::kQuestsOpen},
           .ready = [this](widget::Iface&) {
             const QuestsWindow* win = plugged_ ? plugged_->window.get() : nullptr;
             return win != nullptr && win->Shown() && !win->Rows().empty();
           }}};
  steps.insert(steps.end(), rest.begin(), rest.end());
  return steps;
}

std::vector<feature::ShotStep> QuestsFeature::GameShots() const {
  // The tip shows where the game shows its quest window: the try-out's
  // game opens it for a few of its steps (and TRY_QUESTS=1's from the
  // start), so the tip's picture waits for the tip; a desktop whose game
  // never shows the window has its picture taken when the wait runs out.
  // The Quests window's picture waits only when the tip was there to click.
  auto tipShown = [box = tipBox_] { return !box->Placed().Empty(); };
  auto clicked = std::make_shared<std::atomic<bool>>(false);
  return {{.name = "questtip",
           .line = "the quest tip on the selected row of the game's quest window",
           .stage = feature::ShotStage::kGame,
           .ready = [tipShown](widget::Iface&) { return tipShown(); }},
          {.name = "questtip-quests",
           .line = "the Quests window opened by the quest tip, on its quest",
           .stage = feature::ShotStage::kGame,
           .act =
               [this, tipShown, clicked](widget::Iface&) {
                 QuestTipWindow* tip = plugged_ ? plugged_->tip.get() : nullptr;
                 *clicked = tip != nullptr && tipShown();
                 if (*clicked) tip->Click();
               },
           .undo =
               [this](widget::Iface&) {
                 if (QuestsWindow* win = plugged_ ? plugged_->window.get() : nullptr) win->Close();
               },
           .ready = [this, clicked](widget::Iface&) {
             if (!*clicked) return true;
             const QuestsWindow* win = plugged_ ? plugged_->window.get() : nullptr;
             if (win == nullptr || !win->Shown()) return false;
             const std::shared_ptr<const QuestsData> data = box_->Data();
             return !win->Rows().empty() && data->detail != nullptr;
           }}};
}

}  // namespace bd::quests
