// Reading the configuration's JSON text for the files of the configuration.
#pragma once

#include <string_view>

#include "base/error.h"
#include "base/wire.h"

namespace bd::clientapp::detail {

// ParseConfigJSON parses text like wire::ParseJSON, but its error never
// quotes the text: the file may hold a token, and the error reaches the log.
Result<wire::Json> ParseConfigJSON(std::string_view text);

}  // namespace bd::clientapp::detail
