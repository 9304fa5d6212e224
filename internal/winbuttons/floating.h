// A floating button as a feature declares it: data only, one inline const
// Floating in a header of the feature's own package. The kit (kit.h) makes
// the window from it, places it beside the control widget or where the
// player dragged it, draws its picture with its glow, gives it its tooltip,
// and keeps the feature's shortcut when it names one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "img/image.h"
#include "settingsfile/key.h"
#include "settingsfile/settings.h"
#include "winbuttons/winbuttons.h"

namespace bd::hotkeys {
class OwnedShortcut;
}  // namespace bd::hotkeys
namespace bd::iconbar {
class BarButton;
}  // namespace bd::iconbar

namespace bd::winbuttons {

// Corner is where a button's place is kept in the feature's settings keys.
struct Corner {
  const settingsfile::Key<int64_t>* x = nullptr;
  const settingsfile::Key<int64_t>* y = nullptr;
  const settingsfile::Key<bool>* placed = nullptr;
  const settingsfile::Key<bool>* pin = nullptr;  // a pinned button never moves
  // A button that stands in for a window may keep to the window's right
  // corner (right); the closed window's width is then its saved width
  // (width, 0: none) or its last width on screen.
  const settingsfile::Key<bool>* right = nullptr;
  const settingsfile::Key<int64_t>* width = nullptr;
  // The EXP meter's window keeps its place in fields of the settings
  // record, not in declared keys: a field named here stands for its key.
  struct Fields {
    int64_t settingsfile::Settings::*x = nullptr;
    int64_t settingsfile::Settings::*y = nullptr;
    bool settingsfile::Settings::*placed = nullptr;
    bool settingsfile::Settings::*pin = nullptr;
    bool settingsfile::Settings::*right = nullptr;
  } fields{};

  // The place as the settings hold it, by key or by field.
  int64_t X(const settingsfile::Settings& s) const { return fields.x ? s.*fields.x : x ? s.Get(*x) : 0; }
  int64_t Y(const settingsfile::Settings& s) const { return fields.y ? s.*fields.y : y ? s.Get(*y) : 0; }
  bool Placed(const settingsfile::Settings& s) const {
    return fields.placed ? s.*fields.placed : placed && s.Get(*placed);
  }
  bool Pinned(const settingsfile::Settings& s) const { return fields.pin ? s.*fields.pin : pin && s.Get(*pin); }
  bool Right(const settingsfile::Settings& s) const { return fields.right ? s.*fields.right : right && s.Get(*right); }
  bool HasPlace() const { return (fields.x && fields.y && fields.placed) || (x && y && placed); }
  // SetPlace keeps a new place.
  void SetPlace(settingsfile::Settings& s, int64_t px, int64_t py) const {
    if (fields.x) s.*fields.x = px;
    else if (x) s.Set(*x, px);
    if (fields.y) s.*fields.y = py;
    else if (y) s.Set(*y, py);
    if (fields.placed) s.*fields.placed = true;
    else if (placed) s.Set(*placed, true);
  }
};

// Floating is one feature's floating button.
struct Floating {
  std::string_view name{};         // among the windows beside the widget, in the stacking and traces
  std::string_view log{};          // what error lines call it ("market: the Market button")
  std::string_view windowClass{};  // its window's class and title
  std::string_view title{};
  int slot = 0;          // its place among the floating buttons beside the widget and in their band
  int besideOffset = 0;  // below the widget's top, when nothing else places it
  Corner corner{};
  Shows (*shows)(const settingsfile::Settings&) = nullptr;
  // size is its pixel size at the widget's scale (0 × 0: none to show).
  img::Point (*size)(const settingsfile::Settings&, double scale) = nullptr;
  // radius is the margin around the picture, which the glow fills.
  int (*radius)(const settingsfile::Settings&, double scale) = nullptr;
  // glow is the glow's strength (0: none) with the pointer over it or not.
  double (*glow)(const settingsfile::Settings&, bool hover) = nullptr;
  uint32_t glowColour = 0;  // 0xRRGGBB
  std::shared_ptr<const img::Image> (*picture)() = nullptr;
  std::string (*tip)(const settingsfile::Settings&) = nullptr;
  bool hidesOnStage = false;  // steps aside while a feature holds the stage (the store's mode)
  bool hidesOutside = false;  // hides while the player is outside any map
  // A click ends the hover glow: the button goes with the window the click
  // opens and must not glow when it comes back.
  bool clickEndsHover = false;
  // The timer on the widget's window of the wait after the window it
  // stands in for went (Shows::kWhileWindowClosed); 0: none.
  uint64_t againTimer = 0;
  // The widget's App messages besides the kit's own after which it looks
  // again (the window it stands in for told its change).
  std::vector<uint32_t> follows{};
  // Its shortcut, kept by the kit (hotkeys/keeper.h); null: none, or one
  // kept elsewhere.
  const hotkeys::OwnedShortcut* shortcut = nullptr;
  // Its stand-in in the icon bar (iconbar/buttons.h), there while the
  // floating button is off: a click on it, from any tab, is a click on the
  // floating button. Null: none, or one whose control the feature's tab
  // takes itself.
  const iconbar::BarButton* bar = nullptr;
};

// The shape most floating buttons take, named in their declarations: sized
// by a size step key (SizeStep) at the widget's scale, w × h logical pixels
// at the step 100 with a glow's margin of 7; glowing at strength with the
// pointer over it; shown while a switch is on.
template <const settingsfile::Key<int64_t>& size>
double StepFactor(const settingsfile::Settings& s, double widgetScale) {
  return SizeStep(s.Get(size)) * widgetScale / 100.0;
}
template <const settingsfile::Key<int64_t>& size, int w, int h>
img::Point StepSize(const settingsfile::Settings& s, double widgetScale) {
  const double f = StepFactor<size>(s, widgetScale);
  return {static_cast<int>(w * f), static_cast<int>(h * f)};
}
template <const settingsfile::Key<int64_t>& size>
int StepRadius(const settingsfile::Settings& s, double widgetScale) {
  return static_cast<int>(7 * StepFactor<size>(s, widgetScale));
}
template <double strength>
double HoverGlow(const settingsfile::Settings&, bool hover) {
  return hover ? strength : 0.0;
}
template <const settingsfile::Key<bool>& on>
Shows ShownWhile(const settingsfile::Settings& s) {
  return s.Get(on) ? Shows::kAlways : Shows::kNever;
}

// Acts are what the button does, handed over when it is plugged (UI thread).
struct Acts {
  std::function<void()> click{};
  std::function<void()> rightClick{};  // none: the right button does nothing on it
  std::function<void()> pressed{};     // a press on it is no press on the game
  std::function<void()> moved{};       // a drag's new place was saved
  std::function<bool()> windowShown{};  // the window it stands in for is on screen
  std::function<int()> windowWidth{};   // its last width in pixels, 0: never shown
  std::function<void(uint64_t id)> press{};  // its shortcut (or the shifted twin) was pressed
};

}  // namespace bd::winbuttons
