// Bytes the program carries (an embedded font, say) given a path, for C
// libraries that open files only by name, lazily and more than once.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace bd {

// FileOfBytes returns a path, as UTF-8 text, that reads back bytes for the
// rest of the process's life. name only labels it. On Linux it is an
// anonymous in-memory file; on Windows a file in the temporary folder named
// by the content, written once and shared by every run that carries the
// same bytes.
Result<std::string> FileOfBytes(std::string_view name, std::string_view bytes);

}  // namespace bd
