/*
 * Runs the floating window that shows EXP statistics over all maps: it is created on demand,
 * placed by the world map's window, drawn, and its mouse input turned into setting changes. Sync
 * is the centre: it decides between showing and hiding, asks for the data once per opening,
 * computes layout_, places the window and redraws if the inputs differ from the last drawing.
 * Mouse messages arrive through proc, and presses that alter a setting or st_ end in DrawNow or
 * Sync. The history, its generation, the goal's character and the wake callback are shared under
 * mu_. Settings are reached through hooks, and an unset hook is skipped or replaced by a default.
 */
#include "statswin/allwin.h"

#include <algorithm>
#include <cmath>

#include "applog/log.h"
#include "gfx/canvas.h"
#include "gfx/pictures.h"
#include "i18n/i18n.h"
#include "statswin/goalui.h"
#include "statswin/keys.h"
#include "statswin/panel.h"
#include "ui/controls.h"
#include "ui/routes.h"
#include "ui/window_helpers.h"
#include "ui/work_area.h"
#include "worldmap/api/stats.h"

namespace bd::statswin {
namespace {

namespace msg = platform::msg;

// The layout is kept in left-to-right coordinates, so rectangles handed to the hints and the halo
// are flipped here for right-to-left languages. In a window 660 wide, a rectangle at x 8 with
// width 100 lands at 660 - 8 - 100 = 552.
gfx::Rect AllMirror(gfx::Rect r, int w, bool rtl) { return rtl ? gfx::Rect{w - r.x - r.w, r.y, r.w, r.h} : r; }

}  // namespace

AllStatsWindow::AllStatsWindow(platform::Platform& p, worldmap::StatsUI& ui, AllHooks hooks)
    : p_(p), ui_(ui), h_(std::move(hooks)), ownPresenter_(p, nullptr) {}

// The window's message handler captures this object, so the window has to go first.
AllStatsWindow::~AllStatsWindow() { Destroy(); }

void AllStatsWindow::SetWake(std::function<void()> wake) {
  std::lock_guard lock(mu_);
  wake_ = std::move(wake);
}

// An answer that carries a note counts as having no data, whatever rows came with it. The raised
// generation is what makes the next Sync see a difference and redraw. The wake callback is copied
// and run after the lock is released, so it may itself call methods that take mu_, such as
// History.
void AllStatsWindow::SetAllStats(AllStatsAnswer answer) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mu_);
    hist_.h = {.character = std::move(answer.character), .since = answer.since, .maps = std::move(answer.maps),
               .rows = std::move(answer.rows)};
    hist_.has = answer.note.empty();
    hist_.note = std::move(answer.note);
    ++histGen_;
    wake = wake_;
  }
  if (wake) wake();
}

// With the goal's character emptied, a late GoalSaved for a named character no longer matches and
// leaves the settings alone.
void AllStatsWindow::Clear() {
  std::function<void()> wake;
  {
    std::lock_guard lock(mu_);
    hist_ = {};
    ++histGen_;
    goalChar_.clear();  // no change goes to the previous account
    wake = wake_;
  }
  if (wake) wake();
}

std::string AllStatsWindow::GoalCharacter() const {
  std::lock_guard lock(mu_);
  return goalChar_;
}

int64_t AllStatsWindow::nowMs() const { return h_.nowMs ? h_.nowMs() : UnixMillis(Now()); }

const Zone& AllStatsWindow::zone() const { return h_.zone ? *h_.zone : LocalZone(); }

AllWorld AllStatsWindow::worldNow() const {
  AllWorld w = h_.world ? h_.world() : AllWorld{};
  if (h_.chosen) w.chosen = h_.chosen();
  return w;
}

// Reconciles the goal received for a character with the one in the settings. GoalAdopt edits the
// settings inside the update and may return a goal to send back. The settings are saved only if
// one of the four goal values differs from the copy taken before. An empty character is ignored.
void AllStatsWindow::SetExpGoal(std::string character, std::optional<protocol::ExpGoal> goal) {
  if (character.empty()) return;
  const int64_t level = AllLevelNow(History(), worldNow());
  const int64_t now = nowMs();
  std::optional<GoalSend> send;
  bool changed = false;
  change([&](settingsfile::Settings& s) {
    const settingsfile::Settings before = s;
    send = GoalAdopt(goal, s, level, now, zone());
    changed = before.Get(kGoalLevel) != s.Get(kGoalLevel) || before.Get(kGoalDate) != s.Get(kGoalDate) ||
              before.Get(kGoalSynced) != s.Get(kGoalSynced) || before.Get(kGoalPending) != s.Get(kGoalPending);
  });
  std::function<void()> wake;
  {
    std::lock_guard lock(mu_);
    // Set before sendGoal, so that a GoalSaved arriving during that call already finds its
    // character.
    goalChar_ = character;
    wake = wake_;
  }
  if (changed) saveNow();
  if (send && h_.sendGoal) h_.sendGoal(character, send->level, send->day);
  if (wake) wake();
}

// Clears the pending mark only for the character whose goal is held now; a confirmation for
// another one is dropped. Repeated confirmations write nothing, as the mark is already off.
void AllStatsWindow::GoalSaved(const std::string& character) {
  if (character != GoalCharacter()) return;
  bool was = false;
  change([&was](settingsfile::Settings& s) {
    was = s.Get(kGoalPending);
    s.Set(kGoalPending, false);
  });
  if (was) saveNow();
}

// Finishes a change the user made to the goal. The settings are saved even when no character is
// known; sending needs both a character and a result from GoalChange.
void AllStatsWindow::goalChanged(bool reset) {
  const int64_t level = AllLevelNow(History(), worldNow());
  const int64_t now = nowMs();
  std::optional<GoalSend> send;
  change([&](settingsfile::Settings& s) { send = GoalChange(s, reset, level, now, zone()); });
  const std::string who = GoalCharacter();
  saveNow();
  if (who.empty() || !send || !h_.sendGoal) return;
  h_.sendGoal(who, send->level, send->day);
}

// Handles the Goal tab's controls. The date key only opens or closes the calendar, starting it at
// the present deadline. Unknown keys are turned away before any setting is touched. For the others
// GoalStep must come before goalChanged, which works on the stepped values. The caller,
// contentPress, redraws.
void AllStatsWindow::goalPress(const std::string& key) {
  const int64_t now = nowMs();
  if (key == "date") {
    if (st_.cal.open) {
      st_.cal.open = false;
    } else {
      widget::OpenAt(st_.cal, {GoalDeadline(now, settingsNow(), zone()), &zone()});
      st_.tipAt = -1;  // no tip while it is open
    }
    return;
  }
  if (key != "lv-" && key != "lv+" && key != "day-" && key != "day+" && key != "reset") return;
  const int64_t level = AllLevelNow(History(), worldNow());
  change([&](settingsfile::Settings& s) { (void)GoalStep(key, s, level, now, zone()); });
  goalChanged(key == "reset");
}

// Handles a press inside the open calendar. A key such as "day:2025-06-10" loses its first four
// characters, and the date left is turned into the end of that day, which is what the setting
// stores. A date that gives no positive time, or one that cannot be picked, leaves the calendar
// open and the goal as it was.
void AllStatsWindow::calPress(const std::string& key) {
  const widget::CalTime now{nowMs(), &zone()};
  if (key == "prev" || key == "next") {
    widget::Shift(st_.cal, key == "prev" ? -1 : 1, now);
    return;
  }
  if (!key.starts_with("day:")) return;
  const int64_t end = GoalDayEnd(std::string_view(key).substr(4), zone());
  if (end <= 0 || !widget::CalPickable({end, &zone()}, now)) return;
  st_.cal.open = false;
  change([end](settingsfile::Settings& s) { s.Set(kGoalDate, end); });
  goalChanged(false);
}

// Returns a copy, so that drawing and level lookups work on one consistent history without holding
// the lock.
AllHistory AllStatsWindow::History() const {
  std::lock_guard lock(mu_);
  return hist_;
}

settingsfile::Settings AllStatsWindow::settingsNow() const {
  return h_.settings ? h_.settings() : settingsfile::Settings{};
}

// Never returns zero or less, because pixel positions are divided by it.
double AllStatsWindow::scale() const {
  const double s = h_.scale ? h_.scale() : 1;
  return s > 0 ? s : 1;
}

void AllStatsWindow::change(const std::function<void(settingsfile::Settings&)>& f) const {
  if (h_.update) h_.update(f);
}

void AllStatsWindow::saveNow() const {
  if (h_.save) h_.save();
}

widget::TableStore AllStatsWindow::store() const { return {.update = h_.update, .save = h_.save}; }

// Does nothing if the window exists. The 16 by 16 size is only a start: Place gives the real one
// once the layout is known. The window is made hidden from activation, so pressing it does not
// take the focus.
bool AllStatsWindow::create() {
  if (hwnd_ != platform::Handle::kNone) return true;
  const platform::Handle owner = h_.worldWindow ? h_.worldWindow() : platform::Handle::kNone;
  platform::WindowParams params{std::string(kAllStatsClass), std::string(kAllStatsTitle),
                                img::Rect::XYWH(0, 0, 16, 16), {}, owner};
  params.style.layered = true;
  params.style.toolWindow = true;
  params.style.noActivate = true;
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return proc(m); });
  if (!made) {
    applog::Debugf("widget: EXP Stats of all maps: the window could not be made: {}", made.error());
    return false;
  }
  hwnd_ = *made;
  st_.tipAt = -1;
  return true;
}

void AllStatsWindow::Destroy() {
  if (hwnd_ == platform::Handle::kNone) return;
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Forget(hwnd_);
  const platform::Handle h = hwnd_;
  // Cleared before the window is destroyed, so that proc ignores messages sent during the
  // destruction.
  hwnd_ = platform::Handle::kNone;
  shown_ = false;
  ui::DestroyRouted(p_, h);
}

// The window is kept for the next showing; only its hints are withdrawn, by syncing an empty list.
void AllStatsWindow::hide() {
  if (!shown_) return;
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->SyncWindow(hints_, hwnd_, {}, scale());
  (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide);
  shown_ = false;
  showsData_ = false;
}

void AllStatsWindow::Toggle() {
  ui_.allOn = !ui_.allOn;
  if (ui_.allOn && h_.use) h_.use(std::string(kAllStatsUsage));
  // Makes the next Sync that shows the window ask for the data again, so each opening starts with
  // a fresh request.
  asked_ = false;
  st_.cal.open = false;
  if (h_.syncWorld) h_.syncWorld();
  Sync();
}

// Brings the window in line with the world map, the settings and the data; it may be called at any
// time and as often as wanted. The order matters: the layout needs the window's size and the label
// widths, and placing, drawing and hints all need the layout.
void AllStatsWindow::Sync() {
  // The world map's closing ends the wish to see the window.
  if (!(h_.worldOpen && h_.worldOpen())) ui_.allOn = false;
  // A world map that is open but not shown only hides this window. The wish in allOn stays, so a
  // later Sync brings it back without asking for the data again.
  if (!(h_.worldShown && h_.worldShown()) || !ui_.allOn) {
    hide();
    return;
  }
  if (!asked_) {
    // The flag and the old answer are dealt with before the request goes out, so an answer given
    // during the call to ask is not wiped afterwards.
    asked_ = true;
    st_.scroll = 0;
    st_.tipAt = -1;
    {
      std::lock_guard lock(mu_);
      hist_.has = false;
      hist_.note.clear();
      ++histGen_;
    }
    if (h_.ask) h_.ask();
  }
  const settingsfile::Settings s = settingsNow();
  if (!create()) return;
  const double sc = scale();
  const platform::Handle world = h_.worldWindow ? h_.worldWindow() : platform::Handle::kNone;
  img::Rect map{};
  if (auto info = p_.Desktop().Window(world)) map = info->window;
  const img::Rect work = ui::WorkAround(p_, map, world);
  // While the grip is dragged, the size comes from the drag; the settings receive it only in
  // keepSize.
  const bool sizing = drag_ == Drag::kSize;
  const auto [w, h] = AllStatsSize(sizing ? size_.first : s.Get(kAllStatsW), sizing ? size_.second : s.Get(kAllStatsH),
                                   map.Dx(), map.Dy(), work.Dx(), work.Dy(), sc);
  const int tab = static_cast<int>(s.Get(kAllStatsTab));
  // The tabs measure their labels in the face they are drawn in.
  if (!painter_ || painter_->Scale() != sc) painter_ = gfx::Painter::New(sc);
  // Nothing is drawn on this canvas; it exists only so that text can be measured.
  const gfx::Canvas probe(1, 1);
  const gfx::Dc measure(probe, *painter_, gfx::ThemeOf(s.light));
  std::array<int, kAllTabs> labelW{};
  for (size_t i = 0; i < labelW.size(); ++i) labelW[i] = ui::TextW(measure, kAllTabLabels[i], gfx::Font::kScSmall);
  layout_ = LayoutAllStats(w, h, s.Get(worldmap::kMapBare), tab, labelW);
  if (h_.stack) h_.stack(hwnd_);
  Place();
  // The world map syncs its windows whenever it redraws: this one draws
  // again only when what it shows changed.
  if (!shown_ || !drawn_ || !(inputs() == *drawn_)) DrawNow();
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) {
    std::vector<ui::Hint> hints;
    if (worldmap::TravelTipsOn(s.tipsOff)) hints = AllStatsTips(layout_);
    const bool rtl = i18n::RTL();
    for (ui::Hint& hint : hints) hint.rect = AllMirror(hint.rect, layout_.w, rtl);
    tips->SyncWindow(hints_, hwnd_, hints, sc);
  }
  // Shown only after the drawing above, so the window appears with its content in place.
  if (!shown_) {
    if (h_.fade) {
      h_.fade(hwnd_);
    } else {
      (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
    }
    shown_ = true;
  }
  showsData_ = History().has;
}

// Leaves the window alone during a move, or a Sync in the middle of the drag would pull it away
// from the pointer. The layout is in unscaled units: a width of 660 at scale 1.5 becomes 990
// pixels.
void AllStatsWindow::Place() {
  if (hwnd_ == platform::Handle::kNone || drag_ == Drag::kMove) return;
  const platform::Handle world = h_.worldWindow ? h_.worldWindow() : platform::Handle::kNone;
  img::Rect map{};
  if (auto info = p_.Desktop().Window(world)) map = info->window;
  const double sc = scale();
  const img::Rect work = ui::WorkAround(p_, map, world);
  const int pw = static_cast<int>(layout_.w * sc), ph = static_cast<int>(layout_.h * sc);
  const auto [x, y] = AllStatsPlace(map, work, pw, ph, sc, settingsNow());
  (void)p_.Windows().SetPosition(hwnd_, {}, img::Rect::XYWH(x, y, pw, ph), {.noZOrder = true, .noActivate = true});
}

// Gathers what Sync compares to decide on a redraw. A new thing that the drawing depends on
// belongs here, unless its handler calls DrawNow itself as those for folds and column widths do;
// otherwise Sync would leave the old picture standing. The history is compared by its generation
// instead of its rows.
AllStatsWindow::Inputs AllStatsWindow::inputs() const {
  Inputs in;
  in.layout = layout_;
  in.s = settingsNow();
  {
    std::lock_guard lock(mu_);
    in.hist = histGen_;
    in.goalChar = goalChar_;
  }
  in.world = worldNow();
  in.lang = i18n::Lang();
  in.scroll = st_.scroll;
  in.tipAt = st_.tipAt;
  in.cal = st_.cal;
  in.hot = hot_;
  in.scale = scale();
  // Whole minutes, so passing time alone causes at most one redraw a minute: 119,999 ms gives 1
  // and 120,000 ms gives 2.
  in.minute = nowMs() / 60'000;
  return in;
}

void AllStatsWindow::DrawNow() {
  if (hwnd_ == platform::Handle::kNone) return;
  const settingsfile::Settings s = settingsNow();
  const AllHistory hist = History();
  const double sc = scale();
  if (!painter_ || painter_->Scale() != sc) painter_ = gfx::Painter::New(sc);
  ++draws_;
  ui::Presenter& presenter = h_.presenter ? *h_.presenter : ownPresenter_;
  ui::IconCache& cache = icons_.At(sc);
  ui::Layered job;
  job.window = hwnd_;
  job.width = layout_.w;
  job.height = layout_.h;
  job.scale = sc;
  const bool rtl = i18n::RTL();
  job.paint = [&](const gfx::Dc& dc) {
    const auto hold = cache.HoldForPaint();
    draw(dc, s, hist);
    ui::HotSpot hot = hot_;
    hot.r = AllMirror(hot.r, layout_.w, rtl);
    ui::DrawHalo(presenter, hot, sc, halos_);
  };
  if (auto done = presenter.Present(job, StatsLook(s), gfx::ThemeOf(s.light), *painter_, rtl); !done) {
    applog::Debugf("widget: EXP Stats of all maps: not presented: {}", done.error());
  }
  // Recorded for direct redraws too, so the next Sync does not repeat them.
  drawn_ = inputs();
}

// Paints the frame, header, tabs and ranges from layout_, then the tab's content. The content
// drawing also fills st_ with the press areas and tips that the mouse handlers look up, so these
// match what was last drawn.
void AllStatsWindow::draw(const gfx::Dc& dc, const settingsfile::Settings& s, const AllHistory& hist) {
  const gfx::Theme& t = dc.theme();
  const AllStatsLayout& l = layout_;
  ui::IconCache& cache = icons_.At(dc.Scale());
  if (l.bare) {
    dc.Fill({0, 0, l.w, l.h}, t[gfx::kBg], 12, t[gfx::kBg]);
  } else {
    dc.Fill({0, 0, l.w, l.h}, t[gfx::kBg], 12, t[gfx::kLine]);
    dc.Fill({1, 1, l.w - 2, 43}, t[gfx::kPanel], 0, t[gfx::kPanel]);
    const std::string title = "EXP Stats \u00B7 All maps";
    const int tw = ui::TextW(dc, title, gfx::Font::kScTitle);
    dc.Text(title, {l.title.x, 0, tw + 2, 44}, t[gfx::kAccent], gfx::Font::kScTitle);
    ui::DrawHeaderPicture(dc, cache, gfx::HeaderPicture(worldmap::kStatsPicture), l.title.x + tw + 8, 44, 40);
  }
  dc.Fill(l.close, t[gfx::kPanel], 8, t[gfx::kLine]);
  dc.Text("\u00D7", l.close, t[gfx::kText], gfx::Font::kSymbol, gfx::kAlignCenter);
  auto button = [&](gfx::Rect r, std::string_view label, bool on, int corner, int inset) {
    if (r.w <= 0) return;
    dc.Fill(r, on ? t[gfx::kAccent] : t[gfx::kPanel], corner, on ? t[gfx::kAccent] : t[gfx::kLine]);
    // A label the row had no room for takes the smaller face before it is cut.
    const gfx::Font font =
        ui::TextW(dc, label, gfx::Font::kScSmall) <= r.w - 2 * inset ? gfx::Font::kScSmall : gfx::Font::kScTiny;
    dc.Text(label, {r.x + inset, r.y, r.w - 2 * inset, r.h}, on ? t[gfx::kOnAccent] : t[gfx::kText], font,
            gfx::kAlignCenter | gfx::kAlignCut);
  };
  const int64_t tab = s.Get(kAllStatsTab);
  for (size_t i = 0; i < l.tabs.size(); ++i) button(l.tabs[i], kAllTabLabels[i], static_cast<int64_t>(i) == tab, 8, 4);
  const std::string who = hist.h.character.empty()
                              ? i18n::T("Current character")
                              : i18n::F("{name} \u00B7 current character", {"name", hist.h.character});
  dc.Text(who, l.who, t[gfx::kText], gfx::Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
  if (l.alphaTrack.w > 0)
    ui::AlphaSlider(dc, l.alphaIcon, StatsOpacityNow(s), gfx::Font::kScSmall, l.alphaTrack, l.alphaLabel);
  static constexpr std::string_view kRanges[3] = {"Last 30 days", "Last 90 days", "Last year"};
  // Goes index by index with kRanges and with kDays in leftDown; the three lists have to change
  // together.
  static constexpr int kRangeDays[3] = {30, 90, 365};
  const int days = StatsRangeDays(s);
  for (size_t j = 0; j < 3; ++j) button(l.ranges[j], kRanges[j], kRangeDays[j] == days, 6, 6);
  const std::string subject = tab == kAllTabLevels || tab == kAllTabGoal
                                  ? i18n::T("Every map \u00B7 the last year")
                                  : i18n::N("Every map \u00B7 last {n} day", "Every map \u00B7 last {n} days", days, std::to_string(days));
  dc.Text(subject, l.subject, t[gfx::kDim], gfx::Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
  DrawAllStatsContent(dc, l.content, hist, s, st_, static_cast<int>(tab), nowMs(), zone(), worldNow());
  ui::Grip(dc, l.grip);
}

// Scroll, tip and calendar belong to the tab being left, so they are reset. It ends in Sync and
// not DrawNow because the layout depends on the tab.
void AllStatsWindow::ShowTab(int tab) {
  change([tab](settingsfile::Settings& s) { s.Set(kAllStatsTab, int64_t{tab}); });
  saveNow();
  st_.scroll = 0;
  st_.tipAt = -1;
  st_.cal.open = false;
  Sync();
}

// Turns a position on the track into an opacity from 20 to 100. On a track at x 100 with width
// 160, x 180 gives 80 * 80 / 160 + 20 = 60. A track without width gives 100 and avoids a division
// by zero. Saving is left to the end of the drag, in leftUp or captureLost.
void AllStatsWindow::alphaAt(int x) {
  const gfx::Rect tr = layout_.alphaTrack;
  const int v = tr.w <= 0 ? 100 : std::clamp((x - tr.x) * 80 / tr.w + 20, 20, 100);
  bool changed = false;
  change([&](settingsfile::Settings& s) {
    if (s.Get(kStatsOpacity) == v) return;
    s.Set(kStatsOpacity, v);
    changed = true;
  });
  if (!changed) return;
  DrawNow();
  if (h_.redrawPanel) h_.redrawPanel();
}

// Converts window pixels into layout units and finds the part hit there. In right-to-left
// languages x is flipped back: in a width of 660, x 0 becomes 659.
AllStatsWindow::Point AllStatsWindow::at(platform::Point client) const {
  const double sc = scale();
  Point pt;
  pt.x = static_cast<int>(client.x / sc);
  pt.y = static_cast<int>(client.y / sc);
  if (i18n::RTL()) pt.x = layout_.w - 1 - pt.x;
  const auto [kind, index] = AllStatsHitAt(pt.x, pt.y, layout_);
  pt.kind = kind;
  pt.index = index;
  return pt;
}

std::optional<int64_t> AllStatsWindow::proc(const platform::Message& m) {
  if (m.window != hwnd_ || hwnd_ == platform::Handle::kNone) return std::nullopt;
  ui::Tips* tips = h_.tips ? h_.tips() : nullptr;
  switch (m.id) {
    case msg::kNcHitTest:
      // The whole window counts as client area, so the title, grip and buttons all arrive here as
      // ordinary mouse messages.
      return static_cast<int64_t>(platform::HitArea::kClient);
    case msg::kMouseActivate:
      return platform::kNoActivate;
    case msg::kMouseMove:
      if (tips != nullptr) tips->Relay(m);
      mouseMove(m);
      return 0;
    case msg::kLeftDown:
      if (tips != nullptr) tips->Relay(m);
      leftDown(m);
      return 0;
    case msg::kLeftUp:
      leftUp();
      return 0;
    case msg::kWheel:
      wheel(static_cast<int16_t>(m.wParam));
      return 0;
    case msg::kCaptureLost:
      captureLost();
      return 0;
    case msg::kMouseLeave:
      if (tips != nullptr) tips->Relay(m);
      leave();
      return 0;
    default:
      return std::nullopt;
  }
}

// A drag under way comes first, then a held column edge, and only then hovering.
void AllStatsWindow::mouseMove(const platform::Message& m) {
  if (!tracking_) tracking_ = p_.Input().TrackLeave(hwnd_).has_value();
  const Point pt = at(m.point);
  platform::Cursor cursor = platform::Cursor::kArrow;
  switch (drag_) {
    case Drag::kSlide:
      alphaAt(pt.x);
      p_.Input().SetCursor(platform::Cursor::kHand);
      return;
    case Drag::kMove:
      // Uses the pointer's screen position, since the window itself moves under the pointer. With
      // the window at 300, pressed at 350 and the pointer now at 380, the new x is 380 + 300 - 350
      // = 330.
      if (auto c = p_.Desktop().CursorPos()) {
        (void)p_.Windows().SetPosition(
            hwnd_, {}, img::Rect::XYWH(c->x + dragAt_.x - dragFrom_.x, c->y + dragAt_.y - dragFrom_.y, 0, 0),
            {.noSize = true, .noZOrder = true, .noActivate = true});
      }
      return;
    case Drag::kSize:
      if (auto c = p_.Desktop().CursorPos()) {
        const double sc = scale();
        // Measured from the size at the press, so the steps add up no error. From 660, a pointer
        // 30 pixels further right at scale 1.5 gives 680. The floor of 1 keeps clear of 0, the
        // value resetSize stores.
        size_ = {std::max(1, sizeAt_.first + static_cast<int>((c->x - dragFrom_.x) / sc)),
                 std::max(1, sizeAt_.second + static_cast<int>((c->y - dragFrom_.y) / sc))};
        Sync();
      }
      p_.Input().SetCursor(platform::Cursor::kSizeNWSE);
      return;
    case Drag::kNone:
      break;
  }
  if (st_.tables.held) {
    if (widget::TableDragTo(st_.tables, store(), pt.x)) DrawNow();
    p_.Input().SetCursor(platform::Cursor::kSizeWE);
    return;
  }
  ui::HotSpot hot{};
  int tip = -1;
  if (pt.kind == AllHit::kContent) {
    if (const ContentHit* hit = AllContentAt(st_, pt.x, pt.y)) {
      if (hit->kind == widget::kHitEdge) {
        cursor = platform::Cursor::kSizeWE;
      } else {
        hot.r = hit->r;
        cursor = platform::Cursor::kHand;
      }
    }
    tip = AllTipAtPoint(st_, pt.x, pt.y);
  } else {
    hot.r = AllStatsHotSpot(pt.kind, pt.index, layout_);
    if (pt.kind == AllHit::kGrip) {
      cursor = platform::Cursor::kSizeNWSE;
    } else if (hot.r.w > 0) {
      cursor = platform::Cursor::kHand;
    }
  }
  // Redraws only when the highlight or the tip changes, not on every movement.
  if (hot != hot_ || tip != st_.tipAt) {
    hot_ = hot;
    st_.tipAt = tip;
    DrawNow();
  }
  p_.Input().SetCursor(cursor);
}

void AllStatsWindow::leftDown(const platform::Message& m) {
  if (h_.pressed) h_.pressed();
  const Point pt = at(m.point);
  switch (pt.kind) {
    case AllHit::kClose:
      Toggle();
      return;
    case AllHit::kTab:
      ShowTab(pt.index);
      return;
    case AllHit::kRange: {
      static constexpr int kDays[3] = {30, 90, 365};
      const int days = kDays[std::clamp(pt.index, 0, 2)];
      change([days](settingsfile::Settings& s) { s.Set(kStatsRange, days); });
      saveNow();
      st_.scroll = 0;
      DrawNow();
      if (h_.redrawPanel) h_.redrawPanel();
      return;
    }
    case AllHit::kDrag:
      if (auto info = p_.Desktop().Window(hwnd_)) dragAt_ = {info->window.x0, info->window.y0};
      if (auto c = p_.Desktop().CursorPos()) dragFrom_ = *c;
      drag_ = Drag::kMove;
      (void)p_.Input().SetCapture(hwnd_);
      return;
    case AllHit::kOpacity:
      drag_ = Drag::kSlide;
      alphaAt(pt.x);
      (void)p_.Input().SetCapture(hwnd_);
      return;
    case AllHit::kGrip: {
      const MonoTime now = Mono();
      // A second press soon after the first resets the size. Forgetting the first press makes a
      // third one start a new pair.
      if (gripPress_ && now - *gripPress_ < kGripTwice) {
        gripPress_.reset();
        resetSize();
        return;
      }
      gripPress_ = now;
      if (auto c = p_.Desktop().CursorPos()) dragFrom_ = *c;
      // Both start equal, so a press without movement leaves the size unchanged and keepSize
      // stores nothing.
      sizeAt_ = size_ = {layout_.w, layout_.h};
      drag_ = Drag::kSize;
      (void)p_.Input().SetCapture(hwnd_);
      return;
    }
    case AllHit::kContent:
      contentPress(pt);
      return;
    case AllHit::kNone:
      return;
  }
}

void AllStatsWindow::contentPress(const Point& pt) {
  const ContentHit* hit = AllContentAt(st_, pt.x, pt.y);
  if (hit == nullptr) {
    // While the calendar is open only its own areas count as hits, so a press elsewhere ends up
    // here and closes it.
    if (st_.cal.open) {
      st_.cal.open = false;
      DrawNow();
    }
    return;
  }
  // Copied because the hit points into st_, which a redraw in the handlers below fills anew.
  const std::string kind = hit->kind, key = hit->key;
  if (kind == widget::kHitEdge) {
    if (widget::TablePress(st_.tables, store(), key, pt.x, Mono())) (void)p_.Input().SetCapture(hwnd_);
    DrawNow();
    return;
  }
  if (kind == kHitMap) {
    if (key.empty()) return;
    if (h_.openMap) h_.openMap(key);
    // Opening a map also closes this window. Toggle syncs the world map itself; if openMap has
    // already ended the wish, only that sync is left to do.
    if (ui_.allOn) {
      Toggle();
    } else if (h_.syncWorld) {
      h_.syncWorld();
    }
    return;
  }
  if (kind == kHitFold) {
    bool& open = st_.folds[key];
    open = !open;
  } else if (kind == widget::kHitSort) {
    widget::TableSortClick(store(), key, StatsTableDefaults());
  } else if (kind == "goal") {
    goalPress(key);
  } else if (kind == "cal") {
    calPress(key);
  }
  DrawNow();
}

// Ends a drag. In each case drag_ is cleared before the capture is released, so a capture-lost
// message that follows finds nothing to finish and does not save twice. Place and Sync rely on
// this too: Place does nothing during a move, and Sync would still take the size from the drag.
void AllStatsWindow::leftUp() {
  if (st_.tables.held) {
    widget::TableRelease(st_.tables, store());
    p_.Input().ReleaseCapture();
    DrawNow();
    return;
  }
  switch (drag_) {
    case Drag::kSlide:
      drag_ = Drag::kNone;
      p_.Input().ReleaseCapture();
      saveNow();
      return;
    case Drag::kMove:
      drag_ = Drag::kNone;
      p_.Input().ReleaseCapture();
      savePlace();
      Place();
      return;
    case Drag::kSize:
      drag_ = Drag::kNone;
      p_.Input().ReleaseCapture();
      keepSize();
      return;
    case Drag::kNone:
      return;
  }
}

// Capture can be taken away in the middle of a drag. The drag is then finished as on release,
// keeping what was reached, and not undone.
void AllStatsWindow::captureLost() {
  if (st_.tables.held) {
    widget::TableRelease(st_.tables, store());
    DrawNow();
  }
  const Drag was = drag_;
  drag_ = Drag::kNone;
  if (was == Drag::kSlide) saveNow();
  if (was == Drag::kMove) {
    savePlace();
    Place();
  }
  if (was == Drag::kSize) keepSize();
}

// Scrolls by 66 units, held between the top and the last full view. With content 1000 high in a
// view of 400 the most is 600, so a step down from 580 stops there. The tip goes, as the content
// moves under the pointer.
void AllStatsWindow::wheel(int delta) {
  const int most = std::max(st_.contentH - layout_.content.h, 0);
  const int next = std::clamp(delta > 0 ? st_.scroll - 66 : st_.scroll + 66, 0, most);
  if (next == st_.scroll) return;
  st_.scroll = next;
  st_.tipAt = -1;
  DrawNow();
}

void AllStatsWindow::leave() {
  // Lets the next mouseMove ask for a leave message again.
  tracking_ = false;
  if (hot_ == ui::HotSpot{} && st_.tipAt < 0) return;
  hot_ = {};
  st_.tipAt = -1;
  DrawNow();
}

// Stores the place as an unscaled offset from the world map, so it holds when the map moves or the
// scale changes. A window at 1200 with the map at 900 and scale 1.5 is stored as 200. If either
// window cannot be read, nothing is stored.
void AllStatsWindow::savePlace() {
  const platform::Handle world = h_.worldWindow ? h_.worldWindow() : platform::Handle::kNone;
  auto win = p_.Desktop().Window(hwnd_);
  auto map = p_.Desktop().Window(world);
  if (!win || !map) return;
  const double sc = scale();
  const auto x = static_cast<int64_t>((win->window.x0 - map->window.x0) / sc);
  const auto y = static_cast<int64_t>((win->window.y0 - map->window.y0) / sc);
  change([x, y](settingsfile::Settings& s) {
    s.Set(kAllStatsX, x);
    s.Set(kAllStatsY, y);
    s.Set(kAllStatsPlaced, true);
  });
  saveNow();
}

// Stores the size the layout really got, not the raw size of the drag, and only if it differs from
// the one at the press. Sync then lays the window out from the settings.
void AllStatsWindow::keepSize() {
  if (layout_.w != sizeAt_.first || layout_.h != sizeAt_.second) {
    const int64_t w = layout_.w, h = layout_.h;
    change([w, h](settingsfile::Settings& s) {
      s.Set(kAllStatsW, w);
      s.Set(kAllStatsH, h);
    });
    saveNow();
  }
  Sync();
}

// Stores zero for both sides, which hands the choice of size back to AllStatsSize. Settings that
// were zero already are not saved again.
void AllStatsWindow::resetSize() {
  bool was = false;
  change([&was](settingsfile::Settings& s) {
    was = s.Get(kAllStatsW) != 0 || s.Get(kAllStatsH) != 0;
    s.Set(kAllStatsW, int64_t{0});
    s.Set(kAllStatsH, int64_t{0});
  });
  if (was) saveNow();
  Sync();
}

}  // namespace bd::statswin
