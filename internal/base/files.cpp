// The parts of the kept files that are the same on every system; the system
// calls are in files_posix.cpp and files_win32.cpp.
#include "base/files.h"

#include <array>
#include <functional>
#include <mutex>

#include "base/files_detail.h"

namespace bd {

namespace detail {

std::string DisplayName(const std::filesystem::path& p) {
  std::string n = PathUtf8(p.filename());
  return n.empty() ? PathUtf8(p) : n;
}

// Writers of one path share its temporary name, so they take turns: two
// tasks writing the same picture at once each truncated and renamed the
// other's half-written file. Paths are spread over a few locks by their
// absolute form; two paths that meet on one lock only wait for each other.
std::mutex& WriterLock(const std::filesystem::path& path) {
  static std::array<std::mutex, 61> locks;
  std::error_code ec;
  std::filesystem::path whole = std::filesystem::absolute(path, ec);
  if (ec) whole = path;
  return locks[std::hash<std::string>{}(PathUtf8(whole.lexically_normal())) % locks.size()];
}

}  // namespace detail

const Error& ErrNotExist() {
  static const Error e = Error::Sentinel("file does not exist");
  return e;
}

std::string PathUtf8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

std::filesystem::path PathFromUtf8(std::string_view s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

}  // namespace bd
