// The clock's faces and geometry: US East (EST or EDT by the season), UTC
// and the player's local time, which of them show and in what order, the
// One-at-a-time face, the times' texts, and the window's sizes and places.
// Pure: the zones and the moment are arguments; the window draws and
// answers messages (clock_window.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/zone.h"
#include "gfx/dc.h"
#include "img/image.h"
#include "settingsfile/settings.h"

namespace bd::expmeter {

// ClockFace is one face: its key ("east", "utc" or "local"), its label and
// its time of day.
struct ClockFace {
  std::string key;
  std::string label;
  std::string time;
  friend bool operator==(const ClockFace&, const ClockFace&) = default;
};

// Zones are the zones faces are worked out in: US East and the player's.
struct Zones {
  const Zone* east = nullptr;
  const Zone* local = nullptr;
};

// ClockTime is the time of day at t in zone z: "15:04", or in the 12-hour
// form "3:04 PM".
std::string ClockTime(WallTime t, const Zone& z, bool h12);

// ClockOrder is the faces' order: the stored one when it names each key
// exactly once, else east, utc, local.
std::vector<std::string> ClockOrder(const settingsfile::Settings& s);
// ClockShown tells whether a face's key is shown (not hidden).
bool ClockShown(const settingsfile::Settings& s, std::string_view key);
// ClockName is the face's name on the Clock tab.
std::string_view ClockName(std::string_view key);
// ClockLabelKind is a face's colour kind in Colourful mode.
int ClockLabelKind(std::string_view key);

// ClockAll are every face the clock has now, in order; never empty. A face
// whose time equals the local time gives way to the local face, unless the
// local face is hidden; with every face hidden the local one stays.
std::vector<ClockFace> ClockAll(WallTime now, const Zones& z, const settingsfile::Settings& s);
// ClockFaces are the faces drawn: all, or One at a time the chosen one
// (the first when the choice names no face now).
std::vector<ClockFace> ClockFaces(WallTime now, const Zones& z, const settingsfile::Settings& s);
// ClockFoldable tells whether there is more than one face to fold.
bool ClockFoldable(WallTime now, const Zones& z, const settingsfile::Settings& s);
// ClockNext is the key One at a time shows next.
std::string ClockNext(WallTime now, const Zones& z, const settingsfile::Settings& s);
// MoveClock moves a face one place earlier (step −1) or later (+1).
void MoveClock(settingsfile::Settings& s, std::string_view key, int step);

// ClockOpacityNow is the clock's opacity: 20..100 as stored, 1..19 and
// negatives read as 20, 0 and above 100 as 100.
int ClockOpacityNow(const settingsfile::Settings& s);
// ClockLook is the settings the clock is presented with: translucent at
// its own opacity below 100.
settingsfile::Settings ClockLook(const settingsfile::Settings& s);

// ClockKey is what a drawing of the clock shows: the faces, the fold
// arrow and the look. The same key draws the same picture.
std::string ClockKey(const std::vector<ClockFace>& faces, bool foldable, const settingsfile::Settings& s);

// ClockTimeSamples are the 24 times of day the widest time is measured
// over, each with the widest digit in its minutes.
std::vector<std::string> ClockTimeSamples(bool h12, char digit);
// ClockTimeW is the least width of the time column.
int ClockTimeW(bool h12);
// ClockTimeFit is the time column's width for the widest time measured.
int ClockTimeFit(bool h12, int measured);
// ClockSizeW is the window's logical size for faces faces.
img::Point ClockSizeW(int faces, int timeW, bool row);
// ClockFaceAt is a face's top-left corner.
gfx::Point ClockFaceAt(int i, int timeW, bool row);
// ClockFoldRect is the fold arrow's place in a window width wide.
gfx::Rect ClockFoldRect(int width);
// TravelDrags tells whether a move from the press starts a drag: each axis
// cut to whole logical pixels, a squared distance of 16 or more.
bool TravelDrags(int dx, int dy);

}  // namespace bd::expmeter
