// The try-out's browser: what a player's browser does with the pages the
// client opens, without a player. On the stand-in's sign-in page it presses
// the button and follows the page back to the client's loopback callback;
// any other page it only notes. scripts/try puts it in the place of the
// desktop's opener (xdg-open), so a run never opens the player's browser.
#pragma once

#include <string_view>

#include "base/error.h"
#include "serve.h"

namespace bd::standin {

// Browse opens url. It opens only http pages on this PC and follows the
// sign-in page only back to 127.0.0.1; it says what it did, never the
// page's one-time code. An error names the step that failed.
Result<void> Browse(std::string_view url, const Say& say);

}  // namespace bd::standin
