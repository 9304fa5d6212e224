#include "clientapp/updates.h"

#include "clientapp/loop.h"

namespace bd::clientapp {

// Not built yet: the update glue comes with the server poll's follow-ups.
void checkUpdate(Loop&, bool) {}
void pushedUpdate(Loop&, std::string_view, WallTime) {}

}  // namespace bd::clientapp
