// The floating icon bar of minimal mode: a round logo of 52 × 52 logical
// pixels with a strip of round buttons that slides out of it. This file holds
// its shape: which buttons it has, how far the strip is out, where each
// button, the logo square and the background pill lie, and where the window
// stands on the screen so that the logo stays still while the strip moves.
// Everything is in logical pixels at the bar's scale unless said otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/dc.h"
#include "platform/types.h"
#include "settingsfile/settings.h"

namespace bd::iconbar {

// The control ids of the bar's own buttons (the control widget's click
// dispatch knows them by these numbers), and of the pause control the logo
// stands for; a feature's button declares its own (buttons.h).
namespace control {
inline constexpr int kMinimize = 1;
inline constexpr int kQuit = 2;
inline constexpr int kFullWidget = 26;
inline constexpr int kPause = 32;
inline constexpr int kTheme = 50;
inline constexpr int kClickThrough = 52;
inline constexpr int kExpMeter = 179;
inline constexpr int kNotifications = 197;
}  // namespace control

inline constexpr int kLogoSide = 52;      // the logo square
inline constexpr int kWidgetWidth = 400;  // the control widget the bar stands in for
inline constexpr int kSlideSteps = 6;     // the strip moves in sixths

// Buttons lists the bar's buttons in their order: the bar's own, with the
// registered features' buttons (buttons.h) in the middle; a feature whose own
// floating button is on has none here.
std::vector<int> Buttons(const settingsfile::Settings& s);

// Placed is one laid-out button.
struct Placed {
  int control = 0;
  gfx::Rect rect;
  friend bool operator==(const Placed&, const Placed&) = default;
};

// Layout is the bar at one strip length: its size and the buttons that are
// wholly uncovered, in order.
struct Layout {
  int width = 0;
  int height = 0;
  std::vector<Placed> buttons;
};

// Geometry is the bar's shape for one set of settings.
struct Geometry {
  std::vector<int> buttons;
  bool left = false;  // the strip opens to the left of the logo
  std::string slide;  // "" sideways, "up" or "down"

  bool Vertical() const { return slide == "up" || slide == "down"; }
  bool Up() const { return slide == "up"; }
  bool Down() const { return slide == "down"; }
  bool Leftwards() const { return left && !Vertical(); }
  // The room one button takes along the bar.
  int ButtonLength() const { return Vertical() ? 28 : 30; }
  // The whole strip's length; 0 without buttons.
  int PanelLength() const;
  // How far a closed bar still shows its first button while it peeks.
  int PeekLength() const;
  // Out is the strip's length at step (0 closed .. 6 open), raised to the
  // peek length when peek.
  int Out(int step, bool peek) const;
  Layout LayoutAt(int out) const;
  // Square is the logo's 52 × 52 square in a bar of width × height.
  gfx::Rect Square(int width, int height) const;
  // Panel is the background pill, nullopt while the bar is only the logo.
  std::optional<gfx::Rect> Panel(int width, int height) const;
};

Geometry GeometryOf(const settingsfile::Settings& s);

// SidePixels is the logo's side on the screen at the bar's scale.
int SidePixels(double iconScale);

// Origin is the window's top-left corner on the screen for a bar of width ×
// height logical pixels, anchored on the control widget's saved place (X, Y):
// the logo's corner stays where it is whatever the strip's length.
platform::Point Origin(const Geometry& g, int width, int height, int64_t x, int64_t y, double widgetScale,
                       double iconScale);

// Covers is the window's rectangle on the screen with the strip wholly out,
// anchored as Origin: all the bar may take whatever its slide, so what
// stands beside the bar stands clear of it.
platform::Rect Covers(const Geometry& g, int64_t x, int64_t y, double widgetScale, double iconScale);

// WidgetPlace is the control widget's place (X, Y) that puts the logo where a
// drag left the bar's window.
platform::Point WidgetPlace(const Geometry& g, platform::Rect window, double widgetScale, double iconScale);

// ControlAt is the laid-out button under a point in client pixels, 0 for none.
int ControlAt(const Layout& l, int x, int y, double iconScale);

// InSquare tells whether a point in client pixels lies in the logo square.
bool InSquare(const Geometry& g, const Layout& l, int x, int y, double iconScale);

// ButtonScreen is a laid-out button's rectangle on the screen for a window
// whose top-left corner is at origin; nullopt when it is not laid out.
std::optional<platform::Rect> ButtonScreen(const Layout& l, int controlId, platform::Point origin, double iconScale);

}  // namespace bd::iconbar
