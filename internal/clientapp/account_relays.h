// The relays that store the user's account preferences on the server: the
// interface language, the price source and closing the map panel's phase
// groups. (Joining the map phases is the monsters window's own.)
#pragma once

#include "feature/callbacks.h"

namespace bd::clientapp {

struct Controller;

// BindAccountRelays fills the three account slots. Each returns at once and
// makes its request on a task of its own with the current server client
// (nothing without one). A failure is a note in the log and nothing more:
// the next status poll brings the account's stored value back.
void BindAccountRelays(Controller& app, feature::Callbacks& c);

}  // namespace bd::clientapp
