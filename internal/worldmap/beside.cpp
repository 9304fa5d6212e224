// The world map window as the side windows beside it follow it.
#include <algorithm>

#include "worldmap/layout.h"
#include "worldmap/travel.h"
#include "worldmap/window.h"
#include "worldmap/window_keys.h"

namespace bd::worldmap {

// These numbers are declared in separate headers yet used for one another, so a change to just one
// of them has to stop the build.
static_assert(kPullLists == kHitLists && kPullSearch == kHitSearch, "the pull tabs are the island view's hits");
static_assert(kOpenMapControl == travel::kOpen, "the world map's button is its open control");

void WorldMapWindow::HangPanel(PanelHooks hooks) {
  SetViewHooks({.panel = std::move(hooks.panel),
                .trail = std::move(hooks.trail),
                .choose = std::move(hooks.choose),
                .cutTrail = std::move(hooks.cutTrail),
                .listOut = std::move(hooks.listOut),
                .slideList = std::move(hooks.slideList)});
}

void WorldMapWindow::AskPictures(std::function<void(const std::vector<std::string>& names)> ask) {
  SetViewHooks({.askPictures = std::move(ask)});
}

int WorldMapWindow::Width() const { return layout_.w; }

// Posts a message instead of touching the window's state here, so the work happens in the window's
// own loop. Without a window there is nothing to wake.
void WorldMapWindow::Wake() {
  if (const platform::Handle h = Handle(); h != platform::Handle::kNone) {
    (void)p_.Windows().Post(h, platform::msg::kApp + kAppWorldData);
  }
}

settingsfile::Settings WorldMapWindow::Look(settingsfile::Settings s) const {
  // Zero or less leaves the given look as it is. A set opacity also turns translucency on and is
  // held within 20 to 100, so 5 becomes 20. The settings come by value, so the caller's own stay
  // unchanged.
  if (const int64_t o = s.Get(kMapOpacity); o > 0) {
    s.translucent = true;
    s.opacity = std::clamp<int64_t>(o, 20, 100);
  }
  return s;
}

bool WorldMapWindow::Bare() const { return settingsNow().Get(kMapBare); }

// The callbacks hold a bare pointer to this window, so the content must not be used after the
// window is gone.
SideContent WorldMapWindow::MapList() {
  SideContent c;
  c.draw = [this](const gfx::Dc& dc, int w, int h) { DrawMapList(dc, w, h); };
  c.mouse = [this](int x, int y) { MapListMouse(x, y); };
  c.click = [this](int x, int y) { ClickMapList(x, y); };
  c.wheel = [this](int x, int y, int d) { WheelMapList(x, y, d); };
  // Leaving is told as a pointer at a place outside the list, so MapListMouse needs no second way
  // to drop its hover.
  c.leave = [this] { MapListMouse(-1, -1); };
  return c;
}

}  // namespace bd::worldmap
