/*
 * Holds one navigation target with its route and turns them, on the reading ticks, into the record
 * handed to the sink. Begin and Stop replace the target and raise a generation number; AskRoute
 * starts a task whose TakeRoute stores the answer only if that number still matches. Check copies
 * the shared state out under the lock, tests for arrival and for a missing way, then follows the
 * route at a limited rate. Records leave through ShowNav, which drops repeats. Hooks are called
 * with the lock released, since a task run on the spot would lock it again.
 */
#include "mapnav/routectl.h"

#include <utility>

#include "applog/log.h"
#include "base/format.h"
#include "base/space.h"
#include "ctl/ctl.h"
#include "i18n/i18n.h"
#include "roi/minimap.h"

namespace bd::mapnav {

struct Navigation::State {
  std::string target;  // empty while not navigating
  std::string name;
  protocol::Route route;
  bool have = false;  // route answers for this target (or is a failure)
  bool asking = false;
  std::string askedFrom;
  MonoTime askedAt{};
  uint64_t gen = 0;  // raised by every begin and stop
  NavLauncher launcher = NavLauncher::kNone;
  // Built once per stored route, so SameNav's pointer comparison sees a change only when the route
  // itself was replaced.
  std::shared_ptr<const NavRoute> hops;
  NavInfo shown;
};

namespace {

// SameNav compares two records field by field; the route by reference.
bool SameNav(const NavInfo& a, const NavInfo& b) {
  // A field added to NavInfo has to be added here too, or a change in it alone never reaches the
  // window.
  return a.active == b.active && a.target == b.target && a.targetId == b.targetId && a.dir == b.dir &&
         a.near == b.near && a.next == b.next && a.line == b.line && a.left == b.left && a.arrived == b.arrived &&
         a.noWay == b.noWay && a.noWayNote == b.noWayNote && a.noWayFade == b.noWayFade && a.busy == b.busy &&
         a.step == b.step && a.route == b.route;
}

// Leaves targetId and route unset, because ShowNav fills them from the state for active records.
NavInfo Spinning(std::string_view name, std::string_view line) {
  NavInfo n;
  n.active = true;
  n.target = std::string(name);
  n.dir = -1;
  n.line = std::string(line);
  n.busy = true;
  n.step = 0;
  return n;
}

}  // namespace

Navigation::Navigation(Hooks hooks, const MinimapFit* band, NavSink sink, bool ui)
    : hooks_(std::move(hooks)), band_(band), sink_(std::move(sink)), ui_(ui), st_(std::make_unique<State>()) {}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
Navigation::~Navigation() = default;

void Navigation::Begin(std::string target, std::string name, std::optional<protocol::Route> route, std::string startMap,
                       NavLauncher launcher) {
  if (gameGone_.load()) return;
  const MonoTime now = Mono();
  // Built before name is moved into the state below; afterwards the string may no longer hold its
  // text.
  const NavInfo finding = Spinning(name, kNavFinding);
  const bool given = route.has_value();
  {
    std::lock_guard lock(mu_);
    State& s = *st_;
    s.target = std::move(target);
    s.name = std::move(name);
    s.route = {};
    s.have = false;
    // Cleared even if an older request is still running: its answer returns early on the
    // generation test and would never clear the flag, which would block AskRoute.
    s.asking = false;
    s.askedFrom.clear();
    s.hops = nullptr;
    s.launcher = launcher;
    if (given) {
      s.route = std::move(*route);
      s.have = true;
      s.askedFrom = std::move(startMap);
      // A route handed in counts as asked now, so AskRoute from the same startMap holds back for
      // kRouteAskAgain.
      s.askedAt = now;
      s.hops = RouteHops(s.route);
    }
    ++s.gen;
  }
  // Has to follow the state update, since ShowNav copies the new target and hops into the record.
  ShowNav(finding);
  if (!given) AskRoute(hooks_.hereNow ? hooks_.hereNow() : std::string(), now);
}

void Navigation::Stop() {
  {
    std::lock_guard lock(mu_);
    State& s = *st_;
    s.target.clear();
    s.have = false;
    s.hops = nullptr;
    s.launcher = NavLauncher::kNone;
    ++s.gen;
  }
  ShowNav(NavInfo{});
}

void Navigation::AskRoute(const std::string& startMap, MonoTime now) {
  std::shared_ptr<const ctl::Client> client = hooks_.server ? hooks_.server() : nullptr;
  std::string target;
  uint64_t gen = 0;
  {
    std::lock_guard lock(mu_);
    State& s = *st_;
    if (s.target.empty() || s.asking) return;
    const bool recent = startMap == s.askedFrom && s.have && now - s.askedAt < kRouteAskAgain;
    // Leaves asking false when there is no client or task starter, so a later step can try again.
    if (recent || !client || !hooks_.startTask) return;
    s.asking = true;
    s.askedFrom = startMap;
    s.askedAt = now;
    target = s.target;
    gen = s.gen;
  }
  // The task keeps the client alive through its shared_ptr but holds a plain this, so the
  // Navigation must outlive it.
  hooks_.startTask("route", [this, client, target, startMap, gen] { TakeRoute(client, target, startMap, gen); });
}

void Navigation::TakeRoute(const std::shared_ptr<const ctl::Client>& client, const std::string& target,
                           const std::string& startMap, uint64_t gen) {
  // The request runs before the lock is taken, so ticks and the UI are not held up while it waits.
  Result<protocol::Route> got = client->Route(target, startMap);
  std::lock_guard lock(mu_);
  State& s = *st_;
  if (gen != s.gen) return;  // a stop or a newer begin came first
  s.asking = false;
  if (!got) {
    applog::Logf("client: route to {}: {}", target, got.error());
    // Not found from that map: asked again only from another one.
    got = protocol::Route{.from = startMap, .to = target};
  }
  s.route = std::move(*got);
  s.have = true;
  s.hops = RouteHops(s.route);
}

void Navigation::ShowNav(NavInfo n) {
  if (!ui_) return;
  bool changed = false;
  {
    std::lock_guard lock(mu_);
    State& s = *st_;
    if (n.active) {
      n.targetId = s.target;
      n.route = s.hops;
    }
    // Compared only after targetId and route are filled in; otherwise each active record would
    // differ from the stored one.
    changed = !SameNav(n, s.shown);
    s.shown = n;
  }
  if (changed && sink_.setNav) sink_.setNav(std::move(n));
}

void Navigation::CloseLauncher(NavLauncher launcher, const std::string& target) {
  if (!ui_) return;
  switch (launcher) {
    case NavLauncher::kWorldMap:
      applog::Logf("navigation: the way to {} is on: the world map closes", target);
      if (sink_.worldOpen && sink_.worldOpen() && sink_.closeWorldMap) sink_.closeWorldMap();
      break;
    case NavLauncher::kQuests:
      applog::Logf("navigation: the way to {} is on: the Quests window closes", target);
      if (sink_.closeQuests) sink_.closeQuests();
      break;
    case NavLauncher::kNone:
      break;
  }
}

void Navigation::Check(const NavTick& t) {
  std::string target, name;
  protocol::Route route;
  bool asking = false, have = false;
  NavLauncher launcher = NavLauncher::kNone;
  {
    std::lock_guard lock(mu_);
    State& s = *st_;
    if (s.target.empty()) return;
    target = s.target;
    name = s.name;
    route = s.route;
    asking = s.asking;
    have = s.have;
    // The launcher stays in place until an answer is held, so ticks before that do not use it up.
    if (have) {
      launcher = s.launcher;
      s.launcher = NavLauncher::kNone;
    }
  }
  // A matching title is enough even while the status still names another map. An empty name skips
  // that test and leaves only the id.
  const bool arrived = t.mapId == target || (!name.empty() && ArrivedByTitle(t.expanded, t.minimized, name));
  // The launcher is taken only once, so a route that is not found leaves the
  // launching window open for good.
  if (launcher != NavLauncher::kNone && !arrived && route.found && !route.noWay) CloseLauncher(launcher, target);
  // Tested ahead of the rate limit, as is the missing way below, so an ending does not wait for
  // the next step.
  if (arrived) {
    Stop();
    NavInfo done;
    done.arrived = t.now;
    ShowNav(done);
    return;
  }
  if (have && route.noWay) {
    applog::Logf("navigation: no way from {} to {}", route.from, target);
    // Stop comes first because it shows an empty record, which would wipe out the ending if sent
    // after it.
    Stop();
    NavInfo none;
    none.noWay = t.now;
    if (route.special) {
      none.noWayNote = i18n::T(kNavSpecialMap);
      none.noWayFade = kNavNoteFade;
    }
    ShowNav(none);
    return;
  }
  // With a step at 1000 ms, a tick at 1400 ms returns here (400 < 500) and one at 1500 ms goes on.
  if (checked_ && t.mono - *checked_ < kNavStepEvery) return;
  checked_ = t.mono;

  const std::string& title = TrimSpace(t.expanded).empty() ? t.minimized : t.expanded;
  // The first non-empty title read under a map id becomes the baseline for that id; a new id
  // replaces it.
  if (t.mapId != seenMap_ || seenTitle_.empty()) {
    seenMap_ = t.mapId;
    seenTitle_ = title;
  }
  // Returns before the route is followed, because the step would be worked out from a map the
  // player has already left.
  if (TitleMoved(seenTitle_, title)) {
    // The player left the map the server's status still names.
    ShowNav(Spinning(name, kNavReadingMap));
    return;
  }

  // The minimap is read at most once, and only when the step needs a
  // direction; the frame and the last fit stay here for the log line.
  bool read = false, tried = false;
  img::Image frame;
  MinimapRead mini;
  navigate::FitResult lastFit;
  auto minimap = [&]() -> MinimapRead {
    read = true;
    if (t.frame) frame = t.frame();
    if (frame.Empty()) return mini;
    std::optional<roi::MinimapPlace> place = roi::MinimapPlaceIn(frame, t.scale);
    if (!place) return mini;
    mini.x = place->fx;
    mini.y = place->fy;
    mini.pic = place->frame;
    mini.ok = true;
    // Captures locals by reference, so this fit may be called only while Check is running.
    mini.fit = [this, &frame, &lastFit, &tried, rect = place->frame, now = t.now](std::string_view mapId) {
      tried = true;
      lastFit = band_ != nullptr ? band_->Of(frame, rect, mapId, now) : navigate::FitResult{};
      return lastFit;
    };
    return mini;
  };
  auto titleIs = [&t](std::string_view mapName) { return ArrivedByTitle(t.expanded, t.minimized, mapName); };
  NavWorked w = NavInfoOf(name, have, asking, t.mapId, titleIs, minimap, route);
  if (w.ask) AskRoute(t.mapId, t.mono);

  // The bounds test guards the index into route.steps below.
  if (read && w.info.step >= 0 && w.info.step < int(route.steps.size())) {
    NavInfo before;
    {
      std::lock_guard lock(mu_);
      // Read before ShowNav overwrites it, so a log line is written only when direction or
      // nearness changes.
      before = st_->shown;
    }
    if (w.info.dir != before.dir || w.info.near != before.near) {
      const protocol::RouteStep& s = route.steps[size_t(w.info.step)];
      const navigate::Band& b = lastFit.band;
      const navigate::Band shownBand = tried ? b : navigate::Band{0, 0, 0, 0};
      // A zero extent becomes 1 to keep the division defined. With b.x 0.25 and b.w 0.5, a portal
      // at 0.5 lies at (0.5 − 0.25) / 0.5 = 0.5 of the window.
      const double bw = b.w == 0 ? 1 : b.w, bh = b.h == 0 ? 1 : b.h;
      applog::Logf(
          "navigation: map {}, dot {:.3f},{:.3f} on a {}x{} minimap showing {:.3f}..{:.3f} x {:.3f}..{:.3f} of the "
          "map's picture (match {}, {:.2f}, margin {:.2f}), portal {} at {:.3f},{:.3f}, in the window "
          "{:.3f},{:.3f}: direction {}, near {}",
          t.mapId, mini.x, mini.y, mini.pic.Dx(), mini.pic.Dy(), shownBand.x, shownBand.x + shownBand.w, shownBand.y,
          shownBand.y + shownBand.h, lastFit.fit.ok, lastFit.fit.correlation, lastFit.fit.margin, Q{s.portal}, s.x, s.y,
          (s.x - b.x) / bw, (s.y - b.y) / bh, w.info.dir, w.info.near);
    }
  }
  ShowNav(std::move(w.info));
}

std::string Navigation::Target() const {
  std::lock_guard lock(mu_);
  return st_->target;
}

NavInfo Navigation::Shown() const {
  std::lock_guard lock(mu_);
  return st_->shown;
}

bool Navigation::Asking() const {
  std::lock_guard lock(mu_);
  return st_->asking;
}

}  // namespace bd::mapnav
