// The widget's settings file. For now only the check of a server address,
// which the client configuration shares with the connection editor.
#pragma once

#include <string_view>

namespace bd::settingsfile {

// ValidServerURL tells whether address, trimmed of white space, is a server
// base address the client can append API paths to: scheme "http" or
// "https", a host, and no user information, query, fragment or "/api/"
// anywhere in its path (an address copied from an API link is refused).
bool ValidServerURL(std::string_view address);

}  // namespace bd::settingsfile
