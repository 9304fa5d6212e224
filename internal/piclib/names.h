// The rules that let a picture path from the server near the disk or the
// network: only a checked file name is ever joined to a picture folder, and
// only paths of the server's picture store are fetched one by one.
#pragma once

#include <string>
#include <string_view>

namespace bd::piclib {

// NameOf is the last element of a picture path, trailing slashes ignored.
std::string NameOf(std::string_view path);

// SafeName tells whether name may become a file name in a picture folder:
// letters, digits, ".", "_" and "-", 1 to 80 of them, then ".png", ".webp"
// or ".gif".
bool SafeName(std::string_view name);

// Fetchable tells whether path may be asked of the server on its own, by
// the client's one rule (ctl::PicturePath): under "/images/" or "/maps/"
// without "..", or a game update's "/gamepics/<64 hex>.png".
bool Fetchable(std::string_view path);

}  // namespace bd::piclib
