/*
 * Describes the floating button as a table of settings fields and small functions. Each function
 * works from the Settings it is handed and keeps no state of its own, so a changed setting counts
 * from the next call. Glow, tip and click all take the same Waiting answer, which keeps what the
 * button shows in step with what a click does.
 */
#include "expmeter/button.h"

#include "expmeter/shortcut.h"
#include "gfx/pictures.h"
#include "winbuttons/exp_button.h"

namespace bd::expmeter {

using settingsfile::Settings;
using winbuttons::kExpMeterLook;

namespace {

// Waiting: Auto open may open the window by itself.
bool Waiting(const Settings& s) { return s.expWinAuto; }

}  // namespace

img::Point ButtonSize(const Settings& s, double scale) {
  const auto picture = gfx::HeaderPicture(kExpMeterLook.picture);
  // Covers both a missing picture and an empty one, so the bounds below are read only from a
  // picture with content.
  if (!picture || picture->Empty()) return {};
  return winbuttons::PictureButtonSize(picture->Bounds().Dx(), picture->Bounds().Dy(), kExpMeterLook.pictureHeight,
                                       kExpMeterLook.buttonHeight, s.expButtonSize, scale);
}

int ButtonControl(const Settings& s) { return winbuttons::ExpMeterClick(s, Waiting(s)); }

// The corner names its fields by pointer to member, so one constant serves whichever Settings
// object is at hand. The picture is a function so that it is looked up on each call.
const winbuttons::Floating kButton{
    .name = "EXP meter button",
    .log = "expmeter: the EXP Meter button",
    .windowClass = "BrannockdaleExpButton",
    .title = kExpMeterLook.title,
    .slot = 2,
    .besideOffset = kExpMeterLook.besideWidget,
    .corner = {.fields = {.x = &Settings::expWinX,
                          .y = &Settings::expWinY,
                          .placed = &Settings::expWinPlaced,
                          .pin = &Settings::expWinPin,
                          .right = &Settings::expButtonRight}},
    .shows = [](const Settings& s) {
      return winbuttons::WantExpMeter(s).show ? winbuttons::Shows::kAlways : winbuttons::Shows::kNever;
    },
    .size = ButtonSize,
    .radius = [](const Settings& s, double scale) { return winbuttons::GlowRadius(s.expButtonSize, scale); },
    .glow = [](const Settings& s, bool hover) { return winbuttons::ExpMeterGlow(s, hover, Waiting(s)); },
    .glowColour = kExpMeterLook.glow,
    .picture = [] { return gfx::HeaderPicture(kExpMeterLook.picture); },
    .tip = [](const Settings& s) { return std::string(winbuttons::ExpMeterTip(s, Waiting(s))); },
    .hidesOnStage = true,
    .hidesOutside = true,
    .clickEndsHover = true,
    .shortcut = &kShortcut,
};

}  // namespace bd::expmeter
