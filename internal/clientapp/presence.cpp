/*
 * Turns per-tick sightings into one kGone per hold and one kBack per return, staying held until
 * Resume.
 */
#include "clientapp/presence.h"

namespace bd::clientapp {

Presence::Result Presence::Observe(bool present, WallTime now) {
  if (held_) {
    if (!present) {
      back_ = false;
      return kNothing;
    }
    if (back_) return kNothing;
    back_ = true;
    return kBack;
  }
  if (present) {
    missingSince_.reset();
    return kNothing;
  }
  if (!missingSince_) missingSince_ = now;
  // With a 3 s hold and a first miss at 10 s, 12.9 s gives kNothing and 13 s gives kGone.
  if (now - *missingSince_ < holdAfter_) return kNothing;
  held_ = true;
  back_ = false;
  missingSince_.reset();
  return kGone;
}

void Presence::Resume() {
  held_ = false;
  back_ = false;
  missingSince_.reset();
}

}  // namespace bd::clientapp
