// The relay that keeps the user's interface language on the account. (The
// features keep their own choices there: joining the map phases is the
// monsters window's.)
#pragma once

#include "feature/callbacks.h"

namespace bd::clientapp {

struct Controller;

// BindAccountRelays fills the language's slot. Each returns at once and
// makes its request on a task of its own with the current server client
// (nothing without one). A failure is a note in the log and nothing more:
// the next status poll brings the account's stored value back.
void BindAccountRelays(Controller& app, feature::Callbacks& c);

}  // namespace bd::clientapp
