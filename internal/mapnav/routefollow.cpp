#include "mapnav/routefollow.h"

#include <algorithm>
#include <cstddef>

#include "base/space.h"
#include "i18n/i18n.h"
#include "resolver/resolver.h"

namespace bd::mapnav {

namespace {

// How alike a title must be to the target's name: the expanded title and a
// minimized "street : map" title against street and map, a minimized title
// without its street against the map's name alone (short names are easier
// to mistake, so that one is held to more).
constexpr double kFullLike = 0.9;
constexpr double kShortLike = 0.95;
// A title less alike than this to the first one seen for the status's map
// belongs to another map.
constexpr double kMovedLike = 0.7;

bool Blank(std::string_view s) { return TrimSpace(s).empty(); }

bool LooksLike(std::string_view read, std::string_view known, double like) {
  return resolver::NameLikeness(read, known) >= like && resolver::Similarity(read, known) > 0;
}

}  // namespace

navigate::FitResult MinimapRead::BandOf(std::string_view mapId) const {
  if (!fit) return {};
  return fit(mapId);
}

std::shared_ptr<const NavRoute> RouteHops(const protocol::Route& route) {
  if (!route.found || route.noWay || route.steps.size() < 2) return nullptr;
  auto hops = std::make_shared<NavRoute>();
  hops->hops.reserve(route.steps.size() - 1);
  for (size_t i = 0; i + 1 < route.steps.size(); ++i) {
    const protocol::RouteStep& s = route.steps[i];
    hops->hops.push_back({.mapId = s.mapId,
                          .portal = s.portal,
                          .next = route.steps[i + 1].mapId,
                          .x = s.x,
                          .y = s.y,
                          .walk = s.placed && s.transport.empty()});
  }
  return hops;
}

NavWorked NavInfoOf(std::string_view name, bool have, bool asking, std::string_view here,
                    const std::function<bool(std::string_view)>& titleIs, const std::function<MinimapRead()>& minimap,
                    const protocol::Route& route) {
  NavWorked w;
  NavInfo& n = w.info;
  n.active = true;
  n.target = std::string(name);
  n.dir = -1;
  n.step = -1;
  auto spin = [&n](std::string_view line) {
    n.line = std::string(line);
    n.busy = true;
  };
  if (!have) {
    spin(kNavFinding);
    w.ask = !asking && !here.empty();
    return w;
  }
  if (!route.found) {
    // A failed request is not repeated from the map it failed from.
    spin(kNavNoKnownWay);
    w.ask = !here.empty() && here != route.from;
    return w;
  }
  if (here.empty()) {
    spin(kNavMapNotRead);
    return w;
  }
  const std::vector<protocol::RouteStep>& steps = route.steps;
  const int count = int(steps.size());
  int i = -1;
  if (here == route.to) {
    if (count == 0) {
      // A found route without steps cannot guide: ask again (the 30 s rule
      // keeps that from repeating on every tick).
      spin(kNavFinding);
      w.ask = true;
      return w;
    }
    i = count - 1;
  }
  // A map met twice on the route counts at its later place.
  for (int k = count - 1; i < 0 && k >= 0; --k) {
    if (steps[size_t(k)].mapId == here) i = k;
  }
  if (i < 0) {
    for (int k = 0; k < count; ++k) {
      const std::vector<std::string>& board = steps[size_t(k)].board;
      if (std::find(board.begin(), board.end(), here) == board.end()) continue;
      if (k + 1 < count) n.next = steps[size_t(k + 1)].mapName;
      n.left = count - 1 - k;
      n.line = i18n::F("On board: {transport}", {"transport", steps[size_t(k)].transport});
      return w;
    }
    spin(kNavOffRoute);
    w.ask = !asking;
    return w;
  }
  // The titles already show the next map: the status has not caught up.
  if (i + 2 < count && titleIs && titleIs(steps[size_t(i + 1)].mapName)) ++i;

  auto walked = [](const protocol::RouteStep& s) { return s.transport.empty() && s.placed; };
  navigate::Band band;
  MinimapRead read;
  bool wasRead = false;
  if (walked(steps[size_t(i)]) && minimap) {
    read = minimap();
    wasRead = true;
    if (read.ok) {
      navigate::FitResult r = read.BandOf(steps[size_t(i)].mapId);
      if (r.fit.ok) {
        band = r.band;
      } else if (i + 2 < count && walked(steps[size_t(i + 1)])) {
        // The minimap shows the next map already.
        navigate::FitResult next = read.BandOf(steps[size_t(i + 1)].mapId);
        if (next.fit.ok) {
          ++i;
          band = next.band;
        }
      }
    }
  }
  const protocol::RouteStep& s = steps[size_t(i)];
  n.step = i;
  if (i + 1 < count) n.next = steps[size_t(i + 1)].mapName;
  n.left = count - 1 - i;
  if (!s.transport.empty()) {
    n.line = s.how;
  } else if (!s.placed) {
    n.line = i18n::F("Find the way to {map} (not on the minimap)", {"map", n.next});
  } else if (wasRead && read.ok) {
    const double px = (s.x - band.x) / (band.w == 0 ? 1 : band.w);
    const double py = (s.y - band.y) / (band.h == 0 ? 1 : band.h);
    const navigate::Way way = navigate::Direction(read.pic.Dx(), read.pic.Dy(), read.x, read.y, px, py);
    n.dir = way.dir;
    n.near = way.arrived;
    n.line = i18n::F("Portal: {portal}", {"portal", s.portal});
  } else {
    spin(kNavOpenMinimap);
  }
  return w;
}

bool ArrivedByTitle(std::string_view expanded, std::string_view minimized, std::string_view name) {
  std::string full, shortName;
  if (size_t cut = name.find(" : "); cut != std::string_view::npos) {
    full = std::string(TrimSpace(std::string(name.substr(0, cut)) + " " + std::string(name.substr(cut + 3))));
    shortName = std::string(name.substr(cut + 3));
  } else {
    full = shortName = std::string(TrimSpace(name));
  }
  if (!Blank(expanded) && LooksLike(TrimSpace(expanded), full, kFullLike)) return true;
  const std::string_view mini = TrimSpace(minimized);
  if (mini.empty()) return false;
  if (mini.find(':') == std::string_view::npos) return LooksLike(mini, shortName, kShortLike);
  return LooksLike(mini, full, kFullLike);
}

bool TitleMoved(std::string_view seen, std::string_view now) {
  return !Blank(seen) && !Blank(now) && resolver::NameLikeness(seen, now) < kMovedLike;
}

}  // namespace bd::mapnav
