#include "shop/storeui.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "shop/keys.h"
#include "shop/storebutton.h"
#include "shop/storecard.h"
#include "shop/storetab.h"
#include "shop/storewin_draw.h"
#include "ui/controls.h"
#include "ui/theme.h"
#include "widget/controls.h"
#include "widget/layout.h"

namespace bd::shop {

namespace msg = platform::msg;

namespace {

constexpr const char* kButtonClass = "BrannockdaleStoreButton";

// WinPlace is the store window's saved place.
platform::Point WinPlace(const settingsfile::Settings& s) {
  return {static_cast<int>(s.Get(kStoreWinX)), static_cast<int>(s.Get(kStoreWinY))};
}
// The widget's close control, which the store window replaces by its own.
constexpr int kWidgetClose = widget::kClose;

constexpr const char* kStoreState =
    "Your store as the client sees it: open, being set up, or no store window. The market lists it only while it "
    "is open and Live Store is on.";
constexpr const char* kStoreChannel = "The channel your store is listed on, as read from the game's Change Channel window.";

// TabHints are the hints over the Store tab's labels.
std::vector<ui::Hint> TabHints() {
  return {
      {{14, 160, 372, 18}, kStoreState},
      {{14, 246, 64, 24}, kStoreChannel},
      {{14, 276, 280, 24},
       "Where the market shows your store: its map, read from the game; Place changes it. A place set on the web "
       "wins, and is changed there."},
      {{14, 340, 348, 18},
       "Items read from your store, how many sold, the mesos earned (+) after the fee, and how many of its "
       "equipment have their description scanned (hover an item in the game to scan it; anything else has no "
       "bonuses to scan)."},
      {{14, 362, 314, 88},
       "Every item of your store: ✓ on the market (equipment once its description is pushed; anything else at "
       "once: it has no bonuses to scan), ● scanned and waiting for Push, ○ not scanned yet (hover it in the "
       "game). The mouse wheel scrolls the list."},
  };
}

// MinimalHints are the hints over the store line's labels in the minimal
// widget.
std::vector<ui::Hint> MinimalHints() {
  return {
      {{14, 44, 372, 18}, kStoreState},
      {{14, 64, 372, 18}, "The item under your mouse in your store (a green check once read), else what the store holds."},
      {{14, 86, 64, 24}, kStoreChannel},
  };
}

bool In(gfx::Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

}  // namespace

StoreUi::StoreUi(widget::Iface& face, StoreActions actions)
    : face_(face),
      w_(face.widget()),
      actions_(std::move(actions)),
      places_([&face] { return face.OnUiThread(); }, [&w = face.widget()] { w.Post(kAppPlaces); }),
      placeWin_(face.widget().platform()) {}

StoreUi::~StoreUi() { places_.Close(); }

void StoreUi::SetStore(StoreData d) {
  const bool rowsChanged = rows_.Follow(d.rows);
  const bool modeChanged = storeMode_.exchange(d.storeMode) != d.storeMode;
  const bool safeChanged = safeMap_.exchange(d.safeMap) != d.safeMap;
  bool changed = false;
  {
    std::lock_guard lock(mu_);
    changed = !(data_ == d);
    data_ = std::move(d);
  }
  if (rowsChanged) w_.Post(widget::kAppHeight);
  // The store comes every tick, open or not: the widget and the windows
  // follow only what changed.
  if (!changed && !modeChanged && !safeChanged) return;
  w_.Post(widget::kAppRedraw);
  w_.Post(kAppStoreMode);
}

PlaceQuestions::Answer StoreUi::EditPlace(PlaceEdit edit) { return places_.Ask(std::move(edit)); }

StoreData StoreUi::data() const {
  std::lock_guard lock(mu_);
  return data_;
}

StoreFacts StoreUi::Facts() const {
  StoreFacts f;
  f.storeMode = storeMode_.load();
  f.hidden = hidden_;
  f.safeMap = safeMap_.load();
  f.away = face_.GameAway();
  f.uiHidden = w_.UiHidden();
  f.tucked = w_.Tucked();
  return f;
}

void StoreUi::followTuck() {
  // The widget redraws when its windows are tucked away or come back; the
  // store's windows follow only that change.
  const bool tucked = w_.Tucked();
  if (tucked == tucked_) return;
  tucked_ = tucked;
  SyncWin();
  SyncButton();
}

// --- store mode ---

void StoreUi::SyncMode() {
  if (!storeMode_.load()) hidden_ = false;
  const bool aside = StoreAside(Facts());
  if (aside_.exchange(aside) != aside) w_.Post(widget::kAppHeight);
  SyncWin();
  SyncButton();
}

void StoreUi::SetHidden(bool hidden) {
  hidden_ = hidden;
  SyncMode();
  face_.Paint();
}

// --- placement ---

bool StoreUi::onScreen(platform::Rect r) const {
  for (const auto& m : w_.platform().Desktop().Monitors())
    if (m.bounds.Overlaps(r)) return true;
  return false;
}

platform::Point StoreUi::beside(int width, int height) const {
  platform::Rect wr;
  if (auto info = w_.platform().Desktop().Window(w_.Window())) wr = info->window;
  platform::Rect work;
  if (auto mon = w_.platform().Desktop().MonitorOf(w_.Window())) work = mon->work;
  // Right of the widget when it fits there, else left of it; kept on the
  // work area.
  int x = wr.x1 + 8;
  if (x + width > work.x1) x = wr.x0 - 8 - width;
  x = std::clamp(x, work.x0, std::max(work.x0, work.x1 - width));
  const int y = std::clamp(wr.y0, work.y0, std::max(work.y0, work.y1 - height));
  return {x, y};
}

// --- the store window ---

void StoreUi::SyncWin() {
  const StoreFacts f = Facts();
  if (!StoreWinVisible(f)) {
    if (win_ && win_->ctl.window != platform::Handle::kNone && win_->ctl.shown)
      (void)w_.platform().Windows().Show(win_->ctl.window, platform::ShowCommand::kHide);
    if (card_ != platform::Handle::kNone) (void)w_.platform().Windows().Show(card_, platform::ShowCommand::kHide);
    if (win_ && win_->ctl.shown) (void)w_.platform().Windows().KillTimer(w_.Window(), kTimerStoreThrough);
    if (win_) win_->ctl.shown = false;
    cardRow_ = -1;
    return;
  }
  platform::Windows& windows = w_.platform().Windows();
  if (!win_ || win_->ctl.window == platform::Handle::kNone) {
    if (!win_) {
      ui::ControlHost host;
      host.owner = w_.Window();
      host.scale = [this] { return w_.Scale(); };
      host.enabled = [this](int c) { return face_.Enabled(c); };
      host.hover = [this] { return face_.Hover(); };
      host.setHover = [](int) {};
      host.click = [this](int c) { face_.ClickControl(c); };
      host.refresh = [this] { presentWin(); };
      StoreWinActions a;
      a.forgetScan = actions_.forgetScan;
      a.removeItem = actions_.removeItem;
      a.restoreItem = actions_.restoreItem;
      a.channel = [this](int channel) { applyChannel(channel); };
      a.saveSize = [this](int width, int height) {
        w_.Update([&](settingsfile::Settings& s) {
          s.Set(kStoreWinW, width);
          s.Set(kStoreWinH, height);
        });
        w_.SaveSettings();
      };
      a.savePlace = [this](int x, int y) {
        w_.Update([&](settingsfile::Settings& s) {
          s.Set(kStoreWinX, x);
          s.Set(kStoreWinY, y);
          s.Set(kStoreWinPlaced, true);
        });
        w_.SaveSettings();
      };
      a.setHidden = [this](bool hidden) { SetHidden(hidden); };
      a.pinned = [this] { return w_.Settings().Get(kStoreWinPin); };
      a.sync = [this] { SyncWin(); };
      a.hover = [this](int x, int y) { cardHover(x, y); };
      win_ = std::make_unique<StoreWindow>(w_.platform(), host, a);
    }
    if (auto made = win_->Create(winRegistered_); !made) {
      applog::Errorf("store: the store window: {}", made.error());
      return;
    }
    // The card: click-through, never activated, owned by the store window.
    (void)windows.RegisterClass({"BrannockdaleStoreCard", [](const platform::Message&) { return std::nullopt; }});
    platform::WindowParams card;
    card.className = "BrannockdaleStoreCard";
    card.title = "Brannockdale store item";
    card.rect = platform::Rect::XYWH(0, 0, 16, 16);
    card.style = {.transparent = true, .layered = true, .toolWindow = true, .noActivate = true};
    card.owner = win_->ctl.window;
    if (auto made = windows.Create(card)) card_ = *made;
  }
  win_->SetGame(face_.GameWindow());
  const settingsfile::Settings s = w_.Settings();
  const StoreData d = data();
  win_->SetList(d.rows, static_cast<int>(s.Get(kStoreWinW)), static_cast<int>(s.Get(kStoreWinH)));
  const StoreWinGeometry g = win_->Geometry();
  const double sc = win_->ctl.Scale();
  std::vector<std::optional<platform::Point>> saved;
  if (s.Get(kStoreWinPlaced)) saved.push_back(WinPlace(s));
  if (s.expWinPlaced) saved.push_back(platform::Point{static_cast<int>(s.expWinX), static_cast<int>(s.expWinY)});
  const int pw = static_cast<int>(g.width * sc), ph = static_cast<int>(g.height * sc);
  // A saved place counts while the window's top strip is on a monitor.
  const std::optional<platform::Point> at =
      FirstPlace(saved, pw, 40, [this](platform::Rect r) { return onScreen(r); });
  // Unplaced, it stands beside the widget among the other windows there,
  // clear of the floating buttons and the bell.
  platform::Point pos;
  if (at) {
    pos = *at;
  } else if (auto placed = w_.PlaceBeside(kStoreBeside, {pw, ph})) {
    pos = *placed;
  } else {
    pos = beside(pw, ph);
  }
  besideSize_ = img::Point{pw, ph};
  (void)windows.SetPosition(win_->ctl.window, platform::ZPlace{}, platform::Rect::XYWH(pos.x, pos.y, pw, ph),
                            {.noZOrder = true, .noActivate = true});
  presentWin();
  if (!win_->ctl.shown) {
    // It fades in; the tracking follows the pointer from the first frame,
    // so a window that opens under the pointer lets the click through or
    // not at once.
    face_.effects().Show(win_->ctl.window);
    // Opened last, it stands on top of the other windows of ours.
    w_.Stack(win_->ctl.window);
    win_->ctl.shown = true;
    (void)windows.SetTimer(w_.Window(), kTimerStoreThrough, StoreWindow::kThroughFrame);
    win_->FollowThrough(face_.ClickThroughOn());
  }
}

void StoreUi::presentWin() {
  if (!win_ || win_->ctl.window == platform::Handle::kNone) return;
  const StoreData d = data();
  // The store line's controls as the minimal widget lays them out, and the
  // widget's close control, which the store window puts in its title row.
  widget::Controls all;
  StoreMinimalLayout(all, true);
  widget::View minimal;
  minimal.minimal = true;
  all[kWidgetClose] = widget::Layout(minimal).at(kWidgetClose);
  ControlLayout section;
  for (int c : {kWidgetClose, kChannelDown, kChannelUp, kPlace, kPush}) section[c] = all.at(c);
  win_->Layout(section, kWidgetClose);
  const StoreWinList list = win_->List();
  const StoreWinGeometry g = shop::Geometry(list);
  const double sc = win_->ctl.Scale();
  StoreWinFrame frame;
  frame.list = &list;
  frame.geometry = g;
  frame.layout = win_->ctl.layout;
  frame.hover = face_.Hover();
  frame.hot = win_->ctl.hot;
  // The top section is the minimal widget's store line, moved down with
  // the section's controls.
  StoreTab line;
  line.data = d;
  line.hover = frame.hot;
  line.typing = win_->Typing();
  line.typed = win_->Typed();
  frame.section = [&](const gfx::Dc& dc) { DrawMinimalStore(dc, frame.layout, line, kStoreSectionOffset); };
  ui::Layered job;
  job.window = win_->ctl.window;
  job.width = g.width;
  job.height = g.height;
  job.scale = sc;
  frame.icons = &icons_.At(sc);
  job.paint = [&](const gfx::Dc& dc) { DrawStoreWin(dc, frame); };
  const settingsfile::Settings s = w_.Settings();
  if (auto done = face_.presenter().Present(job, s, ui::CurrentTheme(), w_.painters().At(sc)); !done)
    applog::Debugf("store: present: {}", done.error().Message());
}

// --- the item card ---

void StoreUi::cardHover(int x, int y) {
  if (!win_ || card_ == platform::Handle::kNone) return;
  platform::Windows& windows = w_.platform().Windows();
  const double sc = win_->ctl.Scale();
  const StoreWinList list = win_->List();
  const StoreWinGeometry g = shop::Geometry(list);
  const int row = x < 0 ? -1 : StoreWinRowAt(list, g, static_cast<int>(x / sc), static_cast<int>(y / sc));
  if (row == cardRow_) return;
  cardRow_ = row;
  if (row < 0) {
    (void)windows.Show(card_, platform::ShowCommand::kHide);
    return;
  }
  auto info = w_.platform().Desktop().Window(win_->ctl.window);
  auto mon = w_.platform().Desktop().MonitorOf(win_->ctl.window);
  if (!info || !mon) return;
  const std::vector<CardLine> lines = StoreRowCard(list.rows[static_cast<size_t>(row)]);
  const int height = CardHeight(lines);
  const int pw = static_cast<int>(kCardWidth * sc), ph = static_cast<int>(height * sc);
  const platform::Rect listRect = platform::Rect::XYWH(info->window.x0 + static_cast<int>(g.listX * sc),
                                                       info->window.y0 + static_cast<int>(g.listY * sc),
                                                       static_cast<int>(g.listW * sc), static_cast<int>(g.listH * sc));
  const int rowTop = info->window.y0 + static_cast<int>((g.listY + 4 + (row - g.first) * kStoreRowHeight) * sc);
  const platform::Point at = CardPlace(listRect, rowTop, mon->work, pw, ph, static_cast<int>(8 * sc));
  (void)windows.SetPosition(card_, platform::ZPlace{}, platform::Rect::XYWH(at.x, at.y, pw, ph),
                            {.noZOrder = true, .noActivate = true});
  ui::Layered job;
  job.window = card_;
  job.width = kCardWidth;
  job.height = height;
  job.scale = sc;
  job.paint = [&](const gfx::Dc& dc) { ui::DrawItemCard(dc, lines, kCardWidth, height); };
  (void)face_.presenter().Present(job, w_.Settings(), ui::CurrentTheme(), w_.painters().At(sc));
  (void)windows.Show(card_, platform::ShowCommand::kShowNoActivate);
}

// --- the store button ---

void StoreUi::SyncButton() {
  platform::Windows& windows = w_.platform().Windows();
  if (!StoreButtonWanted(Facts())) {
    if (button_ != platform::Handle::kNone && buttonShown_) (void)windows.Show(button_, platform::ShowCommand::kHide);
    buttonShown_ = false;
    buttonPress_.hover = false;
    return;
  }
  if (button_ == platform::Handle::kNone) {
    if (!buttonRegistered_) {
      buttonRegistered_ = windows.RegisterClass({kButtonClass, [this](const platform::Message& m) {
                                                   return buttonProc(m);
                                                 }}).has_value();
      if (!buttonRegistered_) return;
    }
    platform::WindowParams p;
    p.className = kButtonClass;
    p.title = "Brannockdale Store button";
    p.rect = platform::Rect::XYWH(0, 0, 16, 16);
    p.style = {.layered = true, .toolWindow = true, .noActivate = true};
    p.owner = w_.Window();
    auto made = windows.Create(p);
    if (!made) return;
    button_ = *made;
  }
  const settingsfile::Settings s = w_.Settings();
  const platform::Point size = StoreButtonSize(s.Get(kStoreBtnSize), w_.Scale());
  std::vector<std::optional<platform::Point>> saved;
  if (s.Get(kStoreBtnPlaced)) {
    saved.push_back(platform::Point{static_cast<int>(s.Get(kStoreBtnX)), static_cast<int>(s.Get(kStoreBtnY))});
  }
  if (s.Get(kStoreWinPlaced)) saved.push_back(WinPlace(s));
  if (s.expWinPlaced) saved.push_back(platform::Point{static_cast<int>(s.expWinX), static_cast<int>(s.expWinY)});
  const auto at = FirstPlace(saved, size.x, size.y, [this](platform::Rect r) { return onScreen(r); });
  const platform::Point pos = at ? *at : beside(size.x, size.y);
  (void)windows.SetPosition(button_, platform::ZPlace{}, platform::Rect::XYWH(pos.x, pos.y, size.x, size.y),
                            {.noSize = true, .noZOrder = true, .noActivate = true});
  const double step = StoreButtonStep(s.Get(kStoreBtnSize)) * w_.Scale() / 100;
  const gfx::Pixels pix = StoreButtonPixels(size.x, size.y, buttonPress_.hover, step);
  (void)face_.presenter().PresentPixels(button_, size.x, size.y, pix, s);
  if (!buttonShown_) {
    (void)windows.Show(button_, platform::ShowCommand::kShowNoActivate);
    buttonShown_ = true;
  }
}

std::optional<int64_t> StoreUi::buttonProc(const platform::Message& m) {
  if (m.window != button_) return std::nullopt;
  ui::FloatHandlers h;
  h.pinned = [this] { return w_.Settings().Get(kStoreWinPin); };
  h.click = [this] {
    buttonPress_.hover = false;
    SetHidden(false);
  };
  h.hoverStart = [this] { SyncButton(); };
  h.hoverEnd = [this] { SyncButton(); };
  h.moved = [this](int x, int y) {
    w_.Update([&](settingsfile::Settings& s) {
      s.Set(kStoreBtnX, x);
      s.Set(kStoreBtnY, y);
      s.Set(kStoreBtnPlaced, true);
    });
    w_.SaveSettings();
  };
  h.scale = StoreButtonStep(w_.Settings().Get(kStoreBtnSize)) * w_.Scale() / 100;
  return ui::FloatMessage(w_.platform(), buttonPress_, h, m);
}

// --- the place editor ---

void StoreUi::answerPlaces() {
  if (answering_) return;
  // One question at a time: a question dialog that is open goes first, and
  // the place question tries again shortly.
  if (face_.dialogs().Open()) {
    (void)w_.platform().Windows().SetTimer(w_.Window(), kTimerPlaceRetry, std::chrono::milliseconds(200));
    return;
  }
  answering_ = true;
  int answered = 0;
  places_.AnswerAll([this, &answered](const PlaceEdit& e) {
    ++answered;
    const double s = w_.Scale();
    const PlaceLook look{s, &w_.painters().At(s), &ui::CurrentTheme()};
    return placeWin_.Run(look, w_.Window(), e);
  });
  answering_ = false;
  // The question dialogs held meanwhile may show now.
  if (answered > 0) w_.Post(kAppPlaces);
}

// --- the widget's Store tab ---

StoreTab StoreUi::tab() const {
  StoreTab tab;
  tab.data = data();
  if (actions_.setting) {
    tab.data.liveStore = actions_.setting(kLiveStoreKey);
    tab.data.anonSeller = actions_.setting(kAnonSellerKey);
  }
  tab.hover = face_.Hover();
  tab.typing = fieldTyping_.Typing();
  tab.typed = fieldTyping_.Typed();
  return tab;
}

void StoreUi::paintSection(const gfx::Dc& dc, const widget::View& v) {
  const settingsfile::Settings s = w_.Settings();
  StoreTab t = tab();
  t.clientNote = face_.ViewNow().client.note.Shown();
  t.first = rows_.First(static_cast<int>(t.data.rows.size()));
  t.windowRows.storeOpen = storeMode_.load();
  t.windowRows.windowShown = StoreWinVisible(Facts());
  t.windowRows.pinned = s.Get(kStoreWinPin);
  t.windowRows.step = StoreButtonStep(s.Get(kStoreBtnSize));
  t.windowRows.hot = t.hover;
  DrawStoreTab(dc, widget::Layout(v), t);
}

bool StoreUi::click(widget::Control c, const widget::View&) {
  const StoreData d = data();
  const int n = static_cast<int>(d.rows.size());
  const int first = rows_.First(n);
  auto row = [&](int i) -> const ScanRow* {
    if (i < 0 || i >= std::min(n, kWidgetStoreRows)) return nullptr;
    return &d.rows[static_cast<size_t>(first + i)];
  };
  if (c >= 254 && c < 258) {
    if (const ScanRow* r = row(c - 254); r && CanReadAgain(*r) && actions_.forgetScan) actions_.forgetScan(r->slot);
    return true;
  }
  if (c >= 258 && c < 262) {
    if (const ScanRow* r = row(c - 258)) {
      const auto& act = r->removed ? actions_.restoreItem : actions_.removeItem;
      if (act) act(r->slot);
    }
    return true;
  }
  switch (c) {
    case kStorePin:
      w_.Update([](settingsfile::Settings& s) { s.Set(kStoreWinPin, !s.Get(kStoreWinPin)); });
      w_.SaveSettings();
      face_.Paint();
      return true;
    case kStoreButtonSize:
      // The slider works on the press and the drag.
      face_.Paint();
      return true;
    case kStoreWinShow:
      if (storeMode_.load()) SetHidden(StoreWinVisible(Facts()));
      face_.Paint();
      return true;
    case 62:
      if (actions_.push) actions_.push();
      return true;
    case 60:
    case 61: {
      // Kept in "client.json" where the feature keeps it; without that, the
      // tab's own state flips so that it shows the choice at once.
      const std::string_view key = c == kLiveStore ? kLiveStoreKey : kAnonSellerKey;
      if (actions_.setting && actions_.setSetting) {
        actions_.setSetting(key, !actions_.setting(key));
      } else {
        std::lock_guard lock(mu_);
        bool& flag = c == kLiveStore ? data_.liveStore : data_.anonSeller;
        flag = !flag;
      }
      face_.Paint();
      return true;
    }
    case 76:
    case 77: {
      int channel = 0;
      {
        std::lock_guard lock(mu_);
        if (data_.channel > 0) data_.channel = std::clamp(data_.channel + (c == 76 ? -1 : 1), 1, 40);
        channel = data_.channel;
      }
      if (channel > 0 && w_.callbacks().onChannel) w_.callbacks().onChannel(channel);
      face_.Paint();
      return true;
    }
    case kChannelField:
      startFieldTyping();
      return true;
    case 79:
      if (actions_.place) actions_.place();
      return true;
    default:
      return false;
  }
}

bool StoreUi::wheel(const platform::Message& m) {
  const widget::View v = face_.WidgetView(face_.ViewNow());
  if (v.Shown() != kTabStore || rows_.Read().rows == 0 || v.minimal) return false;
  auto info = w_.platform().Desktop().Window(w_.Window());
  if (!info) return false;
  const int x = static_cast<int>((m.point.x - info->window.x0) / w_.Scale());
  // The list is laid out in the page's own places; the page shows lifted
  // under the tab rows.
  const int y = static_cast<int>((m.point.y - info->window.y0) / w_.Scale()) + widget::PageLift(v);
  if (!In(kStoreRowsArea, x, y)) return false;
  if (rows_.Wheel(static_cast<int16_t>(m.wParam))) {
    (void)rows_.Follow(data().rows);
    face_.Paint();
  }
  return true;
}

// --- typing a channel into the widget's field ---

void StoreUi::applyChannel(int channel) {
  {
    std::lock_guard lock(mu_);
    data_.channel = channel;
  }
  if (w_.callbacks().onChannel) w_.callbacks().onChannel(channel);
  if (actions_.channel) actions_.channel(channel);
  face_.Paint();
}

void StoreUi::startFieldTyping() {
  // One channel is typed at a time: typing in the store window ends keeping
  // its number.
  if (win_ && win_->Typing()) win_->EndTyping(true);
  fieldTyping_.Start();
  w_.plugs().TakeKeyboard();
  face_.Paint();
}

void StoreUi::fieldKey(uint64_t key) {
  switch (fieldTyping_.Key(key)) {
    case widget::ChannelTyping::Step::kKeep: endFieldTyping(true); break;
    case widget::ChannelTyping::Step::kDrop: endFieldTyping(false); break;
    case widget::ChannelTyping::Step::kChanged: face_.Paint(); break;
    case widget::ChannelTyping::Step::kNone: break;
  }
}

void StoreUi::endFieldTyping(bool keep) {
  if (!fieldTyping_.Typing()) return;
  // Typing is over before the keyboard goes back: the game only gets it
  // when no field of the widget wants keys.
  if (const std::optional<int> channel = fieldTyping_.End(keep)) {
    applyChannel(*channel);
  } else {
    face_.Paint();
  }
  w_.plugs().GiveBackKeyboard();
}

// --- the store button's size slider ---

void StoreUi::sizeAt(int x, const widget::View& v) {
  const widget::Controls l = widget::Layout(v);
  auto it = l.find(kStoreButtonSize);
  if (it == l.end()) return;
  const int step = ui::StepAt(it->second, x);
  if (step == StoreButtonStep(w_.Settings().Get(kStoreBtnSize))) return;
  // Kept as 0 for 100; the widget saves when the button comes up.
  w_.Update([step](settingsfile::Settings& s) { s.Set(kStoreBtnSize, step == 100 ? 0 : step); });
  SyncButton();
  face_.Paint();
}

// --- plugging in ---

void StoreUi::Plug() {
  plugTimers();
  plugInput();
  plugTab();
  plugStage();
}

// plugTimers takes the store's messages and timers on the UI thread.
void StoreUi::plugTimers() {
  w_.Plug([this](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppStoreMode, "store mode", [this] { SyncMode(); });
    for (uint32_t n : {widget::kAppRedraw, widget::kAppBroughtBack}) {
      t.OnApp(n, "store windows follow the tuck", [this] { followTuck(); });
    }
    t.OnApp(kAppPlaces, "place questions", [this] { answerPlaces(); });
    (void)t.OnTimer(kTimerPlaceRetry, "place questions again", [this] {
      (void)w_.platform().Windows().KillTimer(w_.Window(), kTimerPlaceRetry);
      answerPlaces();
    });
    (void)t.OnTimer(kTimerStoreThrough, "store window click-through", [this] {
      if (win_) win_->FollowThrough(face_.ClickThroughOn());
    });
  });
}

// plugInput takes the wheel over the rows, the button's size slider and the
// channel field's typing.
void StoreUi::plugInput() {
  widget::Plugs& plugs = w_.plugs();
  plugs.OnWheel("store rows", [this](const platform::Message& m) { return wheel(m); });
  plugs.OnSlider({.name = "store button size",
                  .takes = [](widget::Control c, const widget::View&) { return c == kStoreButtonSize; },
                  .dragTo = [this](widget::Control, int x, const widget::View& v) { sizeAt(x, v); },
                  .release = {}});
  plugs.OnKey({.name = "store channel field",
               .typing = [this] { return fieldTyping_.Typing(); },
               .key = [this](uint64_t key) { fieldKey(key); }});
  // A press anywhere on the widget and the loss of the keyboard end the
  // typing keeping the number; the press then acts as usual.
  plugs.OnWatch("store channel field", [this](const platform::Message& m) {
    if (m.id == msg::kLeftDown || m.id == msg::kKillFocus) endFieldTyping(true);
  });
}

// plugTab adds the Store tab with its layout.
void StoreUi::plugTab() {
  widget::Plugs& plugs = w_.plugs();
  widget::SetSectionLayout(kTabStore, [this](const widget::View& v, widget::Controls& m) {
    if (v.minimal) {
      std::lock_guard lock(mu_);
      StoreMinimalLayout(m, data_.push);
      return;
    }
    const WidgetStoreRows::Shown s = rows_.Read();
    StoreTabLayout(m, s.rows, s.readMask);
  });
  widget::Section section = StoreSection();
  section.paint = [this](const gfx::Dc& dc, widget::Rect, const widget::View& v) { paintSection(dc, v); };
  // In the minimal widget the store line stands for the meter.
  section.stagePaint = [this](const gfx::Dc& dc, const widget::View& v) {
    DrawMinimalStore(dc, widget::Layout(v), tab());
  };
  section.enabled = [this](widget::Control c, const widget::View&) { return StoreControlEnabled(c, data()); };
  section.hints = [](const widget::View&) { return TabHints(); };
  section.stageHints = [](const widget::View&) { return MinimalHints(); };
  // A row whose item left the store offers to bring it back.
  section.hintNow = [this](widget::Control c, const widget::View&) -> std::string {
    if (c < kTakeOffFirst || c >= kTakeOffFirst + kWidgetStoreRows) return {};
    if (((rows_.Read().goneMask >> (c - kTakeOffFirst)) & 1u) == 0) return {};
    return "Put this item back on your store's list: it comes back with its description and is listed again with "
           "the next update.";
  };
  if (auto added = plugs.AddSection(section); !added) applog::Errorf("store: the Store tab: {}", added.error());
}

// plugStage takes the store's clicks before any tab's, the place questions
// and the stage an open store takes.
void StoreUi::plugStage() {
  widget::Plugs& plugs = w_.plugs();
  // The store's controls are the same in the tab, in minimal store mode and
  // in the store window, so they are taken before any tab's section.
  plugs.OnClick("store", [this](widget::Control c, const widget::View& v) { return click(c, v); });
  face_.HoldQuestions([this] { return answering_; });
  // An open store that was not set aside takes the stage: the other
  // windows step aside, and in minimal mode the store line stands for the
  // meter.
  plugs.OnViewFlags([this](widget::ViewFlags& f) {
    if (!storeMode_.load() || aside_.load()) return;
    std::lock_guard lock(mu_);
    f.stage = kTabStore;
    f.stageHeight = data_.push ? 156 : 122;
  });
}

void StoreUi::start(platform::Handle) { SyncMode(); }

void StoreUi::stop() {
  places_.Close();
  platform::Windows& windows = w_.platform().Windows();
  (void)windows.KillTimer(w_.Window(), kTimerStoreThrough);
  if (card_ != platform::Handle::kNone) (void)windows.Destroy(card_);
  if (win_ && win_->ctl.window != platform::Handle::kNone) (void)windows.Destroy(win_->ctl.window);
  if (button_ != platform::Handle::kNone) (void)windows.Destroy(button_);
  card_ = button_ = platform::Handle::kNone;
  if (win_) win_->ctl.window = platform::Handle::kNone;
  icons_.Release();
}

widget::BesideNow StoreUi::BesideNow() const {
  // Only a store window that shows counts among the windows beside the
  // widget.
  if (!win_ || !win_->ctl.shown || !besideSize_) return {};
  const settingsfile::Settings s = w_.Settings();
  if (s.Get(kStoreWinPlaced)) {
    const platform::Point at = WinPlace(s);
    return {.stands = img::Rect::XYWH(at.x, at.y, besideSize_->x, besideSize_->y)};
  }
  return {.size = *besideSize_};
}

std::shared_ptr<StoreUi> PlugInto(widget::Iface& face, StoreActions actions) {
  auto ui = std::make_shared<StoreUi>(face, std::move(actions));
  ui->Plug();
  // The widget's life steps keep the store's windows alive as long as the
  // widget has them.
  face.widget().plugs().OnStart("store", [ui](platform::Handle h) { ui->start(h); });
  face.widget().plugs().OnStop("store", [ui] { ui->stop(); });
  // The store button is the last of the floating buttons; the store window
  // is a group of its own among the feature windows.
  face.widget().plugs().OnStacked(
      {.name = "store button", .band = widget::StackBand::kButton, .slot = 10, .windows = [ui] {
         return std::vector<platform::Handle>{ui->Button()};
       }});
  face.widget().plugs().OnStacked(
      {.name = "store window", .band = widget::StackBand::kGroup, .slot = 10, .windows = [ui] {
         return std::vector<platform::Handle>{ui->Window() ? ui->Window()->ctl.window : platform::Handle::kNone};
       }});
  // The store window goes beside the widget with the other windows there
  // until the player places it; placed, they keep clear of it.
  face.widget().plugs().OnBeside({.name = std::string(kStoreBeside),
                                  .kind = bd::ui::PlaceKind::kWindow,
                                  .slot = 10,
                                  .now = [ui]() -> widget::BesideNow { return ui->BesideNow(); }});
  return ui;
}

}  // namespace bd::shop
