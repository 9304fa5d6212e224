// Case folding for the ASCII names the program compares: window classes,
// message names, settings keys, header names and schemes. Other bytes (UTF-8
// included) are kept as they are, whatever the process's locale.
#pragma once

#include <string>
#include <string_view>

namespace bd {

// LowerAscii is s with A–Z turned into a–z.
std::string LowerAscii(std::string_view s);

// EqualFoldAscii tells whether a and b are equal but for the case of A–Z.
bool EqualFoldAscii(std::string_view a, std::string_view b);

}  // namespace bd
