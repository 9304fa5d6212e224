// Writing code points as UTF-8, for the few places that build text from
// single characters (typed letters, JSON escapes).
#pragma once

#include <string>

namespace bd {

// AppendUtf8 appends code point c to out in UTF-8 (one to four bytes).
void AppendUtf8(std::string& out, char32_t c);

}  // namespace bd
