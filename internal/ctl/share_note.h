// The player's note for a share the server refused (of a map or of a
// quest): the world map's favourites and the quests both share through the
// server and word its refusals alike.
#pragma once

#include <string>

#include "base/error.h"

namespace bd::ctl {

// ShareNote is the note for a failed share. The answer's status decides,
// never digits in the error's text.
std::string ShareNote(const Error& err);

}  // namespace bd::ctl
