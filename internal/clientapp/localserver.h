// Starting the server installed beside the client when the client is
// configured for a local address, and waiting a short while for it.
#pragma once

#include "base/error.h"
#include "clientapp/config.h"

namespace bd::clientapp {

// ensureLocalServer starts the local server when it is installed, wanted and
// configured, and waits for it; problems are logged, never returned.
void ensureLocalServer(const Config& cfg);

// launchServer starts the local server without waiting for it.
Result<void> launchServer();

}  // namespace bd::clientapp
