#include "expmeter/expwin_window.h"

#include <cmath>
#include <optional>
#include <vector>

#include "applog/log.h"
#include "i18n/i18n.h"
#include "widget/render.h"

namespace bd::expmeter {

namespace msg = platform::msg;

namespace {

constexpr const char* kClass = "BrannockdaleExp";
constexpr const char* kTitle = "Brannockdale EXP Meter";

// Turned is a rectangle as a mirrored window of width shows it.
widget::Rect Turned(widget::Rect r, int width) { return {width - r.x - r.w, r.y, r.w, r.h}; }

bool IsMouse(platform::MessageId id) {
  return id == msg::kMouseMove || id == msg::kLeftDown || id == msg::kLeftUp || id == msg::kMouseLeave;
}

}  // namespace

ExpWindow::ExpWindow(platform::Platform& p, ExpWinHost host) : p_(p), h_(std::move(host)), ctl_(p, h_.control) {
  ctl_.layout.clear();
}

ExpWindow::~ExpWindow() {
  if (throughOn_ && h_.throughTimer) h_.throughTimer(false);
  if (ctl_.window == platform::Handle::kNone) return;
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Forget(ctl_.window);
  (void)p_.Windows().Destroy(ctl_.window);
}

void ExpWindow::hide() {
  if (ctl_.window != platform::Handle::kNone && ctl_.shown) {
    (void)p_.Windows().Show(ctl_.window, platform::ShowCommand::kHide);
  }
  ctl_.shown = false;
  ctl_.hot = 0;
  // The next showing draws afresh.
  drawn_.reset();
  if (throughOn_ && h_.throughTimer) h_.throughTimer(false);
  throughOn_ = false;
}

void ExpWindow::Sync() {
  const ExpNow n = h_.now();
  const settingsfile::Settings& s = n.settings;
  if (!ExpOpen(s, n.stage)) {
    hide();
    if (h_.synced) h_.synced();
    return;
  }
  if (ctl_.window == platform::Handle::kNone) {
    if (auto made = ctl_.Create(registered_, kClass, kTitle, [this](const platform::Message& m) { return proc(m); });
        !made) {
      // The window stays absent and its button as it is; the next sync tries again.
      applog::Errorf("expmeter: the EXP Meter window could not be made: {}", made.error());
      return;
    }
  }
  const View v = ExpView(n.widgetView, s.expWinFull);
  const WinLayout l = ExpWinLayout(s.expWinBare, v);
  const double scale = h_.scale ? h_.scale() : 1;
  const int pw = static_cast<int>(l.size.x * scale), ph = static_cast<int>(l.size.y * scale);
  platform::Point at;
  const auto onMonitor = [this](img::Rect r) { return h_.onMonitor && h_.onMonitor(r); };
  if (const auto stored = StoredPlace(s, pw, onMonitor)) {
    at = {stored->x, stored->y};
  } else if (auto beside = h_.beside ? h_.beside({pw, ph}) : std::nullopt) {
    at = *beside;
  }
  if (h_.stack) h_.stack(ctl_.window);
  // With click-through on, the pointer decides where clicks land: near the
  // meter's buttons the window takes them, elsewhere they pass.
  ctl_.SetThrough(s.clickThrough);
  if (s.clickThrough != throughOn_ && h_.throughTimer) h_.throughTimer(s.clickThrough);
  throughOn_ = s.clickThrough;
  (void)p_.Windows().SetPosition(ctl_.window, {}, platform::Rect::XYWH(at.x, at.y, pw, ph),
                                 {.noSize = true, .noZOrder = true, .noActivate = true});
  width_ = pw;
  const bool showing = !ctl_.shown;
  ctl_.shown = true;
  DrawNow();
  if (showing) {
    if (h_.show) {
      h_.show(ctl_.window);
    } else {
      (void)p_.Windows().Show(ctl_.window, platform::ShowCommand::kShowNoActivate);
    }
  }
  if (h_.synced) h_.synced();
}

void ExpWindow::DrawNow() {
  if (ctl_.window == platform::Handle::kNone) return;
  const ExpNow n = h_.now();
  const settingsfile::Settings& s = n.settings;
  if (!ctl_.shown && !ExpOpen(s, n.stage)) return;
  const View v = ExpView(n.widgetView, s.expWinFull);
  const WinLayout l = ExpWinLayout(s.expWinBare, v);
  // A mirrored window is hit where its controls show.
  const bool rtl = h_.rtl && h_.rtl();
  ctl_.layout = l.controls;
  if (rtl) {
    for (auto& [c, r] : ctl_.layout) r = Turned(r, l.size.x);
  }
  const double scale = h_.scale ? h_.scale() : 1;
  const settingsfile::Settings look = ExpLook(s);
  // Of the server's figures the window shows the map's runs alone (its
  // uptime and timings change every second and show nowhere here).
  feature::ServerInfo shownServer;
  shownServer.mapRuns = n.server.mapRuns;
  shownServer.mapPerHour = n.server.mapPerHour;
  const Drawn d{widget::ShownClient(n.client), shownServer, n.paused, n.sendEnabled, v, ctl_.hot, scale, i18n::Lang(),
                s.light, s.expWinBare, ui::AlphasOf(look)};
  if (drawn_ && *drawn_ == d) return;
  // Only the meter's running figures changed (its clock counts every
  // second): the pieces of their part that show another text are drawn
  // alone over the last drawing.
  std::optional<std::vector<Rect>> ticking;
  if (drawn_) {
    Drawn same = *drawn_;
    same.client = d.client;
    if (same == d && widget::TickingOnly(drawn_->client, d.client)) {
      ticking = ExpTickingParts(v, l, drawn_->client, d.client);
    }
  }
  drawn_ = d;
  if (ticking && ticking->empty()) return;
  ExpWinFrame f;
  f.section.meter = {.client = n.client,
                     .paused = n.paused,
                     .minimal = v.minimal,
                     .party = v.party,
                     .hover = ctl_.hot,
                     .sendEnabled = n.sendEnabled};
  f.section.server = n.server;
  f.section.view = v;
  f.section.linkW = ExpLinkW(s.expWinBare);
  f.win = l;
  f.bare = s.expWinBare;
  f.hot = ctl_.hot;
  ui::Layered job;
  job.window = ctl_.window;
  job.width = l.size.x;
  job.height = l.size.y;
  job.scale = scale;
  job.paint = [&f](const gfx::Dc& dc) { DrawExpWin(dc, f); };
  if (ticking) {
    for (const Rect& part : *ticking) {
      const int x = rtl ? l.size.x - part.x - part.w : part.x;
      // Device pixels, a pixel more around.
      job.only = platform::Rect{static_cast<int>(std::floor(x * scale)) - 1,
                                static_cast<int>(std::floor(part.y * scale)) - 1,
                                static_cast<int>(std::ceil((x + part.w) * scale)) + 1,
                                static_cast<int>(std::ceil((part.y + part.h) * scale)) + 1};
      if (h_.present) h_.present(job, look);
    }
  } else if (h_.present) {
    h_.present(job, look);
  }
  ++paints_;
  // The hints follow the layout and the view, which the running figures'
  // pieces leave as they were.
  if (ticking) return;
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) {
    std::vector<ui::Hint> hints = ExpWinHints(s.expWinBare, v, h_.hints ? h_.hints(v) : std::vector<ui::Hint>{});
    if (rtl) {
      for (ui::Hint& h : hints) h.rect = Turned(h.rect, l.size.x);
    }
    tips->SyncWindow(hints_, ctl_.window, hints, scale);
  }
}

void ExpWindow::FollowThrough() {
  if (!ctl_.shown) return;
  auto cursor = p_.Desktop().CursorPos();
  if (!cursor) return;
  ctl_.ThroughBut(*cursor);
}

ui::ControlHooks ExpWindow::hooks() {
  ui::ControlHooks h;
  h.pinned = [this] { return h_.now().settings.expWinPin; };
  h.onMoved = [this](int left, int top) {
    if (!h_.keep) return;
    h_.keep([&](settingsfile::Settings& s) {
      s.expWinX = left;
      s.expWinY = top;
      s.expWinPlaced = true;
    });
  };
  h.afterMove = [this] {
    if (h_.synced) h_.synced();
  };
  return h;
}

std::optional<int64_t> ExpWindow::proc(const platform::Message& m) {
  if (m.window != ctl_.window) return std::nullopt;
  if (IsMouse(m.id)) {
    if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Relay(m);
  }
  return ctl_.Proc(m, hooks());
}

}  // namespace bd::expmeter
