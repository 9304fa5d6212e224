#include "clientapp/localserver.h"

namespace bd::clientapp {

// Not built yet: the local server's start comes with its own work.
void ensureLocalServer(const Config&) {}
Result<void> launchServer() { return Failf("the local server start is not built yet"); }

}  // namespace bd::clientapp
