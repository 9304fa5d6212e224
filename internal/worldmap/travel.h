// The Travel tab of the control widget: the World map page (the map's
// frame, the preview's look, the floating button, the shortcut and a button
// that opens or closes the map) and the Navigation page (the arrow's text,
// see-through, opacities, pin and Stop navigation). Layout, drawing and
// what a click or a slider does are plain functions of the settings,
// tested without a window; the plug hangs them on the widget.
#pragma once

#include <string>
#include <utility>

#include "gfx/dc.h"
#include "settingsfile/settings.h"
#include "widget/layout.h"
#include "widget/plug.h"

namespace bd::worldmap {

// The tab's number, which the "tab" setting stores, and its controls.
inline constexpr int kTabTravel = 5;
namespace travel {
inline constexpr widget::Control kTab = 92;
inline constexpr widget::Control kButton = 101;     // the floating button on or off
inline constexpr widget::Control kPin = 102;
inline constexpr widget::Control kSize = 103;       // step slider
inline constexpr widget::Control kShortcut = 104;
inline constexpr widget::Control kClearKey = 105;
inline constexpr widget::Control kOpen = 106;
inline constexpr widget::Control kFrame = 107;
inline constexpr widget::Control kNavPin = 108;
inline constexpr widget::Control kStop = 109;
inline constexpr widget::Control kMapPage = 110;
inline constexpr widget::Control kNavPage = 111;
inline constexpr widget::Control kNavText = 112;
inline constexpr widget::Control kNavTranslucent = 113;
inline constexpr widget::Control kArrowOpacity = 114;  // slider
inline constexpr widget::Control kTextOpacity = 115;   // slider
inline constexpr widget::Control kSolidText = 116;
inline constexpr widget::Control kMapHelp = 117;
inline constexpr widget::Control kNavHelp = 118;
}  // namespace travel

// TravelLayout places the page's controls; nav chooses the page.
void TravelLayout(bool nav, widget::Controls& m);
// TravelSection is the tab's section without its functions.
widget::Section TravelSection();

// TravelEnabled tells whether control c takes clicks and presses with the
// settings s; routed: a route is followed now.
bool TravelEnabled(const settingsfile::Settings& s, widget::Control c, bool routed);
// IsTravelSlider tells the tab's sliders (103, 114, 115, 172).
bool IsTravelSlider(widget::Control c);

// What a click on the tab asks beyond the settings.
enum class TravelAct {
  kNone,       // not the tab's control
  kNothing,    // the tab's, nothing to do (disabled, a help mark, a slider)
  kSettings,   // the settings changed: save and redraw
  kButton,     // ...and the floating button follows
  kWorld,      // ...and the world map follows (its icons dropped)
  kNav,        // ...and the navigation arrow follows
  kShortcut,   // start or end choosing the shortcut
  kClearKey,   // forget the shortcut
  kToggle,     // open or close the world map
  kStop,       // stop the navigation
};
// ClickTravel changes s for a click on c (the preview's row excepted) and
// tells what follows.
TravelAct ClickTravel(settingsfile::Settings& s, widget::Control c, bool routed);

// SetTravelSizeAt stores the button's size step nearest x (100 held as 0);
// false when nothing changed.
bool SetTravelSizeAt(settingsfile::Settings& s, widget::Rect track, int x);
// NavOpacityShown is an arrow opacity as shown: 0 is 70, else 20..100.
int NavOpacityShown(int64_t v);
// SetNavOpacityAt stores the opacity at x on slider c (114 or 115); false
// when nothing changed.
bool SetNavOpacityAt(settingsfile::Settings& s, widget::Control c, widget::Rect track, int x);

// TravelLook is what the drawing needs beyond the settings.
struct TravelLook {
  bool capturing = false;   // a new shortcut is being chosen
  std::string note;         // the shortcut's problem
  bool mapOpen = false;
  bool routed = false;      // a route is followed
  std::string target;       // its map's name
  widget::Control hover = 0;
};

// ColourButton is a button outlined and written in colour, lit while hot.
void ColourButton(const gfx::Dc& dc, widget::Rect r, std::string_view text, gfx::Colour colour, bool hot);
// DrawTravelSection draws the page's controls at their places in m.
void DrawTravelSection(const gfx::Dc& dc, const widget::Controls& m, const settingsfile::Settings& s,
                       const TravelLook& look);

}  // namespace bd::worldmap
