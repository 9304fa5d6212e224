// Letter case for window titles and executable names, which Windows compares
// without regard to case across all of Unicode, not only ASCII.
#pragma once

#include <string>
#include <string_view>

namespace bd::gamewin::detail {

// EqualFold tells whether a and b are equal under simple case folding, code
// point by code point. Bytes that are not valid UTF-8 compare as themselves.
bool EqualFold(std::string_view a, std::string_view b);

// Lower maps every code point of s to lower case; invalid bytes stay.
std::string Lower(std::string_view s);

// CutUtf16 cuts s to at most maxUnits UTF-16 units on a character boundary.
std::string_view CutUtf16(std::string_view s, int maxUnits);

}  // namespace bd::gamewin::detail
