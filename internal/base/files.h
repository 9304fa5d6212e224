// Kept files: written whole to a temporary sibling and renamed over the old one,
// so a reader sees the old content or the new, never a part; read through a
// size limit, with a missing file told apart from one that cannot be read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"

namespace bd {

// How the temporary sibling of a file being written is named.
enum class TempName {
  DotPrefix,  // ".name.tmp": hidden next to the file
  Suffix,     // "name.tmp"
};

// WriteFileAtomic replaces the file at path with data, mode set exactly as
// given whatever the umask. The content goes to the temporary sibling first
// (created or truncated), is flushed to disk, and is then renamed over path;
// the folder is flushed last. On any failure the temporary file is removed and
// the old file is left as it was. Errors read "write client.json: <cause>",
// naming the file without its folder. Two writers of one path at once must be
// serialised by the caller: they share the temporary name.
Result<void> WriteFileAtomic(const std::filesystem::path& path, std::string_view data,
                             std::filesystem::perms mode, TempName temp = TempName::DotPrefix);

// ErrNotExist is the sentinel found with Is in the error of reading a missing file.
const Error& ErrNotExist();

// ReadFile returns the whole content of the file at path. A missing file (or
// folder on the way) gives an error that Is ErrNotExist; a file larger than
// maxBytes, a folder, or one that cannot be read give other errors, never a
// cut or empty content. Errors read "read client.json: <cause>".
Result<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes = 64 << 20);

}  // namespace bd

namespace bd {

// MakeDirs makes dir and its missing parents with mode 0755 (before umask).
// A path that exists but is not a folder is an error: "mkdir X: not a directory".
Result<void> MakeDirs(const std::filesystem::path& dir);

}  // namespace bd
