#include "widget/iface.h"

#include <thread>

#include "applog/log.h"
#include "i18n/i18n.h"
#include "roi/layout.h"
#include "ui/pump.h"
#include "ui/theme.h"
#include "widget/controls.h"
#include "widget/meter.h"
#include "widget/render.h"

namespace bd::widget {

std::string CutUtf16(std::string_view text, int units) {
  size_t i = 0;
  int used = 0;
  while (i < text.size()) {
    const unsigned char c = text[i];
    const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    const int need = len == 4 ? 2 : 1;  // four UTF-8 bytes: a surrogate pair
    if (used + need > units || i + len > text.size()) break;
    used += need;
    i += len;
  }
  return std::string(text.substr(0, i));
}

bool EnabledIn(const PaintView& v, int control) {
  const feature::ServerInfo& sv = v.server;
  switch (control) {
    case kSendNow: return sv.reachable && v.client.measuring && v.client.gain > 0;
    case kReadFewer: return ReadAccuracyShown(v.client.readAccuracy) > 1;
    case kReadMore: return ReadAccuracyShown(v.client.readAccuracy) < 5;
    case kDeleteMapStats: return sv.reachable && !sv.mapId.empty();
    case kDeleteAllStats:
    case kCaptureFaster:
    case kCaptureSlower:
    case kRefreshFaster:
    case kRefreshSlower:
    case kServerPause:
    case kKeepOut:
    case kServerRestart:
    case kServerWeb: return sv.reachable;
    default: return true;
  }
}

Iface::Iface(std::unique_ptr<widget::Widget> w) : Iface(*w) { owned_ = std::move(w); }

Iface::Iface(widget::Widget& w)
    : w_(w),
      dialogs_(w.platform()),
      effects_(
          w.platform(), [&p = w.platform()] { return p.Shell().ClientAnimations(); },
          // Every tool window draws at the widget scale until window kinds
          // bring their size steps.
          [&w](platform::Handle) { return w.Scale(); }, [] {
            const gfx::Colour c = ui::CurrentTheme()[gfx::kAccent];
            return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
          }),
      presenter_(w.platform(), &effects_) {
  effects_.SetTimerWindow([&w] { return w.Window(); });
  // The open dialog and the tooltip window lie above every other window of
  // ours; the tooltip is topmost like the dialog.
  w_.SetStackExtras({.raiseDialog = [this] { dialogs_.Raise(); },
                     .raiseHint =
                         [this] {
                           if (!tips_ || tips_->Window() == platform::Handle::kNone) return;
                           (void)w_.platform().Windows().SetPosition(
                               tips_->Window(), {platform::ZPlace::kTopmost}, {},
                               {.noSize = true, .noMove = true, .noActivate = true});
                         },
                     .tooltip = [this] { return tips_ ? tips_->Window() : platform::Handle::kNone; }});
  // The game as the capture loop found it; its HUD where the game draws it
  // for that client area.
  w_.SetHome([this]() -> widget::Widget::Home {
    const platform::Handle game = gameHwnd_.load();
    if (game == platform::Handle::kNone || gameAway_.load()) return {};
    const auto info = w_.platform().Desktop().Window(game);
    if (!info || !info->visible || info->minimized || info->client.Empty()) return {};
    return {.game = info->client, .hud = roi::HudRects(roi::DefaultLayout(info->client))};
  });
  w_.Plug([this](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppNotice, "showNotice", [this] { showNotice(); });
    // The places beside the widget keep clear of the game's HUD: when the
    // game moves, everything that stands beside the widget is placed again.
    t.OnApp(kAppGameMoved, "places follow the game", [this] {
      w_.PlaceBesideGame();
      w_.Post(kAppWidgetMoved);
    });
    // The game found, gone or back: the widget's place follows it now, not
    // at the next beat.
    t.OnApp(kAppGameAway, "the widget takes its place beside the game", [this] { w_.PlaceBesideGame(); });
    t.OnApp(6, "answerQuestions", [this] { answerQuestions(); });
    (void)t.OnTimer(ui::kTimerEffects, "fxTick", [this] { effects_.Tick(); });
  });
  plugWindow();
}

Iface::~Iface() {
  // A widget this interface does not own may outlive it.
  w_.SetStackExtras({});
  w_.SetHome({});
}

Result<void> Iface::Run() {
  uiThread_ = std::this_thread::get_id();
  Result<void> r = w_.Run();
  uiThread_ = std::thread::id();
  std::deque<std::shared_ptr<Question>> left;
  {
    std::lock_guard lock(mu_);
    closed_ = true;
    left.swap(questions_);
  }
  for (const auto& q : left) {
    std::lock_guard lock(q->mu);
    q->cv.notify_all();
  }
  return r;
}

void Iface::SetClient(const feature::ClientInfo& info) {
  // The widget is drawn again only when what it shows changed: the tick's
  // record, or an update note whose time ran out.
  bool changed = false, ticking = false;
  {
    std::lock_guard lock(mu_);
    const feature::ClientInfo was = ShownClient(client_), now = ShownClient(info);
    // The first record draws the widget whatever it holds.
    changed = !(was == now) || !clientHanded_;
    ticking = changed && clientHanded_ && TickingOnly(was, now);
    clientHanded_ = true;
    client_ = info;
    if (!note_.text.Empty() && Now() >= note_.until) {
      note_ = {};
      changed = true;
      ticking = false;
    }
  }
  bool height = false;
  height |= swap(inParty_, info.partyTotal > 0);
  if (swap(outside_, info.outsideMap)) w_.Post(kAppOutside);
  if (swap(expTimer_, info.sendMode == "timer")) w_.Post(kAppExpTimer);
  signIn_ = info.signIn;
  height |= swap(signedOut_, info.signIn && info.user.empty());
  if (height) w_.Post(kAppHeight);
  if (changed) w_.Post(ticking ? kAppMeterTick : kAppRedraw);
  // The game's window is looked at once a tick: a move is told once.
  platform::Rect at;
  if (const platform::Handle game = gameHwnd_.load(); game != platform::Handle::kNone) {
    if (auto info = w_.platform().Desktop().Window(game); info && info->visible && !info->minimized) at = info->window;
  }
  if (at != gameAt_) {
    const bool was = !gameAt_.Empty();
    gameAt_ = at;
    if (was && !at.Empty()) w_.Post(kAppGameMoved);
  }
}

void Iface::SetGameFront(bool front) {
  if (swap(gameFront_, front)) w_.Post(kAppGameFront);
}

void Iface::SetGameWindow(platform::Handle h) {
  if (gameHwnd_.exchange(h) != h) w_.Post(kAppGameAway);
}

void Iface::SetGameAway(bool away) {
  if (swap(gameAway_, away)) w_.Post(kAppGameAway);
}

bool Iface::HideCapture() const {
  bool hide = false;
  w_.Update([&](settingsfile::Settings& s) { hide = s.hideCapture; });
  return hide;
}

// The two are read one after the other, so a pair may straddle a change;
// the capture loop looks again on its next tick.
feature::DisplayState Iface::Display() const {
  const int64_t at = displayAt_.load();
  return {.off = displayOff_.load(), .changedAt = at == 0 ? std::nullopt : std::optional(FromUnixMillis(at))};
}

void Iface::SetDisplay(const feature::DisplayState& state) {
  displayAt_.store(state.changedAt ? UnixMillis(*state.changedAt) : 0);
  displayOff_.store(state.off);
}

void Iface::Notify(const feature::Text& title, const feature::Text& text) {
  {
    std::lock_guard lock(mu_);
    notice_ = {title, text};
  }
  w_.Post(kAppNotice);
}

void Iface::SetServer(const feature::ServerInfo& info) {
  bool changed = false, uptime = false;
  {
    std::lock_guard lock(mu_);
    feature::ServerInfo was = server_;
    uptime = was.uptimeSec != info.uptimeSec;
    was.uptimeSec = info.uptimeSec;
    changed = !(was == info) || !serverHanded_;
    serverHanded_ = true;
    server_ = info;
  }
  if (!info.local || !info.seen) {
    const int section = w_.ClientSection();
    w_.Update([section, &changed](settingsfile::Settings& s) {
      if (s.tab != 1) return;
      s.tab = section;
      changed = true;
    });
  }
  // Every poll hands its answer over; the widget is drawn when it differs,
  // and for the server's uptime alone only while the Server tab shows it.
  if (changed) {
    w_.Post(kAppRedraw);
  } else if (uptime) {
    w_.Post(kAppUptime);
  }
}

// The account's values are kept beside the settings, under the same lock,
// since the rules weigh one against the other.
void Iface::takeAccount(const std::function<AccountChange(AccountPrefs&, settingsfile::Settings&)>& take) {
  AccountChange change;
  w_.Update([&](settingsfile::Settings& s) { change = take(account_, s); });
  if (change.save) w_.SaveSettings();
  if (change.post != 0) w_.Post(change.post);
}

void Iface::SetAccountLanguage(std::string_view code) {
  takeAccount([code](AccountPrefs& a, settingsfile::Settings&) { return TakeAccountLanguage(a, code); });
}

AccountPrefs Iface::Account() const {
  AccountPrefs copy;
  w_.Update([&](settingsfile::Settings&) { copy = account_; });
  return copy;
}

void Iface::SetUpdateNote(const feature::Text& text, int tone, std::chrono::milliseconds shown) {
  {
    std::lock_guard lock(mu_);
    note_ = {text, tone, Now() + shown};
  }
  w_.Post(kAppRedraw);
}

std::optional<UpdateNote> Iface::Note() const {
  std::lock_guard lock(mu_);
  if (note_.text.Empty() || Now() >= note_.until) return std::nullopt;
  return note_;
}

size_t Iface::QueuedQuestions() const {
  std::lock_guard lock(mu_);
  return questions_.size();
}

int Iface::Ask(const feature::Text& text, const std::vector<feature::Text>& buttons) {
  if (uiThread_.load() == std::this_thread::get_id()) {
    // A question from the UI thread would wait for a message only that
    // thread can handle.
    applog::Logf("widget: a question was asked on the window thread and not shown: {}", text.English());
    return -1;
  }
  auto q = std::make_shared<Question>();
  q->text = text;
  q->buttons = buttons;
  {
    std::lock_guard lock(mu_);
    if (closed_ || w_.Done()) return -1;
    questions_.push_back(q);
  }
  w_.Post(6);
  std::unique_lock lock(q->mu);
  while (!q->answer) {
    {
      std::lock_guard outer(mu_);
      if (closed_) break;
    }
    // The base clock's wait wakes on the answer, and now and then to look
    // at the widget's end.
    (void)GetClock().WaitUntil(q->cv, lock, Mono() + std::chrono::milliseconds(50));
  }
  return q->answer.value_or(-1);
}

void Iface::answerQuestions() {
  // One dialog at a time: while a question is being answered, later ones
  // stay queued and this loop shows them when the open one is done.
  if (answering_ || (holdQuestions_ && holdQuestions_())) return;
  answering_ = true;
  while (true) {
    std::shared_ptr<Question> q;
    {
      std::lock_guard lock(mu_);
      if (questions_.empty()) break;
      q = questions_.front();
      questions_.pop_front();
    }
    std::vector<std::string> buttons;
    for (const feature::Text& b : q->buttons) buttons.push_back(b.Shown());
    const int answer = RunDialog(platform::Handle::kNone, q->text.Shown(), "", buttons, 0);
    std::lock_guard lock(q->mu);
    q->answer = answer;
    q->cv.notify_all();
  }
  answering_ = false;
}

int Iface::RunDialog(platform::Handle owner, std::string_view text, std::string_view mark,
                     const std::vector<std::string>& buttons, int def) {
  dialogs_.SetMain(w_.Window());
  const double s = w_.Scale();
  ui::DialogLook look{s, &w_.painters().At(s), &ui::CurrentTheme(), i18n::RTL()};
  return dialogs_.RunOver(look, owner, text, mark, buttons, def);
}

void Iface::showNotice() {
  std::pair<feature::Text, feature::Text> n;
  {
    std::lock_guard lock(mu_);
    n = notice_;
  }
  const std::string title = CutUtf16(n.first.Shown(), kNoticeTitleUnits);
  const std::string body = CutUtf16(n.second.Shown(), kNoticeBodyUnits);
  // The tray icon's id is 1; without a tray icon the notice is not shown
  // and nothing is reported.
  (void)w_.platform().Shell().ShowBalloon(w_.Window(), 1, title, body);
}

PaintView Iface::ViewNow() const {
  PaintView v;
  v.settings = w_.Settings();
  {
    std::lock_guard lock(mu_);
    v.client = client_;
    v.server = server_;
  }
  v.paused = v.client.paused || v.client.autoPaused;
  return v;
}

}  // namespace bd::widget
