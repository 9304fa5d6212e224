// Files embedded into the program (fonts, pictures, translations, samples),
// read like a read-only file tree by their path below the resources folder.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bd::res {

// One embedded file; the table is written by the build (cmake/embed.cmake).
struct Entry {
  const char* path;   // "samples/labels.txt", with "/" separators
  const char* begin;
  const char* end;    // one past the last byte; *end is a NUL byte
};

// Register adds a generated table; called once per program from static
// initialisation. Returns true so it can initialise a constant.
bool Register(const Entry* entries, std::size_t count);

// Open returns the bytes of the file at path, or nullopt when no such file is
// embedded. The bytes live as long as the program.
std::optional<std::string_view> Open(std::string_view path);

// List returns the paths of the files directly inside folder ("" for the top),
// sorted, without the folder prefix ("labels.txt"). Sub-folders are listed by
// their name followed by "/".
std::vector<std::string> List(std::string_view folder);

// Walk returns the full paths of every file below folder, sorted.
std::vector<std::string> Walk(std::string_view folder);

}  // namespace bd::res
