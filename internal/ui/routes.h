// Routes: the one place that finds the object behind a window. A window
// class's procedure receives only the message; the objects that own the
// windows of one class (the icon bar, the bell button, the monsters
// window ...) each route their window here when they make it, and the
// class's one procedure hands every message to the procedure of the
// window's owner. Windows are made, destroyed and dispatched on the UI
// thread; the table has a lock of its own all the same, so that a window
// made by a test's thread is routed safely.
#pragma once

#include <cstdint>
#include <optional>

#include "base/error.h"
#include "platform/platform.h"

namespace bd::ui {

// CreateRouted makes a window of params.className and routes its messages
// to proc until DestroyRouted. The class is registered on p on first use,
// with a procedure that routes by window. Messages sent while the window
// is being made are not routed yet. The platform's error when the class or
// the window cannot be made.
Result<platform::Handle> CreateRouted(platform::Platform& p, const platform::WindowParams& params,
                                      platform::WindowProc proc);

// DestroyRouted stops routing h's messages, then destroys h. Nothing for
// kNone.
void DestroyRouted(platform::Platform& p, platform::Handle h);

// Routed tells whether h's messages are routed now (tests).
bool Routed(const platform::Platform& p, platform::Handle h);

}  // namespace bd::ui
