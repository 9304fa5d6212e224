#include "notices/plug.h"

#include <algorithm>
#include <utility>

#include "applog/log.h"
#include "iconbar/bar.h"
#include "iconbar/bell.h"
#include "iconbar/bell_button.h"
#include "iconbar/keys.h"
#include "iconbar/tuck.h"
#include "notices/inbox_window.h"
#include "notices/tab.h"
#include "ui/scale.h"
#include "widget/controls.h"
#include "widget/layout.h"

namespace bd::notices {

void Board::Set(const BellInfo& info) {
  {
    std::lock_guard lock(mu_);
    info_ = info;
  }
  tell(kAppBellList);
}

BellInfo Board::Get() const {
  std::lock_guard lock(mu_);
  return info_;
}

void Board::SetCount(int64_t unread, int64_t rev) {
  {
    std::lock_guard lock(mu_);
    unread_ = unread;
    rev_ = rev;
  }
  tell(kAppBellCount);
}

std::pair<int64_t, int64_t> Board::Count() const {
  std::lock_guard lock(mu_);
  return {unread_, rev_};
}

void Board::SetPost(std::function<void(uint32_t)> post) {
  std::lock_guard lock(mu_);
  post_ = std::move(post);
}

void Board::tell(uint32_t n) {
  std::function<void(uint32_t)> post;
  {
    std::lock_guard lock(mu_);
    post = post_;
  }
  if (post) post(n);
}

namespace {

namespace control = iconbar::control;

inline constexpr int kIconBarKind = 7;
// The bell's name among the windows beside the widget.
constexpr std::string_view kBellBeside = "bell";

ScreenRect ScreenOf(platform::Rect r) { return {r.x0, r.y0, r.x1, r.y1}; }

// Windows is every window of the bell on the widget's UI thread, and the
// host each of them asks for the widget's state.
class Windows final : public iconbar::BellHost,
                      public iconbar::BarHost,
                      public iconbar::TuckHost,
                      public InboxWindowHost {
 public:
  Windows(widget::Iface& face, std::shared_ptr<Board> board, OnBellFn onBell, std::set<int> absent, OpenMapFn openMap,
          OpenQuestsFn openQuests)
      : face_(face),
        w_(face.widget()),
        p_(w_.platform()),
        board_(std::move(board)),
        onBell_(std::move(onBell)),
        absent_(std::move(absent)),
        openMap_(std::move(openMap)),
        openQuests_(std::move(openQuests)) {}

  void Start() {
    button_ = std::make_unique<iconbar::BellButton>(p_, *this, bell_);
    bar_ = std::make_unique<iconbar::IconBar>(p_, *this);
    tucker_ = std::make_unique<iconbar::Tucker>(p_, *this);
    InboxHost logic;
    logic.onBell = [this](const BellOp& op) {
      if (onBell_) onBell_(op);
    };
    logic.onUse = [this](std::string_view what) {
      if (w_.callbacks().onUse) w_.callbacks().onUse(std::string(what));
    };
    logic.openWorldMapAt = openMap_;
    logic.openQuests = openQuests_;
    logic.toggleMute = [this] {
      w_.Update([](settingsfile::Settings& s) { s.Set(iconbar::kBellMute, !s.Get(iconbar::kBellMute)); });
      w_.SaveSettings();
      button_->Sync();
    };
    inbox_ = std::make_unique<InboxWindow>(p_, static_cast<InboxWindowHost&>(*this), std::move(logic));
    // The widget shows its window after the starts; minimal mode hides it
    // again on the first list message.
    w_.Post(kAppBellList);
  }

  void Stop() {
    inbox_.reset();
    tucker_.reset();
    bar_.reset();
    button_.reset();
  }

  bool Started() const { return button_ != nullptr; }

  // A new unread count from the server's status.
  void Count() {
    if (!Started()) return;
    const auto [unread, rev] = board_->Count();
    if (iconbar::CountAndRing(p_, bell_, static_cast<int>(unread), rev, w_.Settings())) Redraw();
  }

  // A new list from the controller.
  void List() {
    if (!Started()) return;
    if (first_) {
      first_ = false;
      if (w_.Settings().minimal) (void)p_.Windows().Show(w_.Window(), platform::ShowCommand::kHide);
    }
    const BellInfo info = board_->Get();
    if (info.loaded) bell_.SetList(static_cast<int>(info.unread), true);
    Redraw();
    inbox_->Sync();
  }

  void Redraw() {
    button_->Sync();
    SyncBar();
    w_.Post(widget::kAppRedraw);
  }

  bool Timer(uint64_t id) { return Started() && bar_->OnTimer(id); }

  // SyncBar syncs the icon bar; when it comes or goes, the windows beside
  // the widget move beside the bar that stands in for it, or back.
  void SyncBar() {
    bar_->Sync();
    if (bar_->Shown() == barShown_) return;
    barShown_ = bar_->Shown();
    w_.Post(widget::kAppWidgetMoved);
  }

  // Drawn: the widget drew itself again, maybe at a new size (its first
  // drawing at the monitor's scale, a tab of another height). A bell never
  // dragged stands beside the widget, so it follows, and the inbox with it.
  void Drawn() {
    if (!Started()) return;
    // Our windows hidden (Ctrl+H) or brought back: the open inbox goes and
    // comes with the bell.
    if (const bool off = OffStage(); off != wasOff_) {
      wasOff_ = off;
      button_->Sync();
      inbox_->Sync();
    }
    auto info = p_.Desktop().Window(w_.Window());
    if (!info) return;
    // In minimal mode the icon bar stands where the widget does.
    const platform::Rect anchor = bar_->Covers().value_or(info->window);
    if (anchor == widgetRect_) {
      // The widget stayed, but a window of ours may have shown or grown
      // where the open inbox lies (the monsters window filled for a map).
      inbox_->Follow();
      return;
    }
    widgetRect_ = anchor;
    if (w_.Settings().Get(iconbar::kBellPlaced)) return;
    button_->Sync();
    inbox_->Sync();
  }

  void SettingsReplaced() {
    if (!Started()) return;
    button_->Sync();
    SyncBar();
    inbox_->Sync();
  }

  // The game went away or came back: away hides everything (and ends a
  // tucked state, which the away state covers); back shows the windows again.
  void FollowGame() {
    if (!Started()) return;
    if (face_.GameAway()) tucker_->Forget();
    SyncOthers();
  }

  // Click takes the controls that reach these windows.
  bool ClickStep(widget::Control c) {
    if (!Started()) return false;
    switch (c) {
      case kInboxToggle: inbox_->Toggle(); return true;
      case widget::kMinimal: ApplyMinimal(true); return true;
      case widget::kMinimize: {
        const settingsfile::Settings s = Settings();
        if (!s.minimal && !s.minimizeToTray) return false;  // the widget minimizes itself alone
        tucker_->Tuck(true);
        return true;
      }
      default: return false;
    }
  }

  // ApplyMinimal puts the windows into the state Minimal asks for (toggled
  // first when asked).
  void ApplyMinimal(bool toggle) {
    if (toggle) {
      w_.Update([](settingsfile::Settings& s) { s.minimal = !s.minimal; });
      w_.SaveSettings();
    }
    const bool minimal = w_.Settings().minimal;
    applog::Debugf("widget: window: minimal {}", minimal);
    if (!tucker_->Tucked()) {
      (void)p_.Windows().Show(w_.Window(),
                              minimal ? platform::ShowCommand::kHide : platform::ShowCommand::kShowNoActivate);
    }
    SyncBar();
    inbox_->Sync();
    w_.Post(widget::kAppRedraw);
  }

  bool TabClick(widget::Control c) {
    TabEffects fx;
    w_.Update([&](settingsfile::Settings& s) { fx = ClickNotices(c, s); });
    if (!fx.handled) return false;
    if (fx.save) w_.SaveSettings();
    // The shake times change before the bell's sync, which shows them.
    if (fx.sampleShake) bell_.ShakeNow();
    if (fx.nextShakeIn) bell_.ShakeAgainIn(std::chrono::seconds(*fx.nextShakeIn));
    if (Started()) {
      if (fx.syncBell) button_->Sync();
      if (fx.syncInbox) inbox_->Sync();
      if (fx.toggleInbox) inbox_->Toggle();
      SyncBar();
    }
    if (fx.playSample) iconbar::PlayBell(p_);
    w_.Post(widget::kAppRedraw);
    return true;
  }

  void PaintTab(const gfx::Dc& dc) {
    TabControls controls;
    NoticesTabLayout(controls);
    DrawNoticesSection(dc, controls, w_.Settings(),
                       {.hover = face_.Hover(), .inboxOpen = Started() && inbox_->IsOpen()});
  }

  // BroughtBack: the player brought the widget back (the tray icon, its
  // menu); what was tucked away comes back with it. In minimal mode the icon
  // bar stands for the widget, so the widget goes again.
  void BroughtBack() {
    if (!Started()) return;
    tucker_->Tuck(false);
    if (w_.Settings().minimal) {
      (void)p_.Windows().Show(w_.Window(), platform::ShowCommand::kHide);
      SyncBar();
    }
  }

  // --- the hosts ---
  // Settings is the widget's copy, except that "to the tray" counts as off
  // while no tray icon stands: tucked away to a missing icon, nothing would
  // bring the windows back, so the taskbar button stands in for it.
  settingsfile::Settings Settings() override {
    settingsfile::Settings s = w_.Settings();
    s.minimizeToTray = s.minimizeToTray && w_.TrayShown();
    return s;
  }
  double WidgetScale() override { return w_.Scale(); }
  platform::Handle WidgetWindow() override { return w_.Window(); }
  bool OffStage() override { return (tucker_ && tucker_->Tucked()) || face_.GameAway() || w_.UiHidden(); }
  void ToggleInbox() override { inbox_->Toggle(); }
  void Moved(platform::Point topLeft) override {
    w_.Update([&](settingsfile::Settings& s) {
      s.Set(iconbar::kBellX, topLeft.x);
      s.Set(iconbar::kBellY, topLeft.y);
      s.Set(iconbar::kBellPlaced, true);
    });
    w_.SaveSettings();
    inbox_->Sync();
  }

  iconbar::BarState State() override {
    iconbar::BarState st;
    st.settings = w_.Settings();
    // The bar stands where the widget stands; a widget never dragged has
    // no saved place, so its window's place counts.
    if (!st.settings.placed) {
      if (auto info = p_.Desktop().Window(w_.Window())) {
        st.settings.x = info->window.x0;
        st.settings.y = info->window.y0;
      }
    }
    st.unread = bell_.Unread();
    st.hover = barHover_;
    st.paused = face_.ViewNow().paused;
    st.absent = absent_;
    return st;
  }
  double IconScale() override { return ui::KindScale(w_.Settings(), kIconBarKind, w_.Scale()); }
  void Click(int control) override { face_.ClickControl(control); }
  void SetHover(int control) override {
    if (barHover_ == control) return;
    barHover_ = control;
    bar_->Draw();
  }
  void Pressed() override {}
  void Placed(platform::Point widgetPlace) override {
    w_.Update([&](settingsfile::Settings& s) {
      s.x = widgetPlace.x;
      s.y = widgetPlace.y;
      s.placed = true;
    });
    w_.SaveSettings();
    inbox_->Sync();
    // What stands beside the bar follows it.
    w_.Post(widget::kAppWidgetMoved);
  }

  void SyncOthers() override {
    // The other features' windows read the tucked state at their next sync.
    w_.SetTucked(tucker_ && tucker_->Tucked());
    w_.Post(widget::kAppRedraw);
    button_->Sync();
    SyncBar();
    inbox_->Sync();
  }
  bool MarkTrayNoted() override {
    bool was = false;
    w_.Update([&](settingsfile::Settings& s) {
      was = s.trayNoted;
      s.trayNoted = true;
    });
    return was;
  }
  void Save() override { w_.SaveSettings(); }
  void Notify(const std::string& title, const std::string& text) override { face_.Notify(feature::Text(title), feature::Text(text)); }

  BellInfo Info() override { return board_->Get(); }
  double Scale() override { return ui::KindScale(w_.Settings(), kInboxWindowKind, w_.Scale()); }
  platform::Handle Owner() override { return w_.Window(); }
  InboxAnchors Anchors() override {
    InboxAnchors a;
    if (auto r = bar_->BellScreen()) a.iconBell = ScreenOf(*r);
    if (button_->Shown()) {
      if (auto info = p_.Desktop().Window(button_->Window())) a.bellButton = ScreenOf(info->window);
    }
    if (auto info = p_.Desktop().Window(w_.Window())) a.widget = ScreenOf(info->window);
    // Wherever it opens from, the inbox leaves our other windows in view
    // where the screen has room (the widget's own buttons, the monsters
    // window and the EXP Meter beside it), and the game's minimap and
    // status bar: the placing service's list of what to keep clear of.
    // The bell it opens from is its anchor, and the icon bar holds it.
    std::vector<img::Rect> bell;
    for (const platform::Handle h : {button_->Window(), bar_->Window()}) {
      if (auto info = p_.Desktop().Window(h)) bell.push_back(info->window);
    }
    for (const img::Rect& r : w_.KeepClearOf(inbox_->Window())) {
      if (std::ranges::find(bell, r) == bell.end()) a.keepClear.push_back(ScreenOf(r));
    }
    return a;
  }
  bool GameAway() override { return face_.GameAway(); }
  bool Ours(platform::Handle h) override {
    if (h == platform::Handle::kNone) return false;
    return h == w_.Window() || h == button_->Window() || h == bar_->Window();
  }
  ui::Presenter& Presenter() override { return face_.presenter(); }
  const gfx::Painter& PainterAt(double scale) override { return w_.painters().At(scale); }
  void Changed() override { w_.Post(widget::kAppRedraw); }
  void Stack(platform::Handle h) override { w_.Stack(h); }
  std::optional<platform::Point> Beside(img::Point size) override { return w_.PlaceBeside(kBellBeside, size); }

  platform::Handle BellWindow() const { return button_ ? button_->Window() : platform::Handle::kNone; }
  platform::Handle BarWindow() const { return bar_ ? bar_->Window() : platform::Handle::kNone; }
  std::optional<platform::Rect> BarCovers() const { return bar_ ? bar_->Covers() : std::nullopt; }
  platform::Handle InboxWindowHandle() const { return inbox_ ? inbox_->Window() : platform::Handle::kNone; }

 private:
  widget::Iface& face_;
  widget::Widget& w_;
  platform::Platform& p_;
  std::shared_ptr<Board> board_;
  OnBellFn onBell_;
  const std::set<int> absent_;
  const OpenMapFn openMap_;
  const OpenQuestsFn openQuests_;
  iconbar::Bell bell_;
  std::unique_ptr<iconbar::BellButton> button_;
  std::unique_ptr<iconbar::IconBar> bar_;
  std::unique_ptr<iconbar::Tucker> tucker_;
  std::unique_ptr<InboxWindow> inbox_;
  int barHover_ = 0;
  bool first_ = true;
  bool barShown_ = false;  // the icon bar showed at its last sync
  bool wasOff_ = false;  // our windows stood aside when the widget last drew
  platform::Rect widgetRect_{};  // where the widget stood when the bell last followed it
};

}  // namespace

void PlugInto(widget::Iface& face, std::shared_ptr<Board> board, OnBellFn onBell, std::set<int> absent,
              OpenMapFn openMap, OpenQuestsFn openQuests) {
  if (!board) board = std::make_shared<Board>();
  auto win = std::make_shared<Windows>(face, board, std::move(onBell), std::move(absent), std::move(openMap),
                                       std::move(openQuests));
  widget::Widget& w = face.widget();
  board->SetPost([&w](uint32_t n) { w.Post(n); });
  w.Plug([win](ui::Dispatcher& tables, widget::Widget&) {
    tables.OnApp(kAppBellCount, "bell count", [win] { win->Count(); });
    tables.OnApp(widget::kAppRedraw, "the bell follows the widget's size", [win] { win->Drawn(); });
    tables.OnApp(widget::kAppWidgetMoved, "the bell follows the widget's place", [win] { win->Drawn(); });
    tables.OnApp(widget::kAppHeight, "the bell follows the widget's height", [win] { win->Drawn(); });
    tables.OnApp(kAppBellList, "bell list", [win] { win->List(); });
    tables.OnApp(widget::kAppGameAway, "bell windows follow the game", [win] { win->FollowGame(); });
    tables.OnApp(widget::kAppBroughtBack, "tucked windows come back with the widget", [win] { win->BroughtBack(); });
    for (uint64_t id : {iconbar::kSlideTimer, iconbar::kGraceTimer}) {
      (void)tables.OnTimer(id, "icon bar slide", [win, id] { (void)win->Timer(id); });
    }
  });
  widget::Plugs& plugs = w.plugs();
  plugs.OnStart("bell", [win](platform::Handle) { win->Start(); });
  plugs.OnStop("bell", [win] { win->Stop(); });
  // In minimal mode the icon bar stands in for the hidden widget: the
  // floating buttons and windows beside the widget stand beside the bar.
  plugs.SetStandIn([win] { return win->BarCovers(); });
  // The bell stands beside the widget until the player drags it, the
  // seventh of the floating buttons there.
  plugs.OnBeside(
      {.name = std::string(kBellBeside), .kind = ui::PlaceKind::kButton, .slot = 6, .now = [&w]() -> widget::BesideNow {
         const settingsfile::Settings s = w.Settings();
         if (s.Get(iconbar::kBellOff)) return {};
         const int side = iconbar::BellSide(iconbar::BellSizeNow(s) * w.Scale() / 100);
         const img::Rect saved = img::Rect::XYWH(static_cast<int>(s.Get(iconbar::kBellX)),
                                                 static_cast<int>(s.Get(iconbar::kBellY)), side, side);
         if (s.Get(iconbar::kBellPlaced) && ui::OnScreen(w.platform(), saved)) return {.stands = saved};
         return {.size = img::Point{side, side}};
       }});
  // The icon bar is the first of the floating buttons and the bell the
  // seventh; the inbox is a group of its own among the feature windows.
  plugs.OnStacked({.name = "icon bar", .band = widget::StackBand::kButton, .slot = 0, .windows = [win] {
                     return std::vector<platform::Handle>{win->BarWindow()};
                   }});
  plugs.OnStacked({.name = "bell", .band = widget::StackBand::kButton, .slot = 6, .windows = [win] {
                     return std::vector<platform::Handle>{win->BellWindow()};
                   }});
  plugs.OnStacked({.name = "inbox", .band = widget::StackBand::kGroup, .slot = 12, .windows = [win] {
                     return std::vector<platform::Handle>{win->InboxWindowHandle()};
                   }});
  plugs.OnClick("bell", [win](widget::Control c, const widget::View&) { return win->ClickStep(c); });
  // Imported or reset settings may bring the bell another place, size or
  // switch: it and the windows anchored to it follow at once.
  plugs.OnSettingsReplaced("bell", [win] { win->SettingsReplaced(); });
  widget::SetSectionLayout(kTabNotices, [](const widget::View&, widget::Controls& m) { NoticesTabLayout(m); });
  widget::Section section = TabSection();
  section.paint = [win](const gfx::Dc& dc, widget::Rect, const widget::View&) { win->PaintTab(dc); };
  section.click = [win](widget::Control c, const widget::View&) { return win->TabClick(c); };
  section.hints = [](const widget::View&) { return TabHints(); };
  (void)plugs.AddSection(std::move(section));
}

}  // namespace bd::notices
