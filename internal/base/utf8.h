// Writing code points as UTF-8, for the few places that build text from
// single characters (typed letters, JSON escapes), and letter case across
// all of Unicode for names compared without regard to it.
#pragma once

#include <string>
#include <string_view>

namespace bd {

// AppendUtf8 appends code point c to out in UTF-8 (one to four bytes).
void AppendUtf8(std::string& out, char32_t c);

// LowerUtf8 maps every code point of s to its simple lower case; bytes that
// are not valid UTF-8 stay as they are.
std::string LowerUtf8(std::string_view s);

}  // namespace bd
