// The steps every shortcut capture takes with a key it judged
// (hotkeys/shortcut.h's Judge), written once for the kept, the held and the
// hiding shortcuts.
#pragma once

#include "hotkeys/shortcut.h"

namespace bd::hotkeys {

// Settle takes a judged key through the steps every capture shares: an
// ignored key changes nothing, Esc runs end, a refused key runs refused with
// its note; true only for an accepted key, which the caller then keeps.
template <class End, class Refused>
bool Settle(const Captured& c, End&& end, Refused&& refused) {
  switch (c.step) {
    case CaptureStep::kIgnore:
      return false;
    case CaptureStep::kCancel:
      end();
      return false;
    case CaptureStep::kRefused:
      refused(c.note);
      return false;
    case CaptureStep::kAccept:
      return true;
  }
  return false;
}

}  // namespace bd::hotkeys
