// Sealing a secret for this user on this PC for the configuration file: the
// platform's sealed bytes, written as standard Base64 with padding so that the
// text fits a JSON string.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace bd::signin {

// Protect seals text; an empty text is the error "dpapi: nothing to protect",
// and the platform's own failures come back unchanged.
Result<std::string> Protect(std::string_view text);

// Unprotect opens what Protect made. A text that is not Base64 or decodes to
// nothing is the error "dpapi: bad protected value"; a value sealed by another
// user or on another PC fails with the platform's error.
Result<std::string> Unprotect(std::string_view sealed);

}  // namespace bd::signin
