// The What's New window hung on the control widget: made in a start step
// of the widget's window, stacked in its own group, placed over the game
// among our other large windows, painted through the widget's presenter;
// its App messages go to the window on the UI thread. Its requests reach
// the feature's controller, which the status poll also drives.
#include "news/feature.h"

#include "applog/log.h"
#include "base/version.h"
#include "gfx/painter.h"
#include "news/bar_button.h"
#include "news/button.h"
#include "news/keys.h"
#include "news/shortcut.h"
#include "news/tab.h"
#include "roi/layout.h"
#include "skilldetail/api/colours.h"
#include "ui/dispatch.h"
#include "ui/halo.h"
#include "ui/icon_cache.h"
#include "ui/routes.h"
#include "ui/scale.h"
#include "ui/window_helpers.h"
#include "ui/work_area.h"
#include "widget/iface.h"
#include "widget/language.h"
#include "widget/layout.h"
#include "widget/settings_actions.h"
#include "widget/plug.h"
#include "widget/widget.h"
#include "widget/window_kit.h"
#include "widget/kit_window.h"
#include "winbuttons/floating.h"
#include "winbuttons/kit.h"
#include "winbuttons/tab.h"
#include "worldsearch/api/searcher.h"

namespace bd::news {

// The window's group in the stacking, after the other large windows.
inline constexpr int kNewsStackSlot = 13;
// The window's name among the windows the widget places.
inline constexpr std::string_view kNewsPlaceName = "news window";
// The button's place among the floating buttons: after the bell's, before
// the Quests button's.
inline constexpr int kNewsButtonSlot = 7;
inline constexpr std::string_view kButtonPlaceName = "news button";

namespace {

// NewsLook is the settings as the window's surface sees them: its own
// opacity when the player set one, else the widget's.
settingsfile::Settings NewsLook(settingsfile::Settings s) {
  if (s.Get(kNewsOpacity) > 0) {
    const int o = NewsOpacityNow(s);
    s.translucent = o < 100;
    s.opacity = o;
  }
  return s;
}

// The kit keeps the shortcut (and the icon bar's stand-in) as it keeps every
// window's; the newspaper itself is the feature's own button, whose glow
// follows the read marks.
const winbuttons::Floating kKeyKeeper{
    .name = "news shortcut",
    .log = "news: the shortcut",
    .windowClass = "BrannockdaleNewsKey",
    .title = "Brannockdale News shortcut",
    .slot = kNewsButtonSlot,
    .shows = [](const settingsfile::Settings&) { return winbuttons::Shows::kNever; },
    .shortcut = &kShortcut,
    .bar = &kBarButton,
};

}  // namespace

struct NewsFeature::Plugged {
  explicit Plugged(widget::Iface& f)
      : face(f), w(f.widget()), kit(f.Kit()), native(f, kit, {kNewsClass, kNewsTitle, "news"}, PointerCalls()) {}
  widget::Iface& face;
  widget::Widget& w;
  widget::WindowKit kit;
  widget::KitWindow native;  // its window on the desktop
  std::unique_ptr<NewsWindow> window;
  std::unique_ptr<NewsButton> button;
  std::shared_ptr<winbuttons::Kit> keeper;  // the shortcut
  ui::IconCaches icons;
  ui::HaloCache halos;
  bool lastOff = false;

  double Scale() const { return kit.scale(); }
  img::Point Origin() const { return native.Origin(); }
  bool OffStage() const { return face.GameAway() || w.UiHidden() || w.Tucked(); }
  void SyncButton() {
    if (button) button->Sync();
  }
  void Toggle() {
    window->Toggle();
    SyncButton();
    w.Post(widget::kAppRedraw);
  }
  void Present(int width, int height, const std::function<void(const gfx::Dc&, ui::IconCache*)>& paint) {
    if (native.Handle() == platform::Handle::kNone) return;
    const settingsfile::Settings s = kit.settings();
    const double scale = Scale();
    ui::IconCache& cache = icons.At(scale);
    ui::Layered job;
    job.window = native.Handle();
    job.width = width;
    job.height = height;
    job.scale = scale;
    job.paint = [&](const gfx::Dc& dc) {
      const auto hold = cache.HoldForPaint();
      paint(dc, &cache);
      // The hover halo lies over the finished picture.
      if (window) ui::DrawHalo(*kit.presenter, {.r = window->Hot()}, scale, halos);
    };
    if (auto done = kit.presenter->Present(job, NewsLook(s), gfx::ThemeOf(s.light), native.Painter(), i18n::RTL());
        !done) {
      applog::Debugf("widget: news: not presented: {}", done.error());
    }
  }
  static platform::Cursor Shape(NewsCursor c) {
    switch (c) {
      case NewsCursor::kHand: return platform::Cursor::kHand;
      case NewsCursor::kSizeNWSE: return platform::Cursor::kSizeNWSE;
      case NewsCursor::kArrow: break;
    }
    return platform::Cursor::kArrow;
  }
  std::optional<int64_t> Proc(const platform::Message& m) {
    if (m.window != native.Handle() || native.Handle() == platform::Handle::kNone || !window) return std::nullopt;
    if (m.id == platform::msg::kMouseActivate) return platform::kNoActivate;
    return native.Route(m);
  }
  widget::WindowPointer::Calls PointerCalls() {
    return {.move = [this](int x, int y, img::Point cursor) { window->Move(x, y, cursor); },
            .shape = [this](int x, int y) { return Shape(window->CursorAt(x, y)); },
            .press = [this](int x, int y, bool, img::Point cursor) { window->Press(x, y, cursor); },
            .release = [this] { window->Release(); },
            .captureLost = [this] { window->CaptureLost(); },
            .leave = [this] { window->Leave(); },
            .wheel = [this](int, int, int delta) { window->Wheel(delta); }};
  }
};

namespace {

using Plugged = NewsFeature::Plugged;

void PlugButton(widget::Iface& iface, Plugged* p) {
  widget::Widget& w = iface.widget();
  widget::Plugs& plugs = w.plugs();
  auto toggle = [p] { p->Toggle(); };
  // The kit keeps the shortcut: its presses and the icon bar's button
  // toggle the window as the newspaper does.
  winbuttons::Acts acts = winbuttons::WindowActs(w, [p] { p->window->Toggle(); }, {});
  acts.rightClick = {};
  acts.press = [toggle](uint64_t) { toggle(); };
  p->keeper = winbuttons::Plug(iface, kKeyKeeper, std::move(acts));
  plugs.OnStart("news button", [p](platform::Handle window) {
    NewsButtonHooks h;
    h.settings = [p] { return p->w.Settings(); };
    h.keep = [p](const std::function<void(settingsfile::Settings&)>& change) {
      p->w.Update(change);
      p->w.SaveSettings();
    };
    h.scale = [p] { return p->w.Scale(); };
    h.hidden = [p] { return p->w.Settings().Get(kNewsButtonOff) || p->window->IsOpen() || p->OffStage(); };
    h.unread = [p] { return newsAnyUnread(p->window->Marks()); };
    h.tips = [p] { return p->face.Tips(); };
    h.stack = [p](platform::Handle b) { p->w.Stack(b); };
    h.beside = [p](img::Point size) { return p->w.PlaceBeside(kButtonPlaceName, size); };
    h.click = [p] {
      p->window->Toggle();
      p->w.Post(widget::kAppRedraw);
    };
    p->button = std::make_unique<NewsButton>(p->w.platform(), window, std::move(h));
    p->button->Sync();
  });
  plugs.OnStop("news button", [p] { p->button.reset(); });
  plugs.OnBeside({.name = std::string(kButtonPlaceName),
                  .kind = ui::PlaceKind::kButton,
                  .slot = kNewsButtonSlot,
                  .now = [p]() -> widget::BesideNow {
                    const settingsfile::Settings s = p->w.Settings();
                    if (s.Get(kNewsButtonOff)) return {};
                    const int side = NewsButtonSide(s, p->w.Scale());
                    const img::Rect saved =
                        img::Rect::XYWH(static_cast<int>(s.Get(kNewsX)), static_cast<int>(s.Get(kNewsY)), side, side);
                    if (s.Get(kNewsPlaced) && ui::OnScreen(p->w.platform(), saved)) return {.stands = saved};
                    return {.size = img::Point{side, side}};
                  }});
  plugs.OnStacked({.name = std::string(kButtonPlaceName),
                   .band = widget::StackBand::kButton,
                   .slot = kNewsButtonSlot,
                   .windows = [p]() -> std::vector<platform::Handle> {
                     return {p->button ? p->button->Window() : platform::Handle::kNone};
                   }});
  w.Plug([p](ui::Dispatcher& t, widget::Widget&) {
    for (uint32_t n : {widget::kAppRedraw, widget::kAppImported, widget::kAppGameAway, widget::kAppHeight,
                       widget::kAppLanguage, widget::kAppWidgetMoved}) {
      t.OnApp(n, "news button follows", [p] { p->SyncButton(); });
    }
  });
}

void PlugTab(widget::Iface& iface, Plugged* p) {
  widget::Widget& w = iface.widget();
  widget::Plugs& plugs = w.plugs();
  widget::SetSectionLayout(kTabNews, [](const widget::View&, widget::Controls& m) { TabLayout(m); });
  widget::Section section = TabSection();
  section.paint = [p, &iface](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    TabLook look;
    look.capturing = p->keeper && p->keeper->Capturing();
    look.note = p->keeper ? p->keeper->Note() : std::string();
    look.open = p->window->IsOpen();
    look.hover = iface.Hover();
    DrawTab(dc, widget::Layout(v), p->w.Settings(), look);
  };
  section.click = winbuttons::TabClick<TabAct>(w, {.click = ClickTab,
                                                    .kit = [p] { return p->keeper.get(); },
                                                    .toggle = [p] { p->Toggle(); },
                                                    .saved = {},
                                                    .sync = [p] { p->SyncButton(); }});
  section.enabled = [p](widget::Control c, const widget::View&) { return TabEnabled(p->w.Settings(), c); };
  if (auto r = plugs.AddSection(std::move(section)); !r) applog::Errorf("news: the News tab: {}", r.error());
  plugs.OnSlider(winbuttons::SizeSlider(w, "news tab slider", tab::kNewsSize, TabEnabled, SetSizeAt,
                                        [p] { p->SyncButton(); }));
}

}  // namespace

NewsFeature::NewsFeature(std::shared_ptr<piclib::Cache> cache, const feature::Features* all)
    : cache_(std::move(cache)), all_(all) {}

NewsFeature::~NewsFeature() = default;

NewsWindow* NewsFeature::Window() { return plugged_ ? plugged_->window.get() : nullptr; }

hotkeys::Keeper* NewsFeature::Key() const { return plugged_ && plugged_->keeper ? plugged_->keeper->Key() : nullptr; }

void NewsFeature::Read(const feature::TickFacts& facts) {
  if (!facts.windowFound) return;
  // The window opens above the game's status bar, as the other large
  // windows do.
  const int barTop = roi::hud::kStatusBar.At(roi::DefaultLayout(facts.client)).y0;
  std::lock_guard l(homeMu_);
  home_ = facts.client;
  barTop_ = barTop;
}

namespace {

// SettingText is a text key of "client.json"; empty when missing or not a
// text.
std::string SettingText(const feature::Host& host, std::string_view key) {
  const wire::Json v = host.Setting(key);
  return v.is_string() ? v.get<std::string>() : std::string();
}

// FirstStart tells whether this start made the widget's settings from the
// defaults: no "widget.json" beside "client.json" yet (the widget writes
// its file only once a setting changes).
bool FirstStart(const std::filesystem::path& data) {
  std::error_code ec;
  return !data.empty() && !std::filesystem::exists(data / "widget.json", ec) && !ec;
}

}  // namespace

void NewsFeature::Start(feature::Host& host) {
  const std::filesystem::path data = host.DataDir();
  store_.emplace(data.empty() ? data : data / piclib::kVistrelFolder, piclib::InstalledLibrary());
  NewsController::Hooks hooks{
      .server = [&host] { return host.Server(); },
      .startTask = [&host](std::string name, std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
      .save = [&host](std::string key, wire::Json value) { host.SaveSetting(std::move(key), std::move(value)); },
      .pictures =
          [this](const std::vector<std::string>& paths, const std::shared_ptr<const ctl::Client>& server) {
            return GamePictures(*cache_, *store_, paths, server, Now());
          },
      .now = [] { return Now(); },
  };
  const bool windowed = plugged_ != nullptr;
  ctl_ = std::make_shared<NewsController>(box_, std::move(hooks), windowed, SettingText(host, kSeenNexonKey));
  if (windowed) ctl_->newsAtStart(SettingText(host, kSeenVersionKey), kClientVersion, FirstStart(data));
}

void NewsFeature::Stop() {
  if (ctl_) ctl_->Stop();
}

void NewsFeature::StatusPolled(const protocol::ClientStatus& status) {
  if (ctl_) ctl_->StatusPolled(status.nexonPatch);
}

NewsFace NewsFeature::windowFace(Plugged* p) {
  widget::Widget& w = p->w;
  const widget::WindowKit& kit = p->kit;
  NewsFace f;
  f.settings = kit.settings;
  f.change = [&w](const std::function<void(settingsfile::Settings&)>& change) { w.Update(change); };
  f.save = [&w] { w.SaveSettings(); };
  f.offStage = [p] { return p->OffStage(); };
  f.scale = [p] { return p->Scale(); };
  f.version = [] { return std::string(kClientVersion); };
  f.now = [] { return bd::Now(); };
  f.home = [this] {
    std::lock_guard l(homeMu_);
    return std::pair<img::Rect, int>{home_, barTop_};
  };
  f.workAround = [p](img::Rect r) { return ui::WorkAround(p->w.platform(), r, p->kit.owner()); };
  f.create = [p] {
    // No window: open stays set and the next sync tries again.
    return p->native.Create([p](const platform::Message& m) { return p->Proc(m); });
  };
  f.place = [&w](img::Point size) { return w.PlaceBeside(kNewsPlaceName, size); };
  f.moveTo = [p](img::Point at) { p->native.MoveTo(at); };
  f.origin = [p] { return p->Origin(); };
  f.use = [&w](const std::string& name) {
    if (w.callbacks().onUse) w.callbacks().onUse(name);
  };
  f.button = [p] { p->SyncButton(); };
  f.openURL = [p](const std::string& url) { ui::OpenURL(p->w.platform(), url); };
  faceDraws(f, p);
  linkFace(f);
  return f;
}

void NewsFeature::faceDraws(NewsFace& f, Plugged* p) {
  f.show = [p] { p->native.Show(); };
  f.hide = [p] { p->native.Hide(); };
  f.present = [p](int width, int height, const std::function<void(const gfx::Dc&, ui::IconCache*)>& paint) {
    p->Present(width, height, paint);
  };
  f.hints = [p](const std::vector<ui::Hint>& hints) { p->native.Hints(hints); };
  f.capture = [p](bool on) { p->native.Capture(on); };
  f.forgetIcons = [p] { p->icons.Release(); };
  // The window waits for the news or a topic with the refresh sweep.
  f.sweep = [p](bool on) {
    if (on) {
      p->face.effects().SweepOn(p->native.Handle());
    } else {
      p->face.effects().SweepOff(p->native.Handle());
    }
  };
}

void NewsFeature::linkFace(NewsFace& f) {
  // The controller is made at Start, before the UI thread runs: the slots
  // find it whenever the window calls them.
  f.onNews = [this](bool open) {
    if (ctl_) ctl_->newsOpened(open);
  };
  f.onNewsTopic = [this](const std::string& build) {
    if (ctl_) ctl_->newsTopic(build);
  };
  f.onNewsPics = [this](const std::vector<std::string>& paths) {
    if (ctl_) ctl_->newsPics(paths);
  };
  f.onNewsRead = [this](const protocol::NewsReadMark& mark) {
    if (ctl_) ctl_->newsMark(mark);
  };
  if (auto* searcher = all_ ? all_->Find<worldsearch::WorldSearcher>() : nullptr) {
    f.searchWorld = [searcher](const std::string& mode, const std::string& name) {
      searcher->SearchWorld(mode, "", name, "");
    };
  }
  // The skill details colour a changed skill's numbers; without them the
  // tip draws its numbers in the text's colour.
  if (auto* colours = all_ ? all_->Find<skilldetail::SkillColours>() : nullptr) {
    f.skillSegs = [colours](std::string_view text, int base) { return colours->SkillRuns(text, base); };
  }
}

void NewsFeature::plugLife(Plugged* p) {
  widget::Widget& w = p->w;
  w.Plug([p](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppNews, "news: the setters' news", [p] { p->window->Answered(); });
    t.OnApp(kAppNewsPop, "news: What's New pops up", [p] { p->window->ApplyPop(); });
    // Popped at start before the game was found, the window stands over the
    // work area: it follows the game, as the other large windows do, while
    // the player has not placed it.
    t.OnApp(widget::kAppWidgetMoved, "news: follows the game", [p] {
      p->w.FollowGame(p->native.Handle(), kNewsPlaceName, p->w.Settings().Get(kNewsWinPlaced));
    });
    t.OnApp(widget::kAppGameAway, "news: the game went or came back", [p] {
      if (p->window->IsOpen()) p->window->Sync();
    });
    // Hidden with the other windows or tucked away with the widget: the
    // window follows only when that changed.
    t.OnApp(widget::kAppRedraw, "news: the window hides with the others", [p] {
      const bool off = p->OffStage();
      if (off == p->lastOff) return;
      p->lastOff = off;
      if (p->window->IsOpen()) p->window->Sync();
    });
  });
  w.plugs().OnStart("news window", [this, p](platform::Handle) {
    box_->SetPost([&w = p->w](uint32_t n) { w.Post(n); });
    // A pop asked before the widget's window existed is applied now.
    p->window->ApplyPop();
  });
  w.plugs().OnBeside({.name = std::string(kNewsPlaceName),
                      .kind = ui::PlaceKind::kOverGame,
                      .slot = kNewsStackSlot,
                      .now = [p] {
                        return widget::OverGameNow(p->w.platform(), p->native.Handle(), p->w.Settings().Get(kNewsWinPlaced));
                      }});
  w.plugs().OnStacked({.name = "news window",
                       .band = widget::StackBand::kGroup,
                       .slot = kNewsStackSlot,
                       .windows = [p]() -> std::vector<platform::Handle> { return {p->native.Handle()}; }});
  w.plugs().OnStop("news window", [this, p] {
    box_->SetPost({});
    p->window->Close();
    p->native.Destroy();
  });
}

void NewsFeature::Plug(widget::Iface& iface) {
  auto st = std::make_shared<Plugged>(iface);
  plugged_ = st;
  Plugged* p = st.get();
  st->window = std::make_unique<NewsWindow>(windowFace(p), box_);
  PlugButton(iface, p);
  PlugTab(iface, p);
  plugLife(p);
}

std::vector<feature::ShotStep> NewsFeature::Shots() const {
  // The window opens on our release notes, which the client carries, so its
  // picture waits only for the window on the screen.
  return {{.name = "tab-news", .line = "the widget's News tab", .stage = feature::ShotStage::kTab, .open = {tab::kButton}},
          {.name = "whatsnew",
           .line = "What's New: our release notes",
           .open = {tab::kNewsOpen},
           .close = {tab::kNewsOpen},
           .ready = [this](widget::Iface&) {
             const NewsWindow* win = plugged_ ? plugged_->window.get() : nullptr;
             return win != nullptr && win->IsOpen() && win->Shown();
           }}};
}

}  // namespace bd::news
