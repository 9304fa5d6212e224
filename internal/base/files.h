// Kept files: written whole to a temporary sibling and renamed over the old one,
// so a reader sees the old content or the new, never a part; read through a
// size limit, with a missing file told apart from one that cannot be read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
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
// naming the file without its folder. Writers of one path in this process
// take turns (they share the temporary name); the last one's content stays.
Result<void> WriteFileAtomic(const std::filesystem::path& path, std::string_view data,
                             std::filesystem::perms mode, TempName temp = TempName::DotPrefix);

// PathUtf8 is the path as UTF-8 text, for C libraries that open files by a
// char name (the program declares UTF-8 its code page on Windows, where
// path::c_str() is wide) and for text shown or logged.
std::string PathUtf8(const std::filesystem::path& p);

// PathFromUtf8 is the path that UTF-8 text names.
std::filesystem::path PathFromUtf8(std::string_view s);

// ErrNotExist is the sentinel found with Is in the error of reading a missing file.
const Error& ErrNotExist();

// ReadFile returns the whole content of the file at path. A missing file (or
// folder on the way) gives an error that Is ErrNotExist; a file larger than
// maxBytes, a folder, or one that cannot be read give other errors, never a
// cut or empty content. Errors read "read client.json: <cause>".
Result<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes = 64 << 20);

}  // namespace bd

namespace bd {

// OthersMayAccess says whether the file's permission bits let anyone but its
// owner read or write it (false when its status cannot be read). Always
// false on Windows: there who may read a file is set by the access list of
// its folder (a user's profile is the user's own), and the mode bits the C++
// library reports say only whether the file is read-only.
bool OthersMayAccess(const std::filesystem::path& path);

// MakeDirs makes dir and its missing parents with mode 0755 (before umask).
// A path that exists but is not a folder is an error: "mkdir X: not a directory".
Result<void> MakeDirs(const std::filesystem::path& dir);

// ModTime is a file's modification time, nullopt when it cannot be read.
std::optional<WallTime> ModTime(const std::filesystem::path& path);

// AppendFile is a file open for appending, the way a log is written: every
// Append lands at the end, even when another process appends too. Move-only;
// it is closed when it goes.
class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(AppendFile&& other) noexcept;
  AppendFile& operator=(AppendFile&& other) noexcept;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Open opens path, created with mode 0644 (before umask) when missing and
  // emptied first when empty is set. Errors read "open client-Mon.log: <cause>".
  static Result<AppendFile> Open(const std::filesystem::path& path, bool empty);

  bool IsOpen() const { return fd_ >= 0; }
  // Append writes all of data in as few calls as it can, and stops at the
  // first error: a caller that logs has nowhere to report one.
  void Append(std::string_view data) const;
  // Close closes the file now; closing a closed file is fine.
  Result<void> Close();

 private:
  int fd_ = -1;
  std::string name_;  // for errors
};

// WriteStandardError writes data to the standard error stream, in one call
// where it can so that lines of several threads stay whole.
void WriteStandardError(std::string_view data);

}  // namespace bd
