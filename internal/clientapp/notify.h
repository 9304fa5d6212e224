// The controller's user notice: one log line, and a tray notice when the
// widget runs.
#pragma once

#include <string_view>

namespace bd::clientapp {

struct Loop;

// notify logs "client: <title> - <text>" in English and shows the notice,
// translated, through the widget.
void notify(Loop& l, std::string_view title, std::string_view text);

}  // namespace bd::clientapp
