/*
 * Each function builds its sentinel on the first call and returns the same object from then on;
 * the language makes that first initialization thread-safe, and the reference stays valid until
 * static objects are destroyed at exit.
 */
#include "platform/errors.h"

namespace bd::platform {

const Error& ErrNoWindow() {
  static const Error e = Error::Sentinel("no such window");
  return e;
}

const Error& ErrNoFrameYet() {
  static const Error e = Error::Sentinel("no frame yet");
  return e;
}

const Error& ErrInstanceRunning() {
  static const Error e = Error::Sentinel("another instance holds the lock");
  return e;
}

const Error& ErrInstanceAccess() {
  static const Error e = Error::Sentinel("access to the single-instance lock refused");
  return e;
}

const Error& ErrNoValue() {
  static const Error e = Error::Sentinel("no such value");
  return e;
}

const Error& ErrNoTray() {
  static const Error e = Error::Sentinel("no tray on this desktop");
  return e;
}

}  // namespace bd::platform
