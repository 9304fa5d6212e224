// Writing code points as UTF-8, for the few places that build text from
// single characters (typed letters, JSON escapes), and letter case across
// all of Unicode for names compared without regard to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bd {

// AppendUtf8 appends code point c to out in UTF-8 (one to four bytes).
void AppendUtf8(std::string& out, char32_t c);

// CodePoints counts the code points of UTF-8 text (a byte that does not
// continue a sequence starts one, so a broken text still counts each byte).
// Lengths that decide a layout or a limit count with it.
size_t CodePoints(std::string_view text);

// LowerUtf8 maps every code point of s to its simple lower case; bytes that
// are not valid UTF-8 stay as they are.
std::string LowerUtf8(std::string_view s);

}  // namespace bd
