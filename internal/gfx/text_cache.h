// The laid-out texts kept between paints. Laying a line out (itemising,
// shaping, measuring) cost more than drawing it: a window repainted on every
// hover laid out the same few hundred texts again each time. Each thread
// keeps its own texts (a laid-out text belongs to the thread that drew it),
// keyed by the text, its font description (face, weight and pixel size, so
// a scale or font change never meets an old entry), the box width and the
// line's rules; at most kTextCacheCap of them, the least recently used
// dropped first.
#pragma once

#include <cstddef>

namespace bd::gfx {

inline constexpr size_t kTextCacheCap = 2048;

// TextCacheSize is the number of texts this thread keeps.
size_t TextCacheSize();
// ClearTextCache drops this thread's texts.
void ClearTextCache();

}  // namespace bd::gfx
