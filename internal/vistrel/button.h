// The monsters window's floating button, declared for the kit
// (winbuttons/floating.h): while the monsters window is closed, a small
// glowing picture stands at its corner; a click switches the monsters as the
// widget's switch does, a drag moves the button and with it the place where
// the window opens.
#pragma once

#include <functional>
#include <string>

#include "gfx/pictures.h"
#include "vistrel/keys.h"
#include "widget/iface.h"
#include "winbuttons/floating.h"

namespace bd::vistrel {

inline constexpr winbuttons::PictureLook kButtonLook{"menu_vistrel", 44, 58, "Brannockdale Vistrel button", 150,
                                                     0x40C057, 0};
inline constexpr const char* kButtonClass = "BrannockdaleWindowButton";
// The timer on the control widget's window that asks again once the
// monsters window has been gone for a second.
inline constexpr uint64_t kButtonAgainTimer = 31;
// The widget's App+n that tells the button the monsters window may have
// shown or hidden (its record or settings were handed in).
inline constexpr uint32_t kAppMonstersWindow = 8;

// ButtonShows: never with the button off or hold-to-show; always with the
// monsters switched off; else while their window is closed.
winbuttons::Shows ButtonShows(const settingsfile::Settings& s);
// ButtonSize is the button's pixel size for the settings at the widget's
// scale; 0 × 0 without its menu picture.
img::Point ButtonSize(const settingsfile::Settings& s, double scale);
// ButtonGlow is the glow's strength: 0.95 under the pointer, 0.6 while the
// monsters are on, else 0.
double ButtonGlow(const settingsfile::Settings& s, bool hover);
// ButtonTip is the button's tooltip.
std::string ButtonTip(const settingsfile::Settings& s);
// ButtonPixels is the button's picture at size (winbuttons::ButtonPixels).
gfx::Pixels ButtonPixels(const settingsfile::Settings& s, double scale, bool hover, img::Point size);

extern const winbuttons::Floating kButton;

// ButtonWindow is what the button needs of the monsters window (UI thread).
struct ButtonWindow {
  std::function<bool()> shown;  // on screen now
  std::function<int()> width;   // its last width in pixels, 0: never shown
  std::function<void()> click;  // switch it as the widget's switch does
};

// PlugButton hangs the button on face's widget. Before the widget runs;
// plugged after the monsters window, so the button goes first.
void PlugButton(widget::Iface& face, ButtonWindow window);

}  // namespace bd::vistrel
