/*
 * Describes the monsters window's floating button to the winbuttons kit and hangs it on a widget.
 * kButton gathers the fixed looks, the setting keys and the callbacks, which work out visibility,
 * size, glow and tip afresh from the settings they are given. PlugButton adds what depends on the
 * running program: the click, the redraw after a move, and the state of the monsters window.
 */
#include "vistrel/button.h"

#include "applog/log.h"
#include "winbuttons/button.h"
#include "winbuttons/kit.h"

namespace bd::vistrel {

using settingsfile::Settings;

winbuttons::Shows ButtonShows(const Settings& s) {
  // This test comes first so that it wins over the next: with hold-to-show set and the monsters
  // off, the button still stays away.
  if (s.Get(kVistrelButtonOff) || s.Get(kVistrelHold)) return winbuttons::Shows::kNever;
  if (s.Get(kVistrelOff)) return winbuttons::Shows::kAlways;
  return winbuttons::Shows::kWhileWindowClosed;
}

img::Point ButtonSize(const Settings& s, double scale) {
  const auto picture = gfx::HeaderPicture(kButtonLook.picture);
  // The size follows from the picture's own width and height, so without a picture there is
  // nothing to scale.
  if (!picture) return {0, 0};
  return winbuttons::PictureButtonSize(picture->Width(), picture->Height(), kButtonLook.pictureHeight,
                                       kButtonLook.buttonHeight, s.Get(kVistrelButtonSize), scale);
}

double ButtonGlow(const Settings& s, bool hover) {
  // The pointer wins over the switch, so the button lights up under it even while the monsters are
  // off.
  if (hover) return 0.95;
  return s.Get(kVistrelOff) ? 0 : 0.6;
}

std::string ButtonTip(const Settings& s) {
  return s.Get(kVistrelOff) ? "Vistrel: click to turn it on. Drag to move the button."
                            : "The Vistrel is on: its window shows on maps with monsters. Click to turn it off.";
}

gfx::Pixels ButtonPixels(const Settings& s, double scale, bool hover, img::Point size) {
  return winbuttons::ButtonPixels(kButton, s, scale, hover, size);
}

// The corner holds the addresses of the setting keys, not values read from them. The members must
// stay in the order in which winbuttons::Floating declares them, as designated initializers
// require.
const winbuttons::Floating kButton{
    .name = "monsters button",
    .log = "window button: the monsters button",
    .windowClass = kButtonClass,
    .title = kButtonLook.title,
    // The fourth of the floating buttons beside the widget.
    .slot = 3,
    .besideOffset = kButtonLook.besideWidget,
    .corner = {.x = &kVistrelX,
               .y = &kVistrelY,
               .placed = &kVistrelPlaced,
               .pin = &kVistrelPin,
               .right = &kVistrelButtonRight,
               .width = &kVistrelAtW},
    .shows = ButtonShows,
    .size = ButtonSize,
    .radius = [](const Settings& s, double scale) { return winbuttons::GlowRadius(s.Get(kVistrelButtonSize), scale); },
    .glow = ButtonGlow,
    .glowColour = kButtonLook.glow,
    .picture = [] { return gfx::HeaderPicture(kButtonLook.picture); },
    .tip = ButtonTip,
    .hidesOnStage = true,
    .hidesOutside = true,
    .clickEndsHover = true,
    .againTimer = kButtonAgainTimer,
    .follows = {kAppMonstersWindow},
    .shortcut = nullptr,
};

void PlugButton(widget::Iface& face, ButtonWindow window) {
  // The moved callback below keeps referring to this widget after PlugButton returns, so the
  // widget must outlive the callback.
  widget::Widget& w = face.widget();
  winbuttons::Acts acts;
  // The click function is moved into the lambda because window ends with this call. It may be
  // empty, and calling an empty std::function throws, hence the test before the call.
  acts.click = [click = std::move(window.click)] {
    applog::Debugf("window button: the monsters button was clicked");
    if (click) click();
  };
  // The monsters window takes its new place from the redraw.
  acts.moved = [&w] { w.Post(widget::kAppRedraw); };
  acts.windowShown = std::move(window.shown);
  acts.windowWidth = std::move(window.width);
  (void)winbuttons::Plug(face, kButton, std::move(acts));
}

}  // namespace bd::vistrel
