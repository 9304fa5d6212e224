// The platform errors that callers test for with Error::Is.
#pragma once

#include "base/error.h"

namespace bd::platform {

// The handle names no window (never existed, or the window is gone).
const Error& ErrNoWindow();

// The duplication works but has not delivered its first desktop image yet.
const Error& ErrNoFrameYet();

// Another instance holds the single-instance lock.
const Error& ErrInstanceRunning();

// The single-instance lock exists but this user may not open it; callers
// treat it as another instance running.
const Error& ErrInstanceAccess();

// The per-user key store holds no value of that name (or no store at all).
const Error& ErrNoValue();

// The desktop has no notification area (tray) to show an icon in: common on
// Linux desktops, not a fault.
const Error& ErrNoTray();

}  // namespace bd::platform
