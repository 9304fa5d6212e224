// Writing code points as UTF-8, for the few places that build text from
// single characters (typed letters, JSON escapes), letter case across all
// of Unicode for names compared without regard to it, and cutting UTF-8 text
// to a byte count on a whole character.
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

// CutUtf8 returns at most the first n bytes of s, shortened further so that
// it never ends inside a character: a lead byte at the end without all the
// bytes it announces is dropped, even when s is no longer than n.
std::string_view CutUtf8(std::string_view s, std::size_t n);

// CutTo shortens s in place as CutUtf8 does and tells whether it cut.
bool CutTo(std::string& s, std::size_t n);

// LowerUtf8 maps every code point of s to its simple lower case; bytes that
// are not valid UTF-8 stay as they are.
std::string LowerUtf8(std::string_view s);

}  // namespace bd
