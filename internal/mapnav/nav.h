// What the navigation window shows while the player follows a route: the
// record the navigation hands over, and the pure rules of the window: which
// ending picture shows and how faded, which arrow or spinner frame, the
// three lines with the coloured count, the opacities and the size.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "cards/navpics.h"
#include "gfx/palette.h"

namespace bd::mapnav {

// NavHop is one step of a route: the map, the portal to take and the map
// it leads to, the portal's place as fractions of the map's picture, and
// whether it is walked to (it has a place and no transport).
struct NavHop {
  std::string mapId{}, portal{}, next{};
  double x = 0, y = 0;
  bool walk = false;
};
// NavRoute is a route's steps in order, one per step but the last.
struct NavRoute {
  std::vector<NavHop> hops;
};

// NavInfo is what the navigation window shows. dir is the next portal's
// compass direction (0 north, clockwise to 7 north-west; any other value:
// no arrow); arrived and noWay are when that happened (zero: not). The
// no-way note comes translated from where it is made and is drawn as it
// comes.
struct NavInfo {
  bool active = false;
  std::string target{}, targetId{};
  int dir = -1;
  bool near = false;
  std::string next{}, line{};
  int left = 0;
  WallTime arrived{}, noWay{};
  std::string noWayNote{};
  std::chrono::nanoseconds noWayFade{};
  bool busy = false;
  int step = 0;
  std::shared_ptr<const NavRoute> route{};
};

// The ending pictures stay whole this long, then fade.
inline constexpr std::chrono::seconds kNavEndingWhole{3};
inline constexpr std::chrono::seconds kNavEndingFade{1};

// NavFade is the window's alpha and the ending picture shown ("arrived",
// "noway", or empty while guiding or hidden).
struct NavFade {
  int alpha = 0;
  std::string_view picture;
  friend bool operator==(const NavFade&, const NavFade&) = default;
};
NavFade NavFadeFor(WallTime now, const NavInfo& n);

// The spinner's frames and how long each shows.
inline constexpr int kSpinFrames = cards::kSpinFrames;
inline constexpr std::chrono::milliseconds kSpinStep{100};
// NavShown is the guiding picture: a spinner frame while asking (frame ≥
// 0), else an arrow's name, else nothing.
struct NavShown {
  std::string_view arrow;
  int frame = -1;
  friend bool operator==(const NavShown&, const NavShown&) = default;
};
NavShown NavShownPicture(WallTime now, const NavInfo& n, bool haveSpinner);
// The arrows by direction, and the other pictures the navigation ships.
inline constexpr std::array<std::string_view, 8> kNavArrows{"arrow-n",  "arrow-ne", "arrow-e",  "arrow-se",
                                                           "arrow-s",  "arrow-sw", "arrow-w",  "arrow-nw"};

// The guidance line while the player stands at the portal.
inline constexpr std::string_view kNavAtPortal = "At the portal: press \u2191";
// NavLines are the head line, the guidance line and the maps-left line,
// translated.
std::array<std::string, 3> NavLines(const NavInfo& n);

// NavRun is a run of the maps-left line with its colour's palette slot.
struct NavRun {
  std::string text;
  gfx::Slot colour = gfx::kText;
  friend bool operator==(const NavRun&, const NavRun&) = default;
};
// NavLeftRuns are the maps-left line as runs: the count coloured good up
// to 4, star from 5 to 10, red above; pattern is the translation of
// "{n} maps to {map}" (one plain run when it lacks "{n}").
std::vector<NavRun> NavLeftRuns(const NavInfo& n, std::string_view pattern);
// The count's colours.
inline constexpr gfx::Slot kNavFew = gfx::kGood;
inline constexpr gfx::Slot kNavSome = gfx::kYellow;
inline constexpr gfx::Slot kNavMany = gfx::kBad;

// NavPercent is an opacity setting as the window uses it: 0 is 70, else
// 20..100.
int NavPercent(int64_t setting);

// NavSize is the window's size in logical pixels: widest is the widest of
// the three lines (logical pixels, rounded up), for the guiding window; a
// picture name for an ending.
struct NavBox {
  int w = 0, h = 0;
  friend bool operator==(const NavBox&, const NavBox&) = default;
};
inline constexpr int kNavMinW = 170;
inline constexpr int kNavMaxW = 460;
NavBox NavSize(int widest, bool hideText, std::string_view ending, bool hasNote);

}  // namespace bd::mapnav
