// Helpers shared by the files of package update.
#pragma once

#include <string>
#include <string_view>

#include "ctl/http.h"

namespace bd::update {

// StatusText is an answer's status as "404 Not Found" (the number alone when
// the server sent no reason).
std::string StatusText(const ctl::Response& resp);

// BaseWithoutSlash is the server's base address without trailing "/".
std::string BaseWithoutSlash(std::string_view base);

}  // namespace bd::update
