/*
 * Runs the panel's window from the world map's state. Sync is the main path: it checks the switch,
 * asks for the chosen map's statistics, makes the window, lays it out, places it, draws if the
 * inputs differ from those last drawn, and shows it. Messages enter through proc, are turned into
 * layout coordinates and hits by at, and then change the view state or the settings and redraw.
 * Settings are read as fresh copies and changed through the hooks. The free functions above the
 * class choose the characters, the subject line and the opacity from a bundle and the settings.
 */
#include "statswin/panel.h"

#include <algorithm>
#include <cmath>

#include "applog/log.h"
#include "expstats/expstats.h"
#include "expstats/records.h"
#include "gfx/canvas.h"
#include "gfx/pictures.h"
#include "i18n/i18n.h"
#include "statswin/keys.h"
#include "ui/controls.h"
#include "ui/routes.h"
#include "ui/window_helpers.h"
#include "ui/work_area.h"
#include "worldmap/api/stats.h"

namespace bd::statswin {
namespace {

namespace msg = platform::msg;

// The right and bottom edges are outside, so of two columns that touch, only one holds a given
// point.
bool PanelWithin(gfx::Rect r, int x, int y) { return r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h; }

// PanelMirror is a rectangle of the layout where a right-to-left language
// shows it: the drawing mirrors every coordinate, so what lies on the
// screen (the halo, the tips) follows.
gfx::Rect PanelMirror(gfx::Rect r, int w, bool rtl) { return rtl ? gfx::Rect{w - r.x - r.w, r.y, r.w, r.h} : r; }

}  // namespace

int StatsLiveIndex(const protocol::MapStatsBundle& b) {
  // An unknown current character must not match an entry whose name is empty.
  if (b.live.empty()) return -1;
  for (size_t i = 0; i < b.characters.size(); ++i)
    if (b.characters[i] == b.live) return static_cast<int>(i);
  return -1;
}

bool StatsLiveHas(const protocol::MapStatsBundle& b) {
  const int n = StatsLiveIndex(b);
  if (n < 0) return false;
  // The figures may cover fewer characters than the list, so the index is checked before use. A
  // character without measurements still counts when a history row names it; field 1 of a row is
  // the character's index.
  if (static_cast<size_t>(n) < b.stats.size() && b.stats[static_cast<size_t>(n)].measurements > 0) return true;
  return std::ranges::any_of(b.rows, [n](const protocol::HistoryRow& r) { return expstats::Int(r[1]) == n; });
}

Selection StatsSelect(bool all, const protocol::MapStatsBundle& b) {
  Selection sel;
  const int n = StatsLiveIndex(b);
  std::vector<protocol::MapStats> merge;
  // Stats and characters run in parallel, and the loop ends with the shorter. Characters without
  // measurements are not counted: with 5, 0 and 2 measurements, choosing all merges two and sets
  // characters to 2.
  for (size_t j = 0; j < b.characters.size() && j < b.stats.size(); ++j) {
    if (b.stats[j].measurements > 0 && (all || static_cast<int>(j) == n)) {
      merge.push_back(b.stats[j]);
      ++sel.characters;
    }
  }
  if (all) {
    sel.runs = b.records;
  } else if (n >= 0) {
    // Records carry the character's name, while history rows carry its index, so the two are
    // filtered differently.
    for (const protocol::StoredMeasurement& r : b.records)
      if (r.character == b.live) sel.runs.push_back(r);
  }
  for (const protocol::HistoryRow& r : b.rows)
    if (all || expstats::Int(r[1]) == n) sel.rows.push_back(r);
  if (auto m = expstats::Merge(merge)) {
    sel.totals = *m;
    sel.merged = true;
  }
  return sel;
}

std::string StatsSubject(const protocol::MapStatsBundle& b, std::string_view chosenName, bool all, int merged) {
  // A bundle's name that merely repeats the map's id counts as no name, and the name chosen in the
  // world map is used instead.
  std::string name = b.mapName.empty() || b.mapName == b.mapId ? std::string(chosenName) : b.mapName;
  if (name.empty()) name = i18n::T("this map");
  if (all) return i18n::N("{map} \u00B7 {n} character", "{map} \u00B7 {n} characters", merged, std::to_string(merged), {"map", name});
  if (!b.live.empty()) return name + " \u00B7 " + b.live;
  return i18n::F("{map} \u00B7 the current character", {"map", name});
}

// A value of 0 or less means not set and passes the choice on to the next source. A value that is
// set is held within 20 to 100, so a stored 5 gives 20 and does not fall through.
int StatsOpacityNow(const settingsfile::Settings& s) {
  if (const int64_t own = s.Get(kStatsOpacity); own > 0) return static_cast<int>(std::clamp<int64_t>(own, 20, 100));
  if (const int64_t map = s.Get(worldmap::kMapOpacity); map > 0) return static_cast<int>(std::clamp<int64_t>(map, 20, 100));
  if (s.translucent) return static_cast<int>(std::clamp<int64_t>(s.opacity, 20, 100));
  return 100;
}

settingsfile::Settings StatsLook(settingsfile::Settings s) {
  const bool own = s.Get(kStatsOpacity) > 0 || s.Get(worldmap::kMapOpacity) > 0;
  // With neither opacity set, the widget's own two fields stay as they are. Otherwise both are
  // written together: 60 turns translucency on, 100 turns it off. The argument is a copy, so the
  // caller's settings do not change.
  if (own) {
    const int o = StatsOpacityNow(s);
    s.translucent = o < 100;
    s.opacity = o;
  }
  return s;
}

StatsPanel::StatsPanel(platform::Platform& p, worldmap::StatsRecord& stats, worldmap::StatsUI& ui, PanelHooks hooks)
    : p_(p), stats_(stats), ui_(ui), h_(std::move(hooks)), ownPresenter_(p, nullptr) {}

StatsPanel::~StatsPanel() { Destroy(); }

settingsfile::Settings StatsPanel::settingsNow() const {
  return h_.settings ? h_.settings() : settingsfile::Settings{};
}

// Never returns 0 or less, because at and savePlace divide by it.
double StatsPanel::scale() const {
  const double s = h_.scale ? h_.scale() : 1;
  return s > 0 ? s : 1;
}

void StatsPanel::change(const std::function<void(settingsfile::Settings&)>& f) const {
  if (h_.update) h_.update(f);
}

void StatsPanel::saveNow() const {
  if (h_.save) h_.save();
}

widget::TableStore StatsPanel::store() const { return {.update = h_.update, .save = h_.save}; }

bool StatsPanel::create() {
  if (hwnd_ != platform::Handle::kNone) return true;
  const platform::Handle owner = h_.worldWindow ? h_.worldWindow() : platform::Handle::kNone;
  // The 16 x 16 rectangle only gets the window made; Place sets the real position and size before
  // it is shown.
  platform::WindowParams params{std::string(kStatsClass), std::string(kStatsTitle), img::Rect::XYWH(0, 0, 16, 16), {},
                                owner};
  params.style.layered = true;
  params.style.toolWindow = true;
  params.style.noActivate = true;
  auto made = ui::CreateRouted(p_, params, [this](const platform::Message& m) { return proc(m); });
  if (!made) {
    // Nothing is reported: the next sync tries again.
    applog::Debugf("widget: EXP Stats: the window could not be made: {}", made.error());
    return false;
  }
  hwnd_ = *made;
  st_.hoverCol = -1;
  return true;
}

void StatsPanel::Destroy() {
  if (hwnd_ == platform::Handle::kNone) return;
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Forget(hwnd_);
  // The member is cleared before the window is destroyed, so proc ignores messages that arrive
  // meanwhile. With shown_ false, the next Sync draws even if its inputs equal those last drawn.
  const platform::Handle h = hwnd_;
  hwnd_ = platform::Handle::kNone;
  shown_ = false;
  ui::DestroyRouted(p_, h);
}

// The window is kept and only hidden, so turning the panel on again needs no new one. Its tips are
// emptied with it.
void StatsPanel::hide() {
  if (!shown_) return;
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->SyncWindow(hints_, hwnd_, {}, scale());
  (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide);
  shown_ = false;
  showsData_ = false;
}

void StatsPanel::Sync() {
  const std::string chosen = h_.chosen ? h_.chosen() : std::string();
  const bool view = h_.mapView && h_.mapView();
  // Leaving the single-map view, or a map the statistics do not list, turns
  // the panel off until it is turned on again.
  if (ui_.statsOn && !(view && !chosen.empty() && stats_.StatsShownFor(chosen))) ui_.statsOn = false;
  // When only the world map is hidden, the switch stays on and the panel comes back with the map.
  if (!(h_.worldShown && h_.worldShown()) || !ui_.statsOn) {
    hide();
    return;
  }
  // A new map starts at the first page and the top, and forgets a choice of characters made with
  // the buttons. Later syncs for the same map skip this, so the statistics are not asked for on
  // every redraw.
  if (ui_.swinMap != chosen) {
    ui_.swinMap = chosen;
    picked_ = false;
    st_.page = 0;
    st_.scroll = 0;
    st_.hoverCol = -1;
    stats_.AskMapStats(chosen);
  }
  worldmap::StatsData data = stats_.Data();
  if (data.bundle.mapId != ui_.swinMap) {
    // What was held went (a new server or account): ask again.
    stats_.AskMapStats(ui_.swinMap);
    data = stats_.Data();
  }
  const settingsfile::Settings s = settingsNow();
  // Until a button is pressed, each sync with statistics picks the characters anew, so data that
  // arrives late can still change the choice.
  if (data.has && data.bundle.mapId == ui_.swinMap && !picked_) st_.all = !StatsLiveHas(data.bundle);
  if (!create()) return;
  const double sc = scale();
  const platform::Handle world = h_.worldWindow ? h_.worldWindow() : platform::Handle::kNone;
  // If the world map's window cannot be read, the rectangle stays empty and the panel gets its
  // smallest size, 480 x 360.
  img::Rect map{};
  if (auto info = p_.Desktop().Window(world)) map = info->window;
  const auto [w, h] = StatsWinSize(map.Dx(), map.Dy(), sc);
  layout_ = LayoutStatsWin(w, h, s.Get(worldmap::kMapBare), s.Get(kStatsTab) != 0);
  if (h_.stack) h_.stack(hwnd_);
  Place();
  // The world map syncs its panels whenever it redraws: the panel draws
  // again only when what it shows changed.
  if (!shown_ || !drawn_ || !(inputs() == *drawn_)) DrawNow();
  if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) {
    std::vector<ui::Hint> hints;
    if (worldmap::TravelTipsOn(s.tipsOff)) hints = StatsTips(layout_);
    const bool rtl = i18n::RTL();
    // Tips belong to places on the screen, so they are mirrored like the picture: at a width of
    // 600 the close button, at 564 and 28 wide, gets its tip at 600 - 564 - 28 = 8.
    for (ui::Hint& hint : hints) hint.rect = PanelMirror(hint.rect, layout_.w, rtl);
    tips->SyncWindow(hints_, hwnd_, hints, sc);
  }
  // Showing comes after placing and drawing, so the window does not appear before its picture was
  // presented.
  if (!shown_) {
    if (h_.fade) {
      h_.fade(hwnd_);
    } else {
      (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
    }
    shown_ = true;
  }
  // Ready once the picture on screen was drawn from the map's statistics:
  // the data read at the top of this sync may have come after the drawing.
  showsData_ = drawn_ && drawn_->data.has && drawn_->data.bundle.mapId == ui_.swinMap;
}

void StatsPanel::Place() {
  // A sync in the middle of a drag would otherwise pull the window back to its last saved place.
  if (hwnd_ == platform::Handle::kNone || drag_ == Drag::kMove) return;
  const platform::Handle world = h_.worldWindow ? h_.worldWindow() : platform::Handle::kNone;
  img::Rect map{};
  if (auto info = p_.Desktop().Window(world)) map = info->window;
  const double sc = scale();
  const img::Rect work = ui::WorkAround(p_, map, world);
  const int pw = static_cast<int>(layout_.w * sc), ph = static_cast<int>(layout_.h * sc);
  const auto [x, y] = StatsWinPlace(map, work, pw, ph, sc, settingsNow());
  (void)p_.Windows().SetPosition(hwnd_, {}, img::Rect::XYWH(x, y, pw, ph),
                                 {.noZOrder = true, .noActivate = true});
}

StatsPanel::Inputs StatsPanel::inputs() const {
  Inputs in;
  in.layout = layout_;
  in.s = settingsNow();
  in.data = stats_.Data();
  in.map = ui_.swinMap;
  in.chosenName = h_.chosenName ? h_.chosenName() : std::string();
  in.lang = i18n::Lang();
  in.all = st_.all;
  in.page = st_.page;
  in.scroll = st_.scroll;
  in.hoverCol = st_.hoverCol;
  in.hot = hot_;
  in.scale = scale();
  // Whole minutes keep the passing clock from forcing a drawing at each sync: 119,999 ms and
  // 120,000 ms differ, being minutes 1 and 2, but 120,000 and 179,999 count as the same.
  in.minute = (h_.nowMs ? h_.nowMs() : UnixMillis(Now())) / 60'000;
  return in;
}

void StatsPanel::DrawNow() {
  if (hwnd_ == platform::Handle::kNone) return;
  const settingsfile::Settings s = settingsNow();
  const double sc = scale();
  if (!painter_ || painter_->Scale() != sc) painter_ = gfx::Painter::New(sc);
  ++draws_;
  // One reading of what is shown, painted and kept as drawn: statistics
  // that arrive while it paints make the next sync draw again instead of
  // counting as drawn under a "Loading" picture.
  Inputs in = inputs();
  ui::Presenter& presenter = h_.presenter ? *h_.presenter : ownPresenter_;
  ui::IconCache& cache = icons_.At(sc);
  ui::Layered job;
  job.window = hwnd_;
  job.width = layout_.w;
  job.height = layout_.h;
  job.scale = sc;
  const bool rtl = i18n::RTL();
  // The closure reads in by reference, so in may move into drawn_ only after Present has returned.
  job.paint = [&](const gfx::Dc& dc) {
    const auto hold = cache.HoldForPaint();
    draw(dc, s, in.data);
    // Only a copy is mirrored. The member stays in layout coordinates, because mouseMove compares
    // it with new hover rectangles.
    ui::HotSpot hot = hot_;
    hot.r = PanelMirror(hot.r, layout_.w, rtl);
    ui::DrawHalo(presenter, hot, sc, halos_);
  };
  if (auto done = presenter.Present(job, StatsLook(s), gfx::ThemeOf(s.light), *painter_, rtl); !done) {
    applog::Debugf("widget: EXP Stats: not presented: {}", done.error());
  }
  drawn_ = std::move(in);
}

void StatsPanel::draw(const gfx::Dc& dc, const settingsfile::Settings& s, const worldmap::StatsData& data) {
  const gfx::Theme& t = dc.theme();
  const StatsWinLayout& l = layout_;
  ui::IconCache& cache = icons_.At(dc.Scale());
  // The frame.
  if (l.bare) {
    dc.Fill({0, 0, l.w, l.h}, t[gfx::kBg], 12, t[gfx::kBg]);
  } else {
    dc.Fill({0, 0, l.w, l.h}, t[gfx::kBg], 12, t[gfx::kLine]);
    dc.Fill({1, 1, l.w - 2, 43}, t[gfx::kPanel], 0, t[gfx::kPanel]);
    const int tw = ui::TextW(dc, "EXP Stats", gfx::Font::kScTitle);
    dc.Text("EXP Stats", {l.title.x, 0, tw + 2, 44}, t[gfx::kAccent], gfx::Font::kScTitle);
    ui::DrawHeaderPicture(dc, cache, gfx::HeaderPicture(worldmap::kStatsPicture), l.title.x + tw + 8, 44, 40);
  }
  // The close button.
  dc.Fill(l.close, t[gfx::kPanel], 8, t[gfx::kLine]);
  dc.Text("\u00D7", l.close, t[gfx::kText], gfx::Font::kSymbol, gfx::kAlignCenter);
  // The tabs, the characters and the ranges.
  auto button = [&](gfx::Rect r, std::string_view label, bool on, int corner) {
    if (r.w <= 0) return;
    dc.Fill(r, on ? t[gfx::kAccent] : t[gfx::kPanel], corner, on ? t[gfx::kAccent] : t[gfx::kLine]);
    dc.Text(label, {r.x + 6, r.y, r.w - 12, r.h}, on ? t[gfx::kOnAccent] : t[gfx::kText], gfx::Font::kScSmall,
            gfx::kAlignCenter | gfx::kAlignCut);
  };
  static constexpr std::string_view kTabs[3] = {"Records", "Trend", "Party & level"};
  const int64_t tab = s.Get(kStatsTab);
  for (size_t i = 0; i < 3; ++i) button(l.tabs[i], kTabs[i], static_cast<int64_t>(i) == tab, 8);
  button(l.who[0], "Current character", !st_.all, 6);
  button(l.who[1], "All Account's Characters", st_.all, 6);
  static constexpr std::string_view kRanges[3] = {"Last 30 days", "Last 90 days", "Last year"};
  static constexpr int kRangeDays[3] = {30, 90, 365};
  const int days = StatsRangeDays(s);
  for (size_t k = 0; k < 3; ++k) button(l.ranges[k], kRanges[k], kRangeDays[k] == days, 6);

  // The subject and the content.
  const bool ok = data.has && data.bundle.mapId == ui_.swinMap;
  Selection sel;
  if (ok) sel = StatsSelect(st_.all, data.bundle);
  const std::string chosenName = h_.chosenName ? h_.chosenName() : std::string();
  // Without statistics for this map, a bundle holding only the id is enough for the subject line,
  // which then falls back to the chosen name.
  protocol::MapStatsBundle named = ok ? data.bundle : protocol::MapStatsBundle{.mapId = ui_.swinMap};
  dc.Text(StatsSubject(named, chosenName, st_.all, sel.characters), l.subject, t[gfx::kDim], gfx::Font::kScSmall,
          gfx::kAlignLeft | gfx::kAlignCut);
  ContentView v;
  v.ok = ok;
  v.note = data.note;
  v.mapName = named.mapName.empty() || named.mapName == named.mapId ? chosenName : named.mapName;
  v.sel = &sel;
  // On the first drawing the window is not shown yet, so this gives false; Sync sets the flag
  // again after showing it.
  showsData_ = ok && shown_;
  const int64_t now = h_.nowMs ? h_.nowMs() : UnixMillis(Now());
  DrawStatsContent(dc, l.content, v, s, st_, now, h_.zone ? *h_.zone : LocalZone());
  drawAlpha(dc, s);
}

void StatsPanel::drawAlpha(const gfx::Dc& dc, const settingsfile::Settings& s) {
  if (layout_.alphaTrack.w <= 0) return;
  ui::AlphaSlider(dc, layout_.alphaIcon, StatsOpacityNow(s), gfx::Font::kScSmall, layout_.alphaTrack,
                  layout_.alphaLabel);
}

void StatsPanel::alphaAt(int x) {
  const gfx::Rect tr = layout_.alphaTrack;
  // Maps the track onto 20 to 100. With a track at 450 and 92 wide, x = 496 gives 46 * 80 / 92 +
  // 20 = 60. Points beyond either end are clamped, since a drag may leave the track.
  const int v = tr.w <= 0 ? 100 : std::clamp((x - tr.x) * 80 / tr.w + 20, 20, 100);
  bool changed = false;
  change([&](settingsfile::Settings& s) {
    if (s.Get(kStatsOpacity) == v) return;
    s.Set(kStatsOpacity, v);
    changed = true;
  });
  // The drawing waits until the change has returned, as it reads the settings again through the
  // hooks. Nothing is saved here: a drag passes many values, and its end saves once.
  if (changed) DrawNow();
}

void StatsPanel::Close() {
  ui_.statsOn = false;
  Sync();
  if (h_.syncWorld) h_.syncWorld();
}

// The inverse of the mirrored drawing: at a width of 600, screen x = 8 becomes 591, the last pixel
// of a close button that spans 564 to 591.
StatsPanel::Point StatsPanel::at(platform::Point client) const {
  const double sc = scale();
  Point pt;
  pt.x = static_cast<int>(client.x / sc);
  pt.y = static_cast<int>(client.y / sc);
  // Mirrored in a right-to-left language: the layout's own x.
  if (i18n::RTL()) pt.x = layout_.w - 1 - pt.x;
  const auto [kind, index] = StatsHitAt(pt.x, pt.y, layout_);
  pt.kind = kind;
  pt.index = index;
  return pt;
}

std::optional<int64_t> StatsPanel::proc(const platform::Message& m) {
  // During creation the member is still empty, so early messages also get the default handling.
  if (m.window != hwnd_ || hwnd_ == platform::Handle::kNone) return std::nullopt;
  switch (m.id) {
    case msg::kNcHitTest:
      return static_cast<int64_t>(platform::HitArea::kClient);
    case msg::kMouseActivate:
      return platform::kNoActivate;
    case msg::kMouseMove:
      if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Relay(m);
      mouseMove(m);
      return 0;
    case msg::kLeftDown:
      if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Relay(m);
      leftDown(m);
      return 0;
    case msg::kLeftUp:
      leftUp();
      return 0;
    case msg::kWheel:
      // The cast keeps the low 16 bits with their sign, so 0xFF88 becomes -120.
      wheel(static_cast<int16_t>(m.wParam));
      return 0;
    case msg::kCaptureLost:
      captureLost();
      return 0;
    case msg::kMouseLeave:
      if (ui::Tips* tips = h_.tips ? h_.tips() : nullptr) tips->Relay(m);
      leave();
      return 0;
    default:
      return std::nullopt;
  }
}

void StatsPanel::mouseMove(const platform::Message& m) {
  // Leave tracking is asked for once and again only after leave has cleared the flag; if the
  // request fails, the next move tries again.
  if (!tracking_) tracking_ = p_.Input().TrackLeave(hwnd_).has_value();
  const Point pt = at(m.point);
  platform::Cursor cursor = platform::Cursor::kArrow;
  if (drag_ == Drag::kSlide) {
    alphaAt(pt.x);
    cursor = platform::Cursor::kHand;
  } else if (drag_ == Drag::kMove) {
    // Screen coordinates are used because the window moves under the pointer. Pressed at (900,
    // 200) with the window at (784, 182), a pointer at (910, 205) puts the window at (794, 187).
    if (auto c = p_.Desktop().CursorPos()) {
      (void)p_.Windows().SetPosition(hwnd_, {},
                                     img::Rect::XYWH(c->x + dragAt_.x - dragFrom_.x, c->y + dragAt_.y - dragFrom_.y, 0, 0),
                                     {.noSize = true, .noZOrder = true, .noActivate = true});
    }
  } else if (st_.tables.held) {
    cursor = platform::Cursor::kSizeWE;
    if (widget::TableDragTo(st_.tables, store(), pt.x)) DrawNow();
  } else {
    ui::HotSpot hot{};
    int col = -1;
    if (pt.kind == StatsHit::kContent) {
      if (const ContentHit* hit = StatsContentAt(st_, pt.x, pt.y)) {
        if (hit->kind == widget::kHitEdge) {
          cursor = platform::Cursor::kSizeWE;
        } else {
          hot.r = hit->r;
          cursor = platform::Cursor::kHand;
        }
      }
      for (size_t i = 0; i < st_.cols.size(); ++i) {
        if (PanelWithin(st_.cols[i], pt.x, pt.y)) {
          col = static_cast<int>(i);
          break;
        }
      }
    } else {
      hot.r = StatsHotSpot(pt.kind, pt.index, layout_);
      if (StatsHand(pt.kind)) cursor = platform::Cursor::kHand;
    }
    // Moves within the same control and column change nothing and so draw nothing.
    if (hot != hot_ || col != st_.hoverCol) {
      hot_ = hot;
      st_.hoverCol = col;
      DrawNow();
    }
  }
  p_.Input().SetCursor(cursor);
}

void StatsPanel::leftDown(const platform::Message& m) {
  if (h_.pressed) h_.pressed();
  const Point pt = at(m.point);
  switch (pt.kind) {
    case StatsHit::kClose:
      Close();
      return;
    case StatsHit::kTab:
      // The tab decides whether the ranges exist, so the layout must be made again; that takes
      // Sync, where the other buttons need only a drawing.
      change([&pt](settingsfile::Settings& s) { s.Set(kStatsTab, pt.index); });
      saveNow();
      st_.scroll = 0;
      Sync();
      return;
    case StatsHit::kWho:
      st_.all = pt.index == 1;
      // Marks the choice as the player's, which stops Sync from replacing it until the map
      // changes.
      picked_ = true;
      st_.page = 0;
      st_.scroll = 0;
      DrawNow();
      return;
    case StatsHit::kRange: {
      static constexpr int kDays[3] = {30, 90, 365};
      const int days = kDays[std::clamp(pt.index, 0, 2)];
      change([days](settingsfile::Settings& s) { s.Set(kStatsRange, days); });
      saveNow();
      st_.scroll = 0;
      DrawNow();
      return;
    }
    case StatsHit::kDrag:
      if (auto info = p_.Desktop().Window(hwnd_)) dragAt_ = {info->window.x0, info->window.y0};
      if (auto c = p_.Desktop().CursorPos()) dragFrom_ = *c;
      drag_ = Drag::kMove;
      (void)p_.Input().SetCapture(hwnd_);
      return;
    case StatsHit::kContent: {
      const ContentHit* hit = StatsContentAt(st_, pt.x, pt.y);
      if (hit != nullptr && hit->kind == widget::kHitEdge) {
        if (widget::TablePress(st_.tables, store(), hit->key, pt.x, Mono())) (void)p_.Input().SetCapture(hwnd_);
        DrawNow();
        return;
      }
      if (StatsContentClick(st_, pt.x, pt.y, store())) DrawNow();
      return;
    }
    case StatsHit::kOpacity:
      // The press itself already sets the opacity at that point, without waiting for a move.
      drag_ = Drag::kSlide;
      alphaAt(pt.x);
      (void)p_.Input().SetCapture(hwnd_);
      return;
    case StatsHit::kNone:
      return;
  }
}

void StatsPanel::leftUp() {
  if (st_.tables.held) {
    widget::TableRelease(st_.tables, store());
    p_.Input().ReleaseCapture();
    DrawNow();
  } else if (drag_ == Drag::kSlide) {
    // The drag is ended before the capture is released, so a capture-lost message that follows
    // finds nothing left to finish and does not save twice.
    drag_ = Drag::kNone;
    p_.Input().ReleaseCapture();
    saveNow();
  } else if (drag_ == Drag::kMove) {
    drag_ = Drag::kNone;
    p_.Input().ReleaseCapture();
    // The place is saved first because Place reads it from the settings; in the other order the
    // window would jump back to the old one.
    savePlace();
    Place();
  }
}

// Ends whatever was held the way leftUp does, but without releasing a capture that is already
// gone.
void StatsPanel::captureLost() {
  if (st_.tables.held) {
    widget::TableRelease(st_.tables, store());
    DrawNow();
  }
  if (drag_ == Drag::kSlide) {
    drag_ = Drag::kNone;
    saveNow();
  }
  if (drag_ == Drag::kMove) {
    drag_ = Drag::kNone;
    savePlace();
    Place();
  }
}

void StatsPanel::wheel(int delta) {
  // Content shorter than its area cannot scroll. With 500 over an area of 342 the limit is 158, so
  // steps of 66 go 66, 132, 158 and then stop without drawing.
  const int most = std::max(st_.contentH - layout_.content.h, 0);
  const int next = std::clamp(delta <= 0 ? st_.scroll + kStatsWheelStep : st_.scroll - kStatsWheelStep, 0, most);
  if (next == st_.scroll) return;
  st_.scroll = next;
  DrawNow();
}

void StatsPanel::leave() {
  tracking_ = false;
  if (hot_ == ui::HotSpot{} && st_.hoverCol < 0) return;
  hot_ = {};
  st_.hoverCol = -1;
  DrawNow();
}

void StatsPanel::savePlace() {
  const platform::Handle world = h_.worldWindow ? h_.worldWindow() : platform::Handle::kNone;
  auto panel = p_.Desktop().Window(hwnd_);
  auto map = p_.Desktop().Window(world);
  // With either window unreadable there is no offset to compute, and the earlier place is kept.
  if (!panel || !map) return;
  const double sc = scale();
  // The offset is kept in logical pixels from the map's corner, so it survives a change of scale:
  // a panel at 675 beside a map at 600 is stored as 50 at 1.5. The raw offset is stored;
  // StatsWinPlace applies the bounds on reading.
  const int64_t x = static_cast<int64_t>((panel->window.x0 - map->window.x0) / sc);
  const int64_t y = static_cast<int64_t>((panel->window.y0 - map->window.y0) / sc);
  change([x, y](settingsfile::Settings& s) {
    s.Set(kStatsX, x);
    s.Set(kStatsY, y);
    s.Set(kStatsPlaced, true);
  });
  saveNow();
}

}  // namespace bd::statswin
